// The periodic page of the job option form: the cycle, its range, the
// dynamic date rules of the module's date conditions and the two blocks a
// periodic job adds to the job parameter array.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "controls/SelectPnl.h"
#include "jobforms/BaseOpt.h"
#include "jobforms/DateRuleLine.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/LocalTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/PageControl.h"
#include "support/LibStrs.h"
#include "support/PeriodRules.h"
#include "support/RunSchedule.h"
#include <algorithm>

namespace kelm44 {

namespace {

// A dynamic date rule is one line of text with its fields joined by this separator. Field 1 is "0"
// for a range and "1" for a single edit, field 2 is the component name, and the last base field is
// the letter D or M. In between, each check box and its four values take five fields: 3 to 7, and
// for a range also 8 to 12. That gives 13 or 8 fields, and a condition position may follow them.
const std::string kSep = "\003";
// Fields of a rule before the condition's position is appended.
constexpr int kRangeFields = 13, kSingleFields = 8;

// The line number equals the item index in cbocondition, so callers may change a line but must not
// add, drop or reorder one without doing the same to the combo box.
std::vector<std::string> SplitLines(const std::string& AText) {
    std::vector<std::string> out;
    std::string rest = AText, line;
    while (!rest.empty()) {
        SplitFirst(rest, "\n", line);
        out.push_back(line);
    }
    return out;
}

std::string JoinLines(const std::vector<std::string>& ALines) {
    std::string out;
    for (const std::string& l : ALines)
        out += (out.empty() ? "" : "\n") + l;
    return out;
}

// The rule without any position a former submission appended.
std::string BaseRule(const std::string& ARule) {
    // Field 1 picks the length: a single rule with 9 fields, the last one a position, is cut back
    // to 8. A text shorter than its kind's length is copied as far as it goes.
    const int n = GetField(ARule, kSep, 1) == "0" ? kRangeFields : kSingleFields;
    std::string out;
    for (int i = 1; i <= n && i <= FieldCount(ARule, kSep); ++i)
        out += (i > 1 ? kSep : "") + GetField(ARule, kSep, i);
    return out;
}

std::string YN(const kv::TCheckBox* ACheck) {
    return ACheck->Checked() ? "Y" : "N";
}

// With nothing selected the index is -1, and the rule then carries "-1" in that field.
std::string Idx(const kv::TComboBox* ACombo) {
    return std::to_string(ACombo->ItemIndex());
}

// The precision pads with zeros but never cuts: 7 becomes "07", 123 stays "123".
std::string TwoDigits(int AValue) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2d", AValue);
    return buf;
}

// The text as an integer, or false when it is none.
bool IntOf(const std::string& AText, int& AValue) {
    return kv::TryStrToInt(kv::Trim(AText), AValue);
}

// These names are kept out of the day rules because they belong to the form itself, not to a
// module's condition. The comparison ignores case.
bool IsFrameworkDateField(const std::string& AName) {
    for (const char* n : {"edPrintDate", "edDate", "meStartDate", "meEndDate"})
        if (kv::SameText(AName, n)) return true;
    return false;
}

} // namespace

// ---- toggling the schedule -------------------------------------------------------------------

void TfrmBaseOpt::btnPeriodClick(kv::TObject*) {
    // Pressing the button down opens the periodic page and locks the run time group. Releasing it
    // returns to the first page and to queue mode. The required fields are swapped both ways, so
    // that fields of a hidden page are not demanded.
    try {
        pnEdit->SetVisible(false);
        const bool periodic = PeriodDown();
        tsPeriodOption->SetTabVisible(periodic);
        if (periodic) {
            // This must run before BuildPeriodPage, which clears PeriodPending. A later opening
            // would otherwise save a list that already contains the periodic fields as the
            // module's own. The cycle panels are moved onto pnDay here because only one of them is
            // shown at a time.
            if (PeriodPending) { // the module's own required fields, before any of ours joined
                RequiredBase = RequiredSpec;
                for (kv::TPanel* p : {pnWeek, pnMonth, pnEveryHour})
                    p->SetBounds(pnDay->Left(), pnDay->Top(), p->Width(), p->Height());
            }
            BuildPeriodPage();
            pgOption->SetActivePage(tsPeriodOption);
            grpGenTime->SetEnabled(false);
            // A periodic job is submitted as a job at a given time, so the mode is forced although
            // its group is disabled. The date starts as the start date, and pgOptionChange refines
            // it once the cycle is known.
            rdoExceptTime->SetChecked(true);
            CheckDateField(edDate, true);
            edDate->SetText(meStartDate->Text());
            ApplyRequired(JoinRequired(false));
        } else {
            pgOption->SetActivePageIndex(0);
            grpGenTime->SetEnabled(true);
            rdoQueue->SetChecked(true);
            // The handler is called directly, so its work does not depend on whether setting the
            // button raises a click.
            rdoQueueClick(rdoQueue);
            ApplyRequired(RequiredTime);
        }
    } catch (const std::exception& e) { // a toggle never stops the user
        ReportError(e.what());
    }
}

