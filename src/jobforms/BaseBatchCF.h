// BaseBatchCF: the batch-job form. The job option form with a log option among
// the conditions and a second way of submitting: "直接处理" registers the job
// with "Request1", runs it at once (in this process when the application
// server is this machine, otherwise through the server's "ExecSvrDLL"), writes
// one ADMTC notification row per notification the program defines and reports
// the job's status with "UpdateStatus1".
#pragma once
#include <memory>
#include <string>

#include "controls/BtChkBox.h"
#include "jobforms/BaseOpt.h"
#include "platform/db/KvADO.h"
#include "platform/vcl/StdCtrls.h"

namespace kelm44 {

class TfrmBaseBatch : public TfrmBaseOpt {
    KV_CLASS(TfrmBaseBatch, TfrmBaseOpt)
public:
    explicit TfrmBaseBatch(kv::TComponent* AOwner);
    ~TfrmBaseBatch() override;

    // ---- components ---------------------------------------------------------------
    kv::TButton* btnQuery = nullptr;
    TBitCheckBox* chkLog = nullptr;
    // The database components are no visual components here: owned by the form.
    std::unique_ptr<kv::TKvADOConnection> ADO1;
    std::unique_ptr<kv::TKvADOQuery> Query2, Query3;

    // ---- form state ---------------------------------------------------------------------
    bool ShowDoneMessage = false;

    // ---- overrides ------------------------------------------------------------------------
    void InitSettings() override;
    bool FillConditionTexts(kv::Variant& ATexts, int AOffset) override;
    bool FillConditionValues(kv::Variant& AValues, int AOffset) override;
    bool InitSession(const kv::Variant& AContext) override;
    bool HandleHostMode(int AMode) override;

    // The name the machine reports, at most 15 characters; "Unknown" without one.
    static std::string ClientComputerName();
    // The first eight characters of the job number and "0001".
    static std::string JobKeyOf(const std::string& AJobId);

    // ---- published handlers ---------------------------------------------------------------
    void btnQueryClick(kv::TObject* Sender);
    void btnPeriodClick(kv::TObject* Sender);

private:
    // btnQuery by the server's place, then the program registry.
    void UpdateQueryButton();
    void CheckProgramRegistry();
    // The steps of a direct processing; raises on the failures that end it.
    void DirectProcess();
    // False after the error dialog when the job could not be executed.
    bool ExecuteJob(const std::string& AJobId);
    void RecordServerRun(const kv::Variant& AResult);
    void ReportLocalFailure(const std::string& AJobId);
    void WriteNotifications();
    void WriteNotification(const std::string& ATemplate);
    std::string InterfaceText(const std::string& AText) const;
};

} // namespace kelm44
