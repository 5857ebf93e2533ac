// BaseOpt: the job option form. The generic module form extended by how a
// job runs: at once, through the work queue or at a given time, the
// completion notification, the periodic schedule, and the split OK button
// that decides whether the form closes after the job was submitted with the
// application server's "Request".
#pragma once
#include <memory>
#include <string>

#include "controls/BtChkBox.h"
#include "controls/F2Button.h"
#include "controls/KvRadioButton.h"
#include "controls/KvSpin.h"
#include "framework/BaseGene.h"
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

namespace kelm44 {

// Run modes of environment element 10.
enum TRunMode { rmQueue = 0, rmRealTime = 1, rmExceptTime = 2 };

class TfrmBaseOpt : public TfrmBaseGene {
    KV_CLASS(TfrmBaseOpt, TfrmBaseGene)
public:
    explicit TfrmBaseOpt(kv::TComponent* AOwner);

    // ---- components of the form description -----------------------------------
    kv::TGroupBox* grpGenTime = nullptr;
    TKvRadioButton* rdoRealTime = nullptr;
    TKvRadioButton* rdoQueue = nullptr;
    TKvRadioButton* rdoExceptTime = nullptr;
    kv::TPanel* pnlTime = nullptr;
    kv::TMaskEdit* edDate = nullptr;
    TF2Button* btnDate = nullptr;
    kv::TSpinEdit* edHour = nullptr;
    kv::TSpinEdit* edMin = nullptr;
    kv::TSpinEdit* edSec = nullptr;
    kv::TLabel* lblHour = nullptr;
    kv::TLabel* lblMin = nullptr;
    kv::TLabel* lblSec = nullptr;
    TBitCheckBox* chkNotify = nullptr;
    TF2Button* btnNotify = nullptr;
    kv::TGroupBox* grpAlarm = nullptr;
    TBitCheckBox* chkAlarm = nullptr;
    TBitCheckBox* chkDsPager = nullptr;
    kv::TTabSheet* tsPeriodOption = nullptr;
    kv::TSpeedButton* btnPeriod = nullptr;
    kv::TSpeedButton* btnSpd = nullptr;
    kv::TButton* btnOK01 = nullptr;
    kv::TButton* btnOK02 = nullptr;
    kv::TPopupMenu* pmOKExit = nullptr;
    kv::TMenuItem* miOKExit = nullptr;
    kv::TMenuItem* miOKNoExit = nullptr;
    // The periodic page: run time, cycle, range and the dynamic date fields.
    kv::TSpinEdit* sePeriodHour = nullptr;
    kv::TSpinEdit* sePeriodMin = nullptr;
    TKvRadioButton* rdoEveryday = nullptr;
    TKvRadioButton* rdoEveryWeek = nullptr;
    TKvRadioButton* rdoEveryMonth = nullptr;
    TKvRadioButton* rbEveryHour = nullptr; // hidden in the reduced variant
    kv::TPanel* pnDay = nullptr;
    kv::TPanel* pnWeek = nullptr;
    kv::TPanel* pnMonth = nullptr;
    kv::TPanel* pnEveryHour = nullptr;
    TKvSpinEdit* meDay = nullptr;
    TKvSpinEdit* meWeek = nullptr;
    kv::TComboBox* cboDayofWeek = nullptr;
    TKvRadioButton* rdomonth_1 = nullptr;
    TKvRadioButton* rdomonth_2 = nullptr;
    TKvSpinEdit* meMonth_M1 = nullptr;
    TKvSpinEdit* meMonth_D = nullptr;
    TKvSpinEdit* meMonth_M2 = nullptr;
    kv::TComboBox* cbo1Month_M2 = nullptr;
    kv::TComboBox* cbo2Month_M2 = nullptr;
    kv::TEdit* edEveryHour =
        nullptr; // a plain edit: the labelled one is missing from the reduced variant
    kv::TLabel* lblStartDate = nullptr;
    kv::TMaskEdit* meStartDate = nullptr;
    TKvRadioButton* rbCycleRang_1 = nullptr;
    TKvRadioButton* rbCycleRang_2 = nullptr;
    TKvRadioButton* rbCycleRang_3 = nullptr;
    TKvSpinEdit* meCycleRang_2 = nullptr;
    kv::TMaskEdit* meEndDate = nullptr;
    kv::TListBox* lbRunPreview = nullptr; // the next five runs of the cycle being edited
    kv::TGroupBox* gbDynamicFields = nullptr;
    kv::TComboBox* cbocondition = nullptr;
    kv::TPanel* pnSp = nullptr;
    kv::TPanel* pnEdit = nullptr;
    kv::TCheckBox* spChangeDate_B = nullptr;
    kv::TCheckBox* spChangeDate_E = nullptr;
    kv::TCheckBox* edChangeDate = nullptr;
    kv::TSpinEdit* seDay_B1 = nullptr;
    kv::TSpinEdit* seDay_B2 = nullptr;
    kv::TSpinEdit* seDay_E1 = nullptr;
    kv::TSpinEdit* seDay_E2 = nullptr;
    kv::TSpinEdit* seDay1 = nullptr;
    kv::TSpinEdit* seDay2 = nullptr;
    kv::TComboBox* cboDay_B1 = nullptr;
    kv::TComboBox* cboDay_B2 = nullptr;
    kv::TComboBox* cboDay_E1 = nullptr;
    kv::TComboBox* cboDay_E2 = nullptr;
    kv::TComboBox* cboDay1 = nullptr;
    kv::TComboBox* cboDay2 = nullptr;

