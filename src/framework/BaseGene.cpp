#include "framework/BaseGene.h"
#include "controls/GlyphLibrary.h"

#include "controls/KvRadioGroup.h"
#include "controls/SelectPnl.h"

#include "support/FileProperties.h"

#include <algorithm>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/PropHelpers.h"
#include "support/LibStrs.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TfrmBaseGene, {
    r.Field("pnlCondition", &TfrmBaseGene::pnlCondition);
    r.Field("lblCondition", &TfrmBaseGene::lblCondition);
    r.Field("ToolBar1", &TfrmBaseGene::ToolBar1);
    r.Field("btnInsert", &TfrmBaseGene::btnInsert);
    r.Field("btnOpen", &TfrmBaseGene::btnOpen);
    r.Field("btnDelete", &TfrmBaseGene::btnDelete);
    r.Field("ToolButton1", &TfrmBaseGene::ToolButton1);
    r.Field("lstCondition", &TfrmBaseGene::lstCondition);
    r.Field("Splitter1", &TfrmBaseGene::Splitter1);
    r.Field("pgOption", &TfrmBaseGene::pgOption);
    r.Field("tsOption1", &TfrmBaseGene::tsOption1);
    r.Field("tsOption2", &TfrmBaseGene::tsOption2);
    r.Field("lblToday", &TfrmBaseGene::lblToday);
    r.Field("edPrintDate", &TfrmBaseGene::edPrintDate);
    r.Field("btnPrintDate", &TfrmBaseGene::btnPrintDate);
    r.Field("Panel1", &TfrmBaseGene::Panel1);
    r.Field("btnOk", &TfrmBaseGene::btnOk);
    r.Field("btnCancel", &TfrmBaseGene::btnCancel);
    r.Field("muOperation", &TfrmBaseGene::muOperation);
    r.Field("N2", &TfrmBaseGene::N2);
    r.Field("N3", &TfrmBaseGene::N3);
    r.Field("mnList", &TfrmBaseGene::mnList);
    r.Field("N7", &TfrmBaseGene::N7);
    r.Field("N8", &TfrmBaseGene::N8);
    r.Field("N9", &TfrmBaseGene::N9);
    r.Field("N10", &TfrmBaseGene::N10);
    r.Field("MainMidas", &TfrmBaseGene::MainMidas);
    r.Field("ObjBroker", &TfrmBaseGene::ObjBroker);
    r.Field("ClientDataSet1", &TfrmBaseGene::ClientDataSet1);
    r.Field("ImageList1", &TfrmBaseGene::ImageList1);
    r.Field("ImageList2", &TfrmBaseGene::ImageList2);

    r.Event("OnDateFieldEnter", &TfrmBaseGene::FOnDateFieldEnter).SetMethod = nullptr;
    r.Event("OnDateFieldExit", &TfrmBaseGene::FOnDateFieldExit).SetMethod = nullptr;
    r.Event("OnRequiredExit", &TfrmBaseGene::FOnRequiredExit).SetMethod = nullptr;
    r.Bool(
        "WantLog", [](const TfrmBaseGene& f) { return f.WantLog; },
        [](TfrmBaseGene& f, bool v) { f.WantLog = v; });

    r.Handler("FormCreate", &TfrmBaseGene::FormCreate);
    r.Handler("FormShow", &TfrmBaseGene::FormShow);
    r.Handler("FormClose", &TfrmBaseGene::FormClose);
    r.Handler("FormDestroy", &TfrmBaseGene::FormDestroy);
    r.Handler("FormKeyDown", &TfrmBaseGene::FormKeyDown);
    r.Handler("FormKeyPress", &TfrmBaseGene::FormKeyPress);
    r.Handler("FormResize", &TfrmBaseGene::FormResize);
    r.Handler("pgOptionChange", &TfrmBaseGene::pgOptionChange);
    r.Handler("pgOptionChanging", &TfrmBaseGene::pgOptionChanging);
    r.Handler("tsOption2Show", &TfrmBaseGene::tsOption2Show);
    r.Handler("btnOkClick", &TfrmBaseGene::btnOkClick);
    r.Handler("btnCancelClick", &TfrmBaseGene::btnCancelClick);
    r.Handler("btnInsertClick", &TfrmBaseGene::btnInsertClick);
    r.Handler("btnOpenClick", &TfrmBaseGene::btnOpenClick);
    r.Handler("btnDeleteClick", &TfrmBaseGene::btnDeleteClick);
    r.Handler("ToolButton1Click", &TfrmBaseGene::ToolButton1Click);
    r.Handler("lstConditionEdited", &TfrmBaseGene::lstConditionEdited);
    r.Handler("lstConditionKeyDown", &TfrmBaseGene::lstConditionKeyDown);
    r.Handler("ViewIconExecute", &TfrmBaseGene::ViewIconExecute);
    r.Handler("ViewSmallIconExecute", &TfrmBaseGene::ViewSmallIconExecute);
    r.Handler("ViewListExecute", &TfrmBaseGene::ViewListExecute);
    r.Handler("ViewReportExecute", &TfrmBaseGene::ViewReportExecute);
    r.Handler("DateFieldEnter", &TfrmBaseGene::DateFieldEnter);
    r.Handler("DateFieldExit", &TfrmBaseGene::DateFieldExit);
    r.Handler("RequiredExit", &TfrmBaseGene::RequiredExit);
})

