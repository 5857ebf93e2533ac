// The host running the module of the build on the demo installation, as
// scripts/run does. The module's form is the purchase order form of KELM44:
// its start goes on to the application server, which the demo installation
// names as this machine (127.0.0.1): the server object is created in the
// host's process, and a direct run goes through the signed KELM44S.so.
#include "HostFixture.h"
#include "HostProcess.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/rtl/Files.h"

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

TEST(EndToEnd, StartsTheModuleAndPrintsTheOutcome) {
    TRunOutput r =
        RunHost({"--trace", "--command", "1", "--set", "edPrintDate=20250131", "--timeout", "5"});
    EXPECT_EQ(r.Code, 0) << r.Text;
    // The purchase order form starts against the in-process application
    // server, takes the print date and submits the job with OK.
    ExpectInOrder(r, {"sign-on  user DS, company DEMO01, system database TOVRENSYS",
                      "module   " KV_MODULE_DIR "/KELM44C.so", "notify   256 form created",
                      "created  CreateForm 0", "version  880806-0.00.01", "notify   272 form shown",
                      "applied  ApplyCommand 0", "notify   304 form destroyed", "ResultCode  1",
                      "freed    controller"});
    EXPECT_NE(r.Find("dialog   information \"作业已提交后台处理。"), std::string::npos) << r.Text;
    // The program check passed: the form is the program's own.
    EXPECT_EQ(r.Find("此作业不属于当前程序"), std::string::npos) << r.Text;
    EXPECT_EQ(r.Find("timeout"), std::string::npos) << r.Text;
    EXPECT_EQ(r.Find("refused"), std::string::npos) << r.Text;
}

TEST(EndToEnd, ShowsTheModulesMessagesInTheLanguageAsked) {
    // Without the host value the start reports E;000038 first, and the
    // unreachable application server ends it.
    TRunOutput r =
        RunHost({"--trace", "--no-host-value", "--codepage", "437", "--command", "1", "--exec",
                 "--set", "nothing=1", "--answer", "warning=OK", "--timeout", "5"});
    EXPECT_EQ(r.Code, 1) << r.Text;
    ExpectInOrder(
        r, {"context  [\"DS\", \"DEMO01\", \"TOVRENSYS\", 0]",
            "dialog   error \"The start parameters are incomplete; the job cannot start.\"",
            "dialog   error \"The application server cannot be reached; the job cannot run.\"",
            "created  CreateForm -1", "notify   304 form destroyed", "ResultCode  0"});
}

TEST(EndToEnd, TellsTheOperatorWhereTheJobWentInPlainWords) {
    TRunOutput r = RunHost({"--command", "1", "--set", "edPrintDate=20250131", "--timeout", "5"});
    EXPECT_EQ(r.Code, 0) << r.Text;
    ExpectInOrder(r, {"sign-on  user DS, company DEMO01", "form     采购单批次处理 (KELM44",
                      "filled   edPrintDate = 20250131", "command  fill in, then OK",
                      "message  information: 作业已提交后台处理。", "server   ", "job      ",
                      "result   submitted"});
    const size_t server = r.Find("server   "), job = r.Find("job      ");
    ASSERT_NE(server, std::string::npos) << r.Text;
    ASSERT_NE(job, std::string::npos) << r.Text;
    EXPECT_NE(r.Lines()[server].find("queued with the application server in this process"),
              std::string::npos)
        << r.Text;
    EXPECT_NE(r.Lines()[job].find(" queued"), std::string::npos) << r.Text;
    // No protocol trace without --trace.
    for (const char* trace : {"notify   ", "context  ", "ResultCode", "command  ApplyCommand"})
        EXPECT_EQ(r.Find(trace), std::string::npos) << trace << "\n" << r.Text;
}

TEST(EndToEnd, LanguageAndDateTypeAreChosenOnTheCommandLine) {
    TRunOutput r = RunHost({"--lang", "ENG", "--date-type", "4", "--command", "1", "--set",
                            "edPrintDate=20250131", "--timeout", "5"});
    EXPECT_EQ(r.Code, 0) << r.Text;
    ExpectInOrder(r, {"sign-on  user DS, company DEMO01, language ENG, date type 4",
                      "form     Purchase Order Batch Processing (KELM44",
                      "message  information: The job has been submitted", "result   submitted"});
    r = RunHost({"--lang", "CHT", "--command", "1", "--set", "edPrintDate=20250131"});
    EXPECT_EQ(r.Code, 0) << r.Text;
    EXPECT_NE(r.Find("message  information: 作業已提交背景處理。"), std::string::npos) << r.Text;
    for (std::vector<std::string> bad : {std::vector<std::string>{"--lang", "FRA"},
                                         {"--date-type", "6"},
                                         {"--date-type", "roc"}}) {
        r = RunHost(bad);
        EXPECT_EQ(r.Code, 2) << bad[0] << "\n" << r.Text;
    }
}