void TfrmBaseOpt::pgOptionChange(kv::TObject* Sender) {
    TfrmBaseGene::pgOptionChange(Sender);
    if (!PeriodDown()) return;
    // The cycle has to be rebuilt first, since both FirstRunText and CycleKind read CycleSpec and
    // not the controls.
    BuildCycleSpec();
    const std::string first = FirstRunText();
    CheckDateField(edDate, true);
    if (CycleKind() != 3) {
        // The first run may fall after the start date, for example on the next chosen weekday.
        // When no first run comes back, the start date stands in for it.
        edDate->SetText(first.empty() ? meStartDate->Text() : DateToDisplay(Date8ToDate(first)));
        edHour->SetText(sePeriodHour->Text());
        edMin->SetText(sePeriodMin->Text());
    } else {
        // The hourly cycle takes the present time instead of the run time controls. Hour and
        // minute come from one reading of the clock, so they belong together.
        const kv::TDateTime now = kv::Now();
        edDate->SetText(DateToDisplay(kv::Date()));
        edHour->SetText(kv::FormatDateTime("hh", now));
        edMin->SetText(kv::FormatDateTime("nn", now));
    }
}

void TfrmBaseOpt::tsPeriodOptionShow(kv::TObject*) {
    // These are minimum sizes. The form only grows here, so a larger size chosen by the user is
    // kept.
    if (Width() < 538) SetWidth(538);
    if (Height() < 424) SetHeight(424);
    // Beside the scheme panel the page is narrower than the form: the form grows
    // until the page holds its widest group with the same margin as on its left.
    int right = 0, bottom = 0, margin = std::numeric_limits<int>::max();
    for (const kv::TControl* c : tsPeriodOption->ControlList()) {
        margin = std::min(margin, c->Left());
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height() + 8);
    }
    // With a left margin of 8 and the widest group ending at 520, the page needs 528; at a client
    // width of 500 the form grows by 28. Without controls the margin is still the largest int, and
    // the test keeps it from being added.
    if (right > 0) right += margin;
    if (right > tsPeriodOption->ClientWidth())
        SetWidth(Width() + right - tsPeriodOption->ClientWidth());
    if (bottom > tsPeriodOption->ClientHeight())
        SetHeight(Height() + bottom - tsPeriodOption->ClientHeight());
}

// ---- the page ------------------------------------------------------------------------------