kv::Variant StandAloneContext() {
    return kv::VarArrayOf({"796", "SDTest60", "SDTest60"});
}

TfrmBaseGene::TfrmBaseGene(kv::TComponent* AOwner) : TKVForm(AOwner) {}

void TfrmBaseGene::AfterConstruction() {
    TKVForm::AfterConstruction();
    for (kv::TComponent* c : ComponentList())
        if (auto* button = dynamic_cast<TF2Button*>(c)) button->SetFlat(true);
}

// ---- creation and destruction --------------------------------------------------

namespace {

// The scheme tool bar's pictures come from the glyph library: position n of
// ImageList1 is the picture of tool button image index n.
void FillSchemeImages(kv::TImageList* images) {
    if (!images || images->Count() > 0) return;
    static constexpr int Glyphs[] = {1, 3, 2, 5, 1}; // new, save, open, delete, view
    try {
        for (int id : Glyphs) {
            kv::TBitmap glyph;
            if (!kelm44::LoadBmp(glyph, id)) return;
            const kv::TColor clear = glyph.TransparentColor();
            kv::TBitmap cell(images->Width(), images->Height(), clear);
            const int size = std::min(glyph.Height(), glyph.Width());
            cell.CopyRect((images->Width() - size) / 2, (images->Height() - size) / 2, glyph, 0, 0,
                          size, size);
            images->AddMasked(cell, clear);
        }
    } catch (const std::exception&) {
        images->Clear(); // no library: the buttons keep their captions only
    }
}

} // namespace

void TfrmBaseGene::FormCreate(kv::TObject* Sender) {
    TKVForm::FormCreate(Sender);
    FillSchemeImages(ImageList1);
    if (GetSystemCodePage() == "950") kv::GetFormatSettings().DateSeparator = LocaleDateSeparator();
    kv::Application->SetHintHidePause(500000);
    RevisionStamp = "870401-0.00.00";
    SetParentWindow(0);
    CompanyId.clear();
    ProgramId.clear();
    ProgramName.clear();
    RequiredSpec.clear();
    DateFieldNames.clear();
    MonthFieldNames.clear();
    FOnDateFieldEnter = kv::TNotifyEvent(this, &TfrmBaseGene::DateFieldEnter);
    FOnDateFieldExit = kv::TNotifyEvent(this, &TfrmBaseGene::DateFieldExit);
    FOnRequiredExit = kv::TNotifyEvent(this, &TfrmBaseGene::RequiredExit);
    CheckFailed = false;
    SystemPageArranged = false;
    LastFocused = this;
    QuietChecks = false;
    HostInteractive = true;
    PrepareDataSets();
    DateRules = std::make_unique<kv::TStringList>();
    for (kv::TComponent* c : ComponentList())
        if (kv::HasProperty(c, "ImeName")) kv::SetStrPropByName(c, "ImeName", "");
}

