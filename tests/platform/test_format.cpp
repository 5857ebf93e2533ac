/*
 * Tests the text formatter mainly through tables of format, arguments and expected text, which one
 * helper runs row by row. Separate cases cover refused formats, the wording of errors, size limits
 * and random input. Number and currency output depends on settings shared by the whole process, so
 * the case that changes them uses a fixture that puts them back.
 */
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

using kv::EConvertError;
using kv::Format;
using kv::FormatArg;

namespace {

// One table row. Tables of failing formats leave expected as an empty string, and their loops
// never compare it.
struct Case {
    const char* fmt;
    std::vector<FormatArg> args;
    const char* expected;
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Adds the format to each failure message, since the failing line alone would not tell
        // which row broke.
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(Format(c.fmt, c.args), c.expected);
    }
}

// Saves the shared settings before a case and restores them afterwards, also when the case fails,
// so the other tests still see the values they expect.
class FormatSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = kv::GetFormatSettings(); }
    void TearDown() override { kv::GetFormatSettings() = saved_; }
    kv::FormatSettings saved_;
};

std::string messageOf(const char* fmt, const std::vector<FormatArg>& args) {
    try {
        Format(fmt, args);
    } catch (const EConvertError& e) {
        return e.what();
    }
    // Returned when Format did not throw, so a comparison with the expected message fails with
    // readable text.
    return "(no error)";
}

} // namespace

