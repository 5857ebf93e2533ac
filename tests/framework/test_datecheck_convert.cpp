// Date and year-month texts between the company's display form and storage.
#include "FieldsFixture.h"

#include "support/LibStrs.h"

namespace kelm44::test {
namespace {

using DateConvert = FieldsFixture;

// Types 4 and 5 count years from 1911, so 89 gives 2000 and 099 gives 2010. The conversion does
// not check the day, hence 20000230, and does not pad the year, hence the seven digits of 2020305.
// Text it cannot read comes back unchanged, as does the year 2147483647, which would overflow a
// 32-bit integer once 1911 is added. An empty or non-numeric type is treated as type 1, but the
// unknown number 9 gives an empty text.
TEST_F(DateConvert, DisplayToStorageByDateType) {
    struct Case {
        const char *type, *sep, *text, *storage;
    } cases[] = {
        {"4", "/", "89/02/29", "20000229"},
        {"4", "/", "89/02/30", "20000230"},
        {"5", "/", "099/03/05", "20100305"},
        {"2", "/", "03/05/2024", "20240305"},
        {"3", "/", "05/03/2024", "20240305"},
        {"1", "/", "2024/3/5", "20240305"},
        {"1", "-", " 2010-03-05 ", "20100305"},
        {"1", "/", "    /  /  ", ""},
        {"1", "/", "", ""},
        {"1", "/", "abc", "abc"},
        {"1", "/", "2024/x/05", "2024/x/05"},
        {"1", "/", "202/03/05", "2020305"},
        {"9", "/", "2024/03/05", ""},
        {"", "", "2024/03/05", "20240305"},
        {"x", "/", "2024/03/05", "20240305"},
        {"4", "/", "2147483647/01/01", "2147483647/01/01"},
    };
    for (const Case& c : cases) {
        auto* f = Fields(c.type, c.sep);
        EXPECT_EQ(f->DisplayToDate(c.text), c.storage) << c.type << " " << c.text;
    }
}

// The month is checked here, unlike the day of a full date: "2024/00" comes back unchanged. A
// one-digit month is padded, so "2/2024" gives 202402. A short year is not completed to a recent
// one: 13 under type 4 is 13 + 1911 = 1924.
TEST_F(DateConvert, YearMonthToStorageByDateType) {
    struct Case {
        const char *type, *text, *storage;
    } cases[] = {
        {"1", "2024/02", "202402"}, {"2", "02/2024", "202402"},
        {"3", "2/2024", "202402"},  {"4", "13/02", "192402"},
        {"5", "113/02", "202402"},  {"1", "2024/00", "2024/00"},
        {"1", "2024", "2024"},      {"1", "    /  ", ""},
        {"9", "2024/02", ""},       {"5", "2147483647/02", "2147483647/02"},
    };
    for (const Case& c : cases) {
        auto* f = Fields(c.type);
        EXPECT_EQ(f->MonthToStorage(c.text), c.storage) << c.type << " " << c.text;
    }
}

// The blank texts are the masks with each digit place turned into a blank and the separators kept.
// Types 4 and 5 differ in the width of the year, so 2010 is shown as 99 in one and as 099 in the
// other.
TEST_F(DateConvert, MasksBlanksAndDisplayByDateType) {
    struct Case {
        const char *type, *sep, *dateMask, *monthMask, *blankDate, *blankMonth, *shown, *month;
    } cases[] = {
        {"1", "/", "9999/99/99;1; ", "9999/99;1; ", "    /  /  ", "    /  ", "2010/03/05",
         "2010/03"},
        {"2", "-", "99-99-9999;1; ", "99-9999;1; ", "  -  -    ", "  -    ", "03-05-2010",
         "03-2010"},
        {"3", "/", "99/99/9999;1; ", "99/9999;1; ", "  /  /    ", "  /    ", "05/03/2010",
         "03/2010"},
        {"4", "/", "99/99/99;1; ", "99/99;1; ", "  /  /  ", "  /  ", "99/03/05", "99/03"},
        {"5", ".", "999.99.99;1; ", "999.99;1; ", "   .  .  ", "   .  ", "099.03.05", "099.03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* f = Fields(c.type, c.sep);
        EXPECT_EQ(f->DateMask(), c.dateMask);
        EXPECT_EQ(f->MonthMask(), c.monthMask);
        EXPECT_EQ(f->BlankDate(), c.blankDate);
        EXPECT_EQ(f->BlankMonth(), c.blankMonth);
        EXPECT_EQ(f->DateToDisplay(Date8ToDate("20100305")), c.shown);
        EXPECT_EQ(f->MonthToDisplay(Date8ToDate("20100305")), c.month);
        // Date 0 means no date and is shown as an empty text, not as the day that the number would
        // stand for.
        EXPECT_EQ(f->DateToDisplay(0), "");
        // Display and storage forms meet again.
        EXPECT_EQ(f->DisplayToDate(c.shown), "20100305");
        EXPECT_EQ(f->MonthToStorage(c.month), "201003");
    }
}

TEST_F(DateConvert, MissingSystemInformationMeansTypeOneAndSlash) {
    // Neither a date type nor a separator is supplied, so the form has to fall back on its
    // defaults. It is made and started by hand because Fields() is the helper that takes those two
    // settings.
    host.SysInfo = {{"KVT002", "演示公司"}};
    auto* f = Make<TfrmKelm44Fields>();
    ASSERT_TRUE(f->InitSession(Context()));
    EXPECT_EQ(f->DateType(), 1);
    EXPECT_EQ(f->DateSeparator(), "/");
    EXPECT_EQ(f->DateMask(), "9999/99/99;1; ");
}

TEST_F(DateConvert, PickDateAsksTheHostsPicker) {
    TfrmKelm44Test::Mask = 4;
    auto* f = Fields("4");
    host.PickedDay = "20100305";
    // The picker answers in storage form and PickDate turns it into display form: 2010 - 1911 =
    // 99.
    EXPECT_EQ(f->PickDate("20090101", true), "99/03/05");
    const TCall& call = host.Lookup->Last("ShowInputDay");
    const kv::Variant& arg = call.Args.at(0);
    EXPECT_TRUE(arg[0].ToBool()); // ROC calendar
    EXPECT_EQ(arg[1].ToString(), "20090101");
    EXPECT_EQ(arg[2].ToString(), "SYSDB");
    // With false as the second argument the result is a year and month. The text "99/03" is no
    // eight-digit storage date, so it cannot serve as the picker's start.
    EXPECT_EQ(f->PickDate("99/03", false), "99/03");
    // Anything but a storage date asks from today.
    EXPECT_EQ(host.Lookup->Last("ShowInputDay").Args.at(0)[1].ToString(),
              kv::FormatDateTime("yyyymmdd", kv::Date()));
    // A blank answer means that nothing was picked, and the text passed in is returned unchanged.
    host.PickedDay = " ";
    EXPECT_EQ(f->PickDate("98/01/01", true), "98/01/01");
}

// Without a picker PickDate returns an empty text, not the one passed in as after a blank answer.
// HandleF2 must therefore not write the result into the field, or F2 would erase the print date.
TEST_F(DateConvert, WithoutPickerF2KeepsThePrintDate) {
    auto* f = Fields();
    EXPECT_EQ(f->PickDate("2024/01/01", true), "");
    f->edPrintDate->SetText("2024/01/01");
    f->HandleF2(kv::VK_F2, f->edPrintDate);
    EXPECT_EQ(f->edPrintDate->Text(), "2024/01/01");
    EXPECT_EQ(host.Lookup->Count("ShowInputDay"), 0);
}

} // namespace
} // namespace kelm44::test