void TfrmBaseGene::PrepareDataSets() {
    for (kv::TComponent* c : ComponentList()) {
        auto* ds = dynamic_cast<kv::TwwClientDataSet*>(c);
        if (!ds) continue;
        ds->DisableControls();
        try {
            for (int i = 0; i < ds->FieldCount(); ++i) {
                kv::TField* field = ds->Fields(i);
                field->SetDisplayLabel(
                    KvConverter->TextToInterface(field->DisplayLabel()).ToString());
                if (!kv::IsTextType(field->DataType())) continue;
                if (!field->OnGetText)
                    field->OnGetText = [this](kv::TField* F, std::string& Text, bool) {
                        Text = KvConverter->TextToInterface(F->AsString()).ToString();
                    };
                if (!field->OnSetText)
                    field->OnSetText = [this](kv::TField* F, const std::string& Text) {
                        F->SetAsString(KvConverter->InterfaceToText(Text).ToString());
                    };
            }
        } catch (...) {
            ds->EnableControls();
            throw;
        }
        ds->EnableControls();
    }
}

void TfrmBaseGene::FormClose(kv::TObject* Sender, kv::TCloseAction& Action) {
    Action = kv::caFree;
}

void TfrmBaseGene::FormDestroy(kv::TObject* Sender) {
    SysInfo.reset();
    EnterNextPageControls.clear();
    InitialColours.clear();
    SavedDateHandlers.clear();
    SavedRequiredHandlers.clear();
    LookupService.Clear();
    ValidatorService.Clear();
    CounterService.Clear();
    if (!AppServerIsLocal && MainMidas) MainMidas->Close();
    AppServer.Clear();
    Manager.Clear();
    DateRules.reset();
}

void TfrmBaseGene::Notification(kv::TComponent* AComponent, kv::TOperation Operation) {
    TKVForm::Notification(AComponent, Operation);
    if (Operation != kv::opRemove) return;
    if (AComponent == LastFocused) LastFocused = nullptr;
    std::erase(EnterNextPageControls,
               static_cast<kv::TControl*>(dynamic_cast<kv::TControl*>(AComponent)));
}

// ---- the session -----------------------------------------------------------------

void TfrmBaseGene::SetModuleFileName(const std::string& AFileName) {
    ModuleFileName = AFileName;
    if (!IsDll()) InitSession(StandAloneContext());
}

bool TfrmBaseGene::IsDll() const {
    return kv::IsDll(ModuleFileName);
}

std::string TfrmBaseGene::ModuleShortName() const {
    return kelm44::ModuleShortName(ModuleFileName, IsDll());
}

namespace {

// The high bound of a one-dimensional context; -1 for anything else.
int ContextHigh(const kv::Variant& A) {
    const kv::Variant& a = A.Target();
    if (kv::VarArrayDimCount(a) != 1 || a.Array().LowBound(1) != 0) return -1;
    return a.Array().HighBound(1);
}

} // namespace

void TfrmBaseGene::PostClose() {
    kv::Application->PostMessage(Handle(), kv::WM_CLOSE);
}

bool TfrmBaseGene::InitSession(const kv::Variant& AContext) {
    if (!CompanyId.empty()) return false;
    bool result = true;
    try {
        SysInfo = std::make_unique<TSysInfoCache>();
        EnterNextPageControls.clear();
        InitialColours.clear();
        SavedDateHandlers.clear();
        SavedRequiredHandlers.clear();
        LookupService.Clear();
        ValidatorService.Clear();
        CounterService.Clear();
        BaseConditionCount = 1;
        ReportMessageCode("");
        edPrintDate->SetText("");
        HostPreset = kv::Variant::Null();
        HostAutoRun = true;
        HostValuesAreControls = false;
        // A context that is no array counts as one without elements.
        const int high = ContextHigh(AContext);
        const kv::Variant& context = AContext.Target();
        // The host window is optional: an unassigned or Null handle is none.
        HostWindow =
            high >= 3 && !VarIsBlank(context[3]) ? static_cast<kv::HWND>(context[3].ToInt64()) : 0;
        if (high >= 4) {
            HostExtra = context[4];
        } else {
            ReportMessageCode("E;000038");
            PostClose();
        }
        Hide();
        try {
            UserId = context[0].ToString();
            CompanyId = context[1].ToString();
            SystemDb = context[2].ToString();
        } catch (const std::exception&) {
            // Fields read before the failing element keep their new values.
        }
        AttachServices();
        if (!FormBelongsToProgram(Name(), ProgramId)) {
            ReportMessageCode("E;000036");
            PostClose();
            return result;
        }
        MainMidas->Close();
        if (ConfigureConnection(MainMidas, ObjBroker)) {
            AfterConnect(MainMidas);
            if (!MainMidas->ServerName().empty()) CreateAppServer();
        }
        if (AppServer.Type() != kv::varDispatch || !AppServer.ToDispatch()) {
            ReportMessageCode("E;000006");
            PostClose();
            result = false;
        }
    } catch (const std::exception& e) {
        ReportError(e.what());
        result = false;
    }
    return result;
}

