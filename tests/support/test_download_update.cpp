// Bringing a library up to date as the module does before an in-process run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DownloadFixture.h"
#include "TestInstall.h"
#include "platform/rtl/DynLib.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Headless.h"
#include "support/KVDownLoadNewFileU.h"

namespace fs = std::filesystem;
using namespace dltest;
using kelm44::UpdateFile;
using kelm44::UpdateFromInfo;

namespace {

// Stamps in the tests lie before, on or after this moment; one second more, 20240101120001, is
// enough to count as newer.
constexpr const char* kLocalStamp = "20240101120000";

// A local copy and its master copy, the local one stamped kLocalStamp.
class DownloadUpdate : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        fs::create_directories(Dir() + "master");
        fs::create_directories(Dir() + "local");
        master_ = Dir() + "master/";
        local_ = Dir() + "local/KELM44S.so";
        WriteFile(master_ + "KELM44S.so", "new library");
        WriteFile(local_, "old library");
        // Has to follow the write, which sets the modification time to the present.
        SetModified(local_, kLocalStamp);
        SetUpgrader("1");
    }
    bool Update(const std::string& stamp, bool interactive = false) {
        return UpdateFile(stamp, master_, local_, interactive, error_);
    }
    // How many lines of the download's alert log end with `text`.
    static long LoggedCount(const std::string& text) {
        auto lines = DownloadLogLines();
        // The leading "] " ties the text to the end of the stamp, so a longer message with the
        // same ending is not counted. The log grows during a test, so callers compare the count
        // before and after.
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.ends_with("] " + text); });
    }
    std::string master_, local_, error_;
};

} // namespace

TEST_F(DownloadUpdate, TheUpgraderSwitchDecides) {
    struct Case {
        bool key;
        const char* goAhead;
        bool replaced;
    };
    // Here the switch is on only when its value is 1 once quotes and spaces are stripped: "11" and
    // "0" are off, and so is a key without a value. A missing key is off as well, but is the one
    // case that is logged.
    const Case cases[] = {
        {false, nullptr, false}, {true, nullptr, false},  {true, "0", false},
        {true, "11", false},     {true, "\" 1 \"", true},
    };
    for (const Case& c : cases) {
        WriteFile(local_, "old library");
        SetModified(local_, kLocalStamp);
        // The switch set in SetUp or by the case before is still there, so the case without a key
        // has to clear the installation.
        if (c.key)
            SetUpgrader(c.goAhead);
        else
            testinstall::Reset();
        // Without the library nothing could be compared: a switch that is off never loads it.
        if (!c.replaced) kv::SetLibrarySearchFolder(KV_FAKES_DIR "/none");
        const std::string noKey = "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH";
        long before = LoggedCount(noKey);
        EXPECT_TRUE(Update("20250101000000")) << error_;
        EXPECT_EQ(error_, "");
        EXPECT_EQ(LoggedCount(noKey) - before, c.key ? 0 : 1) << c.goAhead;
        EXPECT_EQ(ReadFile(local_), c.replaced ? "new library" : "old library") << c.goAhead;
        kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    }
}

TEST_F(DownloadUpdate, ANewerMasterReplacesTheLocalCopyAnOlderOrEqualOneDoesNot) {
    struct Case {
        const char* stamp;
        bool replaced;
    };
    // The replacing case comes last because it changes the local file; the three before it leave
    // the old text and stamp for the next.
    const Case cases[] = {
        {"20231231235959", false},
        {kLocalStamp, false},
        {"", false},
        {"20240101120001", true},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Update(c.stamp)) << error_;
        EXPECT_EQ(ReadFile(local_), c.replaced ? "new library" : "old library") << c.stamp;
    }
    // The copy is now current, the archive is gone from the temporary folder.
    EXPECT_TRUE(Update("20240101120001"));
    for (const auto& e : fs::directory_iterator(testinstall::Folder()))
        EXPECT_NE(e.path().extension(), ".zip") << e.path();
}

TEST_F(DownloadUpdate, InfoInEitherNotationDrivesTheUpdate) {
    for (const std::string& info :
         {"<Modify>20250101000000</Modify><Path>" + master_ + "KELM44S.so</Path>",
          "Modify = '20250101000000' Path = '" + master_ + "KELM44S.so'"}) {
        // Puts the old copy back, since the first notation has already replaced it.
        WriteFile(local_, "old library");
        SetModified(local_, kLocalStamp);
        EXPECT_TRUE(UpdateFromInfo(info, local_, false, error_)) << error_;
        EXPECT_EQ(ReadFile(local_), "new library") << info;
    }
    // A missing file is brought in as well, into a folder that did not exist yet.
    const std::string fresh = Dir() + "fresh/S_PKG/KELM44S.so";
    // The master folder holds no file x. Only the folder part of the path is used, and the file
    // name comes from the local path.
    EXPECT_TRUE(UpdateFromInfo("<Modify>20250101000000</Modify><Path>" + master_ + "x</Path>",
                               fresh, false, error_))
        << error_;
    EXPECT_EQ(ReadFile(fresh), "new library");
}

