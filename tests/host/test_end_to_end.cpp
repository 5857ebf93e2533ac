// The host running the module of the build on the demo installation, as
// scripts/run does. The module's form is the generic module form: it belongs
// to no program, so its start ends with E;000036 and a close request, which
// the host's message loop carries out after the host command.
#include "HostFixture.h"
#include "HostProcess.h"

using namespace hosttest;

namespace {

void ExpectInOrder(const TRunOutput& r, const std::vector<std::string>& prefixes) {
    std::vector<std::string> lines = r.Lines();
    size_t at = 0;
    for (const std::string& p : prefixes) {
        while (at < lines.size() && lines[at].rfind(p, 0) != 0)
            ++at;
        ASSERT_LT(at, lines.size()) << "missing, or out of order: " << p << "\n" << r.Text;
        ++at;
    }
}

TEST(EndToEnd, StartsTheModuleAppliesACommandAndPrintsTheOutcome) {
    TRunOutput r = RunHost({"--command", "1", "--set", "edPrintDate=20250131", "--timeout", "5"});
    EXPECT_EQ(r.Code, 0) << r.Text;
    ExpectInOrder(r,
                  {"sign-on  user DS, company DEMO01, system database TOVRENSYS",
                   "module   " KV_MODULE_DIR "/KELM44C.so", "notify   256 form created",
                   "dialog   error \"此作业不属于当前程序，无法启动！\" [OK] -> OK (default)",
                   "created  CreateForm 0",
                   "info     [\"DS\", \"DEMO01\", \"KELM44\", \"采购单批次处理\"]",
                   "notify   272 form shown",
                   "command  ApplyCommand [1, [True, [[[\"\", \"edPrintDate\"]], [\"20250131\"]]]]",
                   "applied  ApplyCommand 0", "notify   304 form destroyed", "ResultCode  0",
                   "ResultValue (empty)", "freed    controller"});
    EXPECT_EQ(r.Find("timeout"), std::string::npos) << r.Text;
    EXPECT_EQ(r.Find("refused"), std::string::npos) << r.Text;
}

TEST(EndToEnd, ShowsTheModulesMessagesInTheLanguageAsked) {
    // Without the host value the start reports E;000038 first; a control the
    // form does not have is refused with W;000014.
    TRunOutput r = RunHost({"--no-host-value", "--codepage", "437", "--command", "1", "--exec",
                            "--set", "nothing=1", "--answer", "warning=OK", "--timeout", "5"});
    EXPECT_EQ(r.Code, 0) << r.Text;
    ExpectInOrder(r,
                  {"context  [\"DS\", \"DEMO01\", \"TOVRENSYS\", 0]",
                   "dialog   error \"The start parameters are incomplete; the job cannot start.\"",
                   "dialog   error \"This job does not belong to the current program and cannot "
                   "start.\"",
                   "command  ExecCommand 5",
                   "dialog   warning \"The host named a field that does not exist or cannot be "
                   "set.\" [OK] -> OK (script)",
                   "notify   304 form destroyed", "ResultCode  0"});
}

} // namespace