void TfrmBaseGene::AttachServices() {
    RecordInitialColours();
    AcquireServices();
    VersionKind = kv::GetProperty(Manager, "VersionType").ToInt();
    try {
        ProductCode = kv::GetProperty(Manager, "ProductID").ToInt();
    } catch (const std::exception&) {
        ProductCode = 3;
    }
    InitSettings();
    AcquireLookupService();
}

void TfrmBaseGene::AcquireServices() {
    if (!IsDll()) try {
            Manager = kv::Variant(kv::CreateOleObject("TovrenWorkCenter.Manager"));
        } catch (const std::exception&) {
            Manager.Clear();
        }
    try {
        CounterService = kv::GetProperty(Manager, "Com_Counter");
        GetSysInfo("");
        CaptionTail = GetSysInfo("KVT002");
    } catch (const std::exception&) {
        if (CounterService.Type() != kv::varDispatch) CounterService.Clear();
    }
    try {
        ValidatorService = kv::GetProperty(Manager, "Com_Validator");
    } catch (const std::exception&) {
        ValidatorService.Clear();
    }
}

void TfrmBaseGene::AcquireLookupService() {
    if (!(ServiceMask & 4)) return;
    try {
        LookupService = kv::GetProperty(Manager, "Com_F2Window");
    } catch (const std::exception&) {
        LookupService.Clear();
    }
}

void TfrmBaseGene::InitSettings() {
    SetDateFields("edPrintDate");
    RunKind = "R";
    EnvironmentCount = 9;
    ServiceMask = 0;
    SetProgram(ModuleShortName());
    SetConditionCount(0);
}

void TfrmBaseGene::SetProgram(const std::string& ACode) {
    ProgramId = kv::UpperCase(ACode);
    ServerClassName = ProgramId + "S.Class1";
    std::string name;
    try {
        kv::Variant row;
        if (ValidateData("ADMMB", "01", kv::VarArrayOf({ProgramId}), row, false)) {
            const kv::Variant& r = row.Target();
            name = r[0].ToString();
            WantLog = r[4].ToString() == "Y";
            if (r.Array().HighBound(1) >= 7 && GetUICodePage() == "437") name = r[7].ToString();
        }
    } catch (const std::exception&) {
        name = ProgramId;
        WantLog = false;
    }
    ProgramName = name;
    ProgramTitle = name;
}

void TfrmBaseGene::SetConditionCount(int ACount) {
    if (BaseConditionCount < ConditionCount)
        ConditionCount = ACount;
    else
        ConditionCount = ACount + BaseConditionCount;
}

void TfrmBaseGene::AfterConnect(TSocketConnection* AConnection) {}

// ---- host commands and rights ---------------------------------------------------

