// The translation library through its C entries, loaded as the module loads it.
#include "Kvlanguage.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Joined from adjacent literals, so KV_MODULE_DIR has to be defined as a string literal.
const std::string kLibrary = KV_MODULE_DIR "/Kvlanguage.so";

// Test-side oracle for the byte strings: plain iconv, failing loudly.
std::string Iconv(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    // Four bytes per input byte plus eight is more than GBK or Big5 can need, as both use at most
    // two bytes per character here.
    std::string out(text.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(text.data());
    size_t left = text.size(), room = out.size();
    char* dst = out.data();
    size_t rc = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    EXPECT_NE(rc, size_t(-1)) << "test text not encodable: " << text;
    // iconv lowers room by what it writes. For one three-byte UTF-8 character the buffer has 20
    // bytes, two are written, 18 remain, and the result is cut to 2.
    out.resize(out.size() - room);
    return out;
}
// The source literals are UTF-8, while the library works on code-page bytes, so inputs and
// expected results both pass through this helper or Big5.
std::string Gbk(const std::string& utf8) {
    return Iconv(utf8, "CP936", "UTF-8");
}
std::string Big5(const std::string& utf8) {
    return Iconv(utf8, "CP950", "UTF-8");
}

// Loads the library anew for each test and binds its two entries; the tests reach them through
// ToBig5 and ToGb, or directly when buffer handling is the point.
class KvlanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        handle_ = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        toBig5_ = reinterpret_cast<KvTranslateProc>(dlsym(handle_, "GBtoBIG5"));
        toGb_ = reinterpret_cast<KvTranslateProc>(dlsym(handle_, "BIG5toGB"));
        ASSERT_NE(toBig5_, nullptr);
        ASSERT_NE(toGb_, nullptr);
    }
    void TearDown() override {
        // The handle is null if loading failed or if a test has already closed it.
        if (handle_) dlclose(handle_);
    }
    // Follows the library's two-step protocol: a call without a buffer returns the size needed,
    // then a second call fills a buffer of exactly that size and must report the same count. On an
    // error the result is empty and the test is marked failed.
    static std::string Call(KvTranslateProc fn, const std::string& src) {
        size_t n = fn(src.data(), src.size(), nullptr, 0);
        EXPECT_NE(n, KVLANGUAGE_ERROR);
        if (n == KVLANGUAGE_ERROR) return {};
        std::string out(n, '\0');
        EXPECT_EQ(fn(src.data(), src.size(), out.data(), out.size()), n);
        return out;
    }
    std::string ToBig5(const std::string& gbk) { return Call(toBig5_, gbk); }
    std::string ToGb(const std::string& big5) { return Call(toGb_, big5); }

    void* handle_ = nullptr;
    KvTranslateProc toBig5_ = nullptr;
    KvTranslateProc toGb_ = nullptr;
};

// Both directions use the same rows, so each pair has to be reversible.
struct Pair {
    const char* simplified;
    const char* traditional;
};

// Taiwan standard forms (為 rather than 爲, 裡 rather than 裏), phrases included.
const Pair kPairs[] = {
    {"软件", "軟件"},
    {"为着里面", "為著裡面"},
    {"后台处理", "後臺處理"},
    {"直接处理", "直接處理"},
    {"采购单号 PO-001，数量 12。\r\n", "採購單號 PO-001，數量 12。\r\n"},
    {"plain ASCII 123", "plain ASCII 123"},
};

TEST_F(KvlanguageTest, ConvertsSimplifiedToTaiwanTraditional) {
    for (const Pair& p : kPairs)
        EXPECT_EQ(ToBig5(Gbk(p.simplified)), Big5(p.traditional)) << p.simplified;
}

TEST_F(KvlanguageTest, ConvertsTaiwanTraditionalToSimplified) {
    for (const Pair& p : kPairs)
        EXPECT_EQ(ToGb(Big5(p.traditional)), Gbk(p.simplified)) << p.traditional;
    // Conversion keeps the wording: 軟體 becomes 软体, not the mainland word 软件.
    EXPECT_EQ(ToGb(Big5("軟體")), Gbk("软体"));
}