void TfrmBaseOpt::BuildPeriodPage() {
    // The first opening sets defaults and creates the rules, while later ones keep the user's
    // rules and cycle and only show them again. The start date goes back to today on each opening.
    try {
        kv::Variant texts;
        if (ConditionCount > 0) {
            // The array is sized for all conditions and counts from 1, but only the rows of the
            // module's own conditions are used later, by AddDateRules.
            texts = kv::VarArrayCreate({{1, ConditionCount}});
            FillConditionTexts(texts, ConditionCount - BaseConditionCount);
        }
        // The combo boxes and counts need their defaults before AddDateRules runs, because each
        // new rule is composed from what the rule controls hold at that moment.
        if (PeriodPending) {
            for (kv::TComboBox* c : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2, cboDay_B1, cboDay_B2,
                                     cboDay_E1, cboDay_E2, cboDay1, cboDay2})
                c->SetItemIndex(0);
            for (kv::TSpinEdit* e : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2})
                e->SetText("1");
            DynamicRules.clear();
            cbocondition->Items()->Clear();
            std::string own, rest = DateFieldNames, item;
            while (!rest.empty()) {
                SplitFirst(rest, ",", item);
                item = kv::Trim(item);
                if (!item.empty() && !IsFrameworkDateField(item))
                    own += (own.empty() ? "" : ",") + item;
            }
            // The day rules must be written before the unit boxes move to index 1 below, or they
            // would start with the month setting too.
            AddDateRules(own, texts, "D");
            if (!kv::Trim(MonthFieldNames).empty()) {
                cboDay_B1->SetItemIndex(1);
                cboDay1->SetItemIndex(1);
                AddDateRules(MonthFieldNames, texts, "M");
            }
            // Without a condition there is nothing to edit, so the group is disabled and no rule
            // is shown.
            const bool any = cbocondition->Items()->Count() > 0;
            gbDynamicFields->SetEnabled(any);
            if (any) {
                cbocondition->SetItemIndex(0);
                cboconditionChange(cbocondition);
            }
        }
        CheckDateField(meStartDate, true);
        meStartDate->SetText(DateToDisplay(kv::Date()));
        // This is the list for the daily cycle. On a later opening the handler of the checked
        // cycle replaces it just below, and btnPeriodClick applies the result.
        RequiredCycle = "meDay,meStartDate";
        // The handlers are called to bring back the matching panel and its required fields, which
        // the default above has overwritten. The hourly button is read in both variants, so it
        // must exist even where it is hidden.
        if (!PeriodPending) {
            if (cbocondition->Items()->Count() > 0) cboconditionChange(cbocondition);
            if (rdoEveryday->Checked()) rdoEverydayClick(rdoEveryday);
            if (rdoEveryWeek->Checked()) rdoEveryWeekClick(rdoEveryWeek);
            if (rdoEveryMonth->Checked()) rdoEveryMonthClick(rdoEveryMonth);
            if (rbEveryHour->Checked()) rbEveryHourClick(rbEveryHour);
        }
    } catch (const std::exception& e) {
        ReportError(e.what());
        if (cbocondition->Items()->Count() > 0) cbocondition->SetItemIndex(0);
    }
    // UpdateRunPreview returns at once while the flag is set, so that no preview is made from
    // half-filled controls. It therefore has to be cleared first, and this happens after a failure
    // too.
    PeriodPending = false;
    UpdateRunPreview();
}

void TfrmBaseOpt::AddDateRules(const std::string& ANames, const kv::Variant& ATexts,
                               const std::string& AKind) {
    // Lines are appended to the existing rules, so the month call continues where the day call
    // ended. Names that match no component, or one of another kind, are skipped without a message.
    std::vector<std::string> rules = SplitLines(DynamicRules);
    const int own = ConditionCount - BaseConditionCount;
    std::string rest = ANames, name;
    while (!rest.empty()) {
        SplitFirst(rest, ",", name);
        name = kv::Trim(name);
        kv::TComponent* c = name.empty() ? nullptr : FindComponent(name);
        if (auto* panel = dynamic_cast<TSelectPanel*>(c)) {
            // Item and rule are added as a pair. SelectedRule and StoreDynamicRule find a rule by
            // the item index alone, so one without the other would shift everything after it.
            cbocondition->Items()->Add(panel->Caption());
            rules.push_back("0" + kSep + name + kSep + YN(spChangeDate_B) + kSep +
                            seDay_B1->Text() + kSep + Idx(cboDay_B1) + kSep + Idx(cboDay_B2) +
                            kSep + seDay_B2->Text() + kSep + YN(spChangeDate_E) + kSep +
                            seDay_E1->Text() + kSep + Idx(cboDay_E1) + kSep + Idx(cboDay_E2) +
                            kSep + seDay_E2->Text() + kSep + AKind);
        } else if (dynamic_cast<kv::TCustomEdit*>(c) && own > 0 && ATexts.Target().IsArray()) {
            const kv::Variant& texts = ATexts.Target();
            // A plain edit has no caption, so it is looked up in the condition rows, where element
            // 1 is the field name and element 0 the text to show. An edit used by two conditions
            // gets two items and two rules.
            for (int j = 1; j <= own; ++j) {
                const kv::Variant& t = texts[j].Target();
                if (!t.IsArray() || !kv::SameText(kv::VarToStr(t[1]), name)) continue;
                cbocondition->Items()->Add(kv::VarToStr(t[0]));
                rules.push_back("1" + kSep + name + kSep + YN(edChangeDate) + kSep +
                                seDay1->Text() + kSep + Idx(cboDay1) + kSep + Idx(cboDay2) + kSep +
                                seDay2->Text() + kSep + AKind);
            }
        }
    }
    DynamicRules = JoinLines(rules);
}

