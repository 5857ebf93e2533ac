// The download library's own entries, loaded as the module loads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <type_traits>

#include "DownloadFixture.h"
#include "KVDownLoad.h"
#include "TestInstall.h"
#include "platform/rtl/DynLib.h"
#include "support/KVDownLoadNewFileU.h"

namespace fs = std::filesystem;
using namespace dltest;

// The module's view of the entries is the library's.
static_assert(std::is_same_v<kelm44::TCompareFileToDown, KvCompareFileToDownProc>);
static_assert(std::is_same_v<kelm44::TKVDownLoadFileEx, KvDownLoadFileExProc>);
static_assert(std::is_same_v<kelm44::TUnZipFilesOrDir, KvUnZipFilesOrDirProc>);

namespace {

// Loads the library anew for each test and gives it an empty target folder beside the files the
// test lays out in Dir().
class DownloadLibrary : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        dl_ = std::make_unique<kelm44::TKVDownLoad>(); // from the search folder just set
        // The tests call these pointers without a check of their own; a failed ASSERT here keeps
        // the test body from running.
        ASSERT_TRUE(dl_->CompareFileToDown && dl_->KVDownLoadFileEx && dl_->UnZipFilesOrDir);
        fs::create_directories(Dir() + "target");
        target_ = Dir() + "target/";
    }
    // UnZipFilesOrDir into the target folder; the reason in `reason`.
    bool Unzip(const std::string& zip, std::string* reason = nullptr, int* files = nullptr) {
        char buf[KVDOWNLOAD_MESSAGE_SIZE] = {};
        // Starting at -1 tells a count the library wrote from one it left alone, and the zeroed
        // buffer gives an empty reason if nothing is written.
        int n = -1;
        bool ok = dl_->UnZipFilesOrDir(zip.c_str(), target_.c_str(), buf, sizeof buf, &n);
        if (reason) *reason = buf;
        if (files) *files = n;
        return ok;
    }
    std::unique_ptr<kelm44::TKVDownLoad> dl_;
    std::string target_;
};

} // namespace