TEST_F(KvlanguageTest, CharacterWithoutBig5CodeBecomesQuestionMark) {
    // 丂 is in GBK but has no code in Big5, neither converted nor as it is.
    EXPECT_EQ(ToBig5(Gbk("软丂件")), Big5("軟") + "?" + Big5("件"));

    const std::string soft = "?" + Big5("軟");
    std::string many, expected;
    // 20000 repetitions turn 80000 GBK bytes into 60000 Big5 bytes, since each four-byte pair
    // yields a question mark and one two-byte character. Replacement must therefore keep working
    // across a long text.
    for (int i = 0; i < 20000; ++i)
        many += "丂软", expected += soft;
    EXPECT_EQ(ToBig5(Gbk(many)), expected);
}

TEST_F(KvlanguageTest, ConvertedCharacterWithoutCodeFallsBackToSource) {
    // 訏 converts to a simplified form outside GBK; GBK has 訏 itself.
    EXPECT_EQ(ToGb(Big5("軟訏體")), Gbk("软訏体"));
}

TEST_F(KvlanguageTest, InvalidBytesBecomeQuestionMarksAndTheRestSurvives) {
    const std::string soft = Gbk("软");
    // Inputs are GBK bytes, outputs Big5. In the third row the space cannot follow 0x81 as a trail
    // byte, so only the lead byte is replaced and the space and the A survive. The last row shows
    // that a zero byte does not end the text.
    struct {
        std::string in, out;
    } cases[] = {
        {"\xFF" + soft, "?" + Big5("軟")},     // never a lead byte
        {soft + "\x81", Big5("軟") + "?"},     // lead byte cut off at the end
        {"\x81 A" + soft, "? A" + Big5("軟")}, // lead byte with a bad trail byte
        {soft + std::string(1, '\0') + soft, Big5("軟") + std::string(1, '\0') + Big5("軟")},
    };
    for (auto& c : cases)
        EXPECT_EQ(ToBig5(c.in), c.out);

    // After a bad byte the rest goes through iconv piecewise; characters straddling the
    // pieces must come through whole.
    std::string simplified, traditional;
    // Each unit is five bytes, two characters of two bytes and one letter, so character starts
    // alternate between odd and even offsets and a piece boundary can fall inside a character.
    for (int i = 0; i < 300; ++i)
        simplified += "软件a", traditional += "軟件a";
    EXPECT_EQ(ToBig5("\xFF" + Gbk(simplified)), "?" + Big5(traditional));
    EXPECT_EQ(ToGb("\xFF" + Big5("軟體") + "\xA4"), "?" + Gbk("软体") + "?");
}

TEST_F(KvlanguageTest, EmptyInputAndSmallBuffer) {
    // Filled with a marker, so any write into it can be seen.
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(toBig5_(nullptr, 0, nullptr, 0), 0u);
    EXPECT_EQ(toGb_("", 0, buf, sizeof buf), 0u);

    const std::string src = Gbk("软件处理"), expected = Big5("軟件處理");
    // Four characters need eight bytes but the buffer holds four: the call returns the eight and
    // writes nothing, not even a part.
    EXPECT_EQ(toBig5_(src.data(), src.size(), buf, sizeof buf), expected.size());
    EXPECT_EQ(std::string(buf, 4), "xxxx") << "a too small buffer must be left alone";
}

TEST_F(KvlanguageTest, LongTextRoundTripsWhole) {
    std::string text;
    // The running number makes every line different, so a lost, repeated or swapped stretch breaks
    // the comparison.
    for (int i = 0; i < 2000; ++i)
        text += "软件里面为着后台处理，第" + std::to_string(i) + "行\n";
    const std::string gbk = Gbk(text);
    EXPECT_EQ(ToGb(ToBig5(gbk)), gbk);
}

TEST_F(KvlanguageTest, ConcurrentCallsAgree) {
    const std::string src = Gbk("采购单后台处理软件"), expected = Big5("採購單後臺處理軟件");
    std::vector<std::thread> threads;
    // One counter per thread, so the threads write to separate elements and need no lock; they are
    // read only after all have been joined.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                wrong[t] += Call(toBig5_, src) != expected;
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// The first conversion comes before the unload on purpose, so that the converters exist when the
// handle is closed.
TEST_F(KvlanguageTest, StaysResidentAfterUnload) {
    ASSERT_EQ(ToBig5(Gbk("软件")), Big5("軟件")); // converters built
    dlclose(handle_);
    // Keeps TearDown from closing the same handle twice.
    handle_ = nullptr;
    // RTLD_NOLOAD never loads anything; it returns a handle only if the library is still in
    // memory. That handle counts as a new reference, hence the dlclose below.
    void* still = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr) << "the library must stay loaded with its converters";
    if (still) dlclose(still);
}

} // namespace
