/*
 * Checks how library names are mapped and found, and how damaged images are refused before
 * loading. Names ending in .dll are turned into .so, then looked up beside the program, beside a
 * given module or in a search folder that stays set between calls. Failures are read through
 * LibraryError, whose text must name the cause. Tests that change the search folder put it back to
 * empty, because later lookups depend on it.
 */
#include "platform/rtl/DynLib.h"
#include "platform/rtl/ElfImage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysInfo.h"
#include "test_os_tempdir.h"

#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstring>

using namespace kv;

namespace {

TEST(DynLib, NameRule) {
    struct Case {
        const char* name;
        const char* mapped;
    };
    // Only a final ".dll", in any case, is replaced. "dll" has no dot and stays as it is, and
    // versioned names such as libm.so.6 pass through.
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
    // The last path part needs a name before ".so" and, after it, nothing or dotted numbers. So
    // "/a.so/x" fails because the match is in a folder, "x.so." because the number is empty, and
    // "x.so.1a" because of the letter.
    for (const char* no :
         {"KELM44C.dll", "x.so.bak", "x.sox", ".so", "so", "/a.so/x", "x.so.", "x.so.1a", ""})
        EXPECT_FALSE(IsDll(no)) << no;
}

TEST(DynLib, DllNameLoadsTheSharedObjectBesideTheCaller) {
    // Clears the search folder so that the library can be found only by its place beside the
    // program.
    SetLibrarySearchFolder("");
    // The test library is built beside this test program.
    ASSERT_EQ(ExtractFilePath(KV_TEST_LIB), ExecutableFolder());
    LibHandle lib = LoadLibrary("KvTestLib.dll");
    ASSERT_NE(lib, nullptr) << LibraryError();
    // The address comes back untyped, so the cast must match the real signature; nothing checks
    // it.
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
    // The message carries the mapped name, not the .dll name that was asked for.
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
    // Runs even when a failed ASSERT leaves the test early, so a folder set by one test does not
    // reach the next.
    void TearDown() override {
        SetLibrarySearchFolder("");
        TempDirTest::TearDown();
    }
};

TEST_F(DynLibFolderTest, SearchFolderAndAbsolutePaths) {
    auto bytes = ReadFileText(KV_TEST_LIB);
    // The copy gets a name that does not exist beside the program, so each later success shows
    // which rule found it.
    ASSERT_TRUE(bytes && WriteFileText(Path("Renamed.so"), *bytes));
    EXPECT_EQ(LoadLibrary("Renamed.dll"), nullptr); // not beside this program
    // Beside another module: here the one that holds the loaded copy.
    LibHandle copy = LoadLibrary(Path("Renamed.so"));
    ASSERT_NE(copy, nullptr) << LibraryError();
    // The address lies inside the loaded copy and stands for its module, so the copy must still be
    // loaded here.
    LibHandle beside = LoadLibraryBeside("Renamed.dll", GetProcAddress(copy, "kv_test_answer"));
    EXPECT_EQ(beside, copy); // the same library, found in its folder
    // Both loads gave the same handle, but each successful load needs its own FreeLibrary.
    EXPECT_TRUE(FreeLibrary(beside));
    EXPECT_TRUE(FreeLibrary(copy));
    SetLibrarySearchFolder(dir_);
    LibHandle lib = LoadLibrary("Renamed.dll");
    ASSERT_NE(lib, nullptr) << LibraryError();
    EXPECT_TRUE(FreeLibrary(lib));
    SetLibrarySearchFolder("");
    // The extension rule still applies to a full path: Renamed.DLL opens Renamed.so, with no
    // search folder set.
    lib = LoadLibrary(Path("Renamed.DLL")); // a path is taken as given
    ASSERT_NE(lib, nullptr) << LibraryError();
    EXPECT_TRUE(FreeLibrary(lib));
}

// A copy of the test library, damaged by a table of edits, must be refused before the
// loader maps it (a copy cut short used to kill the process with SIGBUS).
TEST_F(DynLibFolderTest, DamagedLibrariesAreRefusedWithTheReason) {
    auto good = ReadFileText(KV_TEST_LIB);
    // The size check makes sure that the 4096-byte cut below really removes something.
    ASSERT_TRUE(good && good->size() > 4096);
    // Edits a copy and replaces as many bytes as it is given, so the size and all later offsets
    // stay the same.
    auto patched = [&](size_t at, std::string_view bytes) {
        std::string s = *good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    ElfW(Ehdr) own;
    // Copied out because the string's bytes need not be aligned for an ELF header.
    std::memcpy(&own, good->data(), sizeof own);
    // Picks a machine that differs from the library's own, so the case holds on both x86-64 and
    // AArch64.
    uint16_t foreign = own.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    uint16_t exec = ET_EXEC;
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    // Class and byte order are coded as 1 or 2, so XOR with 3 turns either into the other: 2 ^ 3
    // is 1. The headerOnly case has a complete header, so it must be refused for what is missing
    // after it, while ten bytes are too few to count as ELF at all.
    const Case cases[] = {
        {"cut4096", good->substr(0, 4096), "cut short"},
        {"cutLastByte", good->substr(0, good->size() - 1), "cut short"},
        {"headerOnly", good->substr(0, sizeof(ElfW(Ehdr))), "cut short"},
        {"tooShort", good->substr(0, 10), "not an ELF shared object"},
        {"empty", "", "not an ELF shared object"},
        {"text", "this is not a library\n", "not an ELF shared object"},
        {"foreignMachine", patched(offsetof(ElfW(Ehdr), e_machine),
                                   std::string_view(reinterpret_cast<char*>(&foreign), 2)),
         "another machine"},
        {"foreignClass", patched(EI_CLASS, std::string(1, char(own.e_ident[EI_CLASS] ^ 3))),
         "ELF class"},
        {"foreignByteOrder", patched(EI_DATA, std::string(1, char(own.e_ident[EI_DATA] ^ 3))),
         "byte order"},
        {"program", patched(offsetof(ElfW(Ehdr), e_type),
                            std::string_view(reinterpret_cast<char*>(&exec), 2)),
         "not a shared object"},
    };
    for (const auto& c : cases) {
        std::string path = Path(std::string(c.name) + ".so");
        ASSERT_TRUE(WriteFileText(path, c.bytes));
        EXPECT_EQ(LoadLibrary(path), nullptr) << c.name;
        std::string error = LibraryError();
        // The message must name both the file and the reason. The image check is then given the
        // same bytes directly, and there an empty string means no objection.
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(CheckSharedObjectImage(c.bytes), "") << c.name;
    }
    // The same bytes whole load, by path and by the name rule from the search folder.
    EXPECT_EQ(CheckSharedObjectImage(*good), "");
    ASSERT_TRUE(WriteFileText(Path("Whole.so"), *good));
    SetLibrarySearchFolder(dir_);
    LibHandle lib = LoadLibrary("Whole.dll");
    ASSERT_NE(lib, nullptr) << LibraryError();
    EXPECT_TRUE(FreeLibrary(lib));
    ASSERT_TRUE(WriteFileText(Path("Cut.so"), good->substr(0, 4096)));
    // A damaged file found through the search folder must report the cut, not just that nothing
    // was found.
    EXPECT_EQ(LoadLibrary("Cut.dll"), nullptr);
    EXPECT_NE(LibraryError().find("cut short"), std::string::npos) << LibraryError();
}

TEST(DynLib, ModuleFileName) {
    // Static, so that its address lies in the program's own image; a stack address would belong to
    // no module.
    static int marker;
    EXPECT_EQ(ModuleFileName(&marker), ExecutableFileName());
    std::string platform = ModuleFileName(reinterpret_cast<const void*>(&kv::FreeLibrary));
    EXPECT_EQ(ExtractFileName(platform), "libkvplatform.so") << platform;
    EXPECT_TRUE(IsAbsolutePath(platform));
    EXPECT_EQ(ModuleFileName(nullptr), "");
}

} // namespace