TEST_F(DownloadLibrary, CompareSaysWhenTheMasterIsNewer) {
    const std::string local = Dir() + "KELM44S.so";
    WriteFile(local, "old");
    SetModified(local, "20240101120000");
    struct Case {
        const char* stamp;
        const char* file;
        int newer;
    };
    // The local file is stamped at noon. A stamp of eight digits counts from midnight, so 20240101
    // is older than the file and 20240102 newer. Slashes, colons and the space make no difference.
    // A missing file counts as older than a full stamp, but with an empty stamp there is nothing
    // to fetch.
    const Case cases[] = {
        {"20240101120001", "KELM44S.so", 1}, {"20240101120000", "KELM44S.so", 0},
        {"20231231235959", "KELM44S.so", 0}, {"2024/01/01 12:00:01", "KELM44S.so", 1},
        {"20240102", "KELM44S.so", 1},       {"20240101", "KELM44S.so", 0},
        {"20240101120000", "absent.so", 1},  {"", "absent.so", 0},
        {"2024010112000x", "KELM44S.so", 0}, {"202401011200", "KELM44S.so", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dl_->CompareFileToDown(c.stamp, (Dir() + c.file).c_str()) != 0, c.newer != 0)
            << c.stamp << " " << c.file;
    // Null for either argument counts as nothing newer.
    EXPECT_EQ(dl_->CompareFileToDown(nullptr, local.c_str()), 0);
    EXPECT_EQ(dl_->CompareFileToDown("20990101000000", nullptr), 0);
}

TEST_F(DownloadLibrary, DownloadPacksTheMasterAndUnzipReplacesTheCopy) {
    fs::create_directories(Dir() + "master");
    WriteFile(Dir() + "master/KELM44S.so", "new library");
    // The master has mode 0755 and the local copy 0750, so the check after unpacking can tell
    // whose mode is kept: it is that of the replaced copy.
    fs::permissions(Dir() + "master/KELM44S.so", fs::perms(0755));
    WriteFile(Dir() + "master/KELM44S.so.sig", "signature");
    WriteFile(target_ + "KELM44S.so", "old library");
    fs::permissions(target_ + "KELM44S.so", fs::perms(0750));
    // A symlink planted under the archive's name is replaced, not written through.
    WriteFile(Dir() + "victim", "keep");
    fs::create_symlink(Dir() + "victim", Dir() + "got.zip");

    char buf[KVDOWNLOAD_MESSAGE_SIZE] = {};
    long long bytes = 0;
    int code = -1;
    // No archive exists under this name. The library is expected to pack KELM44S.so together with
    // its .sig file, which is why two files are unpacked below.
    ASSERT_TRUE(
        dl_->KVDownLoadFileEx(0, "", "VKPN", "60", (Dir() + "master/KELM44S.so.zip").c_str(),
                              (Dir() + "got.zip").c_str(), &bytes, buf, sizeof buf, &code, 0))
        << buf;
    EXPECT_EQ(code, KVDL_OK);
    // The byte count is that of the archive, not of the library inside it.
    EXPECT_EQ(bytes, fs::file_size(Dir() + "got.zip"));
    EXPECT_FALSE(fs::is_symlink(Dir() + "got.zip"));
    EXPECT_EQ(ReadFile(Dir() + "victim"), "keep");

    int files = 0;
    std::string reason;
    ASSERT_TRUE(Unzip(Dir() + "got.zip", &reason, &files)) << reason;
    EXPECT_EQ(files, 2);
    EXPECT_EQ(ReadFile(target_ + "KELM44S.so"), "new library");
    EXPECT_EQ(fs::status(target_ + "KELM44S.so").permissions(), fs::perms(0750));
    EXPECT_EQ(ReadFile(target_ + "KELM44S.so.sig"), "signature");
    EXPECT_EQ(testinstall::FilesIn(target_),
              (std::vector<std::string>{"KELM44S.so", "KELM44S.so.sig"}));
}

TEST_F(DownloadLibrary, DownloadFailuresGiveTheReason) {
    struct Case {
        int mode;
        const char* server;
        std::string remote;
        int code;
    };
    // The source is missing in these cases, yet only the first reports that. A name without .zip,
    // an empty name, mode 1 or a given server takes precedence and is refused as a bad argument.
    const Case cases[] = {
        {0, "", Dir() + "nothing.so.zip", KVDL_NO_SOURCE},
        {0, "", Dir() + "nothing.so", KVDL_BAD_ARGUMENT},
        {0, "", "", KVDL_BAD_ARGUMENT},
        {1, "", Dir() + "nothing.so.zip", KVDL_BAD_ARGUMENT},
        {0, "server", Dir() + "nothing.so.zip", KVDL_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        char buf[KVDOWNLOAD_MESSAGE_SIZE] = {};
        int code = 0;
        EXPECT_FALSE(dl_->KVDownLoadFileEx(c.mode, c.server, "VKPN", "60", c.remote.c_str(),
                                           (Dir() + "got.zip").c_str(), nullptr, buf, sizeof buf,
                                           &code, 0));
        EXPECT_EQ(code, c.code) << c.remote;
        EXPECT_STRNE(buf, "") << c.remote;
        EXPECT_FALSE(fs::exists(Dir() + "got.zip"));
    }
    // A long reason is cut to the buffer, never past it.
    std::string longName = Dir() + std::string(300, 'x') + ".zip";
    // The buffer is left unset, so the closing zero must come from the library: 7 characters and
    // the zero fill all 8 bytes. Null is allowed for the byte count and the code.
    char small[8];
    EXPECT_FALSE(dl_->KVDownLoadFileEx(0, "", "", "", longName.c_str(), (Dir() + "got.zip").c_str(),
                                       nullptr, small, sizeof small, nullptr, 0));
    EXPECT_EQ(std::string(small).size(), sizeof small - 1);
}

TEST_F(DownloadLibrary, UnsafeEntriesRefuseTheWholeArchive) {
    // "a/.." leads only back to the target folder and is refused all the same. Backslashes and
    // drive letters are refused too, though a POSIX system would take them as plain name
    // characters.
    const std::string names[] = {"../x",  Dir() + "x", "a/../../x", "a/..",   "..",
                                 "..\\x", "C:x",       "C:/x",      "./../x", "a/\\..\\x"};
    for (const std::string& name : names) {
        const std::string zip = Dir() + "bad.zip";
        // The good entry comes first, so an unpack that writes as it reads would leave first.so
        // behind.
        WriteZip(zip, {{"first.so", "first"}, {name, "outside"}});
        std::string reason;
        EXPECT_FALSE(Unzip(zip, &reason)) << name;
        EXPECT_NE(reason.find("unsafe entry"), std::string::npos) << reason;
        EXPECT_FALSE(fs::exists(Dir() + "x")) << name;
        EXPECT_TRUE(fs::is_empty(target_)) << name; // not even the safe entry
    }
}

TEST_F(DownloadLibrary, UnzipNeverFollowsASymlinkOutOfTheFolder) {
    fs::create_directories(Dir() + "outside");
    // The name "sub/x.so" has no ".." in it; only a look at the folder on disk shows that sub
    // leads elsewhere.
    fs::create_directory_symlink(Dir() + "outside", target_ + "sub");
    WriteZip(Dir() + "a.zip", {{"sub/x.so", "outside"}});
    std::string reason;
    EXPECT_FALSE(Unzip(Dir() + "a.zip", &reason));
    EXPECT_TRUE(fs::is_empty(Dir() + "outside"));

    // A symlink in the file's own place is replaced by the file, its target untouched.
    WriteFile(Dir() + "outside/lib.so", "keep");
    fs::create_symlink(Dir() + "outside/lib.so", target_ + "lib.so");
    // Parent folders named in an entry are created on the way.
    WriteZip(Dir() + "b.zip", {{"lib.so", "new"}, {"deep/er/c.so", "c"}});
    ASSERT_TRUE(Unzip(Dir() + "b.zip", &reason)) << reason;
    EXPECT_FALSE(fs::is_symlink(target_ + "lib.so"));
    EXPECT_EQ(ReadFile(target_ + "lib.so"), "new");
    EXPECT_EQ(ReadFile(target_ + "deep/er/c.so"), "c");
    EXPECT_EQ(ReadFile(Dir() + "outside/lib.so"), "keep");
}

TEST_F(DownloadLibrary, AFailedUnpackLeavesTheOldFiles) {
    WriteFile(target_ + "KELM44S.so", "old library");
    fs::create_directories(target_ + "busy");
    // The second entry cannot be written (a folder holds its place): the first stays old.
    WriteZip(Dir() + "a.zip", {{"KELM44S.so", "new library"}, {"busy", "file"}});
    // A damaged archive: the content of the entry is cut off.
    WriteZip(Dir() + "b.zip", {{"KELM44S.so", std::string(4096, 'n')}});
    std::string bytes = *ReadFile(Dir() + "b.zip");
    // A zip keeps its directory at the end, so half the file has lost it.
    WriteFile(Dir() + "b.zip", bytes.substr(0, bytes.size() / 2));
    WriteFile(Dir() + "c.zip", "not an archive");

    // The four archives run against the same target, so each pass also relies on the one before
    // having changed nothing.
    for (const char* zip : {"a.zip", "b.zip", "c.zip", "absent.zip"}) {
        std::string reason;
        EXPECT_FALSE(Unzip(Dir() + zip, &reason)) << zip;
        EXPECT_STRNE(reason.c_str(), "") << zip;
        EXPECT_EQ(ReadFile(target_ + "KELM44S.so"), "old library") << zip;
        // No temporary file is left behind.
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(target_))
            ++entries;
        // The two entries are KELM44S.so and busy.
        EXPECT_EQ(entries, 2u) << zip;
    }
}
