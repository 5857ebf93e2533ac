/*
 * Tests the file helpers: first those that work on names as plain text, then those that touch the
 * disk, which run inside a temporary folder. The disk cases check both results and failures, which
 * are reported through return values (false, -1, an empty string or an empty optional) and not
 * through exceptions.
 */
#include "platform/rtl/Files.h"
#include "test_os_tempdir.h"

#include <set>
#include <sys/stat.h>

using namespace kv;

namespace {

TEST(Files, NameParts) {
    struct Case {
        const char* name;
        const char* path;
        const char* file;
        const char* ext;
    };
    // Path and file joined give back the name, so the path keeps its final slash. The extension
    // starts at the last dot of the file part and includes it; the dot in the folder kvt.d does
    // not count.
    const Case cases[] = {
        {"/opt/kvt/client/VantorellC.ini", "/opt/kvt/client/", "VantorellC.ini", ".ini"},
        {"KELM44C.so", "", "KELM44C.so", ".so"},
        {"/opt/kvt/", "/opt/kvt/", "", ""},
        {"/opt/kvt.d/readme", "/opt/kvt.d/", "readme", ""},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    }
    EXPECT_EQ(ChangeFileExt("/a/b.dll", ".so"), "/a/b.so");
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".so"), "/a.d/b.so");
    // Only the last extension goes, so x.tar.gz becomes x.tar.
    EXPECT_EQ(ChangeFileExt("x.tar.gz", ""), "x.tar");
}

TEST(Files, Delimiters) {
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt/kvt"), "/opt/kvt/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt/kvt/"), "/opt/kvt/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), ""); // no folder must not become the root
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/opt/kvt/"), "/opt/kvt");
    // The root keeps its slash, since without it the path would be empty.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_TRUE(IsAbsolutePath("/opt"));
    EXPECT_FALSE(IsAbsolutePath("opt/x"));
    EXPECT_TRUE(IsNetworkPath("//server/share"));
    EXPECT_FALSE(IsNetworkPath("/server/share"));
    // Backslashes become slashes and the closing one is kept, so the result still reads as a
    // folder.
    EXPECT_EQ(NormalizeDelimiters("/opt/kvt\\C_PKG\\"), "/opt/kvt/C_PKG/");
}

class FilesTest : public TempDirTest {};

TEST_F(FilesTest, ForceDirectoriesCreatesParents) {
    EXPECT_TRUE(ForceDirectories(Path("a/b/c")));
    EXPECT_TRUE(DirectoryExists(Path("a/b/c")));
    EXPECT_TRUE(ForceDirectories(Path("a/b/c/"))); // already there
    ASSERT_TRUE(WriteFileText(Path("file"), "x"));
    EXPECT_FALSE(ForceDirectories(Path("file/sub"))); // a file is in the way
    EXPECT_FALSE(ForceDirectories(""));
}

TEST_F(FilesTest, ReadAndWriteWholeFilesBinarySafe) {
    // The length is given because the data has a zero byte at its second position; without it the
    // string would hold only the first letter.
    const std::string data("a\0b\r\n\xFF", 6);
    ASSERT_TRUE(WriteFileText(Path("f.bin"), data));
    EXPECT_EQ(ReadFileText(Path("f.bin")), data);
    EXPECT_EQ(FileSize(Path("f.bin")), 6);
    EXPECT_TRUE(FileExists(Path("f.bin")));
    EXPECT_FALSE(FileExists(dir_));
    EXPECT_GT(FileAge(Path("f.bin")), 0);
    // A missing file and a folder both give no value, which a caller can tell from an empty file.
    EXPECT_FALSE(ReadFileText(Path("missing")).has_value());
    EXPECT_FALSE(ReadFileText(dir_).has_value());
    EXPECT_EQ(FileSize(Path("missing")), -1);
    EXPECT_TRUE(DeleteFile(Path("f.bin")));
    // The file is already gone, so a second delete reports failure.
    EXPECT_FALSE(DeleteFile(Path("f.bin")));
}

TEST_F(FilesTest, WriteReplacesAtomicallyAndKeepsTheMode) {
    ASSERT_TRUE(WriteFileText(Path("cfg.ini"), "old"));
    // The mode is set to something particular before the rewrite, because a replacement file made
    // from scratch would not carry it by itself.
    ASSERT_EQ(chmod(Path("cfg.ini").c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileText(Path("cfg.ini"), "new"));
    EXPECT_EQ(ReadFileText(Path("cfg.ini")), "new");
    struct stat st;
    ASSERT_EQ(stat(Path("cfg.ini").c_str(), &st), 0);
    // The mask leaves the permission bits and drops those for the file type.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    size_t entries = 0;
    // The folder was empty before this case, so a count of one means that only cfg.ini remains.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_))
        ++entries;
    EXPECT_EQ(entries, 1u);
    EXPECT_FALSE(WriteFileText(Path("no/such/folder/x"), "data"));
}

TEST_F(FilesTest, AppendLineAddsLines) {
    EXPECT_TRUE(AppendLine(Path("log.txt"), "first"));
    EXPECT_TRUE(AppendLine(Path("log.txt"), "second"));
    // The first call creates the file, and each call ends its line with one line break.
    EXPECT_EQ(ReadFileText(Path("log.txt")), "first\nsecond\n");
    EXPECT_FALSE(AppendLine(Path("no/such/log.txt"), "x"));
}

TEST_F(FilesTest, TempFilesAreNewPrivateAndNeverReused) {
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        std::string p = CreateTempFileExclusive(dir_, "kv", ".tmp");
        ASSERT_FALSE(p.empty());
        // insert reports false for a name seen before. The files are not deleted in between, so
        // all 200 exist together and no name may come back.
        EXPECT_TRUE(names.insert(p).second) << p;
        // Holds only because dir_ ends with a slash, as ExtractFilePath returns the folder with
        // one.
        EXPECT_EQ(ExtractFilePath(p), dir_);
        EXPECT_TRUE(ExtractFileName(p).starts_with("kv"));
        EXPECT_EQ(ExtractFileExt(p), ".tmp");
        struct stat st;
        // lstat does not follow links, so a symbolic link in place of a real file would fail the
        // next check.
        ASSERT_EQ(lstat(p.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // Only the owner may read and write the file.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);
    }
    EXPECT_EQ(CreateTempFileExclusive(Path("missing"), "kv", ".tmp"), "");
}

} // namespace