// ---- cycle and range ------------------------------------------------------------------------

void TfrmBaseOpt::ShowCycle(kv::TPanel* APanel, const std::string& ARequired) {
    // Passing the panel to show hides the three others in the same pass, so two cycles can never
    // overlap at the shared position.
    for (kv::TPanel* p : {pnDay, pnWeek, pnMonth, pnEveryHour})
        p->SetVisible(p == APanel);
    RequiredCycle = ARequired;
    ApplyRequired(JoinRequired(false));
    UpdateRunPreview();
}

void TfrmBaseOpt::RunPreviewChange(kv::TObject*) {
    UpdateRunPreview();
}

void TfrmBaseOpt::UpdateRunPreview() {
    if (!lbRunPreview || PeriodPending) return;
    // The preview reads the controls; the cycle the form keeps is rebuilt only
    // where the form itself rebuilds it.
    const kv::Variant keep = CycleSpec;
    // An error in the period is not reported to the user, because this runs while he is still
    // typing. Its text becomes the hint, and the list shows "-".
    std::string why;
    std::vector<int64_t> runs;
    try {
        // This replaces CycleSpec, and PeriodDescription reads it from there. The kept value is
        // put back below on both the normal and the failing path.
        BuildCycleSpec();
        runs = NextRuns(ParsePeriod(PeriodDescription(), kv::UnixNow()), 5);
    } catch (const std::exception& e) {
        why = e.what();
    }
    CycleSpec = keep;
    lbRunPreview->Items()->BeginUpdate();
    lbRunPreview->Items()->Clear();
    for (int64_t t : runs)
        lbRunPreview->Items()->Add(kv::FormatDateTime("yyyy-mm-dd hh:nn", kv::UnixToLocal(t)));
    if (runs.empty()) lbRunPreview->Items()->Add("-");
    lbRunPreview->Items()->EndUpdate();
    lbRunPreview->SetHint(why);
    lbRunPreview->SetShowHint(!why.empty());
}

void TfrmBaseOpt::rdoEverydayClick(kv::TObject*) {
    if (rdoEveryday->Checked()) ShowCycle(pnDay, "meDay,meStartDate");
}

void TfrmBaseOpt::rdoEveryWeekClick(kv::TObject*) {
    if (rdoEveryWeek->Checked()) ShowCycle(pnWeek, "meWeek,meStartDate");
}

void TfrmBaseOpt::rdoEveryMonthClick(kv::TObject*) {
    // The click handlers act only for a button that is now checked, so a call for a button being
    // switched off changes nothing.
    if (!rdoEveryMonth->Checked()) return;
    // The two monthly forms need different fields: a day of the month with its count, or only the
    // count where the day comes from the two combo boxes.
    ShowCycle(pnMonth, rdomonth_2->Checked() ? "meMonth_M2,meStartDate"
                                             : "meMonth_M1,meMonth_D,meStartDate");
}

void TfrmBaseOpt::rbEveryHourClick(kv::TObject*) {
#ifndef KV_REDUCED
    if (rbEveryHour->Checked()) ShowCycle(pnEveryHour, "edEveryHour,meStartDate");
#endif
}

void TfrmBaseOpt::rdomonth_1Click(kv::TObject*) {
    if (rdomonth_1->Checked()) ShowCycle(pnMonth, "meMonth_M1,meMonth_D,meStartDate");
}

void TfrmBaseOpt::rdomonth_2Click(kv::TObject*) {
    if (rdomonth_2->Checked()) ShowCycle(pnMonth, "meMonth_M2,meStartDate");
}

void TfrmBaseOpt::rbCycleRang_1Click(kv::TObject*) {
    if (!rbCycleRang_1->Checked()) return;
    // A range without an end has no field of its own to demand. The two other ranges name the
    // field that ends them.
    RequiredRange.clear();
    ApplyRequired(JoinRequired(false));
    UpdateRunPreview();
}

void TfrmBaseOpt::rbCycleRang_2Click(kv::TObject*) {
    if (!rbCycleRang_2->Checked()) return;
    RequiredRange = "meCycleRang_2";
    ApplyRequired(JoinRequired(false));
    UpdateRunPreview();
}

