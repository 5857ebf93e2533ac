// The generic module form's description, its creation and destruction, and
// the session it starts with the host's context. Each further topic has a
// file of its own; BaseGene.h names them.
#include "framework/BaseGene.h"
#include "controls/GlyphLibrary.h"
#include "language/LangPropPath.h"

#include <algorithm>

#include "platform/rtl/DynLib.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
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

    r.Event("OnDateFieldEnter", &TfrmBaseGene::onDateFieldEnter_).SetMethod = nullptr;
    r.Event("OnDateFieldExit", &TfrmBaseGene::onDateFieldExit_).SetMethod = nullptr;
    r.Event("OnRequiredExit", &TfrmBaseGene::onRequiredExit_).SetMethod = nullptr;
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
    // InitSession reads these by position: user, company, system database.
    return kv::VarArrayOf({"796", "SDTest60", "SDTest60"});
}

TfrmBaseGene::TfrmBaseGene(kv::TComponent* AOwner) : TKVForm(AOwner) {}

void TfrmBaseGene::AfterConstruction() {
    TKVForm::AfterConstruction();
    for (kv::TComponent* c : ComponentList())
        if (auto* button = ObjectAs<TF2Button>(c)) button->SetFlat(true);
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
    onDateFieldEnter_ = kv::TNotifyEvent(this, &TfrmBaseGene::DateFieldEnter);
    onDateFieldExit_ = kv::TNotifyEvent(this, &TfrmBaseGene::DateFieldExit);
    onRequiredExit_ = kv::TNotifyEvent(this, &TfrmBaseGene::RequiredExit);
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
        auto* ds = ObjectAs<kv::TwwClientDataSet>(c);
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
    // Closing destroys the form instead of hiding it, so nobody may use the form pointer after a
    // close has been processed.
    Action = kv::caFree;
}

void TfrmBaseGene::FormDestroy(kv::TObject* Sender) {
    SysInfo.reset();
    ClearWorkingState();
    if (!AppServerIsLocal && MainMidas) MainMidas->Close();
    AppServer.Clear();
    Manager.Clear();
    DateRules.reset();
}

void TfrmBaseGene::ClearWorkingState() {
    EnterNextPageControls.clear();
    Required.Clear();
    DateHooks.Clear();
    LookupService.Clear();
    ValidatorService.Clear();
    CounterService.Clear();
}

void TfrmBaseGene::Notification(kv::TComponent* AComponent, kv::TOperation Operation) {
    TKVForm::Notification(AComponent, Operation);
    if (Operation != kv::opRemove) return;
    // LastFocused is a bare pointer and must not outlive the control it points to.
    if (AComponent == LastFocused) LastFocused = nullptr;
    std::erase(EnterNextPageControls,
               static_cast<kv::TControl*>(dynamic_cast<kv::TControl*>(AComponent)));
}

// ---- the session -----------------------------------------------------------------

void TfrmBaseGene::SetModuleFileName(const std::string& AFileName) {
    ModuleFileName = AFileName;
    // Without a host nobody else would call InitSession, so a stand-alone program starts its
    // session as soon as the file name is known.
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
    // The elements are read by index from 0, so a list with another low bound is treated like no
    // list. A list of three elements gives 2.
    if (kv::VarArrayDimCount(a) != 1 || a.Array().LowBound(1) != 0) return -1;
    return a.Array().HighBound(1);
}

} // namespace

void TfrmBaseGene::PostClose() {
    // Posted, not called: the form frees itself on closing, and the caller, such as InitSession,
    // still has to finish on a living form.
    kv::Application->PostMessage(Handle(), kv::WM_CLOSE);
}

bool TfrmBaseGene::InitSession(const kv::Variant& AContext) {
    if (!CompanyId.empty()) return false;
    bool result = true;
    try {
        SysInfo = std::make_unique<TSysInfoCache>();
        ClearWorkingState();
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
    Required.RecordColours(*this);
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

// Sets the defaults of a session. The mask is 0 here, so the lookup service is fetched only if a
// descendant's settings add its bit.
void TfrmBaseGene::InitSettings() {
    SetDateFields("edPrintDate");
    RunKind = "R";
    // Has to agree with the nine elements FillEnvironment writes: a smaller block has no room for
    // them, and in a larger one CheckBlock finds the unfilled rest.
    EnvironmentCount = 9;
    ServiceMask = 0;
    SetProgram(ModuleShortName());
    SetConditionCount(0);
}

// Derives the server class from the code: "abc1" gives "ABC1" and "ABC1S.Class1". The title comes
// from the looked-up row; a lookup that raises makes the code itself the title and turns logging
// off.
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
            // The bound is tested first because a shorter row has no element 7.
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
    // The base count is added while the total does not yet exceed it. From a total of 0 and a base
    // of 1, a call with 0 gives 1, and a following call with 3 gives 4. From then on the argument
    // is taken as the total.
    if (BaseConditionCount < ConditionCount)
        ConditionCount = ACount;
    else
        ConditionCount = ACount + BaseConditionCount;
}

void TfrmBaseGene::ReadRights(const kv::Variant& R) {
    // Both results come from the same R, and the hook runs last so that a descendant sees them
    // filled.
    Rights = ParseRights(R);
    BaseLimited = BuildBaseLimited(R);
    AfterReadRights();
}

void TfrmBaseGene::AfterReadRights() {}

// ---- hooks for descendants -------------------------------------------------------

void TfrmBaseGene::SpareHookA() {}
void TfrmBaseGene::SpareHookB() {}

} // namespace kelm44