TEST_F(DownloadUpdate, FailuresAreReportedLoggedAndLeaveTheOldFile) {
    const std::string& L = local_;
    struct Case {
        const char* what;
        std::string searchIn, masterFolder, localFile, error;
    };
    // Each case breaks one precondition: the library cannot be loaded, it lacks the download
    // entry, the local path starts with //, or no master folder is given. The search folder is
    // part of the case because the first two need one without the full library.
    const Case cases[] = {
        {"no library", KV_FAKES_DIR "/none", master_, L,
         "function KvDownLoad.CompareFileToDown not found!"},
        {"no download entry", KV_FAKES_DIR "/compare", master_, L,
         "DownLoad new file[" + L + "] failed. function KvDownLoad.KVDownLoadFile not found!"},
        {"network path", KV_MODULE_DIR, master_, "//server/dll/KELM44S.so",
         "Net File can't update![//server/dll/KELM44S.so]"},
        {"no master folder", KV_MODULE_DIR, "", L,
         "DownLoad new file[" + L + "] failed. No master folder []"},
    };
    for (const Case& c : cases) {
        kv::SetLibrarySearchFolder(c.searchIn);
        long before = LoggedCount(c.error);
        EXPECT_FALSE(UpdateFile("20250101000000", c.masterFolder, c.localFile, false, error_))
            << c.what;
        EXPECT_EQ(error_, c.error) << c.what;
        EXPECT_EQ(LoggedCount(c.error) - before, 1) << c.what;
        EXPECT_EQ(ReadFile(L), "old library") << c.what;
    }
}

TEST_F(DownloadUpdate, MasterArchiveWithUnsafeEntriesIsRefused) {
    // A prebuilt archive in the master folder is used as it is, and checked like any other.
    WriteZip(master_ + "KELM44S.so.zip", {{"KELM44S.so", "evil"}, {"../escaped", "evil"}});
    EXPECT_FALSE(Update("20250101000000"));
    EXPECT_TRUE(error_.starts_with("Unzip new file[" + local_ + "] failed. unsafe entry"))
        << error_;
    EXPECT_EQ(ReadFile(local_), "old library");
    // The local copy lies in Dir() + "local", so "../escaped" would land in Dir() itself.
    EXPECT_FALSE(fs::exists(Dir() + "escaped"));
}

TEST_F(DownloadUpdate, AMasterArchiveWithoutTheFileFails) {
    // The archive is readable but holds another name. This has to count as a failure, or the
    // caller would go on with the old library as if it were current.
    WriteZip(master_ + "KELM44S.so.zip", {{"other.so", "other"}});
    EXPECT_FALSE(Update("20250101000000"));
    EXPECT_EQ(error_, "Unzip new file[" + local_ + "] failed. The archive holds no new KELM44S.so");
    EXPECT_EQ(ReadFile(local_), "old library");
}

TEST_F(DownloadUpdate, InteractiveFailuresAskAbortOrRetry) {
    fs::remove(master_ + "KELM44S.so"); // every download fails
    const std::string message = "DownLoad new file[" + local_ + "] failed. ";
    std::vector<const char*> answers = {"Retry", "Retry", "Abort"};
    size_t asked = 0;
    kv::ClearDialogLog();
    {
        // The responder answers until the closing brace; dialogs raised after it get no answer.
        // ASSERT only leaves the lambda, and the index check stops a fourth dialog from reading
        // past the answers.
        kv::TResponderScope scope([&](kv::TCustomForm& form) {
            ASSERT_LT(asked, answers.size());
            ASSERT_TRUE(kv::ClickButton(form, answers[asked++]));
        });
        EXPECT_FALSE(Update("20250101000000", true));
    }
    ASSERT_EQ(kv::DialogLog().size(), 3u); // three downloads, each failure shown
    for (const kv::TDialogRecord& r : kv::DialogLog()) {
        EXPECT_EQ(r.Kind, kv::mtError);
        EXPECT_EQ(r.Buttons, (std::vector<std::string>{"Abort", "Retry"}));
        EXPECT_TRUE(r.Text.starts_with(message)) << r.Text;
    }
    // The caller gets the message of the last attempt, the same text as in the dialog.
    EXPECT_EQ(error_, kv::DialogLog().back().Text);
    EXPECT_EQ(ReadFile(local_), "old library");

    // Not interactive: one attempt, no dialog. Unanswered dialogs end after a bounded number.
    kv::ClearDialogLog();
    EXPECT_FALSE(Update("20250101000000", false));
    EXPECT_TRUE(kv::DialogLog().empty());
    EXPECT_FALSE(Update("20250101000000", true));
    // At least two dialogs show that an unanswered one leads to another attempt; that the call
    // returned shows that this does not go on forever.
    EXPECT_GE(kv::DialogLog().size(), 2u);
}
