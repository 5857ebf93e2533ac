// The example host of kelm44/Host.h (example/ExampleHost.cc), run against the module.
#include "ModuleHost.h"

int RunModule(const std::string& path, kv::Variant workCenter, kv::Variant presets);

namespace entrytest {

class ExampleHost : public ControllerTest {};

// The test form submits on OK: the example ends with the job submitted.
TEST_F(ExampleHost, RunsTheModuleToASubmittedJob) {
    EXPECT_EQ(RunModule(ModulePath(), kv::Variant(kv::DispatchPtr(manager)),
                        kv::VarArrayOf({"PO-1", "PO-9"})),
              1);
}

} // namespace entrytest
