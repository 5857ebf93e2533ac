// BaseGene: the generic module form, ancestor of every job form. It keeps the
// sign-on context the host hands over, finds its program from the module's
// file name, attaches the host's services and the application server, and
// gives descendants a fixed skeleton: option pages with a system page for
// the print date, an OK / Cancel bar, keyboard conventions, catalogue
// messages and the assembly of the job parameter array.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/DBLabel.h"
#include "controls/ExtPage.h"
#include "controls/F2Button.h"
#include "framework/BaseGeneU.h"
#include "framework/KVForm.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/packs/InfoPower.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/ToolBar.h"

namespace kelm44 {

class KV_EXPORT TfrmBaseGene : public TKVForm {
    KV_CLASS(TfrmBaseGene, TKVForm)
public:
    explicit TfrmBaseGene(kv::TComponent* AOwner);
    // Makes the form's lookup buttons flat once the description and FormCreate ran.
    void AfterConstruction() override;

    // ---- components of the form description -------------------------------------------------
    kv::TPanel* pnlCondition = nullptr;
    kv::TLabel* lblCondition = nullptr;
    kv::TToolBar* ToolBar1 = nullptr;
    kv::TToolButton* btnInsert = nullptr;
    kv::TToolButton* btnOpen = nullptr;
    kv::TToolButton* btnDelete = nullptr;
    kv::TToolButton* ToolButton1 = nullptr;
    kv::TListView* lstCondition = nullptr;
    kv::TSplitter* Splitter1 = nullptr;
    TExtPageControl* pgOption = nullptr;
    kv::TTabSheet* tsOption1 = nullptr;
    kv::TTabSheet* tsOption2 = nullptr;
    TDBLabel* lblToday = nullptr;
    kv::TMaskEdit* edPrintDate = nullptr;
    TF2Button* btnPrintDate = nullptr;
    kv::TPanel* Panel1 = nullptr;
    kv::TBitBtn* btnOk = nullptr;
    kv::TBitBtn* btnCancel = nullptr;
    kv::TPopupMenu* muOperation = nullptr;
    kv::TMenuItem* N2 = nullptr;
    kv::TMenuItem* N3 = nullptr;
    kv::TPopupMenu* mnList = nullptr;
    kv::TMenuItem* N7 = nullptr;
    kv::TMenuItem* N8 = nullptr;
    kv::TMenuItem* N9 = nullptr;
    kv::TMenuItem* N10 = nullptr;
    TSocketConnection* MainMidas = nullptr;
    TSimpleObjectBroker* ObjBroker = nullptr;
    kv::TwwClientDataSet* ClientDataSet1 = nullptr;
    kv::TImageList* ImageList1 = nullptr;
    kv::TImageList* ImageList2 = nullptr;

    // ---- context and working state ----------------------------------------------------------
    std::string ModuleFileName;
    std::string RevisionStamp;
    std::string UserId;
    std::string CompanyId; // empty until InitSession has read the context
    std::string SystemDb;
    kv::HWND HostWindow = 0;
    kv::Variant HostExtra;
    kv::Variant Manager;
    kv::Variant CounterService, ValidatorService, LookupService;
    kv::Variant AppServer;
    bool AppServerIsLocal = false;
    int VersionKind = 0;
    int ProductCode = 0;
    std::string ProgramId;
    std::string ServerClassName;
    std::string ProgramName;
    std::string ProgramTitle;
    std::string CaptionTail;
    std::string RunKind;
    int EnvironmentCount = 0;
    int ConditionCount = 0;
    int BaseConditionCount = 0;
    int ServiceMask = 0; // bit value 4: the lookup service is wanted
    kv::Variant JobParams;
    kv::Variant HostPreset;
    bool HostInteractive = false;
    bool HostAutoRun = false;
    bool HostValuesAreControls = false;
    bool HasPrintDate = false;
    kv::TWinControl* LastFocused = nullptr;
    bool QuietChecks = false;
    bool CheckFailed = false;
    bool SystemPageArranged = false;
    std::string MessageCodeLog, MessageTextLog;
    std::string DateFieldNames, MonthFieldNames;
    std::string RequiredSpec;
    std::string SchemeKeys;
    std::u16string BaseLimited;
    TRightsRecord Rights;
    bool WantLog = false;
    int ResultCode = 0; // 0 none, 1 submitted, 2 cancelled
    kv::Variant ResultValue;