void TfrmBaseOpt::rbCycleRang_3Click(kv::TObject*) {
    if (!rbCycleRang_3->Checked()) return;
    RequiredRange = "meEndDate";
    ApplyRequired(JoinRequired(false));
    UpdateRunPreview();
}

void TfrmBaseOpt::meCycleRang_2Change(kv::TObject*) {
    // The handler can run before the range button exists, hence the null test. A typed count
    // selects its own range, so the user need not click the button as well; blank text leaves the
    // choice alone.
    UpdateRunPreview();
    if (!rbCycleRang_2 || rbCycleRang_2->Checked() || kv::Trim(meCycleRang_2->Text()).empty())
        return;
    rbCycleRang_2->SetChecked(true);
    rbCycleRang_2Click(rbCycleRang_2);
}

void TfrmBaseOpt::meEndDateChange(kv::TObject*) {
    UpdateRunPreview();
    // Putting the mask on changes the text too; only a typed date counts.
    if (!rbCycleRang_3 || rbCycleRang_3->Checked() || TextEmpty(meEndDate)) return;
    rbCycleRang_3->SetChecked(true);
    rbCycleRang_3Click(rbCycleRang_3);
}

void TfrmBaseOpt::meEndDateExit(kv::TObject*) {
    // The flag is reset on each exit, so a refusal from an earlier one does not linger after the
    // date was corrected or another range chosen.
    CheckFailed = false;
    if (!rbCycleRang_3->Checked()) return;
    // Compared in storage form: display texts of some date types do not sort.
    std::string end = DisplayToDate(meEndDate->Text()), start = DisplayToDate(meStartDate->Text());
    // If either date has no storage form, both fall back to their display texts, so the two sides
    // are never compared in different forms.
    if (end.empty() || start.empty()) {
        end = meEndDate->Text();
        start = meStartDate->Text();
    }
    // An end equal to the start is accepted, which allows a range of a single day.
    if (end >= start) return;
    CheckFailed = true;
    ReportMessageCode("E;100082;" + rbCycleRang_3->Caption() + ";" + lblStartDate->Caption());
    meEndDate->SetFocus();
}

// ---- the dynamic rules ----------------------------------------------------------------------

std::string TfrmBaseOpt::SelectedRule() const {
    const std::vector<std::string> rules = SplitLines(DynamicRules);
    const int i = cbocondition->ItemIndex();
    // No selection or an index beyond the rules gives an empty text, which cboconditionChange
    // takes as nothing to show.
    return i >= 0 && i < static_cast<int>(rules.size()) ? rules[i] : std::string();
}

void TfrmBaseOpt::ShowRuleLine(kv::TCheckBox* ACheck, kv::TSpinEdit* AAmount, kv::TComboBox* AUnit,
                               kv::TComboBox* AMode, kv::TSpinEdit* ADays, const std::string& ARule,
                               int AFirst) {
    // AFirst is the field number of the check box: 3 for the begin line and the single edit, 8 for
    // the end line. The enabling step tells the end line by a number above 3.
    TRuleLine<kv::TCheckBox>{ACheck, AAmount, AUnit, AMode, ADays}.Show(ARule, AFirst);
    EnableRuleLine(ACheck, AAmount, AUnit, AMode, ADays, AFirst > 3);
}

void TfrmBaseOpt::cboconditionChange(kv::TObject*) {
    try {
        // Two flags keep the filling of the controls from being taken for user input: RuleEditing
        // for the spins and combo boxes, inRuleShow_ for the check boxes. Without them a store
        // could run while the begin line already shows the new condition and the end line still
        // the previous one.
        RuleEditing = false;
        const std::string rule = SelectedRule();
        if (rule.empty()) return;
        const bool range = GetField(rule, kSep, 1) == "0";
        pnSp->SetVisible(range);
        pnEdit->SetVisible(!range);
        inRuleShow_ = true;
        if (range) {
            ShowRuleLine(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2, rule, 3);
            ShowRuleLine(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2, rule, 8);
        } else {
            ShowRuleLine(edChangeDate, seDay1, cboDay1, cboDay2, seDay2, rule, 3);
        }
        inRuleShow_ = false;
        // One store after all controls are set writes back the values as the controls accepted
        // them.
        StoreDynamicRule();
    } catch (const std::exception& e) {
        // Left set, the flag would stop each later click on a check box from being stored.
        inRuleShow_ = false;
        ReportError(e.what());
    }
}

