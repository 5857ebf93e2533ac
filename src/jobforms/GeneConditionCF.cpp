/*
 * Builds the date rules of the owner form, lets the user edit them and asks for the scheme's name.
 * Prepare fills the owner's DateRules and the condition combo box in step, so a combo index is
 * also the index of its rule. Selecting a condition loads that record into its rule lines, and
 * edits go straight back into it through StoreRule. RuleEditing and inRuleShow_ keep values set by
 * the code itself from being stored halfway. AskDateConditions runs the whole course from creation
 * to release.
 */
#include "jobforms/GeneConditionCF.h"

#include "controls/SelectPnl.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/PropHelpers.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TfrmGeneCondition, {
    r.Field("lblCondition", &TfrmGeneCondition::lblCondition);
    r.Field("edConName", &TfrmGeneCondition::edConName);
    r.Field("btnOk", &TfrmGeneCondition::btnOk);
    r.Field("btnCancel", &TfrmGeneCondition::btnCancel);
    r.Field("gbDateFields", &TfrmGeneCondition::gbDateFields);
    r.Field("cbodatecondition", &TfrmGeneCondition::cbodatecondition);
    r.Field("pnSp", &TfrmGeneCondition::pnSp);
    r.Field("pnEdit", &TfrmGeneCondition::pnEdit);
    r.Field("spDate_B", &TfrmGeneCondition::spDate_B);
    r.Field("spDate_E", &TfrmGeneCondition::spDate_E);
    r.Field("edSetDate", &TfrmGeneCondition::edSetDate);
    r.Field("seSetDay_B1", &TfrmGeneCondition::seSetDay_B1);
    r.Field("seSetDay_B2", &TfrmGeneCondition::seSetDay_B2);
    r.Field("seSetDay_E1", &TfrmGeneCondition::seSetDay_E1);
    r.Field("seSetDay_E2", &TfrmGeneCondition::seSetDay_E2);
    r.Field("seSetDay1", &TfrmGeneCondition::seSetDay1);
    r.Field("seSetDay2", &TfrmGeneCondition::seSetDay2);
    r.Field("cboSetDay_B1", &TfrmGeneCondition::cboSetDay_B1);
    r.Field("cboSetDay_B2", &TfrmGeneCondition::cboSetDay_B2);
    r.Field("cboSetDay_E1", &TfrmGeneCondition::cboSetDay_E1);
    r.Field("cboSetDay_E2", &TfrmGeneCondition::cboSetDay_E2);
    r.Field("cboSetDay1", &TfrmGeneCondition::cboSetDay1);
    r.Field("cboSetDay2", &TfrmGeneCondition::cboSetDay2);
    r.Handler("btnOkClick", &TfrmGeneCondition::btnOkClick);
    r.Handler("FormKeyPress", &TfrmGeneCondition::FormKeyPress);
    r.Handler("cbodateconditionChange", &TfrmGeneCondition::cbodateconditionChange);
    r.Handler("spDate_BClick", &TfrmGeneCondition::spDate_BClick);
    r.Handler("spDate_EClick", &TfrmGeneCondition::spDate_EClick);
    r.Handler("edSetDateClick", &TfrmGeneCondition::edSetDateClick);
    r.Handler("cboSetDay_B2Change", &TfrmGeneCondition::cboSetDay_B2Change);
    r.Handler("cboSetDay_E2Change", &TfrmGeneCondition::cboSetDay_E2Change);
    r.Handler("cboSetDay2Change", &TfrmGeneCondition::cboSetDay2Change);
    r.Handler("seSetDay_B1Change", &TfrmGeneCondition::seSetDay_B1Change);
    r.Handler("seSetDay1Change", &TfrmGeneCondition::seSetDay1Change);
    r.Handler("cboSetDay1Change", &TfrmGeneCondition::cboSetDay1Change);
    r.Handler("seSetDay_B1Enter", &TfrmGeneCondition::seSetDay_B1Enter);
    r.Handler("seSetDay1Enter", &TfrmGeneCondition::seSetDay1Enter);
    r.Handler("seSetDay_B1Exit", &TfrmGeneCondition::seSetDay_B1Exit);
    r.Handler("seSetDay1Exit", &TfrmGeneCondition::seSetDay1Exit);
})

