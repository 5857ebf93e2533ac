/*
 * Checks how edit masks turn text into the string an edit shows and back into its stored Text. Two
 * helpers parse the mask, convert to code points, call the layout or the read-back step and
 * convert again. Most tests are tables of cases run through these helpers or through the free mask
 * functions. Errors, required positions, process-wide separators and malformed bytes have tests of
 * their own.
 */
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/MaskUtils.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {

// The parts after the semicolons say whether literals are saved in the Text (1 or 0) and which
// character shows a blank position.
const char* kDate = "9999/99/99;1; ";
// The C++ escape leaves one backslash, which makes the dash a literal. The leading "!" fills the
// mask from its end.
const char* kOrder = "!aaaa\\-aaaaaaaaaaa;0; ";
const char* kMonth = "!9999/99;1;_";

// Passing true makes the layout strict: text that does not fit raises EDBEditError instead of
// being dropped.
std::string Edit(const char* mask, const std::string& text) {
    ParsedMask m(mask);
    return FromCodePoints(m.Layout(ToCodePoints(text), true));
}
std::string TextOf(const char* mask, const std::string& edit) {
    ParsedMask m(mask);
    return FromCodePoints(m.TextOf(ToCodePoints(edit)));
}

} // namespace

TEST(Mask, FieldsAndBlankTemplate) {
    // "000" shows the defaults: literals are saved and the blank is "_". In "\9\L9" the first two
    // characters are escaped literals, so one field is left and the template is "9L*". An
    // underscore inside the mask itself shows as a space.
    struct Case {
        const char* mask;
        bool save;
        char32_t blank;
        const char* blankText;
        const char* emptyText; // Text of an empty edit
    } cases[] = {
        {kDate, true, U' ', "    /  /  ", "    /  /  "},
        {kOrder, false, U' ', "    -           ", ""},
        {kMonth, true, U'_', "____/__", "    /  "},
        {"000", true, U'_', "___", "   "},
        {"(999)_000;0", false, U'_', "(___) ___", ""},
        {"\\9\\L9;0;*", false, U'*', "9L*", ""},
    };
    for (const auto& c : cases) {
        ParsedMask m(c.mask);
        EXPECT_EQ(m.SavesLiterals(), c.save) << c.mask;
        EXPECT_EQ(m.Blank(), c.blank) << c.mask;
        EXPECT_EQ(MaskBlankText(c.mask), c.blankText) << c.mask;
        // Blank positions read back as spaces when literals are saved, so "____/__" gives four
        // spaces, a slash and two spaces. Without saved literals an empty edit gives an empty
        // string.
        EXPECT_EQ(TextOf(c.mask, c.blankText), c.emptyText) << c.mask;
    }
}