void TfrmBaseOpt::EnableRuleLine(kv::TCheckBox* ACheck, kv::TSpinEdit* AAmount,
                                 kv::TComboBox* AUnit, kv::TComboBox* AMode, kv::TSpinEdit* ADays,
                                 bool AEndLine) {
    // Whether the line follows a month rule is read from the selected rule, not from the controls,
    // so the item index must already point at the rule being shown.
    TRuleLine<kv::TCheckBox>{ACheck, AAmount, AUnit, AMode, ADays}.Enable(
        IsMonthRule(SelectedRule()), AEndLine);
}

void TfrmBaseOpt::spChangeDate_BClick(kv::TObject*) {
    EnableRuleLine(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2, false);
    if (!inRuleShow_) StoreDynamicRule();
}

void TfrmBaseOpt::spChangeDate_EClick(kv::TObject*) {
    EnableRuleLine(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2, true);
    if (!inRuleShow_) StoreDynamicRule();
}

void TfrmBaseOpt::edChangeDateClick(kv::TObject*) {
    EnableRuleLine(edChangeDate, seDay1, cboDay1, cboDay2, seDay2, false);
    if (!inRuleShow_) StoreDynamicRule();
}

void TfrmBaseOpt::cboDay2Change(kv::TObject*) {
    // The day count matters only for mode index 0, so it is locked for the others. The unit and
    // mode boxes may be disabled themselves, which locks it as well.
    seDay2->SetEnabled(edChangeDate->Checked() && cboDay2->Enabled() && cboDay2->ItemIndex() == 0);
    if (RuleEditing) StoreDynamicRule();
}

void TfrmBaseOpt::cboDay_B2Change(kv::TObject*) {
    seDay_B2->SetEnabled(spChangeDate_B->Checked() && cboDay_B2->Enabled() &&
                         cboDay_B2->ItemIndex() == 0);
    if (RuleEditing) StoreDynamicRule();
}

void TfrmBaseOpt::cboDay_E2Change(kv::TObject*) {
    seDay_E2->SetEnabled(spChangeDate_E->Checked() && cboDay_E2->Enabled() &&
                         cboDay_E2->ItemIndex() == 0);
    if (RuleEditing) StoreDynamicRule();
}

void TfrmBaseOpt::seDay1Change(kv::TObject*) {
    if (RuleEditing) StoreDynamicRule();
}

void TfrmBaseOpt::seDay_B1Change(kv::TObject*) {
    if (RuleEditing) StoreDynamicRule();
}

void TfrmBaseOpt::seDay1Enter(kv::TObject*) {
    // From here on changes count as the user's and are stored at once, until cboconditionChange
    // shows another condition and clears the flag.
    RuleEditing = true;
}

void TfrmBaseOpt::seDay_B1Enter(kv::TObject*) {
    RuleEditing = true;
}

void TfrmBaseOpt::StoreDynamicRule() {
    std::vector<std::string> rules = SplitLines(DynamicRules);
    const int i = cbocondition->ItemIndex();
    if (i < 0 || i >= static_cast<int>(rules.size())) return;
    const std::string& old = rules[i];
    const bool range = GetField(old, kSep, 1) == "0";
    const std::string name = GetField(old, kSep, 2);
    // The letter has no control, so it is carried over from the old text. Because it is read at
    // its fixed field, 13 or 8, an appended position is never mistaken for it, and the new text
    // leaves that position out.
    const std::string letter = GetField(old, kSep, range ? kRangeFields : kSingleFields);
    // The old text is a reference to this same element. All that is needed from it has been copied
    // above, before the assignment overwrites it.
    if (range)
        rules[i] = "0" + kSep + name + kSep + YN(spChangeDate_B) + kSep + seDay_B1->Text() + kSep +
                   Idx(cboDay_B1) + kSep + Idx(cboDay_B2) + kSep + seDay_B2->Text() + kSep +
                   YN(spChangeDate_E) + kSep + seDay_E1->Text() + kSep + Idx(cboDay_E1) + kSep +
                   Idx(cboDay_E2) + kSep + seDay_E2->Text() + kSep + letter;
    else
        rules[i] = "1" + kSep + name + kSep + YN(edChangeDate) + kSep + seDay1->Text() + kSep +
                   Idx(cboDay1) + kSep + Idx(cboDay2) + kSep + seDay2->Text() + kSep + letter;
    DynamicRules = JoinLines(rules);
    pnSp->SetVisible(range);
    pnEdit->SetVisible(!range);
}

