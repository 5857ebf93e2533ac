/*
 * Pins down the text helpers of LibStrs: splitting by a separator, repeated replacement, padding
 * and a few exact lookups. The splitters match the separator as a whole and treat an empty one as
 * not found, so the text stays one field. The tests share no state and can run in any order.
 */
#include "support/LibStrs.h"

#include <gtest/gtest.h>

using namespace kelm44;

// Fields count from 1, and n below 1 gives an empty text. An empty last field looks the same as
// one past the end: in "a,b," both 3 and 4 give "". FieldCount, which answers 3, tells them apart.
TEST(GetField, PicksTheNthFieldSeparatedByTheWholeSeparator) {
    struct Case {
        const char* s;
        const char* sep;
        int n;
        const char* field;
    } cases[] = {
        {"a,b,", ",", 1, "a"},     {"a,b,", ",", 2, "b"},     {"a,b,", ",", 3, ""},
        {"a,b,", ",", 4, ""},      {"abc", ",", 1, "abc"},    {"abc", ",", 2, ""},
        {"", ",", 1, ""},          {"a,b", ",", 0, ""},       {"a,b", ",", -1, ""},
        {"x||y||z", "||", 2, "y"}, {"x||y||z", "||", 3, "z"}, {"x|y||z", "||", 1, "x|y"},
        {",a", ",", 1, ""},        {",a", ",", 2, "a"},       {"a\004b\004c", "\004", 3, "c"},
        {"abc", "", 1, "abc"},     {"abc", "", 2, ""},        {"甲-乙", "-", 2, "乙"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(c.s, c.sep, c.n), c.field) << c.s << " sep " << c.sep << " n " << c.n;
}

// The empty text has 0 fields, not 1. Separators are matched from left to right without overlap:
// in "a|||b" the first two bars are one separator and the third begins the second field.
TEST(FieldCount, CountsSeparatorsPlusOne) {
    struct Case {
        const char* s;
        const char* sep;
        int count;
    } cases[] = {
        {"", ",", 0},  {"abc", ",", 1}, {"a,,b", ",", 3},  {"a,b,", ",", 3},
        {",", ",", 2}, {"abc", "", 1},  {"a||b", "||", 2}, {"a|||b", "||", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldCount(c.s, c.sep), c.count) << c.s;
}

TEST(SplitFirst, TakesTheHeadAndLeavesTheRest) {
    struct Case {
        const char* s;
        const char* sep;
        const char* head;
        const char* rest;
    } cases[] = {
        {"a/b/c", "/", "a", "b/c"}, {"abc", "/", "abc", ""}, {"/x", "/", "", "x"},
        {"a--b", "--", "a", "b"},   {"", "/", "", ""},       {"abc", "", "abc", ""},
    };
    for (const auto& c : cases) {
        // The head starts as "old" so that the row "/x" proves it is overwritten even by an empty
        // head.
        std::string s = c.s, head = "old";
        SplitFirst(s, c.sep, head);
        EXPECT_EQ(head, c.head) << c.s;
        EXPECT_EQ(s, c.rest) << c.s;
    }
}

// With one variable for both, the rest must be stored before the head; the other order would leave
// "b".
TEST(SplitFirst, HeadMayBeTheSameVariable) {
    std::string s = "a/b";
    SplitFirst(s, "/", s);
    EXPECT_EQ(s, "a");
}

// Matches formed by a replacement count too: "aab" becomes "ab" and then "b". Trimming, when asked
// for, happens even if nothing was replaced, and an empty old text changes nothing.
TEST(ReplaceText, ReplacesUntilNoOccurrenceIsLeft) {
    struct Case {
        const char* s;
        const char* old;
        const char* repl;
        bool trim;
        const char* result;
    } cases[] = {
        {"select * from $$TABLE join $$T2", "$$", "erp.", false,
         "select * from erp.TABLE join erp.T2"},
        {"abc", "B", "b", false, "abc"}, // equal ignoring case: nothing replaced
        {"aBc", "b", "B", false, "aBc"},
        {"aab", "ab", "b", false, "b"}, // a replacement forms a new occurrence
        {"aaab", "ab", "b", false, "b"},
        {"xaabby", "ab", "", false, "xy"},
        {"abb", "ab", "ba", false, "bba"}, // occurrences formed to the right as well
        {"  a$b  ", "$", "-", true, "a-b"},
        {"\t a \r\n", "x", "y", true, "a"},
        {"  a  ", "x", "y", false, "  a  "},
        {"abc", "", "x", false, "abc"},
        {"", "a", "b", false, ""},
        {"甲乙甲", "甲", "丙", false, "丙乙丙"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceText(c.s, c.old, c.repl, c.trim), c.result) << c.s << " " << c.old;
}

// Repeating would never end when the new text contains the old one, so one pass has to do: "$$"
// has two matches and becomes four signs.
TEST(ReplaceText, ANewTextHoldingTheOldOneIsReplacedOnceInsteadOfForever) {
    EXPECT_EQ(ReplaceText("a-a", "a", "ba", false), "ba-ba");
    EXPECT_EQ(ReplaceText("$$", "$", "$$", false), "$$$$");
}

TEST(ReplaceText, LongChainsFinish) {
    // Every replacement of "ab" by "ba" moves one letter: n * n steps for a^n b^n.
    std::string s = std::string(300, 'a') + std::string(300, 'b');
    EXPECT_EQ(ReplaceText(s, "ab", "ba", false), std::string(300, 'b') + std::string(300, 'a'));
    // Each replacement removes one a and forms the next match just to its left. Searching from the
    // start each time would pass about 2 * 10^10 characters, so the search has to resume near the
    // last match.
    std::string many(200000, 'a');
    many += 'b';
    EXPECT_EQ(ReplaceText(many, "ab", "b", false), "b");
}

// "甲乙" is six bytes in UTF-8 but two characters, so width 3 adds one pad. A text longer than the
// width is returned uncut.
TEST(PadRight, PadsToTheWidthInCharacters) {
    struct Case {
        const char* s;
        int width;
        char pad;
        const char* result;
    } cases[] = {
        {"ab", 4, ' ', "ab  "}, {"ab", 2, ' ', "ab"},  {"abc", 2, ' ', "abc"},
        {"", 3, '0', "000"},    {"ab", -5, ' ', "ab"}, {"甲乙", 3, '*', "甲乙*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadRight(c.s, c.width, c.pad), c.result) << c.s;
}

TEST(IsLocalAddress, OnlyTheLoopbackAddressText) {
    EXPECT_TRUE(IsLocalAddress("127.0.0.1"));
    for (const char* other : {"localhost", "127.0.0.2", " 127.0.0.1", "", "127.0.0.1 "})
        EXPECT_FALSE(IsLocalAddress(other)) << other;
}

#ifndef KV_REDUCED
// The -1 passed in is the fallback. 1e999 overflows a double, and strtod accepts NAN and INF as
// words, so a conversion that merely succeeds isn't enough; the result must also be finite.
TEST(StrToFloatDefault, ReadsDecimalsAndFallsBack) {
    struct Case {
        const char* s;
        double result;
    } cases[] = {
        {"1.5", 1.5}, {"-2", -2},    {" 3.25 ", 3.25}, {"1e3", 1000}, {"", -1},
        {"abc", -1},  {"1.2.3", -1}, {"1e999", -1},    {"NAN", -1},   {"INF", -1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StrToFloatDefault(c.s, -1), c.result) << c.s;
}

TEST(GetTempFolder, IsAnExistingFolderEndingWithTheDelimiter) {
    std::string t = GetTempFolder();
    // ASSERT stops the test here, because back() and front() on an empty string are undefined.
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), '/');
    EXPECT_EQ(t.front(), '/');
}
#endif

// Names are matched by exact case, and one that isn't in the table comes back unchanged, as "yes"
// and "Close" do.
TEST(ButtonCaption, MapsTheStandardButtonsExactly) {
    struct Case {
        const char* name;
        const char* caption;
    } cases[] = {
        {"Yes", "是(&Y)"},       {"No", "否(&N)"},
        {"OK", "确定"},          {"Cancel", "取消"},
        {"Abort", "中断(&A)"},   {"Retry", "重试(&R)"},
        {"Ignore", "忽略(&I)"},  {"All", "全部(&A)"},
        {"NoToAll", "全否(&o)"}, {"YesToAll", "全是(&A)"},
        {"Help", "帮助(&H)"},    {"yes", "yes"},
        {"Close", "Close"},      {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonCaption(c.name), c.caption) << c.name;
}
