// The range put in order when the focus leaves the panel, by value type, and
// range texts read as dates.
#include "SelPnlFixture.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/EditCtrls.h"

using namespace kelm44;
using namespace seltest;

namespace {

// The middle field of the mask, 1, keeps the separators in the text, and the last one makes a
// space stand for a place not filled in. An empty entry therefore reads back as kBlankDate, not as
// an empty string.
const char* const kDateMask = "9999/99/99;1; ";
const char* const kBlankDate = "    /  /  ";

// One row of a table. The rows are filled by position, so a new or moved field means changing them
// all. An empty mask stands for a plain edit, and wantBegin and wantEnd are the texts after
// NormaliseRange, trimmed or rewritten where the type does so.
struct RangeCase {
    const char* name;
    TValueType type;
    TDateType dateType;
    const char* mask;
    const char* begin;
    const char* end;
    const char* wantBegin;
    const char* wantEnd;
};

class RangeTest : public SelPnlTest {
protected:
    // The rows of a table share one panel, so each setting a row depends on is written again here;
    // otherwise the type or mask of the row before would leak in. The mask goes in before the
    // texts, so they are entered through it.
    void Check(const RangeCase& c) {
        SCOPED_TRACE(c.name);
        panel->SetEditMask(c.mask);
        panel->SetValueType(c.type);
        panel->SetDateType(c.dateType);
        SetRange(c.begin, c.end);
        panel->NormaliseRange();
        EXPECT_EQ(panel->BeginEdit()->Text(), c.wantBegin);
        EXPECT_EQ(panel->EndEdit()->Text(), c.wantEnd);
    }
};

// Strings and times compare byte by byte after trimming, so "10" stays ahead of "9" because '1'
// sorts before '9', while as numbers the two change places. An empty end is no reason to exchange:
// "10" and "" stay. An unreadable float counts as zero, so "abc" moves behind "-1.5" but keeps its
// text. Floats are also rewritten: " 2 ." and ".5" end up as "0.5" and "2".
TEST_F(RangeTest, ReversedRangesAreExchangedByValueType) {
    // With an order of parts set, dates compare as days and a month alone counts as its first day:
    // "2024/05" is 1 May, so it goes behind "2024/04/30". By bytes "2024/10/1" would sort before
    // "2024/5/1", yet that pair stays. An unreadable date counts as earlier than a real one: at
    // the beginning it stays, at the end it moves to the front.
    const RangeCase cases[] = {
        {"string reversed", vt_String, dt_NoneCare, "", "B", "A", "A", "B"},
        {"string in byte order", vt_String, dt_NoneCare, "", "10", "9", "10", "9"},
        {"string trimmed first", vt_String, dt_NoneCare, "", "  B \t", " A", "A", "B"},
        {"string begin empty", vt_String, dt_NoneCare, "", "", "A", "", "A"},
        {"string end empty", vt_String, dt_NoneCare, "", "B", "  ", "B", ""},
        {"time as string", vt_Time, dt_NoneCare, "", "12:00", "08:30", "08:30", "12:00"},
        {"number", vt_Number, dt_NoneCare, "", "10", "9", "9", "10"},
        {"number ordered", vt_Number, dt_NoneCare, "", "9", "10", "9", "10"},
        {"number begin unreadable", vt_Number, dt_NoneCare, "", "abc", "5", "abc", "5"},
        {"number end unreadable", vt_Number, dt_NoneCare, "", "5", "abc", "abc", "5"},
        {"number negative", vt_Number, dt_NoneCare, "", "-1", "-7", "-7", "-1"},
        {"number empty", vt_Number, dt_NoneCare, "", "10", "", "10", ""},
        {"date byte order", vt_Date, dt_NoneCare, "", "2024/05/01", "2023/12/31", "2023/12/31",
         "2024/05/01"},
        {"date month first of", vt_Date, dt_YYYYMMDD, "", "2024/05", "2024/04/30", "2024/04/30",
         "2024/05"},
        {"date month ordered", vt_Date, dt_YYYYMMDD, "", "2024/04/30", "2024/05", "2024/04/30",
         "2024/05"},
        {"date not in byte order", vt_Date, dt_YYYYMMDD, "", "2024/5/1", "2024/10/1", "2024/5/1",
         "2024/10/1"},
        {"date mdy", vt_Date, dt_MMDDYYYY, "", "12/2024", "11/30/2024", "11/30/2024", "12/2024"},
        {"date mdy years", vt_Date, dt_MMDDYYYY, "", "01/05/2025", "12/31/2024", "12/31/2024",
         "01/05/2025"},
        {"date dmy", vt_Date, dt_DDMMYYYY, "", "05/2024", "30/04/2024", "30/04/2024", "05/2024"},
        {"date dmy ordered", vt_Date, dt_DDMMYYYY, "", "30/04/2024", "05/2024", "30/04/2024",
         "05/2024"},
        {"date roc two digits", vt_Date, dt_YYMMDD, "", "113/01/05", "112/12/31", "112/12/31",
         "113/01/05"},
        {"date roc month", vt_Date, dt_YYYMMDD, "", "113/01", "112/12/31", "112/12/31", "113/01"},
        {"date begin unreadable", vt_Date, dt_YYYYMMDD, "", "2024/02/30", "2024/01/01",
         "2024/02/30", "2024/01/01"},
        {"date end unreadable", vt_Date, dt_YYYYMMDD, "", "2024/01/01", "xx/yy/zz", "xx/yy/zz",
         "2024/01/01"},
        {"date masked", vt_Date, dt_YYYYMMDD, kDateMask, "2024/05/01", "2024/04/30", "2024/04/30",
         "2024/05/01"},
        {"float", vt_Float, dt_NoneCare, "", "12.5", "3.25", "3.25", "12.5"},
        {"float blanks removed", vt_Float, dt_NoneCare, "", "1 000 . 5", "999.75", "999.75",
         "1000.5"},
        {"float rewritten", vt_Float, dt_NoneCare, "", " 2 .", ".5", "0.5", "2"},
        {"float unreadable is zero", vt_Float, dt_NoneCare, "", "abc", "-1.5", "-1.5", "abc"},
        {"other mask never", vt_OtherMask, dt_NoneCare, "", "B", "A", "B", "A"},
    };
    for (const RangeCase& c : cases)
        Check(c);
}

TEST_F(RangeTest, TheBlankTemplateIsNeverExchanged) {
    // The end shows only the separators: under a plain comparison it sorts
    // before any date, yet it is left where it is.
    const RangeCase cases[] = {
        {"string", vt_String, dt_NoneCare, kDateMask, "2024/01/01", "", "2024/01/01", kBlankDate},
        {"time", vt_Time, dt_NoneCare, kDateMask, "2024/01/01", "", "2024/01/01", kBlankDate},
        {"date", vt_Date, dt_YYYYMMDD, kDateMask, "2024/01/01", "", "2024/01/01", kBlankDate},
        {"date no care", vt_Date, dt_NoneCare, kDateMask, "2024/01/01", "", "2024/01/01",
         kBlankDate},
    };
    for (const RangeCase& c : cases)
        Check(c);
    // Ties the constant expected above to the blank text the panel itself works out from the mask.
    EXPECT_EQ(panel->BlankText(), kBlankDate);
}

TEST_F(RangeTest, TheDiscardValueExemptsOnlyWhenSwitchedOn) {
    struct Case {
        TValueType type;
        bool useDiscard;
        const char *begin, *end, *wantBegin;
    };
    // "ZZZ" sorts after "AAA", so only the exemption keeps it at the beginning; with the switch
    // off the same pair is exchanged. "ZZZ " is trimmed before it is compared with the discard
    // value.
    const Case cases[] = {
        {vt_String, true, "ZZZ", "AAA", "ZZZ"},      {vt_String, true, "ZZZ ", "AAA", "ZZZ"},
        {vt_String, true, "BBB", "ZZZ", "BBB"},      {vt_String, false, "ZZZ", "AAA", "AAA"},
        {vt_Date, true, "ZZZ", "2024/01/01", "ZZZ"}, {vt_Time, true, "ZZZ", "AAA", "ZZZ"},
        {vt_Number, true, "ZZZ", "-1", "-1"}, // numbers know no discard value
    };
    panel->SetDiscard("ZZZ");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + "|" + c.end);
        panel->SetValueType(c.type);
        // Without an order of parts the date row compares as text, where 'Z' sorts after '2'. It
        // would be exchanged if the discard value did not hold for dates too.
        panel->SetDateType(dt_NoneCare);
        panel->SetUseDiscard(c.useDiscard);
        SetRange(c.begin, c.end);
        panel->NormaliseRange();
        EXPECT_EQ(panel->BeginEdit()->Text(), c.wantBegin);
    }
}