TEST(Mask, TextLaidOutAndReadBack) {
    // For "24/3" in the month mask, filling from the end puts 3 in the last place, lines the slash
    // up with the literal and puts 24 before it: "__24/_3". Its Text has spaces for the
    // underscores. In the case masks ">" raises, "<" lowers and "<>" leaves letters alone.
    struct Case {
        const char* mask;
        const char* text;
        const char* edit; // what the edit shows
        const char* back; // its Text
    } cases[] = {
        {kDate, "2024/03/05", "2024/03/05", "2024/03/05"},
        {kDate, "20240305", "2024/03/05", "2024/03/05"}, // literals supplied
        {kDate, "2024/3/5", "2024/3 /5 ", "2024/3 /5 "}, // early separators skip blanks
        {kDate, "2024", "2024/  /  ", "2024/  /  "},
        {kOrder, "PO01-00000000123", "PO01-00000000123", "PO0100000000123"},
        {kOrder, "PO0100000000123", "PO01-00000000123", "PO0100000000123"},
        {kOrder, "PO01-123", "PO01-        123", "PO01        123"},
        {kOrder, "123", "    -        123", "123"}, // "!" fills from the end
        {kOrder, "采购-12", "  采购-         12", "采购         12"},
        {kMonth, "2024/03", "2024/03", "2024/03"},
        {kMonth, "24/3", "__24/_3", "  24/ 3"},
        {">LL<ll", "abCD", "ABcd", "ABcd"},
        {">L<>l", "ab", "Ab", "Ab"},
        {"#99;0;_", "-5", "-5_", "-5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Edit(c.mask, c.text), c.edit) << c.mask << " <- " << c.text;
        EXPECT_EQ(TextOf(c.mask, c.edit), c.back) << c.mask << " <- " << c.text;
        // The Text read back lays out to the same edit text again.
        EXPECT_EQ(Edit(c.mask, c.back), c.edit) << c.mask << " <- " << c.text;
    }
}

TEST(Mask, TextThatDoesNotFitRaisesAndNamesTheMask) {
    struct Case {
        const char* mask;
        const char* text;
        const char* lenient; // FormatMaskText drops what does not fit
    } cases[] = {
        {kDate, "2024/ab/05", "2024/  /05"},
        {kDate, "2024/03/051", "2024/03/05"},
        {"LLL;0;_", "a1b", "a_b"},
        {"000;1;_", "12\x01", "12_"},
    };
    for (const auto& c : cases) {
        try {
            Edit(c.mask, c.text);
            // This records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.mask << " accepted " << c.text;
        } catch (const EDBEditError& e) {
            EXPECT_NE(e.Message().find(c.mask), std::string::npos) << e.Message();
        }
        // A refused character can still use up its position: "a1b" gives "a_b", not "ab_". A digit
        // past the end is simply lost.
        EXPECT_EQ(FormatMaskText(c.mask, c.text), c.lenient) << c.mask;
    }
}

TEST(Mask, CompleteEntry) {
    ParsedMask m("000-LL;1;_");
    struct Case {
        const char* edit;
        int incomplete;
    } cases[] = {
        {"___-__", -1}, // nothing entered yet
        {"12_-__", 2},
        {"123-a_", 5},
        {"123-ab", -1},
    };
    // The result is an index into the edit text, literals included: in "123-a_" the missing letter
    // is at 5. A wholly blank entry counts as complete.
    for (const auto& c : cases)
        EXPECT_EQ(m.FirstIncomplete(ToCodePoints(c.edit)), c.incomplete);
}

TEST(Mask, SeparatorsFollowTheProcessSettings) {
    FormatSettings& fs = GetFormatSettings();
    // The reference above is to settings shared by the process, so a copy is kept and put back for
    // later tests.
    FormatSettings saved = fs;
    fs.DateSeparator = '-';
    fs.TimeSeparator = '.';
    EXPECT_EQ(MaskBlankText("99/99 99:99"), "__-__ __.__");
    fs = saved;
    EXPECT_EQ(MaskBlankText("99/99 99:99"), "__/__ __:__");
}

TEST(Mask, ReformatMaskKeepsTheEntryAcrossMasks) {
    // Has the same layout as kOrder but saves the dash, so converting between them just adds or
    // removes it.
    const std::string kOrderKeep = "!aaaa\\-aaaaaaaaaaa;1; ";
    struct Case {
        std::string text, from, to, result;
    } cases[] = {
        {"PO0100000000123", kOrder, kOrderKeep, "PO01-00000000123"},
        {"PO01-00000000123", kOrderKeep, kOrder, "PO0100000000123"},
        {"2024/03/05", kDate, kOrder, "20240305"},
        {"PO01-00000000123", kOrder, kDate, "  01/00/00"}, // letters do not fit digits
        {"", kOrder, kDate, "    /  /  "},
        {"2024/03/05", kDate, "9999/99;1; ", "2024/03"},
        {"2024/03/05", "", kDate, "2024/03/05"},
        {"2024/03/05", kDate, "", "20240305"},
    };
    // Going from kOrder to kDate, P and O leave two blanks, 01, 00 and 00 fill the rest, and the
    // surplus digits are dropped. An empty target mask gives the entry without its literals.
    for (const auto& c : cases)
        EXPECT_EQ(ReformatMask(c.text, c.from, c.to), c.result)
            << c.text << ": " << c.from << " -> " << c.to;
}

TEST(Mask, IllFormedBytesSurviveTheEdit) {
    // The bytes ff and fe cannot occur in valid UTF-8. The literal is split so that "b" is not
    // read as another hex digit of the escape.
    std::string raw = "a\xff\xfe"
                      "b";
    EXPECT_EQ(FromCodePoints(ToCodePoints(raw)), raw);
    // Each bad byte takes one position, so four of the six are filled and two blanks follow.
    EXPECT_EQ(FormatMaskText("cccccc;0;_", raw), raw + "__");
    EXPECT_EQ(ReformatMask(raw, "cccccc;0;_", "cccccc;0;_"), raw);
}