// A direct run whose library does not pass its check: the person reads that
// it did not run in the interface language, and the account says it failed.
TEST(EndToEnd, ADirectRunThatCannotRunIsAFailureInPlainWords) {
    TempDir dir;
    kelm44::TDemoInstall d = kelm44::CreateDemoInstall(dir.File("install"));
    dir.Write("install/S_PKG/KELM44S.so.sig", "not a signature");
    const std::pair<const char*, const char*> languages[] = {
        {"CHS", "message  error: 有问题! 原因: 作业未能在本机运行"},
        {"ENG", "message  error: There is a problem. Reason: The job could not run on this"}};
    for (const auto& [lang, box] : languages) {
        TRunOutput r = RunHost(
            {"--lang", lang, "--command", "5", "--set", "edPrintDate=20250131", "--timeout", "5"},
            d.RegistryFile);
        EXPECT_EQ(r.Code, 1) << r.Text;
        ExpectInOrder(r, {"command  fill in, then run at once", box, "result   failed"});
        EXPECT_TRUE(r.Text.find(" failed\n") != std::string::npos &&
                    r.Text.find(" queued\n") == std::string::npos)
            << r.Text; // the job row says so too
        EXPECT_EQ(r.Text.find("did not run in this process"), std::string::npos) << r.Text;
    }
}

} // namespace

namespace {

std::string PdfText(const std::string& path) {
    std::string text;
    FILE* p = popen(("pdftotext -layout '" + path + "' - 2>&1").c_str(), "r");
    if (!p) return text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        text.append(buf, n);
    pclose(p);
    return text;
}

std::string AlertLogs(const std::string& folder, const std::string& name) {
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(folder + "Log"))
        if (e.path().filename().string().find("Alert_" + name) == 0)
            all += kv::ReadFileText(e.path().string()).value_or("");
    return all;
}

// Cairo keeps a few buffers of every PDF it finishes and fontconfig what it
// parsed, to the end of the process: the sanitizer build's leak checker would
// count them against the host that ran the print.
class PrintLeakSuppressions {
public:
    PrintLeakSuppressions()
        : file_(std::filesystem::temp_directory_path() /
                ("vantorell-print-" + std::to_string(::getpid()) + ".supp")) {
        std::ofstream(file_) << "leak:libcairo.so\nleak:libfontconfig.so\n";
        if (const char* v = std::getenv("LSAN_OPTIONS")) old_ = v;
        ::setenv("LSAN_OPTIONS", ("suppressions=" + file_.string()).c_str(), 1);
    }
    ~PrintLeakSuppressions() {
        if (old_)
            ::setenv("LSAN_OPTIONS", old_->c_str(), 1);
        else
            ::unsetenv("LSAN_OPTIONS");
        std::filesystem::remove(file_);
    }

private:
    std::filesystem::path file_;
    std::optional<std::string> old_;
};

// As scripts/run does it: "直接处理" from the host command runs the job at once
// through the installation's signed KELM44S.so, which prints the orders.
TEST(EndToEnd, DirectProcessingPrintsTheDemoOrdersThroughTheSignedLibrary) {
    const PrintLeakSuppressions suppressions;
    const kelm44::TDemoInstall& d = SharedDemoInstall();
    const std::string library = d.Folder + "S_PKG/KELM44S.so";
    ASSERT_TRUE(kv::FileExists(library));
    ASSERT_TRUE(kv::FileExists(library + ".sig"));
    const std::vector<std::string> args{"--command",   "5",
                                        "--set",       "edPrintDate=20250131",
                                        "--set-range", "sp01=PO01-20250106001,PO01-20250110001",
                                        "--timeout",   "120"};
    TRunOutput r = RunHost(args);
    EXPECT_EQ(r.Code, 0) << r.Text;
    ExpectInOrder(r, {"command  fill in, then run at once",
                      "message  information: 处理完毕! 4 张采购单已打印到 ", "server   ",
                      "job      ", "message  4 张采购单已打印到 ", "result   submitted"});
    const size_t job = r.Find("job      ");
    ASSERT_NE(job, std::string::npos) << r.Text;
    EXPECT_NE(r.Lines()[job].find(" done"), std::string::npos) << r.Text;
    const std::string line = r.Lines()[r.Find("message  4 张")];
    const size_t from = line.find(d.Folder + "Output/"), to = line.find(".pdf");
    ASSERT_NE(from, std::string::npos) << line;
    ASSERT_NE(to, std::string::npos) << line;
    const std::string text = PdfText(line.substr(from, to + 4 - from));
    for (const char* part :
         {"PO01-20250106001", "PO01-20250107002", "PO01-20250109001", "PO01-20250110001",
          "示范科技股份有限公司", "打印日期：2025/01/31", "金额合计"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    // One byte of the library changed: it is not loaded, the job does not run,
    // and the alert log says why.
    const std::string original = kv::ReadFileText(library).value();
    std::string altered = original;
    altered[altered.size() / 2] ^= 1;
    ASSERT_TRUE(kv::WriteFileText(library, altered));
    r = RunHost(args);
    ASSERT_TRUE(kv::WriteFileText(library, original));
    EXPECT_EQ(r.Code, 1) << r.Text;
    EXPECT_NE(r.Find("message  error: 有问题! 原因: "), std::string::npos) << r.Text;
    EXPECT_EQ(r.Find("message  information: 处理完毕!"), std::string::npos) << r.Text;
    EXPECT_NE(AlertLogs(d.Folder, "RunLocalJob")
                  .find("the signature of " + library + " does not match its content"),
              std::string::npos)
        << AlertLogs(d.Folder, "RunLocalJob");
}

} // namespace