TEST_F(RangeTest, DatesStayWhenAutomaticOrderIsOff) {
    panel->SetValueType(vt_Date);
    panel->SetDateType(dt_YYYYMMDD);
    // 1 May before 30 April is a reversed range, which the same type and order of parts would
    // exchange with the switch on.
    panel->SetAutoChangeDateSite(false);
    SetRange("2024/05/01", "2024/04/30");
    panel->NormaliseRange();
    EXPECT_EQ(panel->BeginEdit()->Text(), "2024/05/01");
}

TEST_F(RangeTest, AMaskFilledFromTheRightKeepsItsTexts) {
    // The purchase order number: type, a literal "-", number; stored without the "-".
    panel->SetEditMask("!aaaa\\-aaaaaaaaaaa;0; ");
    SetRange("PO02-00000000123", "PO01-00000000999");
    // The texts are read back instead of being written out, because the mask changes what was
    // entered. The test then asks only that the two change places without losing a character.
    std::string begin = panel->BeginEdit()->Text(), end = panel->EndEdit()->Text();
    panel->NormaliseRange();
    EXPECT_EQ(panel->BeginEdit()->Text(), end);
    EXPECT_EQ(panel->EndEdit()->Text(), begin);
}

TEST_F(RangeTest, LeavingThePanelOrdersTheRangeBeforeOnExit) {
    auto* other = Make<kv::TEdit>();
    form->Show();
    std::vector<std::string> seen;
    panel->OnExit = [&](kv::TObject* s) {
        EXPECT_EQ(s, panel);
        // The texts are taken while the handler runs, so "A-B" can only be seen if the exchange
        // came first. The single entry checked at the end also shows that OnExit ran once.
        seen.push_back(panel->BeginEdit()->Text() + "-" + panel->EndEdit()->Text());
    };
    panel->BeginEdit()->SetFocus();
    SetRange("B", "A");
    panel->EndEdit()->SetFocus(); // inside the panel: nothing yet
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(panel->BeginEdit()->Text(), "B");
    other->SetFocus();
    EXPECT_EQ(seen, std::vector<std::string>{"A-B"});
}

