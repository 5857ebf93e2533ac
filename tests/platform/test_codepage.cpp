/*
 * Checks text conversion between UTF-8, UTF-16 and numbered code pages, mostly with tables of
 * exact input and output bytes. Two rules run through the tables: ill-formed input is replaced
 * rather than refused, by U+FFFD when decoding and by ? in the legacy code pages, while an unknown
 * code page raises EConvertError. The last tests cover how the system code page is chosen from an
 * override, the environment and the locale. They share process-wide state, so their fixture saves
 * and restores it.
 */
#include "kelm44/Exception.h"
#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

using namespace kv;

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    bool valid;
};

// Ill-formed input yields one U+FFFD for each sequence that can no longer be completed. E4 B8
// followed by z is a good start cut short and gives one mark, while C0 80 can never start a
// character and gives one mark per byte.
const std::vector<Utf8Case> kUtf8Cases = {
    {"empty", "", u"", true},
    {"ascii", "ABC xyz 123", u"ABC xyz 123", true},
    {"long ascii", std::string(40, 'a') + "\xC3\xA9", std::u16string(40, u'a') + u"\u00E9", true},
    {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587", true},
    {"astral", "\xF0\x9F\x98\x80", u"\U0001F600", true},
    {"stray continuation", "a\x80z", u"a\uFFFDz", false},
    {"overlong two bytes", "\xC0\x80", u"\uFFFD\uFFFD", false},
    {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
    {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"truncated in the middle", "a\xE4\xB8z", u"a\uFFFDz", false},
    {"truncated at the end", "ab\xF0\x9F\x98", u"ab\uFFFD", false},
    {"invalid lead bytes", "\xF5\xFF", u"\uFFFD\uFFFD", false},
};

TEST(CodePage, Utf8ToUtf16AndValidity) {
    for (const auto& c : kUtf8Cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(IsValidUtf8(c.utf8), c.valid) << c.name;
        // Replacement loses the original bytes, so only valid rows can be converted back.
        if (c.valid) {
            EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
        }
    }
}

TEST(CodePage, Utf16ToUtf8ReplacesUnpairedSurrogates) {
    const std::u16string lone_high = u"a" + std::u16string(1, char16_t(0xD83D)) + u"b";
    const std::u16string lone_low = std::u16string(1, char16_t(0xDE00));
    const std::u16string reversed = {char16_t(0xDE00), char16_t(0xD83D)};
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xBD escape.
    EXPECT_EQ(Utf16ToUtf8(lone_high), "a\xEF\xBF\xBD"
                                      "b");
    EXPECT_EQ(Utf16ToUtf8(lone_low), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // The view covers four UTF-16 units: two for the surrogate pair, one for the space and one for
    // é. They become 4 + 1 + 2 = 7 bytes.
    EXPECT_EQ(Utf16ToUtf8(std::u16string_view(u"\U0001F600 \u00E9", 4)),
              "\xF0\x9F\x98\x80 \xC3\xA9");
}

struct EncodingCase {
    const char* codePage;
    std::string utf8;
    std::string bytes;
};

// Every row must convert exactly both ways. 中 is U+4E2D, so 1200 stores 2D 4E (low byte first) and
// 1201 stores 4E 2D. The 1200 row gives its length because the text ends in a zero byte.
TEST(CodePage, EncodesAndDecodesEachCodePage) {
    const std::vector<EncodingCase> cases = {
        {"936", "中文", "\xD6\xD0\xCE\xC4"},
        {"950", "中文", "\xA4\xA4\xA4\xE5"},
        {"437", "é", "\x82"},
        {"1252", "€é", "\x80\xE9"},
        {"65001", "中文", "中文"},
        {"1200", "中a",
         std::string("\x2D\x4E"
                     "a\0",
                     4)},
        {"1201", "中", "\x4E\x2D"},
        {"54936", "😀", "\x94\x39\xFC\x36"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeText(c.utf8, c.codePage), c.bytes) << c.codePage;
        EXPECT_EQ(DecodeText(c.bytes, c.codePage), c.utf8) << c.codePage;
    }
}

TEST(CodePage, ChineseRoundTripsThroughLegacyCodePages) {
    const std::string simplified = "采购单批次处理：数据库连接失败，请检查设定。";
    const std::string traditional = "採購單批次處理：資料庫連線失敗，請檢查設定。";
    EXPECT_EQ(DecodeText(EncodeText(simplified, "936"), "936"), simplified);
    EXPECT_EQ(DecodeText(EncodeText(traditional, "950"), "950"), traditional);
    // Each of the 22 characters takes two bytes, full-width punctuation included.
    EXPECT_EQ(EncodeText(simplified, "936").size(), 2 * 22);
}

// One ? stands for one character, not for one byte or UTF-16 unit: the emoji is four bytes in
// UTF-8 and a surrogate pair in UTF-16, yet gives a single ?. Text after the replaced character
// must still be converted.
TEST(CodePage, ReplacesWhatTheTargetCannotHoldAndKeepsTheRest) {
    const std::vector<EncodingCase> cases = {
        {"437", "中a文b", "?a?b"},
        {"936", "a😀b", "a?b"},
        {"1252", "x\xFFy", "x?y"},  // ill-formed input
        {"936", "a\xE4\xB8", "a?"}, // truncated sequence at the end
        {"950", "简体字a",
         "?\xCA\x5E\xA6\x72"
         "a"}, // 简 has no Big5 form
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeText(c.utf8, c.codePage), c.bytes) << c.utf8;
}

TEST(CodePage, DecodingReplacesInvalidBytes) {
    EXPECT_EQ(DecodeText("a\xFFz", "936"), "a\xEF\xBF\xBDz"); // 0xFF is no GBK byte
    EXPECT_EQ(DecodeText("a\xD6", "936"), "a\xEF\xBF\xBD");   // lead byte at the end
    EXPECT_EQ(DecodeText("\x81", "1252"), "\xEF\xBF\xBD");    // unassigned in 1252
    // Three bytes hold one UTF-16 unit and a half; the odd byte at the end becomes U+FFFD.
    EXPECT_EQ(DecodeText(std::string("\x2D\x4E\x41", 3), "1200"), "中\xEF\xBF\xBD");
    EXPECT_EQ(DecodeText("a\xFF", "65001"), "a\xEF\xBF\xBD");
}

TEST(CodePage, EachCallStartsFromACleanState) {
    // A call that ends inside a double-byte character must not leak into the next one.
    EXPECT_EQ(DecodeText("\xD6", "936"), "\xEF\xBF\xBD");
    // If the D6 of the previous call were still pending, it would pair with D0 and give 中 instead
    // of 形.
    EXPECT_EQ(DecodeText("\xD0\xCE", "936"), "形");
    EXPECT_EQ(EncodeText("\xE4\xB8", "950"), "?");
    EXPECT_EQ(EncodeText("文", "950"), "\xA4\xE5");
}

TEST(CodePage, UnknownCodePagesAreErrors) {
    // The whole name has to be a known number: a sign, a space inside or a trailing letter is
    // refused, not skipped. The length function must apply the same rule as the two converters.
    for (const char* cp : {"", "abc", "99999", "93 6", "-936", "936x"}) {
        EXPECT_THROW(EncodeText("a", cp), EConvertError) << cp;
        EXPECT_THROW(DecodeText("a", cp), EConvertError) << cp;
        EXPECT_THROW(ByteLengthInCodePage("a", cp), EConvertError) << cp;
    }
    try {
        EncodeText("a", "12345");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("12345"), std::string::npos);
    }
}

TEST(CodePage, ByteLengthInCodePage) {
    struct Case {
        const char* text;
        const char* codePage;
        int bytes;
    };
    // The length is that of the converted text, replacements included. 中 in 437 counts 1 for its
    // ?, and "a\xFF" in 65001 counts 1 + 3 because U+FFFD takes three bytes in UTF-8.
    const Case cases[] = {
        {"中文ab", "936", 6},  {"中文ab", "950", 6}, {"中文ab", "65001", 8},
        {"中文ab", "1200", 8}, {"😀", "1200", 4},     {"é€", "1252", 2},
        {"中", "437", 1},      {"", "936", 0},       {"a\xFF", "65001", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteLengthInCodePage(c.text, c.codePage), c.bytes) << c.text << " " << c.codePage;
}

// Threads alternate between two code pages to expose converter state shared across calls. Each
// thread writes only its own slot in failures, so no lock is needed, and the slots are read after
// the joins.
TEST(CodePage, ConvertsOnManyThreadsAtOnce) {
    const std::string text = "采购单 batch 處理";
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const char* cp = t % 2 ? "936" : "950";
            // 950 can hold 采 but not 购 or 单, hence the two question marks.
            std::string expected = t % 2 ? "\xB2\xC9\xB9\xBA\xB5\xA5" : "\xAA\xF6??";
            for (int i = 0; i < 2000; ++i) {
                std::string bytes = EncodeText(text, cp);
                failures[t] += bytes.rfind(expected, 0) != 0;
                failures[t] += DecodeText(bytes, cp).find(" batch ") == std::string::npos;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Runs each test with the locale variables unset and puts the former values back afterwards. The
// code page override is cleared too, since it would otherwise carry over into later tests.
class SystemCodePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : kVars)
            saved_.push_back(Get(v));
        for (const char* v : kVars)
            unsetenv(v);
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVars); ++i) {
            if (saved_[i])
                setenv(kVars[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
        SetSystemCodePageOverride("");
    }
    // Copies the value, because a later setenv or unsetenv may invalidate the pointer from getenv.
    // An empty optional means the variable was unset, which TearDown must tell apart from set but
    // empty.
    static std::optional<std::string> Get(const char* v) {
        const char* s = std::getenv(v);
        return s ? std::optional<std::string>(s) : std::nullopt;
    }
    static constexpr const char* kVars[] = {"LC_ALL", "LC_CTYPE", "LANG", "KV_SYSTEM_CODEPAGE"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(SystemCodePageTest, FollowsTheLocale) {
    struct Case {
        const char* var;
        const char* value;
        const char* codePage;
    };
    // Language and region decide, not the charset suffix: zh_CN.UTF-8 still gives 936. A bare zh
    // has no region and falls to 437 like the other locales here.
    const Case cases[] = {
        {"LANG", "zh_CN.UTF-8", "936"},
        {"LANG", "zh_SG", "936"},
        {"LC_CTYPE", "zh_TW.Big5", "950"},
        {"LC_ALL", "zh_HK.UTF-8@x", "950"},
        {"LANG", "en_US.UTF-8", "437"},
        {"LANG", "de_DE.ISO-8859-1", "437"},
        {"LANG", "zh", "437"},
        {"LANG", "", "437"},
    };
    for (const auto& c : cases) {
        setenv(c.var, c.value, 1);
        EXPECT_EQ(SystemCodePage(), c.codePage) << c.var << "=" << c.value;
        // Unset again so that the next row is judged by its own variable alone.
        unsetenv(c.var);
    }
}

TEST_F(SystemCodePageTest, LcAllComesBeforeLang) {
    setenv("LANG", "zh_CN.UTF-8", 1);
    setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(SystemCodePage(), "950");
}

// The order is override, then KV_SYSTEM_CODEPAGE, then locale. An empty override means none, so
// the environment value shows again.
TEST_F(SystemCodePageTest, EnvironmentAndOverrideWin) {
    setenv("LANG", "zh_CN.UTF-8", 1);
    setenv("KV_SYSTEM_CODEPAGE", "1252", 1);
    EXPECT_EQ(SystemCodePage(), "1252");
    SetSystemCodePageOverride("950");
    EXPECT_EQ(SystemCodePage(), "950");
    SetSystemCodePageOverride("");
    EXPECT_EQ(SystemCodePage(), "1252");
}

} // namespace
