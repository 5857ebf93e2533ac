// The file version is read from the library file itself, without loading it.
#include <gtest/gtest.h>

#include "platform/rtl/FileVersion.h"
#include "platform/rtl/Files.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Each test works in a temporary folder of its own, created in SetUp and deleted with its contents
// in TearDown.
class FileVersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvver.XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it gets the string's own buffer, and tmpl holds
        // the real folder name afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        // The trailing slash lets Write and the tests append a bare file name to dir_.
        dir_ = tmpl + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is returned.
        std::ofstream(dir_ + name, std::ios::binary) << bytes;
        return dir_ + name;
    }
    static std::string Module() { return std::string(KV_MODULE_DIR) + "/KELM44C.so"; }
    // The start of the module: its headers and notes, which is all the reader reads.
    static std::string ReadHead(const std::string& path) {
        std::string head(64 * 1024, '\0');
        std::ifstream in(path, std::ios::binary);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // A file shorter than 64 KiB fills only part of the buffer; gcount cuts off the zero bytes
        // that were never read.
        head.resize(static_cast<std::size_t>(in.gcount()));
        return head;
    }
    // Where the owner name of the version note starts.
    static std::size_t NoteAt(const std::string& file) {
        // The searched text contains zero bytes, so its length is given explicitly: 4 for "KV" and
        // its padding, plus the version without its terminator. A version of 5 characters gives 4
        // + 6 - 1 = 9 bytes.
        std::size_t at =
            file.find(std::string("KV\0\0" KV_FILE_VERSION, 4 + sizeof KV_FILE_VERSION - 1));
        EXPECT_NE(at, std::string::npos);
        return at == std::string::npos ? 0 : at;
    }
    std::string dir_;
};

TEST_F(FileVersionTest, ModuleCarriesItsVersionAndStaysUnloaded) {
    // RTLD_NOLOAD only looks for a library that is already in the process, so the probe does not
    // load the module itself.
    bool loadedBefore = dlopen(Module().c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr;
    EXPECT_EQ(kv::ReadFileVersion(Module()), KV_FILE_VERSION);
    // If something loaded the module earlier, its presence here says nothing about
    // ReadFileVersion, so the check is skipped.
    if (!loadedBefore) EXPECT_EQ(dlopen(Module().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(FileVersionTest, FilesWithoutVersionGiveEmptyText) {
    std::string module = ReadHead(Module());
    // The cases below cut pieces out of this head, beginning with a whole ELF header, so it has to
    // be longer than one.
    ASSERT_GT(module.size(), sizeof(Elf64_Ehdr));
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", dir_ + "none.so"},
        {"folder", dir_},
        {"empty file", Write("empty.so", "")},
        {"text file", Write("text.so", "not an ELF file at all")},
        {"header only", Write("head.so", module.substr(0, sizeof(Elf64_Ehdr)))},
        {"cut inside the note", Write("cut.so", module.substr(0, NoteAt(module) + 4))},
        {"other library", KV_PLATFORM_LIB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::ReadFileVersion(c.path), "") << c.what;
}

// A note whose sizes point outside its area is not trusted.
TEST_F(FileVersionTest, MalformedNoteSizesAreRejected) {
    std::string module = ReadHead(Module());
    // The unchanged copy must give the version first; this shows that the empty result below comes
    // from the altered size and not from the shortened file.
    ASSERT_EQ(kv::ReadFileVersion(Write("head.so", module)), KV_FILE_VERSION);
    std::size_t at = NoteAt(module);
    // An ELF note starts with three 32-bit words, namesz, descsz and type, directly before the
    // owner name. They lie at at - 12, at - 8 and at - 4, so the name cannot start before offset
    // 12.
    ASSERT_GE(at, 12u);
    std::uint32_t huge = 0x7fffffff;
    std::memcpy(module.data() + at - 8, &huge, sizeof huge); // descsz
    EXPECT_EQ(kv::ReadFileVersion(Write("bad.so", module)), "");
}

TEST_F(FileVersionTest, PropertiesOfTheModule) {
    kv::TFileProperties p = kv::ReadFileProperties(Module());
    EXPECT_TRUE(p.Exists);
    EXPECT_TRUE(kv::IsAbsolutePath(p.Path));
    EXPECT_EQ(p.Size, kv::FileSize(Module()));
    EXPECT_GT(p.Modified, 40000.0); // after the year 2009
    EXPECT_EQ(p.Version, KV_FILE_VERSION);

    kv::TFileProperties none = kv::ReadFileProperties(dir_ + "none.so");
    EXPECT_FALSE(none.Exists);
    EXPECT_EQ(none.Path, dir_ + "none.so");
    EXPECT_EQ(none.Version, "");
}

} // namespace