bool TfrmBaseGene::CheckControlValues(const kv::Variant& AData, std::string& AError) {
    AError.clear();
    bool ok = false;
    try {
        const kv::Variant& data = AData.Target();
        if (kv::VarArrayDimCount(data) == 1 && data.Array().HighBound(1) >= 0) {
            const kv::Variant& names = data[0].Target();
            if (kv::VarArrayDimCount(names) == 1 && names.Array().Size() > 0) {
                ok = true;
                const kv::VarArray& list = names.Array();
                for (int i = list.LowBound(1); ok && i <= list.HighBound(1); ++i) {
                    const kv::Variant& item = list[i].Target();
                    std::string name = item[1].ToString();
                    kv::TComponent* c = FindComponent(name);
                    ok = c &&
                         (dynamic_cast<TSelectPanel*>(c) || dynamic_cast<kv::TCustomComboBox*>(c) ||
                          kv::HasProperty(c, "ItemIndex") || kv::HasProperty(c, "Checked") ||
                          kv::HasProperty(c, "Text") || kv::HasProperty(c, "Lines"));
                }
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) AError = "W;000014";
    return ok;
}

void TfrmBaseGene::ApplyHostCommand(const kv::Variant& A) {
    HostPreset = A;
    const kv::Variant& a = A.Target();
    if (!kv::VarIsArray(a)) return;
    if (kv::VarArrayDimCount(a) != 1 || a.Array().Size() == 0)
        throw kv::EVariantBadIndexError(
            "A host command is a list [mode, [is-control-values, data]]");
    // Read the whole command first, so that one of the wrong shape changes nothing.
    const int mode = a.Array()[a.Array().LowBound(1)].ToInt();
    bool hasPayload = false, valuesAreControls = false;
    kv::Variant data;
    if (a.Array().HighBound(1) >= 1) {
        const kv::Variant& payload = a[1].Target();
        if (kv::VarArrayDimCount(payload) == 1 && payload.Array().HighBound(1) >= 1) {
            hasPayload = true;
            valuesAreControls = payload[0].ToBool();
            data = payload[1].Target();
        }
    }
    const bool zero = mode == 0;
    HostInteractive = mode == 0 || mode == 1;
    HostAutoRun = false;
    bool applied = false;
    if (hasPayload) {
        HostValuesAreControls = valuesAreControls;
        if (kv::VarIsArray(data)) {
            if (valuesAreControls) {
                std::string error;
                applied = CheckControlValues(data, error) && AssignControlValues(data, error);
                ReportMessageCode(error);
            } else {
                applied = ApplyPresetValues(data);
            }
        }
        HostAutoRun = applied && !zero;
    }
    if (!Converted) {
        ConvertForm();
        if (GetSystemCodePage() == "950") SetCaption(KvConverter->ToTraditional(ProgramTitle));
    }
    if (mode > 2 && applied)
        HandleHostMode(mode);
    else if (HostAutoRun)
        btnOk->Click();
}

bool TfrmBaseGene::ApplyPresetValues(const kv::Variant& AData) {
    return false;
}

bool TfrmBaseGene::HandleHostMode(int AMode) {
    return true;
}

void TfrmBaseGene::ReadRights(const kv::Variant& R) {
    Rights = ParseRights(R);
    BaseLimited = BuildBaseLimited(R);
    AfterReadRights();
}

void TfrmBaseGene::AfterReadRights() {}

// ---- the job parameter array ------------------------------------------------------

namespace {

int HighBoundOf(const kv::Variant& V) {
    const kv::Variant& v = V.Target();
    return kv::VarArrayDimCount(v) == 1 ? v.Array().HighBound(1) : -1;
}

kv::Variant NullBlock(int ACount) {
    kv::Variant block = kv::VarArrayCreate({{1, ACount}});
    for (kv::Variant& e : block.Array().Elements())
        e = kv::Variant::Null();
    return block;
}

// Unassigned or Null; an empty text is a value (an unfilled print date).
bool IsBlank(const kv::Variant& V) {
    const kv::Variant& v = V.Target();
    return v.IsEmpty() || v.IsNull();
}

} // namespace

bool TfrmBaseGene::CheckBlock(const kv::Variant& ABlock, int AExpected, const char* AKey,
                              const char* ADefault) {
    std::string name = TextOf("TfrmBaseGene", AKey, ADefault, true);
    int high = HighBoundOf(ABlock);
    if (high != AExpected) {
        ReportMessageCode("W;000002;" + name + ";" + std::to_string(AExpected) + ";" +
                          std::to_string(high));
        return false;
    }
    const kv::VarArray& a = ABlock.Target().Array();
    for (int i = 1; i <= high; ++i)
        if (i >= a.LowBound(1) && IsBlank(a[i])) {
            ReportMessageCode("W;000003;" + name + ";" + std::to_string(AExpected) + ";" +
                              std::to_string(i));
            return false;
        }
    ReportMessageCode("");
    return true;
}

bool TfrmBaseGene::BuildRequest() {
    if (EnvironmentCount <= 0 || (ConditionCount <= 0 && !HostValuesAreControls)) {
        ReportMessageCode("I;000003");
        return false;
    }
    try {
        kv::Variant env = NullBlock(EnvironmentCount);
        int count = ConditionCount > 0 ? ConditionCount : 0;
        kv::Variant texts = NullBlock(count), values = NullBlock(count);
        if (!FillConditionTexts(texts, ConditionCount - BaseConditionCount)) return false;
        if (!CheckBlock(texts, ConditionCount, "sOption", "选择条件文字")) return false;
        if (!FillConditionValues(values, ConditionCount - BaseConditionCount)) return false;
        if (!CheckBlock(values, ConditionCount, "sOptionInf", "选择条件信息")) return false;
        if (!FillEnvironment(env, EnvironmentCount)) return false;
        if (!CheckBlock(env, EnvironmentCount, "sEnvSetting", "环境设置")) return false;
        JobParams = kv::VarArrayOf({std::move(env), KvConverter->InterfaceToData(texts),
                                    KvConverter->InterfaceToData(values)});
        return true;
    } catch (const std::exception& e) {
        // A descendant's fill that raises refuses the job like a failed fill;
        // its text is the argument, so ";" must not split it.
        std::string why = e.what();
        std::replace(why.begin(), why.end(), ';', ',');
        ReportMessageCode("E;000030;" + why);
        return false;
    }
}

bool TfrmBaseGene::FillConditionTexts(kv::Variant& ATexts, int AOffset) {
    try {
        HasPrintDate = true;
        ATexts.Target()[AOffset + BaseConditionCount] =
            kv::VarArrayOf({lblToday->Caption(), "edPrintDate"});
        return true;
    } catch (const std::exception&) {
        ReportMessageCode("E;000030;" + GetMessageText("I", "000011"));
        return false;
    }
}

bool TfrmBaseGene::FillConditionValues(kv::Variant& AValues, int AOffset) {
    try {
        AValues.Target()[AOffset + BaseConditionCount] = PrintDateValue();
        return true;
    } catch (const std::exception&) {
        ReportMessageCode("E;000030");
        return false;
    }
}

std::string TfrmBaseGene::PrintDateValue() {
    std::string text = kv::Trim(edPrintDate->Text());
    std::string sep = GetSysInfo("Sys002");
    if (sep.empty()) sep = "/";
    if (text.empty() || text.starts_with(sep) || text.ends_with(sep)) return {};
    return DisplayToDate(text);
}

bool TfrmBaseGene::FillEnvironment(kv::Variant& AEnv, int ACount) {
    kv::Variant& env = AEnv.Target();
    env[1] = kv::UpperCase(ProgramId);
    env[2] = EnvironmentCount;
    env[3] = ConditionCount;
    env[4] = CompanyId;
    env[5] = UserId;
    env[6] = SystemDb;
    env[7] = kv::Variant::Date(kv::Now());
    env[8] = ServerClassName;
    env[9] = kv::UpperCase(RunKind);
    return true;
}

// ---- hooks for descendants -------------------------------------------------------

void TfrmBaseGene::SpareHookA() {}
void TfrmBaseGene::SpareHookB() {}
bool TfrmBaseGene::AfterSchemeOpened() {
    return true;
}
void TfrmBaseGene::BeforeRestoreValue(kv::TComponent* AComponent, const std::string& AValue) {}
void TfrmBaseGene::AfterRestoreValue(kv::TComponent* AComponent, const std::string& AValue) {}

void TfrmBaseGene::lstConditionKeyDown(kv::TObject* Sender, kv::Word& Key, kv::TShiftState Shift) {}

// ---- showing and the pages --------------------------------------------------------

void TfrmBaseGene::FormShow(kv::TObject* Sender) {
    TKVForm::FormShow(Sender);
    kv::TControl::SetCaption(ProgramTitle + "[" + CaptionTail + "]");
    if (pgOption->PageCount() > 0) {
        pgOption->SetActivePageIndex(0);
        pgOptionChange(pgOption);
    }
    ConvertForm();
    SetupSchemeColumns();
    LoadSchemeList();
}

void TfrmBaseGene::SetCaption(const std::string& ATitle) {
    std::string t = ATitle;
    if (!IsDll()) t += TextOf("TfrmBaseGene", "sExeVer", "[您现在运行的是Exe版本!]", false);
    ProgramTitle = t;
    kv::TControl::SetCaption(t + "[" + CaptionTail + "]");
}

void TfrmBaseGene::pgOptionChange(kv::TObject* Sender) {
    FocusFirstControl(pgOption->ActivePage());
}

void TfrmBaseGene::FocusFirstControl(kv::TTabSheet* APage) {
    if (!APage) return;
    kv::TWinControl* target = nullptr;
    for (int k = 0; !target; ++k) {
        kv::TWinControl* found = nullptr;
        for (kv::TControl* c : APage->ControlList())
            if (auto* w = dynamic_cast<kv::TWinControl*>(c); w && w->TabOrder() == k) {
                found = w;
                break;
            }
        if (!found) return;
        if (found->Enabled()) target = found;
    }
    if (auto* panel = dynamic_cast<TSelectPanel*>(target))
        target = panel->IsRangeMode() ? static_cast<kv::TWinControl*>(panel->BeginEdit())
                                      : panel->ListView();
    if (target && target->CanFocus()) target->SetFocus();
}

void TfrmBaseGene::pgOptionChanging(kv::TObject* Sender, bool& AllowChange) {
    kv::TWinControl* active = ActiveControl();
    if (!active) return;
    // An edit inside a selection panel is checked by the panel's exit.
    if (TSelectPanel* panel = EnclosingSelectPanel(active)) active = panel;
    QuietChecks = true;
    try {
        CheckFailed = false;
        active->OnExit(active);
    } catch (...) {
        QuietChecks = false;
        throw;
    }
    QuietChecks = false;
    AllowChange = !CheckFailed;
}

void TfrmBaseGene::tsOption2Show(kv::TObject* Sender) {
    if (SystemPageArranged) return;
    ArrangeSystemPage();
    SystemPageArranged = true;
}

void TfrmBaseGene::ArrangeSystemPage() {
    if (tsOption2->Parent()) tsOption2->SetFont(tsOption2->Parent()->Font());
    tsOption2->Font()->SetSize(9);
    if (Width() < 315) SetWidth(315);
    if (Height() < 110) SetHeight(110);
    lblToday->SetAutoSize(true);
    lblToday->SetBounds(8, 12, lblToday->Width(), lblToday->Height());
    edPrintDate->SetBounds(60, 8, 85, edPrintDate->Height());
    btnPrintDate->SetAutoAlign(true);
}

// ---- keys ---------------------------------------------------------------------------

void TfrmBaseGene::FormKeyDown(kv::TObject* Sender, kv::Word& Key, kv::TShiftState Shift) {
    const kv::TShiftState mods = Shift * kv::TShiftState{kv::ssShift, kv::ssAlt, kv::ssCtrl};
    const bool ctrl = mods.Contains(kv::ssCtrl);
    switch (Key) {
    case kv::VK_ESCAPE:
        Close();
        return;
    case kv::VK_F1:
        ShowHelp();
        return;
    case kv::VK_F2:
        HandleF2(kv::VK_F2, ActiveControl());
        return;
    default:
        break;
    }
    if (Key == 'V' && mods == kv::TShiftState{kv::ssCtrl, kv::ssAlt}) {
        ShowFileProperties(ModuleFileName);
        return;
    }
    bool back =
        (ctrl && Key == kv::VK_TAB && mods.Contains(kv::ssShift)) || (ctrl && Key == kv::VK_PRIOR);
    bool next =
        (ctrl && Key == kv::VK_TAB && !mods.Contains(kv::ssShift)) || (ctrl && Key == kv::VK_NEXT);
    if (back || next) {
        pgOption->SelectNextPage(next);
        Key = 0;
    }
}

void TfrmBaseGene::FormKeyPress(kv::TObject* Sender, char& Key) {
    if (Key == '\r') EnterKey(Key);
}

namespace {

// Enter on a grid of the draw-grid family: the next cell, a new row after the last.
void GridEnter(kv::TStringGrid& G) {
    if (G.Col() >= G.ColCount() - 1) {
        if (G.Row() >= G.RowCount() - 1) G.SetRowCount(G.RowCount() + 1);
        G.FocusCell(G.FixedCols(), G.Row() + 1);
    } else {
        G.SetCol(G.Col() + 1);
    }
}

} // namespace

bool TfrmBaseGene::IsEnterNextPage(const kv::TControl* AControl) const {
    if (!AControl) return false;
    auto listed = [&](const kv::TControl* c) {
        return std::find(EnterNextPageControls.begin(), EnterNextPageControls.end(), c) !=
               EnterNextPageControls.end();
    };
    if (listed(AControl)) return true;
    if (TSelectPanel* panel = RangeEditPanel(AControl); panel && listed(panel)) return true;
    auto* group = dynamic_cast<TKvRadioGroup*>(AControl->Parent());
    return group && listed(group);
}

void TfrmBaseGene::EnterKey(char& Key) {
    kv::TWinControl* active = ActiveControl();
    if (!active) return;
    if (auto* grid = dynamic_cast<kv::TStringGrid*>(active)) {
        Key = 0;
        GridEnter(*grid);
        return;
    }
    auto* memo = dynamic_cast<kv::TCustomMemo*>(active);
    const int line = memo ? memo->CaretLine() : 0;
    if (memo && line <= 1) return; // a new line
    Key = 0;
    if (!IsEnterNextPage(active)) {
        SelectNext(active, true, true);
        return;
    }
    if (pgOption->TabIndex() >= 0 && pgOption->TabIndex() < pgOption->TabCount() - 1)
        pgOption->SelectNextPage(true);
}

void TfrmBaseGene::HandleF2(kv::Word AKey, kv::TControl* AControl) {
    auto* w = dynamic_cast<kv::TWinControl*>(AControl);
    if (w && w->CanFocus()) w->SetFocus();
    if (AControl && AControl == edPrintDate) {
        // Without a picker the date stays as it is.
        std::string picked = PickDate(edPrintDate->Text(), true);
        if (!picked.empty()) edPrintDate->SetText(picked);
    }
}

bool TfrmBaseGene::ShowHelp() {
    std::string module, topic;
    if (!HelpTopic(ProgramId, module, topic)) return false;
    try {
        kv::CallMethod(Manager, "CallHelp", kv::VarArrayOf({module, topic}));
        return true;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return false;
    }
}

void TfrmBaseGene::FormResize(kv::TObject* Sender) {
    kv::RepaintWindow(HostWindow);
}

void TfrmBaseGene::btnOkClick(kv::TObject* Sender) {}

void TfrmBaseGene::btnCancelClick(kv::TObject* Sender) {
    Close();
}

// ---- messages ----------------------------------------------------------------------

kv::TControl* TfrmBaseGene::ControlOfMessage(std::intptr_t LParam) const {
    // Compares addresses only: the parameter is trusted once it is one of ours.
    std::vector<const kv::TWinControl*> stack{this};
    while (!stack.empty()) {
        const kv::TWinControl* w = stack.back();
        stack.pop_back();
        for (kv::TControl* c : w->ControlList()) {
            if (reinterpret_cast<std::intptr_t>(c) == LParam) return c;
            if (auto* cw = dynamic_cast<const kv::TWinControl*>(c)) stack.push_back(cw);
        }
    }
    return nullptr;
}

void TfrmBaseGene::WndProc(kv::TMessage& M) {
    switch (M.Msg) {
    case kv::CM_FOCUSCHANGED:
        LastFocused = ActiveControl();
        break;
    case WM_LOOKUPREQUEST:
        if (kv::TControl* c = ControlOfMessage(M.LParam)) HandleF2(kv::VK_F2, c);
        return;
    case kv::WM_MOVE:
        TKVForm::WndProc(M);
        kv::RepaintWindow(HostWindow);
        return;
    default:
        break;
    }
    TKVForm::WndProc(M);
}

} // namespace kelm44
