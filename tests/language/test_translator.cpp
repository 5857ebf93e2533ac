// TTranslator against the real translation library and against broken stand-ins.
#include "language/TranslatorU.h"

#include "kelm44/Exception.h"
#include "platform/rtl/DynLib.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using kelm44::TTranslator;

namespace {

// Points the library search at one folder for the test's duration.
class TranslatorTest : public ::testing::Test {
protected:
    // Resets the process-wide search folder, so that one test's choice does not reach the next.
    void TearDown() override { kv::SetLibrarySearchFolder(""); }
    static void SearchIn(const std::string& folder) { kv::SetLibrarySearchFolder(folder); }
    // RTLD_NOLOAD gives a handle only if the library is already in the process. That handle counts
    // as one more reference, so it is closed at once to leave the count as it was.
    static bool Loaded(const std::string& path) {
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }
    // The constructor binds the library and throws on failure. This returns the message, or "no
    // error" if binding worked, in which case the translator is gone again on return.
    static std::string BindError() {
        try {
            TTranslator t;
        } catch (const kv::Exception& e) {
            return e.Message();
        }
        return "no error";
    }
};

TEST_F(TranslatorTest, ConvertsUtf8TextThroughTheRealLibrary) {
    SearchIn(KV_MODULE_DIR);
    TTranslator t;
    struct {
        const char* simplified;
        const char* traditional;
    } cases[] = {
        {"软件", "軟件"},
        {"后台处理，直接处理", "後臺處理，直接處理"},
        {"为着里面 ABC-12", "為著裡面 ABC-12"},
        {"", ""},
    };
    // Each pair must hold in both directions, including the empty text.
    for (auto& c : cases) {
        EXPECT_EQ(t.ToTraditional(c.simplified), c.traditional);
        EXPECT_EQ(t.ToSimplified(c.traditional), c.simplified);
    }
    // Characters are converted, not vocabulary: 軟體 becomes 软体 and not 软件. It stands outside the
    // table because it is checked in one direction only.
    EXPECT_EQ(t.ToSimplified("軟體"), "软体");
    t.Bind(); // already bound: nothing changes
    EXPECT_EQ(t.ToTraditional("软件"), "軟件");
}

TEST_F(TranslatorTest, CharactersOutsideTheCodePagesBecomeQuestionMarks) {
    SearchIn(KV_MODULE_DIR);
    TTranslator t;
    // A lost character leaves exactly one question mark, however many bytes it had in UTF-8; the
    // emoji has four.
    EXPECT_EQ(t.ToTraditional("软丂件"), "軟?件"); // 丂 has no Big5 code
    EXPECT_EQ(t.ToTraditional("软件😀"), "軟件?");  // outside code page 936 already
}

TEST_F(TranslatorTest, MissingLibraryIsReported) {
    SearchIn(KV_FAKES_DIR "/none");
    // The message carries the .dll name the translator asks for, although the files used here end
    // in .so.
    EXPECT_EQ(BindError(), "Load Library Kvlanguage.dll Error!");
}

// A translation library cut short or of another machine fails like a missing one, and
// the loader says why; nothing crashes.
TEST_F(TranslatorTest, DamagedLibraryIsReportedLikeAMissingOne) {
    namespace fs = std::filesystem;
    std::ifstream in(KV_MODULE_DIR "/Kvlanguage.so", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the first 4096 bytes really are a shortened copy.
    ASSERT_GT(whole.size(), 4096u);
    std::string foreign = whole;
    // Flipping one bit always gives a different machine number; on x86-64, 0x3E becomes 0x7E.
    foreign[18] = static_cast<char>(foreign[18] ^ 0x40); // e_machine
    const fs::path root = fs::temp_directory_path() / ("kvlang-damaged-" + std::to_string(getpid()));
    for (const auto& [name, bytes] : {std::pair{"cut", whole.substr(0, 4096)}, std::pair{"foreign", foreign}}) {
        SCOPED_TRACE(name);
        fs::create_directories(root / name);
        std::ofstream(root / name / "Kvlanguage.so", std::ios::binary) << bytes;
        SearchIn((root / name).string());
        EXPECT_EQ(BindError(), "Load Library Kvlanguage.dll Error!");
        // Loads once more directly, so that the error text read next belongs to this attempt and
        // must name the damaged file.
        EXPECT_EQ(kv::LoadLibrary("Kvlanguage.dll"), nullptr);
        EXPECT_NE(kv::LibraryError().find((root / name / "Kvlanguage.so").string()), std::string::npos)
            << kv::LibraryError();
    }
    fs::remove_all(root);
}

TEST_F(TranslatorTest, LibraryLackingAConversionIsReportedAndReleased) {
    const std::string fake = KV_FAKES_DIR "/one/Kvlanguage.so";
    SearchIn(KV_FAKES_DIR "/one");
    EXPECT_EQ(BindError(), "Get Library Procedure Address Error!");
    // C++ runs no destructor for an object whose constructor threw, so the constructor's own
    // failure path has to let the library go.
    EXPECT_FALSE(Loaded(fake)) << "the half-built translator must release the library";
}

TEST_F(TranslatorTest, LibraryWithOnlyTheTwoConversionsBinds) {
    const std::string fake = KV_FAKES_DIR "/two/Kvlanguage.so";
    SearchIn(KV_FAKES_DIR "/two");
    // Held by pointer so that it can be destroyed while the second translator is still in use.
    auto first = std::make_unique<TTranslator>();
    TTranslator second;
    EXPECT_EQ(first->ToTraditional("ab"), "AAABBB");
    EXPECT_EQ(first->ToSimplified("ABC"), "abc");
    const std::string text(200, 'q');
    // The output is three times the input, 600 bytes from 200, so a buffer sized by the input
    // would not hold it.
    EXPECT_EQ(first->ToTraditional(text), std::string(600, 'Q')) << "a second call with more room";
    first.reset();
    EXPECT_EQ(second.ToTraditional("x"), "XXX") << "each translator holds its own load";
    EXPECT_TRUE(Loaded(fake));
}

} // namespace