TEST(Format, Integers) {
    // Precision is the least number of digits and does not count the sign: -7 with %.4d gives
    // -0007. Width is applied afterwards, so %6.4d gives two blanks and then 0007. Neither one
    // cuts a longer number. Values are handled as 64 bits, which is why %u turns -1 into
    // 18446744073709551615.
    expectCases({
        {"%d", {42}, "42"},
        {"%d", {-42}, "-42"},
        {"%d", {INT64_MIN}, "-9223372036854775808"},
        {"%d", {UINT64_MAX}, "18446744073709551615"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%1d", {12345}, "12345"},
        {"%.4d", {7}, "0007"},
        {"%.4d", {-7}, "-0007"},
        {"%.2d", {123}, "123"},
        {"%.0d", {0}, "0"},
        {"%6.4d|", {7}, "  0007|"},
        {"%-6.4d|", {7}, "0007  |"},
        {"%u", {-1}, "18446744073709551615"},
        {"%u", {7u}, "7"},
        {"%D", {3}, "3"},
        {"%d", {static_cast<unsigned char>(200)}, "200"},
        {"%d", {static_cast<short>(-3)}, "-3"},
    });
}

TEST(Format, Hexadecimal) {
    // The case of the letter picks the case of the digits, and precision pads with zeros without
    // cutting. A negative number shows its 64-bit pattern, so -1 gives sixteen f digits.
    expectCases({
        {"%x", {255}, "ff"},
        {"%X", {255}, "FF"},
        {"%.2x", {5}, "05"},
        {"%.2x", {0xABC}, "abc"},
        {"%.2X", {0xAB}, "AB"},
        {"%4x|", {10}, "   a|"},
        {"%x", {-1}, "ffffffffffffffff"},
        {"%x", {0}, "0"},
    });
}

TEST(Format, PatternsOfTheModule) {
    // An empty separator still uses up its argument: with 2004, "" and 3, the %s prints nothing
    // and the next directive still gets 3, giving 200403.
    expectCases({
        {"%.4d%s%.2d%s%.2d", {2004, "/", 3, "/", 5}, "2004/03/05"},
        {"%.2d%s%.2d%s%.4d", {3, "-", 5, "-", 2004}, "03-05-2004"},
        {"%.2d%s%.2d%s%.2d", {93, "/", 3, "/", 5}, "93/03/05"},
        {"%.3d%s%.2d%s%.2d", {93, "/", 3, "/", 5}, "093/03/05"},
        {"%.4d%s%.2d", {2004, "", 3}, "200403"},
        {"%d%.2d%.2d", {2004, 3, 5}, "20040305"},
        {"%d%.2d", {2004, 12}, "200412"},
        {"%.2d:%.2d", {9, 5}, "09:05"},
        {"EDBEngineError Error %.2d: Code: %d, Message: %s",
         {1, 1205, "deadlock"},
         "EDBEngineError Error 01: Code: 1205, Message: deadlock"},
        {"Exception is %s\r\nMessage %.2d: ",
         {"EConvertError", 1},
         "Exception is EConvertError\r\nMessage 01: "},
        {"ErrorMessage Count: %d", {3}, "ErrorMessage Count: 3"},
        {"Can not Get Message\rType= %s, ID= %s ",
         {"E", "000038"},
         "Can not Get Message\rType= E, ID= 000038 "},
        {"Load Library %s Error!", {"Kvlanguage.dll"}, "Load Library Kvlanguage.dll Error!"},
    });
}

TEST(Format, Texts) {
    std::string owned = "owned";
    std::string_view view = "view";
    const char* none = nullptr;
    // Width and precision count characters, not bytes. Each Chinese character here takes three
    // bytes in UTF-8, yet %4s adds just two blanks to a pair of them and %.1s keeps one whole.
    // Precision cuts first and width pads the result, so %4.2s turns abc into two blanks and ab. A
    // null char pointer prints as empty text.
    expectCases({
        {"%s", {"abc"}, "abc"},
        {"%s", {owned}, "owned"},
        {"%s", {view}, "view"},
        {"%s", {none}, ""},
        {"%s", {u"中文"}, "中文"},
        {"%s", {std::u16string(u"\xD800x")}, "\xEF\xBF\xBDx"}, // lone surrogate
        {"%s", {'x'}, "x"},
        {"[%s]", {""}, "[]"},
        {"%5s|", {"abc"}, "  abc|"},
        {"%-5s|", {"abc"}, "abc  |"},
        {"%.2s", {"abc"}, "ab"},
        {"%.0s|", {"abc"}, "|"},
        {"%.9s", {"abc"}, "abc"},
        {"%4.2s|", {"abc"}, "  ab|"},
        {"%.1s", {"中文"}, "中"},
        {"%4s|", {"中文"}, "  中文|"},
        {"%-3s|", {u"é"}, "é  |"},
        {"%S", {"upper type"}, "upper type"},
    });
}

TEST(Format, ArgumentListsOwnWhatTheyAreGivenToKeep) {
    // Temporaries moved into a list outlive the expression that made them.
    std::vector<FormatArg> args{kv::IntToStr(42), std::u16string(u"文"), std::string(40, 'x')};
    // The copy must hold its own text, because the originals are destroyed by the clear before
    // Format runs.
    std::vector<FormatArg> copy = args;
    args.clear();
    EXPECT_EQ(Format("%s %s %.3s", copy), "42 文 xxx");
}

TEST(Format, PercentInArgumentsIsNeverInterpreted) {
    // Argument text goes to the output unread, so a percent sign inside it starts no directive and
    // a doubled one stays doubled.
    expectCases({
        {"%s", {"100%"}, "100%"},
        {"%s%s", {"%d", "%s"}, "%d%s"},
        {"%s-%d", {"%%", 5}, "%%-5"},
        {"Message: %s", {"a %1:s b"}, "Message: a %1:s b"},
    });
}

TEST(Format, PercentSignAndPlainText) {
    // A doubled percent sign gives one and takes no argument, so in a%%b%d the first argument is
    // still there for %d.
    expectCases({
        {"", {}, ""},
        {"plain", {}, "plain"},
        {"%%", {}, "%"},
        {"100%%", {}, "100%"},
        {"a%%b%d", {1}, "a%b1"},
        {"%%d", {1}, "%d"}, // an unused argument is not an error
        {"中文%d", {1}, "中文1"},
    });
    EXPECT_EQ(Format("no args"), "no args");
    EXPECT_EQ(Format("%d-%s", 7, std::string("x")), "7-x");
}

TEST(Format, IndexSelectsAndLaterDirectivesContinue) {
    // An index moves the reading position, and a directive without one takes the argument after
    // the last one used. In %2:d,%0:d,%d the positions are 2, 0 and then 1, which gives 3,1,2.
    expectCases({
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%1:s %s", {"a", "b", "c"}, "b c"},
        {"%0:s %0:s %s", {"a", "b"}, "a a b"},
        {"%2:d,%0:d,%d", {1, 2, 3}, "3,1,2"},
        {"%1:5s|", {"a", "b"}, "    b|"},
        {"%1:-5s|", {"a", "b"}, "b    |"},
        {"%1:.2d", {0, 7}, "07"},
    });
}

TEST(Format, StarTakesWidthAndPrecisionFromArguments) {
    // Each star takes its number from the list before the value itself: %*.*d with 6, 4, 7 means
    // width 6, precision 4, value 7. A negative width means left alignment, so -5 and 42 give 42
    // and three blanks.
    expectCases({
        {"%*d|", {5, 42}, "   42|"},
        {"%-*d|", {5, 42}, "42   |"},
        {"%*d|", {-5, 42}, "42   |"},
        {"%.*d", {4, 7}, "0007"},
        {"%*.*d|", {6, 4, 7}, "  0007|"},
        {"%.*s", {2, "abc"}, "ab"},
        {"%.*s", {-1, "abc"}, "abc"}, // negative precision means none
        {"%*:s", {1, "a", "b"}, "a"}, // index from an argument: argument 1 is "a"
        {"%.*f", {1, 2.25}, "2.3"},
    });
}

TEST(Format, FloatingPoint) {
    // Without a precision, %f, %n and %m show two decimals here. For %e and %g precision counts
    // significant digits, so %.3e of 1234.5 gives 1.23E+003. Rounding may carry into a new group,
    // as -999.999 becomes -1,000.00, and a negative value that rounds to zero loses its sign. %f
    // switches to exponent form for 1e20.
    expectCases({
        {"%f", {3.14159}, "3.14"},
        {"%.3f", {2.0 / 3}, "0.667"},
        {"%.0f", {2.5}, "3"},
        {"%.0f", {-2.5}, "-3"},
        {"%.2f", {0.125}, "0.13"}, // exact tie: half away from zero
        {"%.2f", {1.005}, "1.00"}, // stored just below the tie
        {"%.2f", {-0.001}, "0.00"},
        {"%.2f", {0.0}, "0.00"},
        {"%8.1f|", {3.14159}, "     3.1|"},
        {"%-8.1f|", {3.14159}, "3.1     |"},
        {"%.30f", {0.5}, "0.500000000000000000"}, // decimals capped at 18
        {"%.2f", {1e20}, "1.00000000000000000E+020"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {1234.5}, "1.23E+003"},
        {"%.3e", {-0.00012345}, "-1.23E-004"},
        {"%e", {0.0}, "0.00000000000000E+000"},
        {"%g", {0.1}, "0.1"},
        {"%g", {1e20}, "1E20"},
        {"%g", {0.00001}, "1E-5"},
        {"%.3g", {1234.5}, "1.23E3"},
        {"%g", {100.0}, "100"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {1234567.5}, "1,234,568"},
        {"%n", {-999.999}, "-1,000.00"},
        {"%n", {12.0}, "12.00"},
        {"%m", {1234.5}, "$1,234.50"},
        {"%m", {-5.0}, "-$5.00"},
        {"%.0m", {5.0}, "$5"},
        {"%f", {1.0f}, "1.00"},
        {"%f", {NAN}, "NAN"},
        {"%f", {-INFINITY}, "-INF"},
        {"%6f|", {INFINITY}, "   INF|"},
    });
}

TEST_F(FormatSettingsTest, FloatingPointFollowsTheSettings) {
    // Must be a reference: a copy would leave the settings that Format reads unchanged.
    auto& fs = kv::GetFormatSettings();
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    fs.CurrencyString = "EUR";
    // With these two codes the currency text follows the amount after a blank, and a negative
    // amount keeps a leading minus. CurrencyDecimals affects %m but not %n, so 1234.5 gives one
    // decimal in the first and two in the second.
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.CurrencyDecimals = 1;
    expectCases({
        {"%.2f", {1.5}, "1,50"},
        {"%n", {1234.5}, "1.234,50"},
        {"%m", {1234.5}, "1.234,5 EUR"},
        {"%m", {-2.0}, "-2,0 EUR"},
        {"%e", {1.5}, "1,50000000000000E+000"},
        {"%d", {1234}, "1234"},
    });
    // A zero character turns grouping off; it is not written into the text.
    fs.ThousandSeparator = '\0';
    EXPECT_EQ(Format("%n", 1234567.0), "1234567,00");
}

TEST(Format, Pointers) {
    int x = 0;
    // Pointers print as sixteen hexadecimal digits with leading zeros, so a null pointer gives
    // sixteen zeros.
    std::string expected = kv::IntToHex(std::int64_t(reinterpret_cast<std::uintptr_t>(&x)), 16);
    EXPECT_EQ(Format("%p", static_cast<const void*>(&x)), expected);
    EXPECT_EQ(Format("%p", &x), expected);
    EXPECT_EQ(Format("%p", nullptr), "0000000000000000");
}

TEST(Format, MismatchesRaiseConvertErrors) {
    // Nothing is converted between kinds: %f refuses the integer 1, %d refuses 1.5, and characters
    // and booleans do not count as integers. %s refuses a bare nullptr, although a null const
    // char* is accepted elsewhere as empty text. The last rows hold unknown letters and directives
    // that end too early; %1: gets two arguments, so its index is valid and the missing letter is
    // what fails.
    const std::vector<Case> cases = {
        {"%d", {"abc"}, ""},    {"%d", {1.5}, ""},     {"%d", {'1'}, ""},     {"%d", {true}, ""},
        {"%u", {"1"}, ""},      {"%x", {1.0}, ""},     {"%s", {1}, ""},       {"%s", {1.5}, ""},
        {"%s", {false}, ""},    {"%s", {nullptr}, ""}, {"%f", {1}, ""},       {"%f", {"1.5"}, ""},
        {"%e", {1}, ""},        {"%g", {1u}, ""},      {"%n", {'x'}, ""},     {"%m", {1}, ""},
        {"%p", {1}, ""},        {"%p", {"x"}, ""},     {"%*d", {"5", 1}, ""}, {"%*d", {2.0, 1}, ""},
        {"%.*d", {"x", 1}, ""}, {"%c", {'x'}, ""},     {"%b", {true}, ""},    {"%y", {1}, ""},
        {"%5", {1}, ""},        {"%", {}, ""},         {"abc%", {}, ""},      {"%-", {1}, ""},
        {"%.", {1}, ""},        {"%1:", {1, 2}, ""},   {"%5-d", {1}, ""},     {"% d", {1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_THROW(Format(c.fmt, c.args), EConvertError);
    }
}

TEST(Format, MissingArgumentsRaiseConvertErrors) {
    // A star can use up the argument the value needed: %*d with only 5 takes it as the width and
    // has nothing left to print. An index past the end fails as well, whether written in the
    // format or taken from an argument, like the 7 in the last row.
    for (const Case& c : std::vector<Case>{{"%d", {}, ""},
                                           {"%d %d", {1}, ""},
                                           {"%2:d", {1, 2}, ""},
                                           {"%*d", {5}, ""},
                                           {"%s %1:s", {"a"}, ""},
                                           {"%*:d", {7, 1}, ""}}) {
        SCOPED_TRACE(c.fmt);
        EXPECT_THROW(Format(c.fmt, c.args), EConvertError);
    }
}

TEST(Format, ErrorMessagesNameTheFormat) {
    EXPECT_EQ(messageOf("%d", {"abc"}), "Format '%d' invalid or incompatible with argument");
    EXPECT_EQ(messageOf("Code %d", {}), "No argument for format 'Code %d'");
    EXPECT_EQ(messageOf("%s", {1}), "Format '%s' invalid or incompatible with argument");
    // A long format is cut, on a character boundary.
    std::string longFmt(150, 'a');
    // The format is now 152 bytes, so a message under 160 that also holds the fixed wording shows
    // that the format was shortened.
    longFmt += "%d";
    std::string msg = messageOf(longFmt.c_str(), {"x"});
    EXPECT_LT(msg.size(), 160u);
    EXPECT_NE(msg.find("aaa...' invalid"), std::string::npos);
    // Sixty characters of three bytes each make 180 bytes. A cut inside a character would leave
    // stray bytes before the dots, and the search for a whole character followed by the dots would
    // fail.
    std::string chinese;
    for (int i = 0; i < 60; ++i)
        chinese += "中";
    chinese += "%d";
    msg = messageOf(chinese.c_str(), {});
    EXPECT_NE(msg.find("中...'"), std::string::npos);
}

TEST(Format, HugeWidthsAndPrecisionsAreCapped) {
    // The written width has far more digits than a 64-bit integer can hold, so reading it must not
    // overflow.
    EXPECT_EQ(Format("%999999999999999999999d", 1).size(), 4096u);
    EXPECT_EQ(Format("%.99999999d", 1).size(), 4096u);
    EXPECT_EQ(Format("%*d", INT64_MAX, 1).size(), 4096u);
    // The lowest 64-bit value has no positive counterpart, so a plain change of sign to get the
    // left-aligned width would overflow.
    EXPECT_EQ(Format("%*d", INT64_MIN, 1).size(), 4096u);
    EXPECT_EQ(Format("%*s", UINT64_MAX, "x").size(), 4096u);
    EXPECT_EQ(Format("%.*e", 1000, 1.5), "1.50000000000000000E+000");
    // For text, precision is an upper limit, so a huge one leaves abc as it is and adds no
    // padding.
    EXPECT_EQ(Format("%.99999999s", "abc"), "abc");
}

TEST(Format, JunkFormatsNeverCrash) {
    // The percent sign is listed three times so that directives turn up often. The last two bytes
    // begin a three-byte UTF-8 character that is never completed, which puts broken text into the
    // formats.
    const std::string alphabet = "%%%-.*:0123456789dsxXfgnmpueS ab\xE4\xB8";
    // The fixed seed makes the generator give the same numbers on each run, so a failing round can
    // be repeated.
    std::mt19937 rng(44);
    std::vector<FormatArg> args = {1, "text", 2.5, -3, 'c', u"中", nullptr, 7u};
    int formatted = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string fmt;
        int len = int(rng() % 12);
        for (int i = 0; i < len; ++i)
            fmt += alphabet[rng() % alphabet.size()];
        // Shuffled so that directives at the same position meet arguments of different kinds.
        std::shuffle(args.begin(), args.end(), rng);
        try {
            std::string out = Format(fmt, args);
            // A format has at most eleven characters, so it holds fewer than twelve directives;
            // 4200 leaves some room above the 4096 cap for each.
            EXPECT_LE(out.size(), 12u * 4200u);
            // Only success and EConvertError are accepted; an exception of another type would
            // escape the loop and fail the test.
            ++formatted;
        } catch (const EConvertError&) {
            ++refused;
        }
    }
    // If either count stayed at zero, the loop would have tried only one of the two outcomes.
    EXPECT_GT(formatted, 0);
    EXPECT_GT(refused, 0);
}
