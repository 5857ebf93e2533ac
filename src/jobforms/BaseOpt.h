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
#include "framework/BaseGene.h"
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
    std::string DynamicRules;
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
    // Without the recipients editor the list stays as it is.
    virtual std::string EditRecipients(const std::string& AXml, const std::string& APortalFlag,
                                       const std::string& AEndpoint);
    // The date condition dialog: [scheme name, date fields, replace flag];
    // without it no name is chosen.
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

private:
    // The scheduled date-time of run mode 2; raises when it cannot be composed.
    kv::TDateTime ScheduledTime();
    std::string PortalSetting(const std::string& AKey, const std::string& ACurrent);
    bool SubmitRequest();
};

} // namespace kelm44
