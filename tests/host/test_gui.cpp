// vantorell --gui: real windows through the Qt widgetset, or a clear refusal.
#include "HostFixture.h"
#include "HostProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

using namespace hosttest;

namespace {

// Sets (or, with nullopt, removes) an environment variable for the scope.
class EnvScope {
public:
    EnvScope(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvScope() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

std::vector<std::string> Fake(std::vector<std::string> args) {
    args.insert(args.begin(), {"--module", FAKE_MODULE, "--trace"});
    return args;
}

TEST(VantorellGui, WithoutADisplayItSaysSoAndExitsOne) {
    EnvScope platform("QT_QPA_PLATFORM", std::nullopt), display("DISPLAY", std::nullopt),
        wayland("WAYLAND_DISPLAY", std::nullopt);
    TRunOutput r = RunHost(Fake({"--gui"}));
    EXPECT_EQ(r.Code, 1) << r.Text;
    EXPECT_NE(r.Text.find("vantorell: --gui: "), std::string::npos) << r.Text;
    EXPECT_NE(r.Text.find("no display"), std::string::npos) << r.Text;
    EXPECT_EQ(r.Find("sign-on"), std::string::npos) << r.Text;
}

// Fontconfig keeps its caches to the end of the process, which the leak
// checker of the sanitizer build would count against the host.
std::string FontCacheSuppressions() {
    auto path = std::filesystem::temp_directory_path() /
                ("vantorell-gui-" + std::to_string(getpid()) + ".supp");
    std::ofstream(path) << "leak:libfontconfig\n";
    return path.string();
}

TEST(VantorellGui, RunsTheFormInAWindowUntilItIsGone) {
    EnvScope platform("QT_QPA_PLATFORM", std::string("offscreen"));
    std::string supp = FontCacheSuppressions();
    EnvScope lsan("LSAN_OPTIONS", "suppressions=" + supp);
    TRunOutput r = RunHost(Fake({"--gui", "--timeout", "0.3"}));
    if (r.Text.find("could not be loaded") != std::string::npos)
        GTEST_SKIP() << "the Qt widgetset is not built: " << r.Text;
    EXPECT_EQ(r.Code, 0) << r.Text;
    std::filesystem::remove(supp);
    for (const char* p : {"windows  qt", "notify   272 form shown",
                          "timeout  the form is still open after 300 ms", "freed    controller"})
        EXPECT_NE(r.Find(p), std::string::npos) << p << "\n" << r.Text;
}

// A script's --gui run never waits for a person: a box takes its scripted
// answer, and a box nobody answers takes its default at the time limit.
TEST(VantorellGui, BoxesTakeScriptedAnswersAndEndWithinTheTimeLimit) {
    EnvScope platform("QT_QPA_PLATFORM", std::string("offscreen"));
    std::string supp = FontCacheSuppressions();
    EnvScope lsan("LSAN_OPTIONS", "suppressions=" + supp);
    TRunOutput r = RunHost(Fake({"--gui", "--timeout", "1", "--host-value", "ask", "--command", "1",
                                 "--answer", "confirmation=Yes"}));
    if (r.Text.find("could not be loaded") != std::string::npos)
        GTEST_SKIP() << "the Qt widgetset is not built: " << r.Text;
    EXPECT_EQ(r.Code, 0) << r.Text;
    EXPECT_NE(r.Text.find("; asked: Yes; values"), std::string::npos) << r.Text;

    // Nobody at the window: the run ends (this test would hang otherwise).
    r = RunHost(Fake({"--gui", "--timeout", "1", "--host-value", "ask", "--command", "1"}));
    EXPECT_NE(r.Find("dialog   confirmation"), std::string::npos) << r.Text;
    EXPECT_NE(r.Text.find("-> (window)"), std::string::npos) << r.Text;
    EXPECT_NE(r.Text.find("; asked: No; values"), std::string::npos) << r.Text; // its default
    std::filesystem::remove(supp);
}

} // namespace