    // Working lists, made by InitSession (the date rules by FormCreate).
    std::unique_ptr<TSysInfoCache> SysInfo;
    std::vector<kv::TControl*> EnterNextPageControls;
    // The colours and click handlers the required fields change.
    TRequiredFields Required;
    // The handlers the date fields had before they were hooked.
    TDateFieldHooks DateHooks;
    std::unique_ptr<kv::TStringList> DateRules;

    // ---- virtual operations, in slot order --------------------------------------------------
    // Each is defined in the file of its topic below (InitSession and its steps
    // in BaseGene.cpp, SetRequiredFields in BaseGeneRequired.cpp, and so on).
    virtual void ArrangeSystemPage();
    // Assembles JobParams; false (JobParams unchanged) after reporting why not.
    virtual bool BuildRequest();
    virtual void InitSettings();
    // A stock phrase from the lookup service into the control.
    virtual void PickPhrase(kv::TControl* AControl);
    virtual void SetRequiredFields(const std::string& ASpec);
    // Runs the job in-process through the program's server-side library.
    // False without a message when the library is missing, outdated and not
    // brought up to date, unsigned or not loadable (the reason goes to the
    // alert log "RunLocalJob"); a job that raised is reported with ReportError.
    virtual bool RunLocalJob(const std::string& AJobId, const std::string& AProgramId,
                             const std::string& AExtra, const std::string& ACompanyId,
                             const std::string& AUserId, const std::string& AServerClassName,
                             const std::string& ARunKind, const std::string& ASystemDb,
                             const kv::Variant& AParams, int AFlag, const std::string& ATaskId);
    virtual void PrepareDataSets();
    virtual void AttachServices();
    // Starts the form with the host context; once per form.
    virtual bool InitSession(const kv::Variant& AContext);
    virtual void SpareHookA();
    virtual bool FillConditionValues(kv::Variant& AValues, int AOffset);
    virtual bool ApplyPresetValues(const kv::Variant& AData);
    virtual void SpareHookB();
    virtual bool FillEnvironment(kv::Variant& AEnv, int ACount);
    virtual bool FillConditionTexts(kv::Variant& ATexts, int AOffset);
    virtual void AfterReadRights();
    virtual void LookupData(const std::string& ATable, const std::string& AKind,
                            const kv::Variant& AParams, const std::string& AText, bool AMultiple,
                            kv::Variant& AResult);
    // A descendant names its application server here (MainMidas's ServerName).
    virtual void AfterConnect(TSocketConnection* AConnection);
    virtual bool SaveScheme(const std::string& AKeys, const std::string& AName, bool AIsDefault);
    virtual bool RestoreValues(const std::string& AKeys, const std::string& AValues);
    virtual bool LoadSchemeList();
    virtual bool AfterSchemeOpened();
    virtual bool HandleHostMode(int AMode);
    virtual void BeforeRestoreValue(kv::TComponent* AComponent, const std::string& AValue);
    virtual void AfterRestoreValue(kv::TComponent* AComponent, const std::string& AValue);
    // Dynamic operations.
    virtual void HandleF2(kv::Word AKey, kv::TControl* AControl);
    virtual void AcquireServices();
    virtual void AcquireLookupService();

    // ---- creation, destruction and the session (BaseGene.cpp) -------------------------------
    // Keeps the module's path; a form that does not run inside a library
    // starts at once with the built-in test context.
    void SetModuleFileName(const std::string& AFileName);
    void ReadRights(const kv::Variant& R);
    // ACount is the descendant's own conditions; the framework's are added once.
    void SetConditionCount(int ACount);
    void SetProgram(const std::string& ACode);
    bool IsDll() const;
    std::string ModuleShortName() const;
    void FormCreate(kv::TObject* Sender);
    void FormClose(kv::TObject* Sender, kv::TCloseAction& Action);
    void FormDestroy(kv::TObject* Sender);
    void Notification(kv::TComponent* AComponent, kv::TOperation Operation) override;

    // ---- host commands and control values (BaseGeneHostValues.cpp) --------------------------
    // A host command [mode, [is-control-values, data]]: fill, then by the mode
    // press OK or hand the mode to HandleHostMode. A command of the wrong shape
    // raises before anything is applied.
    void ApplyHostCommand(const kv::Variant& A);
    // The host's control-value list names controls that can take a value.
    bool CheckControlValues(const kv::Variant& AData, std::string& AError);
    // Assigns the list's values once every one fits its control (shapes in
    // kelm44/Host.h); "W;000014" and nothing assigned otherwise.
    bool AssignControlValues(const kv::Variant& AData, std::string& AError);
    bool HostDateText(const std::string& AValue, std::string& AText);
    bool PlanPanelValue(TSelectPanel* APanel, const kv::Variant& AValue,
                        std::function<void()>& AAssign);
    bool PlanControlValue(kv::TComponent* AComponent, const kv::Variant& AValue,
                          std::function<void()>& AAssign);

