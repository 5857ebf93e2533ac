// BENCHS.so: a server-side library whose job does nothing, for timing the
// scheduler itself.
#include "kelm44/ServerModule.h"

namespace {
class TEmpty : public kv::TSvrController {
public:
    void Execute(const kv::Variant&) override {}
    void GetMessageText(std::u16string& Text) override { Text = u"nothing to do"; }
};
} // namespace

extern "C" __attribute__((visibility("default"))) kv::TSvrController* GetSvrController() {
    return new TEmpty;
}