    // ---- form state ------------------------------------------------------------------
    bool CloseAfterOk = true;
    bool ShowOkMenu = true;
    std::string NotifyXml; // recipient XML of the completion notification
    std::string PortalFlag, PortalEndpoint;
    std::string RequiredBase, RequiredCycle, RequiredRange, RequiredTime;
    bool RequiredUpdating = false;
    int DbKind = 0; // the server's "SQLType", stored only
    // Periodic schedule.
    kv::Variant CycleSpec;
    std::string DynamicRules; // one rule text a line, in the order of cbocondition
    kv::TDateTime FirstRunDate = 0;
    bool PeriodPending = false;
    bool RuleEditing = false;

    // ---- overrides -------------------------------------------------------------------
    void ArrangeSystemPage() override;
    bool BuildRequest() override;
    void InitSettings() override;
    void SetRequiredFields(const std::string& ASpec) override;
    bool RunLocalJob(const std::string& AJobId, const std::string& AProgramId,
                     const std::string& AExtra, const std::string& ACompanyId,
                     const std::string& AUserId, const std::string& AServerClassName,
                     const std::string& ARunKind, const std::string& ASystemDb,
                     const kv::Variant& AParams, int AFlag, const std::string& ATaskId) override;
    bool InitSession(const kv::Variant& AContext) override;
    bool FillEnvironment(kv::Variant& AEnv, int ACount) override;
    void AfterReadRights() override;
    void AfterConnect(TSocketConnection* AConnection) override;
    void HandleF2(kv::Word AKey, kv::TControl* AControl) override;

    // ---- added virtual operations, in slot order ------------------------------------------
    // "GetPower" on the application server, handed to ReadRights.
    virtual void LoadRights();
    // The periodic page and its cycle; nothing while the page has no controls.
    virtual void BuildPeriodPage();
    virtual void BuildCycleSpec();
    virtual void StoreDynamicRule();
    // SchemeKeys from the condition pages.
    virtual void BuildSchemeKeys();

    // ---- hooks of the periodic schedule and the notification editor ------------------------
    // Without the schedule controls: the first run is the start date itself,
    // at 00:00, on a daily cycle, and no schedule blocks are appended.
    virtual kv::TDateTime FirstRunOf(kv::TDateTime AStart);
    virtual std::string PeriodStartHour();
    virtual std::string PeriodStartMinute();
    virtual int CycleKind(); // 3: hourly
    virtual bool AppendPeriodBlocks();
    // The date condition dialog (GeneConditionCF): [scheme name, date fields,
    // replace flag], three empty texts when the user cancelled.
    virtual kv::Variant AskSchemeName(const std::string& ADateFields, int AKind);

    // The run mode the radio buttons show.
    TRunMode RunMode() const;
    bool PeriodDown() const;
    // The default recipient list: the submitting user, type 5, flags "YNN".
    std::string DefaultRecipients() const;
    // The four parts of the required list joined, skipping empty ones.
    std::string JoinRequired(bool AWithBase) const;
    void ApplyRequired(const std::string& ASpec);

