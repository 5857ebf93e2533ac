// Direct processing in this process: the program's server-side library is
// found in the work-library folders, its signature checked and its job run
// through the framework's own RunLocalJob.
#include <filesystem>
#include <fstream>

#include "BatchFixture.h"
#include "DemoInstall.h"
#include "lib/TallivoxServer.h"
#include "platform/rtl/CodeSignature.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace kelm44::test {
namespace {

namespace fs = std::filesystem;

// User, company and system database come first, in that order: the probe reports them back as
// user=0001, company=DEMO01 and db=TOVRENSYS.
const kv::Variant kDemoContext = kv::VarArrayOf({"0001", "DEMO01", "TOVRENSYS", 0, "extra"});

class LocalRun : public BatchFixture {
protected:
    void SetUp() override {
        BatchFixture::SetUp();
        // Static, so it applies to each probe form created afterwards, and a test need not set it
        // on its own form.
        TfrmBatchProbe::LocalRunSucceeds = false; // the framework's own run
        tallivox::RegisterLocalFactory();
    }
    // The probe library installed as the program's server-side library.
    std::string InstallProbe() {
        // The file name is the program id followed by "S", the same name FindServerModule looks
        // for.
        const std::string target = installFolder + "S_PKG/KELM44S.so";
        fs::copy_file(PROBE_LIB, target, fs::copy_options::overwrite_existing);
        const auto secret = kv::ReadFileText(installFolder + "Keys/publisher.key");
        // Signed after the copy, because the signature belongs to the content of the file. It is
        // stored beside the library with ".sig" added, which the tests below remove or invalidate.
        kv::SignFile(target, kv::Trim(*secret));
        return target;
    }
    // Calls the run directly, without button or request, so the job number and the key are fixed
    // texts the tests can search for. The single block element steers the probe: "raise" makes it
    // fail.
    bool Run(TfrmBatchProbe* f, const std::string& runKind, const kv::Variant& first = "ok") {
        kv::Variant block = kv::VarArrayCreate({{1, 1}});
        block[1] = first;
        return f->RunLocalJob("20261218000009", "KELM44", "", "DEMO01", "0001", "KELM44S.Class1",
                              runKind, "TOVRENSYS", block, 1, "202612180001");
    }
    // Joins the log files whose name contains RunLocalJob. A file that cannot be read counts as
    // empty.
    std::string AlertLog() {
        std::string all;
        for (const auto& e : fs::directory_iterator(installFolder + "Log"))
            if (e.path().filename().string().find("RunLocalJob") != std::string::npos)
                all += kv::ReadFileText(e.path().string()).value_or("");
        return all;
    }
};

TEST_F(LocalRun, ASignedLibraryRunsTheJobAndRecordsItsMessage) {
    InstallProbe();
    auto* f = Batch(kDemoContext);
    ASSERT_TRUE(Run(f, "B"));
    EXPECT_NE(f->MessageTextLog.find("job=20261218000009 company=DEMO01 user=0001 db=TOVRENSYS "
                                     "kind=B key=202612180001"),
              std::string::npos)
            << f->MessageTextLog;
    EXPECT_NE(f->MessageTextLog.find("batch=1"), std::string::npos);
    // Run kind "b" is compared in upper case: the seven-element request too.
    f->ReportError("");
    // The message log was emptied first. Otherwise the "kind=B" of the first run would satisfy
    // this search even if "b" were passed on unchanged.
    ASSERT_TRUE(Run(f, "b"));
    EXPECT_NE(f->MessageTextLog.find("kind=B key=202612180001"), std::string::npos)
            << f->MessageTextLog;
    EXPECT_NE(f->MessageTextLog.find("batch=1"), std::string::npos);
    // Any other run kind is the twelve-element request.
    f->ReportError("");
    ASSERT_TRUE(Run(f, "p"));
    EXPECT_NE(f->MessageTextLog.find("kind=P"), std::string::npos) << f->MessageTextLog;
    EXPECT_NE(f->MessageTextLog.find("batch=0"), std::string::npos);
}

// The exception does not leave RunLocalJob. It becomes false, and the recorded message names both
// the job and the reason.
TEST_F(LocalRun, AControllerThatRaisesIsFalseWithItsMessageRecorded) {
    InstallProbe();
    auto* f = Batch(kDemoContext);
    EXPECT_FALSE(Run(f, "B", "raise"));
    EXPECT_NE(f->MessageTextLog.find("probe failure for job 20261218000009"), std::string::npos);
    EXPECT_NE(f->MessageTextLog.find("the probe was told to fail"), std::string::npos);
}

TEST_F(LocalRun, AnUnusableLibraryIsFalseWithoutAMessageAndTheReasonLogged) {
    const struct {
        const char* name;
        // Damages a freshly signed installation, given the path of the library. The altered file
        // keeps its signature, which separates "does not match" from "is not signed".
        std::function<void(const std::string&)> spoil;
        const char* logged;
    } cases[] = {
            {"missing", [](const std::string& p) { fs::remove(p); }, "No usable server-side"},
            {"unsigned", [](const std::string& p) { fs::remove(p + ".sig"); }, "is not signed"},
            {"altered by one byte",
             [](const std::string& p) { std::ofstream(p, std::ios::app) << 'x'; },
             "does not match"},
            {"no work-library folder", [&](const std::string&) {
                 fs::remove_all(installFolder + "S_PKG");
             }, "No usable server-side"},
    };
    for (const auto& c : cases) {
        // The last case removes the whole folder, and InstallProbe copies into it, so it has to
        // exist before each installation.
        fs::create_directories(installFolder + "S_PKG");
        const std::string path = InstallProbe();
        c.spoil(path);
        auto* f = Batch(kDemoContext);
        f->ReportError("");
        EXPECT_FALSE(Run(f, "B")) << c.name;
        // Unlike a job that raised, a library that was never run leaves the form's message log
        // empty, and the reason goes to the log files.
        EXPECT_EQ(f->MessageTextLog, "") << c.name;
        EXPECT_NE(AlertLog().find(c.logged), std::string::npos) << c.name << "\n" << AlertLog();
    }
}

// The first folder that holds the library; without one the S_PKG folder (or the
// first folder) is where the file check may bring it.
TEST_F(LocalRun, TheLibraryComesFromTheFirstFolderThatHoldsIt) {
    const std::string a = installFolder + "W1/", pkg = installFolder + "S_PKG/",
                      c = installFolder + "W3/";
    const struct {
        const char* name;
        std::vector<std::string> folders, holding;
        bool found;
        // Set for a failed search as well, where it names the fallback. An empty text means that
        // the path is not checked.
        std::string path;
    } cases[] = {
        {"in S_PKG only", {a, pkg, c}, {pkg}, true, pkg},
        {"in the first and the last", {a, pkg, c}, {a, c}, true, a},
        {"in the last only", {a, pkg, c}, {c}, true, c},
        {"nowhere: S_PKG is the fallback", {a, pkg, c}, {}, false, pkg},
        {"nowhere, no S_PKG: the first folder", {c, a}, {}, false, c},
        {"no folders", {}, {}, false, ""},
    };
    auto* f = Batch(kDemoContext);
    for (const auto& k : cases) {
        for (const std::string& d : {a, pkg, c}) {
            // Each case starts with three empty folders, so a library copied for an earlier one
            // cannot be found by mistake.
            fs::remove_all(d);
            fs::create_directories(d);
        }
        // Copied without a signature and still found: the search goes by the file being there, and
        // the signature is a matter for the run.
        for (const std::string& d : k.holding)
            fs::copy_file(PROBE_LIB, d + "KELM44S.so");
        std::string path;
        // With the library in W1 and W3 the result is W1/KELM44S.so. The order of the list
        // decides, which is why the case listing W3 before W1 falls back to W3.
        EXPECT_EQ(f->FindServerModule("KELM44", k.folders, path), k.found) << k.name;
        if (!k.path.empty()) EXPECT_EQ(path, k.path + "KELM44S.so") << k.name;
    }
}

// The button: a job that ran shows the library's message in the completion box;
// one that could not run is an error, never a completion.
TEST_F(LocalRun, DirectProcessingShowsWhatTheLibraryDid) {
    InstallProbe();
    auto* f = Batch(kDemoContext);
    f->btnQueryClick(f->btnQuery);
    ASSERT_EQ(f->ResultCode, 1);
    const auto shown = Dialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("处理完毕"), std::string::npos) << shown.back();
    // "kind=B" is part of the probe's own message, so finding it in the box proves that the text
    // came from the library.
    EXPECT_NE(shown.back().find("kind=B"), std::string::npos) << shown.back();

    // The library itself stays in place. Removing its signature alone must turn the completion
    // into an error.
    fs::remove(installFolder + "S_PKG/KELM44S.so.sig");
    kv::ClearDialogLog();
    auto* g = Batch(kDemoContext);
    g->btnQueryClick(g->btnQuery);
    const auto refused = Dialogs();
    ASSERT_FALSE(refused.empty());
    EXPECT_NE(refused.back().find("有问题"), std::string::npos) << refused.back();
}

} // namespace
} // namespace kelm44::test
