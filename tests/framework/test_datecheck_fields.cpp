// Date and year-month fields hooked by name: the mask on entry, the check on
// exit, the handlers they had before.
#include "FieldsFixture.h"

namespace kelm44::test {
namespace {

using DateFields = FieldsFixture;

// The exit check tests the calendar, which the conversion to storage form does not. 89/02/29
// passes because 89 + 1911 = 2000 is a leap year, and 113/02/29 because it falls in 2024, while
// 02/29/2023 fails. 1752/12/31 is a real day but too early to be accepted. An empty field or a
// bare mask passes, so a date may be left out.
TEST_F(DateFields, ExitChecksByDateType) {
    struct Case {
        const char* type;
        const char* text;
        bool ok;
    } cases[] = {
        {"4", "89/02/29", true},   {"4", "89/02/30", false},   {"1", "2024/13/01", false},
        {"1", "", true},           {"2", "02/29/2023", false}, {"2", "02/28/2023", true},
        {"5", "113/02/29", true},  {"1", "1752/12/31", false}, {"1", "abc", false},
        {"1", "202/03/05", false}, {"1", "    /  /  ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        auto* f = Fields(c.type);
        f->SetDateFields("edName");
        f->edName->SetText(c.text);
        f->DateFieldExit(f->edName);
        EXPECT_EQ(f->CheckFailed, !c.ok);
        EXPECT_EQ(Dialogs().size(), c.ok ? 0u : 1u);
        EXPECT_EQ(f->MessageCodeLog, c.ok ? "" : "E;000005; ");
    }
}

TEST_F(DateFields, EnterGivesTheMaskAndTheBlankDatePasses) {
    auto* f = Fields("3", "-");
    f->SetDateFields("meDate,edName");
    f->DateFieldEnter(f->meDate);
    EXPECT_EQ(f->meDate->EditMask(), "99-99-9999;1; ");
    // Nothing was typed, so the field holds just its separators, and that counts as empty.
    f->DateFieldExit(f->meDate);
    EXPECT_FALSE(f->CheckFailed);
    // A plain edit gets the blank text only while it is empty.
    f->DateFieldEnter(f->edName);
    EXPECT_EQ(f->edName->Text(), "  -  -    ");
    f->edName->SetText("05-03-2024");
    f->DateFieldEnter(f->edName);
    EXPECT_EQ(f->edName->Text(), "05-03-2024");
}

TEST_F(DateFields, PanelsTurnToDatesAndCheckBothEdits) {
    auto* f = Fields("2", "/");
    // Hooking a panel already sets its value type, date order and separator; the edit mask follows
    // when the field is entered.
    f->SetDateFields("spDate");
    EXPECT_EQ(f->spDate->ValueType(), vt_Date);
    EXPECT_EQ(f->spDate->DateType(), dt_MMDDYYYY);
    EXPECT_EQ(f->spDate->DateSign(), "/");
    f->DateFieldEnter(f->spDate);
    EXPECT_EQ(f->spDate->EditMask(), "99/99/9999;1; ");
    f->spDate->BeginEdit()->SetText("01/31/2024");
    // The begin date is valid and the end date is not, so the failure shows that the second edit
    // is checked too.
    f->spDate->EndEdit()->SetText("02/30/2024");
    f->DateFieldExit(f->spDate);
    EXPECT_TRUE(f->CheckFailed);
    f->spDate->EndEdit()->SetText("02/29/2024");
    f->DateFieldExit(f->spDate);
    // A check that passes also resets the flag left by the failed one.
    EXPECT_FALSE(f->CheckFailed);
}

TEST_F(DateFields, YearMonthFields) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"/", true}, {"", true}, {"2024/02", true}, {"2024/13", false}, {"x/02", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* f = Fields();
        // Month fields are found through their own name list, yet they leave through the same
        // DateFieldExit as date fields.
        f->MonthFieldNames = "edName";
        f->edName->SetText(c.text);
        f->DateFieldExit(f->edName);
        EXPECT_EQ(f->CheckFailed, !c.ok);
    }
    auto* f = Fields();
    // With true the call acts as on entry and gives the mask; with false it acts as on exit and
    // checks the text.
    EXPECT_TRUE(f->CheckMonthField(f->meMonth, true));
    EXPECT_EQ(f->meMonth->EditMask(), "9999/99;1; ");
    EXPECT_TRUE(f->CheckMonthField(f->meMonth, false)); // only its separator
}

// A check box and a combo box cannot hold a typed date, so both are refused, on entry as well as
// on exit, with one message each.
TEST_F(DateFields, OtherControlsAreRefusedWithAMessage) {
    auto* f = Fields();
    EXPECT_FALSE(f->CheckDateField(f->chkLog, false));
    EXPECT_FALSE(f->CheckMonthField(f->cboKind, true));
    ASSERT_EQ(Dialogs().size(), 2u);
    EXPECT_NE(Dialogs()[0].find("TSelectPanel, TMaskedit, TEdit"), std::string::npos);
    EXPECT_NE(Dialogs()[1].find("年月"), std::string::npos);
}

TEST_F(DateFields, ListsKeepThePrintDateAndHookOnce) {
    auto* f = Fields();
    EXPECT_EQ(f->DateFieldNames, "edPrintDate");
    f->SetDateFields("edDate,meStartDate,meEndDate");
    // The print date is appended to a list that lacks it, so it stays a checked field whatever the
    // caller names.
    EXPECT_EQ(f->DateFieldNames, "edDate,meStartDate,meEndDate,edPrintDate");
    int exits = 0;
    f->meDate->OnExit = [&](kv::TObject*) { ++exits; };
    // Kept to compare with the handler that is in place after unhooking.
    const kv::TMethod own = f->meDate->OnExit.Method();
    // Named twice, set twice: the field's own handler runs once per exit.
    f->SetDateFields("meDate,meDate");
    f->SetDateFields("meDate,meDate");
    // New names go in front of the existing list. The name doubled within one call stays doubled,
    // but the second identical call adds nothing.
    EXPECT_EQ(f->DateFieldNames, "meDate,meDate,edDate,meStartDate,meEndDate,edPrintDate");
    f->meDate->OnExit(f->meDate);
    EXPECT_EQ(exits, 1);
    // A failed check keeps the field's own handler from running.
    f->meDate->SetText("2024/02/30");
    f->meDate->OnExit(f->meDate);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(f->CheckFailed);
    // A list with the print date replaces the old one, whose fields get their
    // handlers back.
    f->SetDateFields("edName,edPrintDate");
    EXPECT_TRUE(f->meDate->OnExit.Method() == own);
    // The field had no OnEnter handler before it was hooked, so getting its handlers back leaves
    // the event empty.
    EXPECT_FALSE(f->meDate->OnEnter.Assigned());
    EXPECT_EQ(f->DateFieldNames, "edName,edPrintDate");
}

TEST_F(DateFields, LeavingForCancelChecksNothing) {
    auto* f = Fields();
    f->SetDateFields("edName");
    f->Show();
    int exits = 0;
    // Replaces the hook set above, so the next SetDateFields has to hook the field again and take
    // this counter as the field's own handler.
    f->edName->OnExit = [&](kv::TObject*) { ++exits; };
    f->SetDateFields("edName,meDate");
    f->edName->SetText("2024/02/30");
    // The check looks at where the focus has gone, which is why the form has to be shown first.
    f->btnCancel->SetFocus();
    f->DateFieldExit(f->edName);
#ifndef KV_REDUCED
    EXPECT_FALSE(f->CheckFailed);
    EXPECT_TRUE(Dialogs().empty());
#else
    // The reduced variant checks even then.
    EXPECT_TRUE(f->CheckFailed);
#endif
    // Holds in both variants: the field's own handler stays out when the check is skipped and also
    // when it fails.
    EXPECT_EQ(exits, 0);
}

} // namespace
} // namespace kelm44::test

namespace kelm44::test {
namespace {

// Changing the page runs the date check as leaving the field does. A failure has to refuse the
// change, since the field to be corrected would otherwise disappear with its page.
TEST_F(DateFields, AFailedCheckKeepsThePageAndRefocusesTheField) {
    auto* f = Fields();
    f->SetDateFields("meDate");
    f->Show();
    f->meDate->SetFocus();
    f->meDate->SetText("2024/02/30");
    bool allow = true;
    f->pgOptionChanging(f->pgOption, allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(f->ActiveControl(), f->meDate);
    EXPECT_EQ(f->MessageCodeLog, "E;000005; ");
    // allow is still false from the refused attempt, so the handler must set it to true itself.
    // The emptied message log shows that the earlier error does not linger after a check that
    // passes.
    f->meDate->SetText("2024/02/29");
    f->pgOptionChanging(f->pgOption, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(f->MessageCodeLog, "");
}

} // namespace
} // namespace kelm44::test
