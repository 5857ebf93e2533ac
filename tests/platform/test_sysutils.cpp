/*
 * Pins down the text, integer and floating point helpers, mostly through tables of inputs and
 * expected results that a loop feeds to the function under test. Number formatting depends on one
 * global FormatSettings object, which GetFormatSettings hands out by reference. Tests that change
 * its separators or currency layouts therefore use the fixture that saves and restores it, and the
 * remaining tests rely on finding the defaults.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

using namespace kv;

namespace {

// SetUp copies the global settings and TearDown assigns the copy back through the reference. This
// also happens when a check fails halfway, so a changed separator cannot spoil the tests that run
// later.
class SysUtilsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GetFormatSettings(); }
    void TearDown() override { GetFormatSettings() = saved_; }
    FormatSettings saved_;
};

struct TextCase {
    std::string in, expected;
};

} // namespace

TEST(SysUtilsText, TrimRemovesBlanksAndControlCharacters) {
    // Bytes up to and including the blank (32) are cut from both ends, and those inside the text
    // stay. The third input holds zero bytes, so it is built with an explicit length of 3; a plain
    // literal would end at the first one.
    const std::vector<TextCase> both = {
        {"  a  ", "a"},
        {"\t\r\na b\x01\x1f", "a b"},
        {std::string("\0x\0", 3), "x"},
        {"", ""},
        {" \t ", ""},
        {"\x7f", "\x7f"},   // DEL is above the blank
        {" 中文 ", "中文"}, // bytes of multi-byte characters are never blanks
        {"\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const auto& c : both)
        EXPECT_EQ(Trim(c.in), c.expected) << c.in;
    // The one-sided versions leave the blanks at the other end alone.
    EXPECT_EQ(TrimLeft(" \tab \r\n"), "ab \r\n");
    EXPECT_EQ(TrimRight(" \tab \r\n"), " \tab");
    EXPECT_EQ(TrimLeft("\x01"), "");
    EXPECT_EQ(TrimRight("\x01"), "");
}

TEST(SysUtilsText, AsciiCaseLeavesOtherBytes) {
    // Only the letters A to Z change here; the bytes of é and 中 pass through as they are.
    EXPECT_EQ(UpperCase("abcXYZ09_é中"), "ABCXYZ09_é中");
    EXPECT_EQ(LowerCase("ABCxyz09_É中"), "abcxyz09_É中");
}

TEST(SysUtilsText, AnsiCaseMapsUnicodeLetters) {
    // Letters are mapped only where the result takes as many bytes in UTF-8 as the source, so ÿ
    // becomes Ÿ but ß stays. Both sigma forms, σ and ς, give Σ. Broken sequences are copied byte
    // for byte, and mapping goes on behind them: the z after \xFF\xFE still becomes Z.
    const std::vector<TextCase> upper = {
        {"abcé", "ABCÉ"},
        {"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"},
        {"straße ÷ ÿ", "STRAßE ÷ Ÿ"},
        {"ąčęłńśźżőű", "ĄČĘŁŃŚŹŻŐŰ"},
        {"ı i", "ı I"}, // dotless i has no upper case of the same length here
        {"αβγ ως ά", "ΑΒΓ ΩΣ Ά"},
        {"привет ёж", "ПРИВЕТ ЁЖ"},
        {"ａｂｚ", "ＡＢＺ"},
        {"中文 テスト 123", "中文 テスト 123"},
        {"\xC3", "\xC3"}, // truncated sequence
        {"\xFF\xFEz", "\xFF\xFEZ"},
        {"\xEF\xBD", "\xEF\xBD"},
    };
    for (const auto& c : upper) {
        EXPECT_EQ(AnsiUpperCase(c.in), c.expected) << c.in;
        // An equal byte length means that positions found in the mapped text also hold in the
        // original one.
        EXPECT_EQ(AnsiUpperCase(c.in).size(), c.in.size());
    }
    // İ takes two bytes while a plain i takes one, so it is left unchanged. The multiplication
    // sign × lies among the accented capitals but is no letter.
    const std::vector<TextCase> lower = {
        {"ABCÉ", "abcé"},
        {"ÀÖØÞ×", "àöøþ×"},
        {"ĄČĘŁŃŚŹŻ Ÿ", "ąčęłńśźż ÿ"},
        {"ΑΒΓ ΣΩ Ώ", "αβγ σω ώ"},
        {"ПРИВЕТ ЁЖ", "привет ёж"},
        {"ＡＢＺ", "ａｂｚ"},
        {"İ", "İ"},
    };
    for (const auto& c : lower)
        EXPECT_EQ(AnsiLowerCase(c.in), c.expected) << c.in;
}

TEST(SysUtilsText, Comparisons) {
    EXPECT_TRUE(SameText("Hello", "hELLO"));
    // A trailing blank counts as a difference; nothing is trimmed before comparing.
    EXPECT_FALSE(SameText("Hello", "Hello "));
    EXPECT_FALSE(SameText("é", "É")); // ASCII only, as the original
    EXPECT_TRUE(SameText("", ""));
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "abd"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    // When one text is the beginning of the other, the shorter one sorts first.
    EXPECT_LT(CompareText("ab", "ABC"), 0);
    EXPECT_GT(CompareText("_", "a"), 0);  // compared in upper case: '_' (95) after 'A' (65)
    // The first byte of 中 is 0xE4, which is 228 unsigned but -28 as a signed char; the signed
    // reading would turn the order round.
    EXPECT_GT(CompareText("中", "a"), 0); // bytes compare unsigned
    // CompareStr respects case: 'A' is 65 and 'a' is 97.
    EXPECT_LT(CompareStr("ABC", "abc"), 0);
    EXPECT_EQ(CompareStr("abc", "abc"), 0);
    EXPECT_GT(CompareStr("abcd", "abc"), 0);
    EXPECT_TRUE(StartsText("ab", "ABCD"));
    // An empty prefix matches any text, whereas Pos below reports an empty pattern as not found.
    EXPECT_TRUE(StartsText("", "x"));
    EXPECT_FALSE(StartsText("abcde", "abcd"));
    EXPECT_TRUE(EndsText(".DLL", "Kvlanguage.dll"));
    // The text is shorter than the suffix, so the answer must come before any start position is
    // computed from the two lengths.
    EXPECT_FALSE(EndsText(".dll", "dll"));
}

TEST(SysUtilsText, PosIsOneBased) {
    EXPECT_EQ(Pos("b", "abc"), 2u);
    EXPECT_EQ(Pos("abc", "abc"), 1u);
    // Zero means not found, which is why positions start at 1.
    EXPECT_EQ(Pos("x", "abc"), 0u);
    EXPECT_EQ(Pos("", "abc"), 0u);
    EXPECT_EQ(Pos("a", ""), 0u);
    // The search starts at the given position, but the result still counts from the beginning of
    // the text: 3, not 2.
    EXPECT_EQ(Pos("a", "aXa", 2), 3u);
    // A start behind the end, or before position 1 as in the next line, finds nothing and raises
    // no error.
    EXPECT_EQ(Pos("a", "aXa", 4), 0u);
    EXPECT_EQ(Pos("a", "aXa", 0), 0u);
    // Positions count bytes, not characters: 中 takes bytes 1 to 3, so 文 begins at 4.
    EXPECT_EQ(Pos("文", "中文"), 4u);
}

TEST(SysUtilsText, QuotedStrDoublesQuotes) {
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
    // Two quotes become four, and the enclosing pair makes six.
    EXPECT_EQ(QuotedStr("''"), "''''''");
}

TEST(SysUtilsText, StringReplace) {
    struct Case {
        const char *s, *oldP, *newP;
        TReplaceFlags flags;
        const char* expected;
    };
    // Without rfReplaceAll only the first match is replaced. An empty pattern leaves the text as
    // it is. With rfIgnoreCase accented letters match too, so äö also finds ÄÖ, and the parts that
    // do not match keep their own case.
    const std::vector<Case> cases = {
        {"aaa", "a", "b", 0, "baa"},
        {"aaa", "a", "b", rfReplaceAll, "bbb"},
        {"aaa", "aa", "b", rfReplaceAll, "ba"},     // replaced text is not searched again
        {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"}, // no endless growth
        {"Hello HELLO", "hello", "x", rfReplaceAll, "Hello HELLO"},
        {"Hello HELLO", "hello", "x", rfReplaceAll | rfIgnoreCase, "x x"},
        {"Hello HELLO", "hello", "x", rfIgnoreCase, "x HELLO"},
        {"ÄÖ äö", "äö", "-", rfReplaceAll | rfIgnoreCase, "- -"},
        {"abc", "", "x", rfReplaceAll, "abc"},
        {"", "a", "x", rfReplaceAll, ""},
        {"db..table $$x", "$$", "erp.", rfReplaceAll, "db..table erp.x"},
        {"中文中", "中", "", rfReplaceAll, "文"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringReplace(c.s, c.oldP, c.newP, c.flags), c.expected) << c.s << " " << c.oldP;
}

TEST(SysUtilsIntegers, IntToStrAndHex) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    // The smallest value has no positive counterpart in 64 bits, so it cannot be converted by
    // negating it first.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The second argument is a minimum width: longer numbers are not cut, and zero or negative
    // widths add no padding.
    EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
    EXPECT_EQ(IntToHex(0, 0), "0");
    // The argument is taken as 64 bits, so -1 gives sixteen digits whatever the width.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(1, -5), "1");
    // The width is capped at 4096, so that an absurd request does not allocate gigabytes.
    EXPECT_EQ(IntToHex(1, INT_MAX).size(), 4096u);
}

TEST(SysUtilsIntegers, StrToIntAccepts) {
    struct Case {
        const char* text;
        int value;
    };
    // Leading blanks, one sign and the hexadecimal prefixes $, 0x and x are accepted. Decimal
    // numbers must fit the signed range, but hexadecimal ones may fill all 32 bits and are read as
    // a bit pattern: $FFFFFFFF is -1 and $80000000 is INT_MIN.
    for (const Case& c : std::vector<Case>{{"0", 0},
                                           {"42", 42},
                                           {"-42", -42},
                                           {"+42", 42},
                                           {"   42", 42},
                                           {"007", 7},
                                           {"$FF", 255},
                                           {"$ff", 255},
                                           {"0x1A", 26},
                                           {"0X1a", 26},
                                           {"x10", 16},
                                           {"-$10", -16},
                                           {"2147483647", INT_MAX},
                                           {"-2147483648", INT_MIN},
                                           {"$7FFFFFFF", INT_MAX},
                                           {"$FFFFFFFF", -1},
                                           {"$80000000", INT_MIN}}) {
        // Starts with a value that no case expects, so a call that returns true without storing a
        // result is noticed.
        int v = 12345;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
}

TEST(SysUtilsIntegers, StrToIntRejects) {
    // Blanks are allowed in front but not behind, and a tab is not a blank here. 2147483648 is one
    // above INT_MAX, $100000000 needs 33 bits, and full-width digits are not digits.
    for (const char* text : {"",
                             " ",
                             "42 ",
                             "4 2",
                             "abc",
                             "12x",
                             "--1",
                             "+-1",
                             "+",
                             "-",
                             "2147483648",
                             "-2147483649",
                             "99999999999999999999",
                             "$",
                             "0x",
                             "x",
                             "$100000000",
                             "$G",
                             "1.5",
                             "1e3",
                             "\t42",
                             "42\n",
                             "１２"}) {
        int v = 12345;
        EXPECT_FALSE(TryStrToInt(text, v)) << text;
        EXPECT_EQ(v, 12345) << "unchanged on failure: " << text;
        // The three variants fail differently on the same input: a false result, an exception, or
        // the caller's default.
        EXPECT_THROW(StrToInt(text), EConvertError) << text;
        EXPECT_EQ(StrToIntDef(text, -7), -7);
    }
    try {
        StrToInt("abc");
        // Reached only when nothing was thrown; the handler then checks the exact wording with the
        // input quoted in it.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(SysUtilsIntegers, StrToInt64Range) {
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    // Sixteen hexadecimal digits fill the 64 bits, giving -1; the seventeen digits further down no
    // longer fit.
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
    // One above INT64_MAX, and the next line is one below INT64_MIN: both give the default instead
    // of wrapping round.
    EXPECT_EQ(StrToInt64Def("9223372036854775808", 3), 3);
    EXPECT_EQ(StrToInt64Def("-9223372036854775809", 3), 3);
    EXPECT_THROW(StrToInt64("$10000000000000000"), EConvertError);
}

TEST_F(SysUtilsSettingsTest, StrToFloat) {
    struct Case {
        const char* text;
        double value;
    };
    // Unlike integers, floating point text may have blanks on both sides. A number too small for a
    // double becomes 0 and still counts as valid, and a zero mantissa makes the size of the
    // exponent irrelevant. In the last case the digit stands at decimal place 36, so e36 brings it
    // back to exactly 1.
    for (const Case& c : std::vector<Case>{{"1.5", 1.5},
                                           {" 1.5 ", 1.5},
                                           {"-1.5", -1.5},
                                           {"+.5", 0.5},
                                           {"1.", 1.0},
                                           {"1e3", 1000},
                                           {"1E-3", 0.001},
                                           {"1.5e+2", 150},
                                           {"0", 0},
                                           {"007.25", 7.25},
                                           {"1e-400", 0},
                                           {"0e99999999999", 0},
                                           {"0.000000000000000000000000000000000001e36", 1}}) {
        // Zero is a valid result in this table, so the starting value has to be something else.
        double v = -99;
        EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    // Overflow is an error although underflow is not: 1e400 is refused while 1e-400 gives 0. The
    // words INF and NAN are refused too, even though FloatToStr writes them.
    for (const char* text : {"", " ", "abc", "1,5", "1e", "e5", ".", "1.2.3", "INF", "NAN", "1e400",
                             "12x", "1 2", "--1", "1e+", "$10", "\t1"}) {
        double v = -99;
        EXPECT_FALSE(TryStrToFloat(text, v)) << text;
        EXPECT_EQ(v, -99);
        EXPECT_EQ(StrToFloatDef(text, 4.5), 4.5);
    }
    try {
        StrToFloat("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
    GetFormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(StrToFloat("1,5"), 1.5);
    // The point is no longer accepted once the separator is a comma; there is no second guess.
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
}

TEST_F(SysUtilsSettingsTest, FloatToStrUsesFifteenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Rounding to 15 significant digits hides binary noise: 0.1 + 0.2 is stored as
    // 0.30000000000000004 and prints as 0.3. Trailing zeros go, and minus zero loses its sign.
    // Exponent notation begins at 1E15 on the large side and below 0.0001 on the small side, so
    // 0.00001 prints as 1E-5.
    for (const Case& c : std::vector<Case>{{0.0, "0"},
                                           {-0.0, "0"},
                                           {1.0, "1"},
                                           {-1.5, "-1.5"},
                                           {0.1, "0.1"},
                                           {0.1 + 0.2, "0.3"},
                                           {1.0 / 3, "0.333333333333333"},
                                           {2.0 / 3, "0.666666666666667"},
                                           {123.456, "123.456"},
                                           {123456789012345.0, "123456789012345"},
                                           {1e15, "1E15"},
                                           {1e20, "1E20"},
                                           {-1.5e-7, "-1.5E-7"},
                                           {0.0001, "0.0001"},
                                           {0.00001, "1E-5"},
                                           {0.999999999999999999, "1"},
                                           {DBL_MAX, "1.79769313486232E308"},
                                           {5e-324, "4.94065645841247E-324"},
                                           {NAN, "NAN"},
                                           {INFINITY, "INF"},
                                           {-INFINITY, "-INF"}})
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
    GetFormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(1.5), "1,5");
}

TEST_F(SysUtilsSettingsTest, FloatToStrFLayouts) {
    struct Case {
        double value;
        TFloatFormat format;
        int precision, digits;
        const char* text;
    };
    // Precision counts significant digits. The last number is the least count of exponent digits
    // for ffExponent, and the count of decimals for the fixed, number and currency layouts.
    // 1.23456789 with precision 3 becomes 1.23 and is then filled up to 1.23000. 1e20 has more
    // integer digits than precision 15 allows, so ffFixed switches to the exponent layout. Halves
    // round away from zero, and -0.004 rounds to zero and so gets no negative layout.
    for (const Case& c : std::vector<Case>{
             {1234.5, ffExponent, 15, 3, "1.23450000000000E+003"},
             {1234.5, ffExponent, 1, 0, "1E+3"},
             {-1234.5, ffExponent, 3, 4, "-1.23E+0003"},
             {1234.5678, ffFixed, 15, 2, "1234.57"},
             {-1234.5, ffFixed, 15, 0, "-1235"},
             {0.5, ffFixed, 15, 0, "1"},
             {1.23456789, ffFixed, 3, 5, "1.23000"}, // precision limits the digits first
             {1e20, ffFixed, 15, 2, "1.00000000000000E+020"},
             {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
             {123.0, ffNumber, 15, 0, "123"},
             {1234.5, ffGeneral, 3, 0, "1.23E3"},
             {1234.5, ffCurrency, 15, 2, "$1,234.50"},
             {-0.004, ffCurrency, 15, 2, "$0.00"},
         })
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text) << c.text;
    // Must stay a reference: changes to a copy would not reach FloatToStrF.
    auto& fs = GetFormatSettings();
    // The place in this table is the value of NegCurrFormat, so the order of the entries matters.
    const char* negative[16] = {"($5.00)", "-$5.00",  "$-5.00",   "$5.00-",  "(5.00$)", "-5.00$",
                                "5.00-$",  "5.00$-",  "-5.00 $",  "-$ 5.00", "5.00 $-", "$ 5.00-",
                                "$ -5.00", "5.00- $", "($ 5.00)", "(5.00 $)"};
    for (int f = 0; f < 16; ++f) {
        fs.NegCurrFormat = f;
        EXPECT_EQ(FloatToStrF(-5, ffCurrency, 15, 2), negative[f]) << f;
    }
    // Indexed by CurrencyFormat in the same way.
    const char* positive[4] = {"$5.00", "5.00$", "$ 5.00", "5.00 $"};
    for (int f = 0; f < 4; ++f) {
        fs.CurrencyFormat = f;
        EXPECT_EQ(FloatToStrF(5, ffCurrency, 15, 2), positive[f]) << f;
    }
}

// A picture has up to three sections split by semicolons: positive, negative and zero. The value
// is rounded before the section is chosen, so -0.001 with two decimals uses the zero section, or
// the first one where there is none. If the negative section is empty, as in 0.00;;'zero', the
// first one is used with a minus sign in front.
TEST_F(SysUtilsSettingsTest, FormatFloatPictures) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    // A 0 forces a digit and a # shows one only if needed, so 0.5 gives .5 with #.## and 0.50 with
    // #,##0.00. The double nearest 1.005 lies slightly below it, so without the first rounding the
    // result would be 1.00. E+ always writes the exponent's sign, E- only a minus. Two integer
    // places before the exponent turn 1234.5 into 12.3E+2. Literals may stand between digits, and
    // a quoted semicolon does not split sections.
    const std::vector<Case> cases = {
        {"0.00", 1234.567, "1234.57"},
        {"0.00", 0.0, "0.00"},
        {"0.00", 1.005, "1.01"}, // rounded to 15 significant digits first
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 999999.999, "1,000,000.00"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", 12.0, "12"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0", -0.4, "0"}, // rounds to zero: no sign
        {"#.##", 0.5, ".5"},
        {"#.##", 1.0, "1"},
        {"#", 0.0, ""},
        {"0.##", 1.5, "1.5"},
        {"0.0#", 1.0, "1.0"},
        {"000", 7.0, "007"},
        {"00.000", -3.14159, "-03.142"},
        {".00", 12.5, "12.50"},
        {"0.00;(0.00)", -1.5, "(1.50)"},
        {"0.00;(0.00)", 1.5, "1.50"},
        {"0.00;(0.00)", -0.001, "0.00"},
        {"0.00;(0.00);'zero'", 0.0, "zero"},
        {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0.00;;'zero'", -2.0, "-2.00"},
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.00E-00", 0.00012, "1.20E-04"},
        {"0.00e+0", 0.0, "0.00e+0"},
        {"00.0E+0", 1234.5, "12.3E+2"},
        {"'Total: '#,##0.00", 5.0, "Total: 5.00"},
        {"\"$\"0.00", 5.0, "$5.00"},
        {"0.00' ;kg'", 5.0, "5.00 ;kg"},
        {"000-0000", 5551234.0, "555-1234"},
        {"0 %", 50.0, "50 %"},
        {"", 1.5, "1.5"},
        {"0.00", NAN, "NAN"},
        {"0", -INFINITY, "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format;
    // A one followed by 300 digits: large numbers are written out in full when the picture has no
    // exponent.
    EXPECT_EQ(FormatFloat("0", 1e300).size(), 301u);
    auto& fs = GetFormatSettings();
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    // In the picture itself the point and the comma keep their meaning; only the output uses the
    // separators from the settings.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
}

TEST(SysUtilsFloat, JunkPicturesNeverCrash) {
    // Unclosed quotes, lone semicolons, bare exponents and stray commas have to yield some text
    // rather than an exception or an endless loop.
    for (const char* format : {"'unterminated", "\"", "0.0.0", ";;;;", "E+", "#E+", "E-0", ",,,,",
                               "0,", ".", ";", "0;", ";0", "'a'';'b'", "0E+0E+0", "#,#,#.#,#"}) {
        for (double v : {0.0, 1.0, -1.0, 1234.5678, -1e-9, 1e300, -1e300, 5e-324}) {
            std::string s = FormatFloat(format, v);
            // The longest ordinary result is 1e300 with grouping, 301 digits and 100 separators,
            // so 500 leaves some room while still catching runaway output.
            EXPECT_LT(s.size(), 500u) << format;
        }
    }
    EXPECT_EQ(FormatFloat("'unterminated", 1), "unterminated");
    // The digits run on across it: 2 fills the place after the first point and 5 the place after
    // the second.
    EXPECT_EQ(FormatFloat("0.0.0", 1.25), "1.2.5"); // a second point is a literal
}
