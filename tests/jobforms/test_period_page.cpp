// The periodic page of the job option form: the rules it builds for the
// module's date conditions, the cycle (CycleSpec) and first run of every
// cycle, the blocks a periodic job adds to the request, and the exit checks.
#include <functional>

#include "PeriodFixture.h"
#include "support/LibStrs.h"

namespace kelm44::test {
namespace {

// Joins the fields of a rule with \003. The separator is left out while the result is still empty,
// so the first field must not be an empty text.
std::string Rule(std::initializer_list<const char*> fields) {
    std::string out;
    for (const char* f : fields)
        out += (out.empty() ? "" : "\003") + std::string(f);
    return out;
}

// An inactive range rule has thirteen fields: the kind 0, the control, a group of five for the
// begin, another for the end, and the type letter.
const std::string kRangeRule =
    Rule({"0", "sp02", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"});
// A rule for a single edit starts with 1 and has just one group of five. The year-month rule below
// differs in its unit, which is 1 from the outset, and in its letter M.
const std::string kDateRule = Rule({"1", "edD", "N", "0", "0", "0", "0", "D"});
const std::string kMonthRule = Rule({"1", "edM", "N", "0", "1", "0", "0", "M"});

TEST_F(PeriodFixture, FirstPressBuildsAnInactiveRulePerDateCondition) {
    TfrmPeriodOpt* f = Started();
    f->btnPeriod->Click();
    ASSERT_EQ(f->cbocondition->Items()->Count(), 3);
    EXPECT_EQ(f->cbocondition->Items()->Get(0), "采购日期");
    EXPECT_EQ(f->cbocondition->Items()->Get(1), "交货日期");
    EXPECT_EQ(f->cbocondition->Items()->Get(2), "月份");
    // The rules stand in the same order as the entries of cbocondition, one per line, so the
    // selected index also finds the rule.
    EXPECT_EQ(f->DynamicRules, kRangeRule + "\n" + kDateRule + "\n" + kMonthRule);
    EXPECT_TRUE(f->gbDynamicFields->Enabled());
    EXPECT_EQ(f->cbocondition->ItemIndex(), 0);
    // The first condition is a range, so the range panel is shown. Its fields stay disabled
    // because the rule is still inactive.
    EXPECT_TRUE(f->pnSp->Visible());
    EXPECT_FALSE(f->pnEdit->Visible());
    EXPECT_FALSE(f->seDay_B1->Enabled());
    EXPECT_FALSE(f->PeriodPending);
    EXPECT_EQ(f->meStartDate->Text(), f->DateToDisplay(kv::Date()));
    // The names of the fields that must be filled: those of the cycle, then edDate. Later tests
    // see this text change with the choices made on the page.
    EXPECT_EQ(f->RequiredSpec, "meDay,meStartDate,edDate");
}

TEST_F(PeriodFixture, NoDateConditionDisablesTheRulesAndSendsAnEmptyList) {
    TfrmBaseOpt* f = Plain();
    f->btnPeriod->Click();
    EXPECT_FALSE(f->gbDynamicFields->Enabled());
    EXPECT_EQ(f->cbocondition->Items()->Count(), 0);
    // Keeps the form open after OK, so that it can still be used once the request is sent.
    f->CloseAfterOk = false;
    f->btnOk->Click();
    ASSERT_EQ(appServer->Count("Request"), 1);
    const kv::Variant params = LastRequest();
    ASSERT_EQ(kv::VarArrayHighBound(params, 1), 4);
    // The rule block consists of its count alone when there are no date conditions: element 0 is 0
    // and nothing follows.
    EXPECT_EQ(kv::VarArrayHighBound(params[4], 1), 0);
    EXPECT_EQ(params[4][0].ToInt(), 0);
}

// One row of the cycle table: how to set the controls, the start date, and what the cycle, the
// first run and the required fields must then be.
struct CycleCase {
    const char* name;
    std::function<void(TfrmBaseOpt*)> choose;
    const char* start;
    int kind;
    std::string params; // element 1, its elements joined by "|"
    const char* firstRun;
    const char* required;
};

// Joins an array with bars, or converts a plain value to text. As in Rule, a leading empty element
// would lose its bar.
std::string Joined(const kv::Variant& V) {
    const kv::Variant& v = V.Target();
    if (!v.IsArray()) return kv::VarToStr(v);
    std::string out;
    for (int i = kv::VarArrayLowBound(v, 1); i <= kv::VarArrayHighBound(v, 1); ++i)
        out += (out.empty() ? "" : "|") + kv::VarToStr(v[i]);
    return out;
}

TEST_F(PeriodFixture, EveryCycleGivesItsSpecAndFirstRun) {
    const CycleCase cases[] = {
        {"every 3 days", [](TfrmBaseOpt* f) { f->meDay->SetText("3"); }, "2004/03/10", 0, "3",
         "2004/03/10", "meDay,meStartDate"},
        {"weekly, Saturday ahead",
         [](TfrmBaseOpt* f) {
             f->rdoEveryWeek->SetChecked(true);
             // 2004/03/10 is a Wednesday, so the Saturday of the same week is still ahead and the
             // first run falls on the 13th. The parameters are every 1 week and weekday 6.
             f->cboDayofWeek->SelectItem(6);
         },
         "2004/03/10", 1, "1|6", "2004/03/13", "meWeek,meStartDate"},
        {"weekly, Monday passed",
         [](TfrmBaseOpt* f) {
             f->rdoEveryWeek->SetChecked(true);
             // Monday the 8th lies before the start date, so the first run moves to the 15th.
             f->cboDayofWeek->SelectItem(1);
         },
         "2004/03/10", 1, "1|1", "2004/03/15", "meWeek,meStartDate"},
        {"day 31 in a leap February",
         [](TfrmBaseOpt* f) {
             f->rdoEveryMonth->SetChecked(true);
             // February 2004 has 29 days, so day 31 is cut to the last day of the month. CycleSpec
             // still keeps the 31 for the later months.
             f->meMonth_D->SetText("31");
         },
         "2004/02/15", 2, "0|1|31", "2004/02/29", "meMonth_M1,meMonth_D,meStartDate"},
        {"last Friday",
         [](TfrmBaseOpt* f) {
             f->rdoEveryMonth->SetChecked(true);
             f->rdomonth_2->SetChecked(true);
             // Item 4 stands for the last and item 5 for Friday. The start, 2004/01/31, is a
             // Saturday, and January's last Friday was the 30th, so the first run is February's
             // last Friday, the 27th.
             f->cbo1Month_M2->SelectItem(4);
             f->cbo2Month_M2->SelectItem(5);
         },
         "2004/01/31", 2, "1|1|4|5", "2004/02/27", "meMonth_M2,meStartDate"},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmBaseOpt* f = Plain();
        f->btnPeriod->Click();
        c.choose(f);
        f->meStartDate->SetText(c.start);
        f->sePeriodHour->SetText("8");
        f->pgOption->ClickTab(0); // leaving the periodic page shows the first run
        EXPECT_EQ(f->CycleSpec[0].ToInt(), c.kind);
        EXPECT_EQ(Joined(f->CycleSpec[1]), c.params);
        EXPECT_EQ(f->edDate->Text(), c.firstRun);
        EXPECT_EQ(f->edHour->Text(), "8");
        EXPECT_EQ(f->RequiredCycle, c.required);
        // Each case opens a form of its own, so no choice carries over into the next one.
        f->Free();
    }
}

// The hourly cycle runs from now; the reduced variant has none.
TEST_F(PeriodFixture, HourlyCycleOnlyInTheCurrentVariant) {
    TfrmBaseOpt* f = Plain();
    f->btnPeriod->Click();
#ifdef KV_REDUCED
    EXPECT_FALSE(f->rbEveryHour->Visible());
    EXPECT_FALSE(f->pnEveryHour->Visible());
    // Checks the hidden button from code: even then the cycle must not become the hourly kind 3.
    f->rbEveryHour->SetChecked(true);
    f->BuildCycleSpec();
    EXPECT_NE(f->CycleKind(), 3);
#else
    EXPECT_TRUE(f->rbEveryHour->Visible());
    f->rbEveryHour->SetChecked(true);
    EXPECT_TRUE(f->pnEveryHour->Visible());
    EXPECT_FALSE(f->pnDay->Visible());
    f->edEveryHour->SetText("1.5");
    f->meStartDate->SetText("2004/03/10");
    // The page change handler is called by hand to rebuild the cycle and the first run without
    // changing the page.
    f->pgOptionChange(f->pgOption);
    EXPECT_EQ(f->CycleKind(), 3);
    EXPECT_DOUBLE_EQ(f->CycleSpec[1].ToDouble(), 1.5);
    // The start date of 2004 has no influence here; the hourly cycle puts today's date into the
    // run date.
    EXPECT_EQ(f->edDate->Text(), f->DateToDisplay(kv::Date()));
    EXPECT_EQ(f->RequiredCycle, "edEveryHour,meStartDate");
#endif
}

// Rules edited on the page follow the first run date into the condition values.
TEST_F(PeriodFixture, RequestCarriesPeriodAndRulesAndMovesTheDates) {
    TfrmPeriodOpt* f = Started();
    f->btnPeriod->Click();
    f->meStartDate->SetText("2004/03/15");
    f->sePeriodHour->SetText("8");
    f->sePeriodMin->SetText("30");
    f->rbCycleRang_3->SetChecked(true);
    f->meEndDate->SetText("2004/12/31");
    // Range panel: from the first to the last day of the month before.
    f->spChangeDate_B->SetChecked(true);
    f->spChangeDate_E->SetChecked(true);
    EXPECT_TRUE(f->seDay_B1->Enabled());
    // The enter handler is called by hand, because setting the text from code does not move the
    // focus there.
    f->seDay_B1Enter(f->seDay_B1);
    f->seDay_B1->SetText("-1");
    f->cboDay_B1->SelectItem(1);
    // Item 1 of the second box picks the first day of the month, and item 2 of the end date's box
    // the last day. With such a choice the day amount has no use, so seDay_E2 is disabled further
    // down.
    f->cboDay_B2->SelectItem(1);
    f->seDay_E1->SetText("-1");
    f->cboDay_E1->SelectItem(1);
    f->cboDay_E2->SelectItem(2);
    EXPECT_FALSE(f->seDay_E2->Enabled());
    // Year-month: the month before; only the amount can be set.
    f->cbocondition->SelectItem(2);
    EXPECT_FALSE(f->pnSp->Visible());
    f->edChangeDate->SetChecked(true);
    // A year-month condition can only move by months, so its unit box is locked.
    EXPECT_FALSE(f->cboDay1->Enabled());
    f->seDay1Enter(f->seDay1);
    f->seDay1->SetText("-1");
    f->CloseAfterOk = false;
    // Pressing OK twice must send the same dates. If the second round started from the values
    // already moved, the month offset of -1 would give January instead of February.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        f->btnOk->Click();
        ASSERT_EQ(appServer->Count("Request"), round);
        const kv::Variant p = LastRequest();
        ASSERT_EQ(kv::VarArrayHighBound(p, 1), 4);
        // The period block holds the flag, the run time as hour and minute, the cycle, and the
        // range.
        EXPECT_EQ(kv::VarToStr(p[3][0]), "Y");
        EXPECT_EQ(kv::VarToStr(p[3][1]), "08:30");
        EXPECT_EQ(Joined(p[3][2]), "0|1");
        // The start date, range kind 2 for the third range button, and the end date.
        EXPECT_EQ(Joined(p[3][3]), "20040315|2|20041231");
        ASSERT_EQ(p[4][0].ToInt(), 3);
        // The sent rule has one field more than the stored one: the number of its condition, 1 to
        // 3 in list order.
        EXPECT_EQ(kv::VarToStr(p[4][1]), Rule({"0", "sp02", "Y", "-1", "1", "1", "0", "Y", "-1",
                                               "1", "2", "0", "D", "1"}));
        EXPECT_EQ(kv::VarToStr(p[4][2]), kDateRule + "\0032");
        EXPECT_EQ(kv::VarToStr(p[4][3]), Rule({"1", "edM", "Y", "-1", "1", "0", "0", "M", "3"}));
        // The first run is 2004/03/15, so the month before is February 2004, from the 1st to the
        // 29th of a leap year.
        EXPECT_EQ(Joined(p[2][1]), "\004|20040201|20040229");
        EXPECT_EQ(kv::VarToStr(p[2][2]), "20260105"); // inactive rule
        // The same offset of one month on a year-month value, which has no day part.
        EXPECT_EQ(kv::VarToStr(p[2][3]), "200402");
    }
}

struct ExitCase {
    const char* control;
    const char* typed;
    const char* left;
};

TEST_F(PeriodFixture, LeavingAFieldMendsItsText) {
    // Numbers out of range go to the nearest limit, so day 45 becomes 31 and minute 75 becomes 59.
    // Text that is no number falls back to 1 for days and counts and to 0 for times and offsets.
    // The offset -7 stays, since dates may move backwards.
    const ExitCase cases[] = {
        {"meMonth_D", "45", "31"},   {"meMonth_D", "0", "1"},       {"meMonth_D", "x", "1"},
        {"meDay", "", "1"},          {"meDay", "0", "1"},           {"meDay", "5", "5"},
        {"meWeek", "-2", "1"},       {"meCycleRang_2", "abc", "1"}, {"sePeriodHour", "x", "0"},
        {"sePeriodMin", "75", "59"}, {"seDay_B1", "abc", "0"},      {"seDay2", "-7", "-7"},
        {"edEveryHour", "", "1"},    {"edEveryHour", "0", "1"},     {"edEveryHour", "1.5", "1.5"},
    };
    TfrmBaseOpt* f = Plain();
    f->btnPeriod->Click();
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.typed);
        auto* edit = dynamic_cast<kv::TCustomEdit*>(f->FindComponent(c.control));
        ASSERT_NE(edit, nullptr);
        edit->SetText(c.typed);
        ASSERT_TRUE(edit->OnExit);
        // The exit handler is run directly, so the case does not depend on where the focus goes
        // next.
        edit->OnExit(edit);
        EXPECT_EQ(edit->Text(), c.left);
    }
}

TEST_F(PeriodFixture, HoursTakeOnePointAfterADigit) {
    TfrmBaseOpt* f = Plain();
    f->edEveryHour->SetText("");
    std::string kept;
    // The first point is refused because no digit precedes it; 1, point and 5 are kept; the second
    // point and the letter are refused; backspace passes.
    for (char typed : std::string(".1.5.a\b")) {
        char key = typed;
        // The key is passed by reference, and the handler sets it to zero to swallow it.
        f->edEveryHour->OnKeyPress(f->edEveryHour, key);
        if (key) {
            kept += key;
            // Calling the handler does not change the edit, so the test appends the accepted key
            // itself. The next key is judged against this text.
            if (key != '\b') f->edEveryHour->SetText(f->edEveryHour->Text() + key);
        }
    }
    EXPECT_EQ(kept, "1.5\b");
}

TEST_F(PeriodFixture, EndDateBeforeStartIsRefused) {
    TfrmBaseOpt* f = Plain();
    f->btnPeriod->Click();
    f->meStartDate->SetText("2004/03/15");
    f->meEndDate->SetText("2004/03/01");
    EXPECT_TRUE(f->rbCycleRang_3->Checked()); // typing the end date chose it
    EXPECT_EQ(f->RequiredRange, "meEndDate");
    f->meEndDateExit(f->meEndDate);
    EXPECT_TRUE(f->CheckFailed);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"退出日期不能早于开始日期"});
    kv::ClearDialogLog();
    // An end date equal to the start date is accepted, and the good exit also takes back the
    // failed mark left by the earlier one.
    f->meEndDate->SetText("2004/03/15");
    f->meEndDateExit(f->meEndDate);
    EXPECT_FALSE(f->CheckFailed);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(PeriodFixture, ReleasingTheToggleReturnsToTheQueue) {
    TfrmPeriodOpt* f = Started();
    f->btnPeriod->Click();
    EXPECT_EQ(f->pgOption->ActivePage(), f->tsPeriodOption);
    EXPECT_GE(f->Width(), 538);
    EXPECT_GE(f->Height(), 424);
    f->rbCycleRang_2->SetChecked(true);
    f->btnPeriod->Click();
    EXPECT_FALSE(f->tsPeriodOption->TabVisible());
    EXPECT_TRUE(f->rdoQueue->Checked());
    EXPECT_TRUE(f->grpGenTime->Enabled());
    // With the toggle released no field of the hidden page may be demanded, so the list is empty.
    EXPECT_EQ(f->RequiredSpec, "");
    // Pressed again, the page keeps its settings.
    f->btnPeriod->Click();
    EXPECT_TRUE(f->rbCycleRang_2->Checked());
    EXPECT_EQ(f->cbocondition->Items()->Count(), 3);
    // The count field joins the list because the second range button is still checked.
    EXPECT_EQ(f->RequiredSpec, "meDay,meStartDate,meCycleRang_2,edDate");
}