TEST_F(RangeTest, ParseRangeDate) {
    struct Case {
        TDateType type;
        const char* sign;
        const char* text;
        int y, m, d; // y 0: no date
    };
    // Two parts mean a month and give its first day. The dt_YYMMDD and dt_YYYMMDD years have 1911
    // added: 113 is 2024, and 89 is 2000, a leap year, so 29 February exists. 2147483000 plus 1911
    // would pass the largest 32-bit int, 2147483647, and must give no date. Blanks around a part
    // are dropped, and the separator may be longer than one character.
    const Case cases[] = {
        {dt_YYYYMMDD, "/", "2024/03/05", 2024, 3, 5},
        {dt_YYYYMMDD, "/", " 2024 / 3 / 5 ", 2024, 3, 5},
        {dt_YYYYMMDD, "/", "2024/03", 2024, 3, 1},
        {dt_MMDDYYYY, "/", "03/05/2024", 2024, 3, 5},
        {dt_MMDDYYYY, "/", "12/2024", 2024, 12, 1},
        {dt_DDMMYYYY, "/", "05/03/2024", 2024, 3, 5},
        {dt_DDMMYYYY, "/", "03/2024", 2024, 3, 1},
        {dt_YYMMDD, "/", "113/01/05", 2024, 1, 5},
        {dt_YYMMDD, "/", "89/02/29", 2000, 2, 29},
        {dt_YYMMDD, "/", "113/02", 2024, 2, 1},
        {dt_YYYMMDD, "/", "099/03/05", 2010, 3, 5},
        {dt_YYYMMDD, "/", "099/03", 2010, 3, 1},
        {dt_YYYYMMDD, "-", "2024-03-05", 2024, 3, 5},
        {dt_YYYYMMDD, "--", "2024--03", 2024, 3, 1},
        {dt_YYYYMMDD, "/", "2024-03-05", 0, 0, 0},   // no separator
        {dt_YYYYMMDD, "/", "2024/03/05/1", 0, 0, 0}, // three separators
        {dt_YYYYMMDD, "/", "2024/02/30", 0, 0, 0},   // no such day
        {dt_YYYYMMDD, "/", "2024/1x/05", 0, 0, 0},   // not a number
        {dt_YYYYMMDD, "/", "2024//05", 0, 0, 0},     // empty part
        {dt_YYYYMMDD, "/", "", 0, 0, 0},             // empty
        {dt_YYYYMMDD, "/", "    /  /  ", 0, 0, 0},   // the blank template
        {dt_YYYYMMDD, "", "20240305", 0, 0, 0},      // no separator set
        {dt_NoneCare, "/", "2024/03/05", 0, 0, 0},   // no order of parts
        {dt_YYMMDD, "/", "2147483000/01/01", 0, 0, 0},
        {dt_MMDDYYYY, "/", "1/2024", 0, 0, 0}, // month in two digits only
    };
    panel->SetEditMask(kDateMask);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " sign " + c.sign);
        panel->SetDateType(c.type);
        panel->SetDateSign(c.sign);
        // No date is the value zero. EncodeDate is called only for rows with a year, since 0, 0, 0
        // is no day it could encode.
        kv::TDateTime want = c.y ? kv::EncodeDate(c.y, c.m, c.d) : 0;
        EXPECT_EQ(panel->ParseRangeDate(c.text), want);
    }
}

} // namespace