    // ---- published handlers -------------------------------------------------------------
    void FormCreate(kv::TObject* Sender);
    void FormShow(kv::TObject* Sender);
    void FormDestroy(kv::TObject* Sender);
    void rdoQueueClick(kv::TObject* Sender);
    void rdoExceptTimeClick(kv::TObject* Sender);
    void edDateEnter(kv::TObject* Sender);
    void edDateExit(kv::TObject* Sender);
    void btnOkClick(kv::TObject* Sender);
    void btnCancelClick(kv::TObject* Sender);
    void btnSpdClick(kv::TObject* Sender);
    void miOKExitClick(kv::TObject* Sender);
    void miOKNoExitClick(kv::TObject* Sender);
    void chkNotifyClick(kv::TObject* Sender);
    void btnNotifyClick(kv::TObject* Sender);
    void btnInsertClick(kv::TObject* Sender);
    void btnPeriodClick(kv::TObject* Sender);
    void pgOptionChange(kv::TObject* Sender);
    void tsPeriodOptionShow(kv::TObject* Sender);
    void rdoEverydayClick(kv::TObject* Sender);
    void rdoEveryWeekClick(kv::TObject* Sender);
    void rdoEveryMonthClick(kv::TObject* Sender);
    void rbEveryHourClick(kv::TObject* Sender);
    void rdomonth_1Click(kv::TObject* Sender);
    void rdomonth_2Click(kv::TObject* Sender);
    void rbCycleRang_1Click(kv::TObject* Sender);
    void rbCycleRang_2Click(kv::TObject* Sender);
    void rbCycleRang_3Click(kv::TObject* Sender);
    void meCycleRang_2Change(kv::TObject* Sender);
    void meEndDateChange(kv::TObject* Sender);
    void meEndDateExit(kv::TObject* Sender);
    void cboconditionChange(kv::TObject* Sender);
    void spChangeDate_BClick(kv::TObject* Sender);
    void spChangeDate_EClick(kv::TObject* Sender);
    void edChangeDateClick(kv::TObject* Sender);
    void cboDay2Change(kv::TObject* Sender);
    void cboDay_B2Change(kv::TObject* Sender);
    void cboDay_E2Change(kv::TObject* Sender);
    void seDay1Change(kv::TObject* Sender);
    void seDay_B1Change(kv::TObject* Sender);
    void seDay1Enter(kv::TObject* Sender);
    void seDay_B1Enter(kv::TObject* Sender);
    // Exit checks of the counts, the day of month, the run time, the rule
    // amounts and the hours of the hourly cycle.
    void meCountExit(kv::TObject* Sender);
    void meMonth_DExit(kv::TObject* Sender);
    void sePeriodHourExit(kv::TObject* Sender);
    void seDayExit(kv::TObject* Sender);
    void edEveryHourExit(kv::TObject* Sender);
    void edEveryHourKeyPress(kv::TObject* Sender, char& Key);
    // A cycle, range or run time control changed: the preview follows.
    void RunPreviewChange(kv::TObject* Sender);
    // Fills lbRunPreview with the next five run times ("yyyy-mm-dd hh:nn") the
    // application server would make of the period as it stands, or "-" and the
    // reason as the hint when the period makes no run.
    void UpdateRunPreview();

private:
    // The scheduled date-time of run mode 2; raises when it cannot be composed.
    kv::TDateTime ScheduledTime();
    std::string PortalSetting(const std::string& AKey, const std::string& ACurrent);
    bool SubmitRequest();
    // The periodic page (BaseOptPeriod.cpp).
    void ShowCycle(kv::TPanel* APanel, const std::string& ARequired);
    void AddDateRules(const std::string& ANames, const kv::Variant& ATexts,
                      const std::string& AKind);
    void ShowRuleLine(kv::TCheckBox* ACheck, kv::TSpinEdit* AAmount, kv::TComboBox* AUnit,
                      kv::TComboBox* AMode, kv::TSpinEdit* ADays, const std::string& ARule,
                      int AFirst);
    void EnableRuleLine(kv::TCheckBox* ACheck, kv::TSpinEdit* AAmount, kv::TComboBox* AUnit,
                        kv::TComboBox* AMode, kv::TSpinEdit* ADays, bool AEndLine);
    std::string SelectedRule() const;
    std::string FirstRunText();
    kv::Variant PeriodDescription(); // element 3 of the request, from the controls
    bool inRuleShow_ = false; // cboconditionChange is setting the rule controls
};

} // namespace kelm44