// ---- exit checks --------------------------------------------------------------------------------

void TfrmBaseOpt::meCountExit(kv::TObject* Sender) {
    auto* edit = dynamic_cast<kv::TSpinEdit*>(Sender);
    if (!edit) return;
    int n = 0;
    // Blank text, "abc", "0" and "-3" all become "1". There is no upper limit at this point.
    if (!IntOf(edit->Text(), n) || n < 1) edit->SetText("1");
}

void TfrmBaseOpt::meMonth_DExit(kv::TObject*) {
    int d = 0;
    if (!IntOf(meMonth_D->Text(), d) || d < 1)
        meMonth_D->SetText("1");
    else if (d >= 32)
        meMonth_D->SetText("31");
}

// The run time and the rule amounts: a number within the spin's range, else 0.
void TfrmBaseOpt::sePeriodHourExit(kv::TObject* Sender) {
    auto* edit = dynamic_cast<kv::TSpinEdit*>(Sender);
    if (!edit) return;
    int n = 0;
    if (!IntOf(edit->Text(), n))
        edit->SetText("0");
    else if (n < edit->MinValue() || n > edit->MaxValue())
        edit->SetText(std::to_string(n < edit->MinValue() ? edit->MinValue() : edit->MaxValue()));
}

void TfrmBaseOpt::seDayExit(kv::TObject* Sender) {
    // The limits are taken from the sender, so the same check fits the rule amounts.
    sePeriodHourExit(Sender);
}

void TfrmBaseOpt::edEveryHourExit(kv::TObject*) {
    double hours = 0;
    // Fractions such as 0.5 are kept. The negated comparison also rejects a value that is not a
    // number, which a plain test for zero or less would let through.
    if (!kv::TryStrToFloat(kv::Trim(edEveryHour->Text()), hours) || !(hours > 0))
        edEveryHour->SetText("1");
}

void TfrmBaseOpt::edEveryHourKeyPress(kv::TObject*, char& Key) {
    if ((Key >= '0' && Key <= '9') || Key == '\b') return;
    const std::string& text = edEveryHour->Text();
    // A point is taken once and only when some text is there, so "0.5" can be typed but not ".5"
    // from the left. Setting the key to 0 discards the rest.
    if (Key == '.' && !text.empty() && text.find('.') == std::string::npos) return;
    Key = 0;
}

// ---- CycleSpec and the request blocks
// ------------------------------------------------

void TfrmBaseOpt::BuildCycleSpec() {
    // Element 0 is the kind and element 1 its data: a day count for 0, [weeks, weekday index] for
    // 1, a list for 2 and the hours for 3. The monthly list starts with 0 for a day of the month
    // or 1 for the choice by the two combo boxes.
    CycleSpec = kv::VarArrayCreate({{0, 1}});
    kv::Variant& spec = CycleSpec.Target();
    try {
        if (rdoEveryday->Checked()) {
            spec[0] = 0;
            spec[1] = meDay->Text();
        } else if (rdoEveryWeek->Checked()) {
            spec[0] = 1;
            spec[1] = kv::VarArrayOf({meWeek->Text(), cboDayofWeek->ItemIndex()});
        } else if (rdoEveryMonth->Checked()) {
            spec[0] = 2;
            if (rdomonth_1->Checked())
                spec[1] = kv::VarArrayOf({0, meMonth_M1->Text(), meMonth_D->Text()});
            else
                spec[1] = kv::VarArrayOf(
                    {1, meMonth_M2->Text(), cbo1Month_M2->ItemIndex(), cbo2Month_M2->ItemIndex()});
        }
#ifndef KV_REDUCED
        else if (rbEveryHour->Checked()) {
            // The kind is set before the conversion, which can fail. CycleKind then still answers
            // 3, while the hours stay unset.
            spec[0] = 3;
            spec[1] = kv::StrToFloat(kv::Trim(edEveryHour->Text()));
        }
#endif
    } catch (const std::exception&) { // CycleSpec stays as far as it got
    }
}