    // ---- showing, the pages, keys and messages (BaseGeneKeys.cpp) ---------------------------
    // F1: the host's help for the program; false when there is none.
    bool ShowHelp();
    // The caption title after show: ATitle (stand-alone runs say so) and the tail.
    void SetCaption(const std::string& ATitle);
    // Controls whose Enter moves on to the next page.
    bool IsEnterNextPage(const kv::TControl* AControl) const;
    void FormShow(kv::TObject* Sender);
    void FormKeyDown(kv::TObject* Sender, kv::Word& Key, kv::TShiftState Shift);
    void FormKeyPress(kv::TObject* Sender, char& Key);
    void FormResize(kv::TObject* Sender);
    void pgOptionChange(kv::TObject* Sender);
    void pgOptionChanging(kv::TObject* Sender, bool& AllowChange);
    void tsOption2Show(kv::TObject* Sender);
    void btnOkClick(kv::TObject* Sender);
    void btnCancelClick(kv::TObject* Sender);
    void WndProc(kv::TMessage& M) override;

    // ---- the job parameter array (BaseGeneRequest.cpp) --------------------------------------
    // Reports a request whose assembly raised: "E;000030" with the error's text; false.
    bool RefuseRequest(const std::exception& AError);

    // ---- the in-process job (BaseGeneJob.cpp) -----------------------------------------------
    // The program's server-side library in the first work-library folder where
    // it exists and passes the file check, else in the S_PKG folder (or the first
    // one) after the file check had the chance to bring it there.
    bool FindServerModule(const std::string& AProgramId, const std::vector<std::string>& AFolders,
                          std::string& APath);

    // ---- catalogue messages and system information (BaseGeneMessages.cpp) -------------------
    std::string GetMessageText(const std::string& AType, const std::string& AId);
    int ShowMessageCode(const std::string& AType, const std::string& AId,
                        std::span<const kv::Variant> AArgs = {}, kv::TMsgDlgButtons AButtons = {});
    int ShowMessageDialog(const std::string& AText, kv::TMsgDlgType AKind,
                          kv::TMsgDlgButtons AButtons);
    // Logs a code string and shows it unless its number is negative; an
    // empty code clears both logs.
    void ReportMessageCode(const std::string& ACode);
    // Logs a free error text under "E;-1" without showing it; empty clears the logs.
    void ReportError(const std::string& AText);
    // "" (re)loads the cache; otherwise the value for AKey.
    std::string GetSysInfo(const std::string& AKey);

    // ---- the host's services and the application server (BaseGeneLink.cpp) ------------------
    bool ConfigureConnection(TSocketConnection* AConnection, TSimpleObjectBroker* ABroker);
    bool CreateAppServer();
    bool ValidateData(const std::string& ATable, const std::string& AKind,
                      const kv::Variant& AParams, kv::Variant& AResult, bool AQuery);
    void GetCounterValue(const std::string& AName, const kv::Variant& AParams,
                         kv::Variant& AResult);

    // ---- condition capture (BaseGeneCapture.cpp) --------------------------------------------
    // The date-rule value of a date field: "YYYYMMDD", or begin #3 end for a
    // range panel, moved by the field's active rule.
    void DateRuleValue(kv::TComponent* AComponent, std::string& AValue);
    // ABlock[AIndex] := [#4, from, to] in storage form, put in order.
    void RangeConditionValue(const std::string& AFrom, const std::string& ATo, kv::Variant& ABlock,
                             int AIndex);
    // The range [#4, begin, end] or the rows [#5, row ...] the panel shows.
    void PanelConditionValue(TSelectPanel* APanel, kv::Variant& ABlock, int AIndex);
    // As PanelConditionValue, with ARemove (or the mask's literals) taken out.
    void StrippedPanelConditionValue(TSelectPanel* APanel, kv::Variant& ABlock, int AIndex,
                                     const std::string& ARemove);
    // [AMarker, [caption, sub-items ...] ...]; AIndex < 0 puts it into ABlock itself.
    void ListConditionValue(const kv::TListItems* AItems, kv::Variant& ABlock, int AIndex,
                            const std::string& AMarker);
    // Pairs [kind, number] into the range edit AControl or as rows of its panel.
    void FillPanelFromPairs(kv::TControl* AControl, const kv::Variant& APairs,
                            const std::string& ASeparator);

