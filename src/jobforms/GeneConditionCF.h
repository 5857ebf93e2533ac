// GeneConditionCF: the date condition dialog. Asked for when the conditions
// are saved as a scheme: the scheme's name (refused when blank or too long,
// with a question before an existing scheme is replaced) and, for every date
// condition of the module, the rule that moves its date when the scheme's
// values are taken. The rules are the owner's date-rule list, rebuilt when the
// dialog opens and edited in place.
#pragma once
#include <string>
#include <vector>

#include "controls/BtChkBox.h"
#include "controls/DBLabel.h"
#include "framework/BaseGene.h"
#include "framework/KVForm.h"
#include "jobforms/DateRuleLine.h"
#include "platform/vcl/ExtCtrls.h"

namespace kelm44 {

class TfrmGeneCondition : public TKVForm {
    KV_CLASS(TfrmGeneCondition, TKVForm)
public:
    explicit TfrmGeneCondition(kv::TComponent* AOwner);

    TDBLabel* lblCondition = nullptr;
    kv::TEdit* edConName = nullptr;
    kv::TButton* btnOk = nullptr;
    kv::TButton* btnCancel = nullptr;
    kv::TGroupBox* gbDateFields = nullptr;
    kv::TComboBox* cbodatecondition = nullptr;
    kv::TPanel* pnSp = nullptr;
    kv::TPanel* pnEdit = nullptr;
    TBitCheckBox* spDate_B = nullptr;
    TBitCheckBox* spDate_E = nullptr;
    TBitCheckBox* edSetDate = nullptr;
    kv::TSpinEdit* seSetDay_B1 = nullptr;
    kv::TSpinEdit* seSetDay_B2 = nullptr;
    kv::TSpinEdit* seSetDay_E1 = nullptr;
    kv::TSpinEdit* seSetDay_E2 = nullptr;
    kv::TSpinEdit* seSetDay1 = nullptr;
    kv::TSpinEdit* seSetDay2 = nullptr;
    kv::TComboBox* cboSetDay_B1 = nullptr;
    kv::TComboBox* cboSetDay_B2 = nullptr;
    kv::TComboBox* cboSetDay_E1 = nullptr;
    kv::TComboBox* cboSetDay_E2 = nullptr;
    kv::TComboBox* cboSetDay1 = nullptr;
    kv::TComboBox* cboSetDay2 = nullptr;

    // The owner's DateFieldNames as handed over (a comma list).
    std::string DateFieldList;
    // Trailing names of that list that are the framework's own.
    int ExcludedCount = 0;
    bool ReplaceScheme = false;
    bool RuleEditing = false;

    // Takes the owner's caption, converts the texts and builds the rules.
    void Prepare(const std::string& ADateFields, int AExcludedCount);
    // The selected rule rewritten from the controls.
    void StoreRule();

    void btnOkClick(kv::TObject* Sender);
    void FormKeyPress(kv::TObject* Sender, char& Key);
    void cbodateconditionChange(kv::TObject* Sender);
    void spDate_BClick(kv::TObject* Sender);
    void spDate_EClick(kv::TObject* Sender);
    void edSetDateClick(kv::TObject* Sender);
    void cboSetDay_B2Change(kv::TObject* Sender);
    void cboSetDay_E2Change(kv::TObject* Sender);
    void cboSetDay2Change(kv::TObject* Sender);
    void seSetDay_B1Change(kv::TObject* Sender);
    void seSetDay1Change(kv::TObject* Sender);
    void cboSetDay1Change(kv::TObject* Sender);
    void seSetDay_B1Enter(kv::TObject* Sender);
    void seSetDay1Enter(kv::TObject* Sender);
    void seSetDay_B1Exit(kv::TObject* Sender);
    void seSetDay1Exit(kv::TObject* Sender);

private:
    TfrmBaseGene* Owner() const;
    TRuleLine<TBitCheckBox> BeginLine() const;
    TRuleLine<TBitCheckBox> EndLine() const;
    TRuleLine<TBitCheckBox> SingleLine() const;
    void BuildRules();
    // The captions an edit is listed under (at least one).
    std::vector<std::string> EditCaptions(kv::TComponent* AEdit, const kv::Variant& ATexts);
    std::string SelectedRule() const;
    void LineClicked(const TRuleLine<TBitCheckBox>& ALine, bool AEndLine);
    bool inRuleShow_ = false;
};

// Shows the dialog for AOwner and destroys it again: [scheme name, the date
// field list, replace flag] after OK, three empty texts after Cancel.
kv::Variant AskDateConditions(const std::string& ADateFields, TfrmBaseGene* AOwner,
                              int AExcludedCount);

} // namespace kelm44