std::string TfrmBaseOpt::FirstRunText() {
    // The result is a yyyymmdd text, or empty when the calculation gives no date. It depends on
    // CycleSpec as last built.
    return CalcFirstRunDate(DisplayToDate(meStartDate->Text()), CycleSpec);
}

kv::TDateTime TfrmBaseOpt::FirstRunOf(kv::TDateTime AStart) {
    // The hourly cycle starts on its start date.
    const std::string first = CalcFirstRunDate(kv::FormatDateTime("yyyymmdd", AStart), CycleSpec);
    return first.empty() && CycleKind() == 3 ? AStart : Date8ToDate(first);
}

std::string TfrmBaseOpt::PeriodStartHour() {
    return TwoDigits(sePeriodHour->Value());
}

std::string TfrmBaseOpt::PeriodStartMinute() {
    return TwoDigits(sePeriodMin->Value());
}

int TfrmBaseOpt::CycleKind() {
    const kv::Variant& spec = CycleSpec.Target();
    // Before the first build there is no array. The answer 0 is the same as for the daily cycle.
    if (!spec.IsArray()) return 0;
    try {
        return spec[0].ToInt();
    } catch (const std::exception&) {
        return 0;
    }
}

kv::Variant TfrmBaseOpt::PeriodDescription() {
    kv::Variant desc = kv::VarArrayCreate({{0, 3}});
    kv::Variant& d = desc.Target();
    d[0] = "Y";
    // The parts are the flag, the run time, the cycle and the range. A daily job at 7:30 ending
    // after 5 runs gives "Y", "07:30", [0, "1"] and [start, 1, "5"]. The cycle is taken as it
    // stands, so BuildCycleSpec has to run beforehand.
    d[1] = PeriodStartHour() + ":" + PeriodStartMinute();
    d[2] = CycleSpec;
    const std::string start = DisplayToDate(meStartDate->Text());
    if (rbCycleRang_2->Checked())
        d[3] = kv::VarArrayOf({start, 1, meCycleRang_2->Text()});
    else if (rbCycleRang_3->Checked())
        d[3] = kv::VarArrayOf({start, 2, DisplayToDate(meEndDate->Text())});
    else
        d[3] = kv::VarArrayOf({start, 0});
    return desc;
}

bool TfrmBaseOpt::AppendPeriodBlocks() {
    try {
        const kv::Variant desc = PeriodDescription();

        kv::Variant& params = JobParams.Target();
        const kv::Variant& texts = params[1].Target();
        std::vector<std::string> rules = SplitLines(DynamicRules);
        const int n = cbocondition->Items()->Count();
        kv::Variant list = kv::VarArrayCreate({{0, n}});
        // Element 0 holds the number of rules and the rules follow from 1, hence the shift by one
        // when they are stored below.
        list.Target()[0] = n;
        for (int i = 0; i < n && i < static_cast<int>(rules.size()); ++i) {
            // A former submission's position is dropped, so it is never sent twice.
            std::string rule = BaseRule(rules[i]);
            const std::string name = GetField(rule, kSep, 2);
            if (texts.IsArray())
                for (int j = kv::VarArrayLowBound(texts, 1), hi = kv::VarArrayHighBound(texts, 1);
                     j <= hi; ++j) {
                    const kv::Variant& t = texts[j].Target();
                    if (t.IsArray() && kv::SameText(kv::VarToStr(t[1]), name))
                        rule += kSep + std::to_string(j);
                }
            rules[i] = rule;
            list.Target()[i + 1] = rule;
        }
        DynamicRules = JoinLines(rules);

        kv::Variant input = kv::VarArrayCreate({{1, 3}});
        input.Target()[1] = params[2];
        input.Target()[2] = desc;
        input.Target()[3] = list;
        // The values are recalculated for the date of the first run, not for today, so
        // FirstRunDate must be set before this call.
        kv::Variant values =
            RecalcConditionValues(input, kv::FormatDateTime("yyyymmdd", FirstRunDate));
        if (!values.Target().IsArray()) throw kv::EConvertError("no date follows the rules");
        // The three-part array becomes five parts: the first two unchanged, the recalculated
        // values, the period and the rules. It is replaced only as the last step, so a failure
        // above leaves the parameters as they were.
        JobParams = kv::VarArrayOf({params[0], params[1], values, desc, list});
        return true;
    } catch (const std::exception& e) {
        return RefuseRequest(e);
    }
}

} // namespace kelm44