// The next five runs follow the cycle, the range and the run time as they are
// edited, as the application server's schedule makes them.
TEST_F(PeriodFixture, PreviewShowsTheNextFiveRunsAsTheyChange) {
    TfrmBaseOpt* f = Plain();
    f->btnPeriod->Click();
    // Reads the list anew on each call, so every check sees the state after the latest edit.
    auto preview = [f] {
        std::vector<std::string> v;
        for (int i = 0; i < f->lbRunPreview->Items()->Count(); ++i)
            v.push_back((*f->lbRunPreview->Items())[i]);
        return v;
    };
    using V = std::vector<std::string>;
    f->meStartDate->SetText("2030/01/01");
    f->sePeriodHour->SetText("8");
    f->meDay->SetText("2");
    // Every second day from the start date at hour 8, with the start itself as the first run.
    EXPECT_EQ(preview(), (V{"2030-01-01 08:00", "2030-01-03 08:00", "2030-01-05 08:00",
                            "2030-01-07 08:00", "2030-01-09 08:00"}));
    f->rdoEveryWeek->SetChecked(true);
    f->cboDayofWeek->SelectItem(6); // Saturday
    // 2030/01/01 is a Tuesday, so the first Saturday is the 5th, and the fifth run already falls
    // in February.
    EXPECT_EQ(preview(), (V{"2030-01-05 08:00", "2030-01-12 08:00", "2030-01-19 08:00",
                            "2030-01-26 08:00", "2030-02-02 08:00"}));
    f->meCycleRang_2->SetText("3"); // typing the count chooses "after n runs"
    // A limit of three runs shortens the list to three lines instead of five.
    EXPECT_EQ(preview(), (V{"2030-01-05 08:00", "2030-01-12 08:00", "2030-01-19 08:00"}));
    f->meEndDate->SetText("2029/12/01"); // an end before the start makes no run
    // Typing the end date replaces the count of runs as the limit. With no run left, the list
    // shows a single dash and the hint gives the reason.
    EXPECT_EQ(preview(), V{"-"});
    EXPECT_NE(f->lbRunPreview->Hint().find("before its start"), std::string::npos)
        << f->lbRunPreview->Hint();
    f->Free();
}

} // namespace
} // namespace kelm44::test