namespace {

std::vector<std::string> Names(const std::string& AList) {
    std::vector<std::string> out;
    std::string rest = AList, item;
    while (!rest.empty()) {
        SplitFirst(rest, ",", item);
        item = kv::Trim(item);
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

} // namespace

TfrmGeneCondition::TfrmGeneCondition(kv::TComponent* AOwner) : TKVForm(AOwner) {}

// Hides TComponent::Owner and narrows its result to the module form. The callers use the pointer
// without a test, so the dialog has to be created with a TfrmBaseGene as its owner.
TfrmBaseGene* TfrmGeneCondition::Owner() const {
    return dynamic_cast<TfrmBaseGene*>(kv::TComponent::Owner());
}

// The order is that of the TRuleLine members: active, amount, unit, mode, days. A line holds just
// pointers, so one built anew for a call still reaches the same controls.
TRuleLine<TBitCheckBox> TfrmGeneCondition::BeginLine() const {
    return {spDate_B, seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2};
}
TRuleLine<TBitCheckBox> TfrmGeneCondition::EndLine() const {
    return {spDate_E, seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2};
}
TRuleLine<TBitCheckBox> TfrmGeneCondition::SingleLine() const {
    return {edSetDate, seSetDay1, cboSetDay1, cboSetDay2, seSetDay2};
}

void TfrmGeneCondition::Prepare(const std::string& ADateFields, int AExcludedCount) {
    ConvertForm();
    if (auto* owner = dynamic_cast<kv::TCustomForm*>(kv::TComponent::Owner()))
        SetCaption(owner->Caption());
    DateFieldList = ADateFields;
    ExcludedCount = AExcludedCount;
    BuildRules();
    ReplaceScheme = false;
}

// ---- building the rules --------------------------------------------------------------

std::vector<std::string> TfrmGeneCondition::EditCaptions(kv::TComponent* AEdit,
                                                         const kv::Variant& ATexts) {
    // A later source of captions is tried only when the earlier ones gave nothing: the module's
    // condition texts, the edit's Caption, labels that focus the edit, and last its component
    // name. The result is therefore not empty.
    TfrmBaseGene* owner = Owner();
    std::vector<std::string> out;
    // With 7 conditions, 4 of them base ones, the loop reads texts[1] to texts[3]. An entry holds
    // the caption at 0 and the control name at 1; two entries naming the same edit give two
    // captions.
    const int own = owner->ConditionCount - owner->BaseConditionCount;
    const kv::Variant& texts = ATexts.Target();
    for (int j = 1; own > 0 && texts.IsArray() && j <= own; ++j) {
        const kv::Variant& t = texts[j].Target();
        if (t.IsArray() && kv::SameText(kv::VarToStr(t[1]), AEdit->Name()))
            out.push_back(kv::VarToStr(t[0]));
    }
    if (out.empty() && kv::HasProperty(AEdit, "Caption"))
        out.push_back(kv::GetStrPropByName(AEdit, "Caption"));
    if (out.empty())
        for (kv::TComponent* c : owner->ComponentList())
            if (auto* label = dynamic_cast<TDBLabel*>(c); label && label->FocusControl() == AEdit)
                out.push_back(label->Caption());
    if (out.empty()) out.push_back(AEdit->Name());
    return out;
}

// Starts from nothing, so earlier rules are lost. A combo line and its rule are added together,
// and a name whose component is neither a selection panel nor an edit adds neither, which keeps
// the indexes of both lists equal.
void TfrmGeneCondition::BuildRules() {
    TfrmBaseGene* owner = Owner();
    // Fields writes the combo indexes into the new rules, so they start at 0; a combo without a
    // selection would give -1.
    for (kv::TComboBox* c :
         {cboSetDay_B1, cboSetDay_B2, cboSetDay_E1, cboSetDay_E2, cboSetDay1, cboSetDay2})
        c->SetItemIndex(0);
    kv::TStringList& rules = *owner->DateRules;
    rules.Clear();
    cbodatecondition->Items()->Clear();
    kv::Variant texts;
    if (owner->ConditionCount > 0) {
        texts = kv::VarArrayCreate({{1, owner->ConditionCount}});
        owner->FillConditionTexts(texts, owner->ConditionCount - owner->BaseConditionCount);
    }
    const std::vector<std::string> list = Names(DateFieldList);
    const std::vector<std::string> names = Names(owner->DateFieldNames);
    // Excluded names are cut from the end: five names with two excluded leave the first three. The
    // passed list gives the count alone; the names come from the owner's DateFieldNames, which may
    // end the loop sooner.
    const int n = static_cast<int>(list.size()) - ExcludedCount;
    for (int i = 0; i < n && i < static_cast<int>(names.size()); ++i) {
        kv::TComponent* c = owner->FindComponent(names[i]);
        if (auto* panel = dynamic_cast<TSelectPanel*>(c)) {
            cbodatecondition->Items()->Add(panel->Caption());
            rules.Add("0" + kRuleSep + names[i] + kRuleSep + BeginLine().Fields() + kRuleSep +
                      EndLine().Fields() + kRuleSep + "D");
        } else if (dynamic_cast<kv::TCustomEdit*>(c)) {
            // An edit with several captions gets a rule for each of them, all under the same
            // component name. Such a rule has 8 fields: kind 1, name, five line fields and the
            // letter.
            for (const std::string& caption : EditCaptions(c, texts)) {
                cbodatecondition->Items()->Add(caption);
                rules.Add("1" + kRuleSep + names[i] + kRuleSep + SingleLine().Fields() + kRuleSep +
                          "D");
            }
        }
    }
    const bool any = cbodatecondition->Items()->Count() > 0;
    gbDateFields->SetEnabled(any);
    if (any) {
        cbodatecondition->SetItemIndex(0);
        // In the VCL, setting ItemIndex from code raises no OnChange, so the handler is called
        // directly to load the first rule.
        cbodateconditionChange(cbodatecondition);
    }
}

// ---- showing and rewriting the selected rule ---------------------------------------------

std::string TfrmGeneCondition::SelectedRule() const {
    const kv::TStringList& rules = *Owner()->DateRules;
    const int i = cbodatecondition->ItemIndex();
    return i >= 0 && i < rules.Count() ? rules.Get(i) : std::string();
}

void TfrmGeneCondition::cbodateconditionChange(kv::TObject*) {
    // Cleared before the controls are filled, since their change handlers may run during that;
    // with the flag still set they would store a record of half-loaded controls.
    RuleEditing = false;
    const std::string rule = SelectedRule();
    if (rule.empty()) return;
    const bool range = IsRangeRule(rule), month = IsMonthRule(rule);
    pnSp->SetVisible(range);
    pnEdit->SetVisible(!range);
    // Does the same for the check boxes: LineClicked still adjusts the enabled state but stores
    // nothing. The reset stands after the catch, so a damaged rule does not leave the flag set.
    inRuleShow_ = true;
    try {
        if (range) {
            BeginLine().Show(rule, 3);
            BeginLine().Enable(month, false);
            EndLine().Show(rule, 8);
            EndLine().Enable(month, true);
        } else {
            SingleLine().Show(rule, 3);
            SingleLine().Enable(month, false);
        }
    } catch (const std::exception&) { // a damaged rule shows as far as it can
    }
    inRuleShow_ = false;
    // Brings the record in line with what the controls took. A unit or mode index out of range was
    // shown as 0, and the end line of a month rule was set to unit 1; both are stored here.
    StoreRule();
}

// Kind, name and D/M letter are carried over from the old record, and the line fields between them
// are made again from the controls. The letter is field 13 of a range rule and field 8 of a
// single-date rule.
void TfrmGeneCondition::StoreRule() {
    kv::TStringList& rules = *Owner()->DateRules;
    const int i = cbodatecondition->ItemIndex();
    if (i < 0 || i >= rules.Count()) return;
    const std::string old = rules.Get(i);
    const bool range = IsRangeRule(old);
    const std::string head = GetField(old, kRuleSep, 1) + kRuleSep + GetField(old, kRuleSep, 2);
    const std::string letter =
        GetField(old, kRuleSep, range ? kRangeRuleFields : kSingleRuleFields);
    rules.Put(i, range ? head + kRuleSep + BeginLine().Fields() + kRuleSep + EndLine().Fields() +
                             kRuleSep + letter
                       : head + kRuleSep + SingleLine().Fields() + kRuleSep + letter);
    pnSp->SetVisible(range);
    pnEdit->SetVisible(!range);
}

void TfrmGeneCondition::LineClicked(const TRuleLine<TBitCheckBox>& ALine, bool AEndLine) {
    // Enable comes before the store because it can change a value: on the end line of a month rule
    // it sets the unit to 1, which must reach the record.
    ALine.Enable(IsMonthRule(SelectedRule()), AEndLine);
    if (!inRuleShow_) StoreRule();
}

void TfrmGeneCondition::spDate_BClick(kv::TObject*) {
    LineClicked(BeginLine(), false);
}
void TfrmGeneCondition::spDate_EClick(kv::TObject*) {
    LineClicked(EndLine(), true);
}
void TfrmGeneCondition::edSetDateClick(kv::TObject*) {
    LineClicked(SingleLine(), false);
}

void TfrmGeneCondition::cboSetDay_B2Change(kv::TObject*) {
    BeginLine().EnableDays();
    if (RuleEditing) StoreRule();
}
void TfrmGeneCondition::cboSetDay_E2Change(kv::TObject*) {
    EndLine().EnableDays();
    if (RuleEditing) StoreRule();
}
void TfrmGeneCondition::cboSetDay2Change(kv::TObject*) {
    SingleLine().EnableDays();
    if (RuleEditing) StoreRule();
}

void TfrmGeneCondition::seSetDay_B1Change(kv::TObject*) {
    if (RuleEditing) StoreRule();
}
void TfrmGeneCondition::seSetDay1Change(kv::TObject*) {
    if (RuleEditing) StoreRule();
}
void TfrmGeneCondition::cboSetDay1Change(kv::TObject*) {
    if (RuleEditing) StoreRule();
}

// Changes from here on count as the user's. Leaving the control does not clear the flag; selecting
// a condition does.
void TfrmGeneCondition::seSetDay_B1Enter(kv::TObject*) {
    RuleEditing = true;
}
void TfrmGeneCondition::seSetDay1Enter(kv::TObject*) {
    RuleEditing = true;
}

// Corrects the number when the control is left: with limits 1 and 31, "45" becomes 31, "-3"
// becomes 1 and "abc" becomes 0. Zero is settled before the limits are looked at.
void TfrmGeneCondition::seSetDay_B1Exit(kv::TObject* Sender) {
    auto* edit = dynamic_cast<kv::TSpinEdit*>(Sender);
    if (!edit) return;
    int n = 0;
    if (!kv::TryStrToInt(kv::Trim(edit->Text()), n) || n == 0) {
        edit->SetText("0");
    } else if (n < edit->MinValue() || n > edit->MaxValue()) {
        edit->SetText(std::to_string(n < edit->MinValue() ? edit->MinValue() : edit->MaxValue()));
    }
    if (RuleEditing) StoreRule();
}
void TfrmGeneCondition::seSetDay1Exit(kv::TObject* Sender) {
    seSetDay_B1Exit(Sender);
}

// ---- keys and OK ----------------------------------------------------------------------

void TfrmGeneCondition::FormKeyPress(kv::TObject*, char& Key) {
    // Enter moves to the next control as Tab does, and the zeroed Key keeps the edit from handling
    // it too. On the two buttons Enter keeps its usual effect.
    if (Key != '\r') return;
    if (kv::TWinControl* active = ActiveControl(); active && active != btnOk &&
                                                   active != btnCancel) {
        Key = 0;
        SelectNext(active, true, true);
    }
}

void TfrmGeneCondition::btnOkClick(kv::TObject*) {
    // The trimmed name serves the blank test alone; the length test, the lookup and the result
    // take the text as typed. Length is counted in bytes of the interface code page, so under 936
    // a Chinese character counts as two.
    const std::string name = kv::Trim(edConName->Text());
    std::string refusal;
    if (name.empty())
        refusal = TextOf("TfrmGeneCondition", "sEmptyProjName", "方案名不可空白!", true);
    else if (kv::ByteLengthInCodePage(edConName->Text(), GetUICodePage()) > MaxSchemeNameBytes)
        // The server and the list's rename keep names to this length as well.
        refusal = TextOf("TfrmGeneCondition", "sProjNameError", "方案名长度不可大于20!", true);
    if (!refusal.empty()) {
        ShowMessageBox(refusal, kv::mtError, {kv::mbOK});
        edConName->SetFocus();
        return;
    }
    TfrmBaseGene* owner = Owner();
    kv::Variant found;
    // A hit for this name, user and program means the scheme exists. Cancel sets no modal result,
    // so the dialog stays open for another name; OK sets ReplaceScheme, which AskDateConditions
    // hands on.
    if (owner->ValidateData("GENES", "01",
                            kv::VarArrayOf({edConName->Text(), owner->UserId, owner->ProgramId}),
                            found, false)) {
        const std::string ask = TextOf("TfrmGeneCondition", "sReplaceProj",
                                       "此方案名已存在！是否将原来的方案替换为此方案?", true);
        if (ShowMessageBox(ask, kv::mtConfirmation, {kv::mbOK, kv::mbCancel}) == kv::mrOk) {
            ReplaceScheme = true;
            SetModalResult(kv::mrOk);
        } else {
            edConName->SetFocus();
        }
        return;
    }
    SetModalResult(kv::mrOk);
}

// ---- showing the dialog ---------------------------------------------------------------------

kv::Variant AskDateConditions(const std::string& ADateFields, TfrmBaseGene* AOwner,
                              int AExcludedCount) {
    // The result is read from the dialog's fields and so is built before Free, which both ways out
    // must reach. The rules are edited in the owner's own list, so changes to them remain after
    // Cancel.
    auto* dialog = kv::New<TfrmGeneCondition>(AOwner);
    kv::Variant result = kv::VarArrayOf({std::string(), std::string(), std::string()});
    try {
        dialog->Prepare(ADateFields, AExcludedCount);
        if (dialog->ShowModal() == kv::mrOk)
            result = kv::VarArrayOf(
                {dialog->edConName->Text(), dialog->DateFieldList, dialog->ReplaceScheme});
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    return result;
}

} // namespace kelm44
