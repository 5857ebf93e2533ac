/*
 * Tests loading shared libraries by Windows-style names: the ending is mapped first, then the file
 * is looked for beside the program, in a chosen search folder, beside another module or at a full
 * path. A small library built with the tests is loaded and its one function called. The search
 * folder is state shared by all cases, so those that depend on it set or clear it themselves.
 */
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysInfo.h"
#include "test_os_tempdir.h"

using namespace kv;

namespace {

TEST(DynLib, NameRule) {
    struct Case {
        const char* name;
        const char* mapped;
    };
    // Only a final .dll is replaced, in any mix of case, and the rest of the name keeps its
    // spelling. The bare word dll has no dot, so it stays as it is.
    const Case cases[] = {
        {"Kvlanguage.dll", "Kvlanguage.so"},
        {"KVDownLoad.DLL", "KVDownLoad.so"},
        {"CallWebService.Dll", "CallWebService.so"},
        {"/opt/kvt/S_PKG/TallivoxS.dll", "/opt/kvt/S_PKG/TallivoxS.so"},
        {"KELM44C.so", "KELM44C.so"},
        {"libm.so.6", "libm.so.6"},
        {"dll", "dll"},
        {".dll", ".so"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapLibraryName(c.name), c.mapped) << c.name;
}

TEST(DynLib, IsDll) {
    for (const char* yes : {"KELM44C.so", "/usr/lib/libz.so.1", "libfoo.so.1.2.3", "/a.b/x.so"})
        EXPECT_TRUE(IsDll(yes)) << yes;
    // The file name needs something before .so, and after it only number parts may follow, so
    // x.so.1 would pass but x.so.1a and x.so. do not. A folder called a.so does not count.
    for (const char* no :
         {"KELM44C.dll", "x.so.bak", "x.sox", ".so", "so", "/a.so/x", "x.so.", "x.so.1a", ""})
        EXPECT_FALSE(IsDll(no)) << no;
}

TEST(DynLib, DllNameLoadsTheSharedObjectBesideTheCaller) {
    // Clears a folder that an earlier case may have left, so that the library is found beside the
    // program.
    SetLibrarySearchFolder("");
    // The test library is built beside this test program.
    ASSERT_EQ(ExtractFilePath(KV_TEST_LIB), ExecutableFolder());
    LibHandle lib = LoadLibrary("KvTestLib.dll");
    ASSERT_NE(lib, nullptr) << LibraryError();
    // The loader returns an untyped address, so this type must match the C function, which takes
    // nothing and returns int.
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(lib, "kv_test_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(lib, "no_such_entry"), nullptr);
    EXPECT_NE(LibraryError().find("no_such_entry"), std::string::npos);
    EXPECT_TRUE(FreeLibrary(lib));
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(DynLib, MissingLibraryReportsWhy) {
    EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), nullptr);
    // The error names the mapped file, since that is the one that was looked for.
    EXPECT_NE(LibraryError().find("NoSuchLibrary.so"), std::string::npos) << LibraryError();
    EXPECT_EQ(LoadLibrary(""), nullptr);
}

TEST(DynLib, SystemLibrariesComeFromTheLibraryPath) {
    LibHandle lib = LoadLibrary("libm.so.6");
    ASSERT_NE(lib, nullptr) << LibraryError();
    EXPECT_NE(GetProcAddress(lib, "cos"), nullptr);
    EXPECT_TRUE(FreeLibrary(lib));
}

class DynLibFolderTest : public TempDirTest {
protected:
    // Runs even when an ASSERT ends the case early; otherwise later cases would still search this
    // case's folder.
    void TearDown() override {
        SetLibrarySearchFolder("");
        TempDirTest::TearDown();
    }
};

TEST_F(DynLibFolderTest, SearchFolderAndAbsolutePaths) {
    auto bytes = ReadFileText(KV_TEST_LIB);
    ASSERT_TRUE(bytes && WriteFileText(Path("Renamed.so"), *bytes));
    EXPECT_EQ(LoadLibrary("Renamed.dll"), nullptr); // not beside this program
    // Beside another module: here the one that holds the loaded copy.
    LibHandle copy = LoadLibrary(Path("Renamed.so"));
    ASSERT_NE(copy, nullptr) << LibraryError();
    // The address of a function inside the loaded copy tells which module, and so which folder, to
    // search.
    LibHandle beside = LoadLibraryBeside("Renamed.dll", GetProcAddress(copy, "kv_test_answer"));
    EXPECT_EQ(beside, copy); // the same library, found in its folder
    // Both loads gave the same handle, and each successful load is matched by its own FreeLibrary.
    EXPECT_TRUE(FreeLibrary(beside));
    EXPECT_TRUE(FreeLibrary(copy));
    SetLibrarySearchFolder(dir_);
    // The same call failed above; only the search folder has changed.
    LibHandle lib = LoadLibrary("Renamed.dll");
    ASSERT_NE(lib, nullptr) << LibraryError();
    EXPECT_TRUE(FreeLibrary(lib));
    SetLibrarySearchFolder("");
    // The folder is taken as given, but the ending is still mapped, because the file on disk is
    // Renamed.so.
    lib = LoadLibrary(Path("Renamed.DLL")); // a path is taken as given
    ASSERT_NE(lib, nullptr) << LibraryError();
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST(DynLib, ModuleFileName) {
    // A static variable lies in the test program's own image, so its address must lead to the
    // executable.
    static int marker;
    EXPECT_EQ(ModuleFileName(&marker), ExecutableFileName());
    std::string platform = ModuleFileName(reinterpret_cast<const void*>(&kv::FreeLibrary));
    EXPECT_EQ(ExtractFileName(platform), "libkvplatform.so") << platform;
    EXPECT_TRUE(IsAbsolutePath(platform));
    EXPECT_EQ(ModuleFileName(nullptr), "");
}

} // namespace