    // ---- saved schemes (BaseGeneSchemes.cpp) ------------------------------------------------
    // The line a scheme keeps for one key.
    std::string SchemeValueLine(const std::string& AKey);
    void btnInsertClick(kv::TObject* Sender);
    void btnOpenClick(kv::TObject* Sender);
    void btnDeleteClick(kv::TObject* Sender);
    void ToolButton1Click(kv::TObject* Sender);
    void lstConditionEdited(kv::TObject* Sender, kv::TListItem* Item, std::string& S);
    void lstConditionKeyDown(kv::TObject* Sender, kv::Word& Key, kv::TShiftState Shift);
    void ViewIconExecute(kv::TObject* Sender);
    void ViewSmallIconExecute(kv::TObject* Sender);
    void ViewListExecute(kv::TObject* Sender);
    void ViewReportExecute(kv::TObject* Sender);

    // ---- date and year-month fields (BaseGeneDates.cpp) -------------------------------------
    // The company's date type (Sys001, 1 by default) and separator (Sys002, "/").
    int DateType();
    std::string DateSeparator();
    // Hooks the named fields (comma list) for their mask on enter and the check on exit.
    void SetDateFields(const std::string& ANames);
    std::string DisplayToDate(const std::string& AText);
    std::string DateToDisplay(kv::TDateTime ADate);
    std::string MonthToStorage(const std::string& AText);
    std::string MonthToDisplay(kv::TDateTime ADate);
    std::string DateMask();
    std::string MonthMask();
    std::string BlankDate();
    std::string BlankMonth();
    // ASetMask: gives the field its mask; otherwise checks it ("E;000005").
    bool CheckDateField(kv::TControl* AControl, bool ASetMask);
    bool CheckMonthField(kv::TControl* AControl, bool ASetMask);
    // The host's date picker; "" without a lookup service.
    std::string PickDate(const std::string& AText, bool ADateMode);
    // Behind OnDateFieldEnter and OnDateFieldExit.
    void DateFieldEnter(kv::TObject* Sender);
    void DateFieldExit(kv::TObject* Sender);
    const kv::TNotifyEvent& OnDateFieldEnter() const { return onDateFieldEnter_; }
    const kv::TNotifyEvent& OnDateFieldExit() const { return onDateFieldExit_; }

    // ---- required fields (BaseGeneRequired.cpp) ---------------------------------------------
    // True, after "E;000037" and focusing the field, when a checked field is empty.
    bool RequiredEmpty(const std::string& ASpec);
    // False for a component without text; a literal-keeping mask's blank counts as empty.
    bool TextEmpty(kv::TComponent* AComponent);
    // Behind OnRequiredExit.
    void RequiredExit(kv::TObject* Sender);
    const kv::TNotifyEvent& OnRequiredExit() const { return onRequiredExit_; }

private:
    // Creation, destruction and the session (BaseGene.cpp).
    // Drops the working lists, the fields' hooks and the host's services.
    void ClearWorkingState();
    void PostClose();
    // Showing, the pages and keys (BaseGeneKeys.cpp).
    void FocusFirstControl(kv::TTabSheet* APage);
    void EnterKey(char& Key);
    // The job parameter array (BaseGeneRequest.cpp).
    // One block of BuildRequest: filled, then checked for size and empty elements.
    bool CheckBlock(const kv::Variant& ABlock, int AExpected, const char* AKey,
                    const char* ADefault);
    std::string PrintDateValue();
    // Saved schemes (BaseGeneSchemes.cpp).
    void SetupSchemeColumns();
    void SetSchemeView(kv::TViewStyle AStyle, kv::TMenuItem* AItem);
    // Moves ClientDataSet1 to the scheme of that interface name; false when none.
    bool LocateScheme(const std::string& AName);
    // The error text when S cannot name AItem's scheme; empty when it can.
    std::string SchemeNameError(const kv::TListItem* AItem, const std::string& S);
    // Date and year-month fields (BaseGeneDates.cpp).
    void DateFieldCheck(kv::TObject* Sender, bool AEnter);
    bool CheckDateEdits(kv::TControl* AControl, bool ASetMask, bool AMonth);
    // Required fields (BaseGeneRequired.cpp).
    kv::TControl* FindButton(const char* AName) const;

    kv::TNotifyEvent onDateFieldEnter_, onDateFieldExit_, onRequiredExit_;
};

// The context a stand-alone run starts with: user, company, system database.
kv::Variant StandAloneContext();

} // namespace kelm44
