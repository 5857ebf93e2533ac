#include "entry/DLLBTCtrller.h"

#include "entry/DLLFunc.h"
#include "entry/Kelm44C.h"
#include "framework/BaseGene.h"
#include "platform/rtl/CodePage.h"
#include "support/AlertLog.h"
#include "support/LibStrs.h"

#include <exception>

namespace kelm44 {

const kv::TClassInfo* frmBaseBatchClass = nullptr;

const char* const NoFormClassMessage =
    "KVT DLL Internal Error :\rNot Assign \"frmBaseBatchClass\" varible";

namespace {

// The unit's initialisation: this is the controller GetController creates.
struct TRegisterController {
    TRegisterController() {
        DLLControllerClass = []() -> TDLLBaseController* { return new TDLLBTCtrller; };
    }
} registerController;

// Host-callable operations answer with return codes; what they swallow is
// kept in the alert log.
void LogSwallowed(const char* operation) {
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    WriteAlertLog("DLLBTCtrller", std::string(operation) + ": " + what, "M");
}

// Automation texts are wide: 8-bit texts of the form become wide texts.
kv::Variant ToOleVariant(const kv::Variant& V) {
    return VarCodePageToWide(V, 936);
}

} // namespace

TDLLBTCtrller::~TDLLBTCtrller() {
    FreeForm();
}

TfrmBaseGene* TDLLBTCtrller::LiveForm() {
    if (Form && formLife_.expired()) Form = nullptr;
    return Form;
}

std::u16string TDLLBTCtrller::GetVersion() {
    std::u16string Result;
    if (TfrmBaseGene* F = LiveForm()) Result = kv::Utf8ToUtf16(F->RevisionStamp);
    return Result;
}

WordBool TDLLBTCtrller::GetVisible() {
    TfrmBaseGene* F = LiveForm();
    return F && F->Visible() ? kv::WordTrue : kv::WordFalse;
}

void TDLLBTCtrller::SetVisible(WordBool Value) {
    TfrmBaseGene* F = LiveForm();
    if (!F) return;
    try {
        F->SetVisible(Value != 0);
        // The show handlers may have closed the form.
        if (Value != 0 && (F = LiveForm()) != nullptr) {
            if (F->WindowState() == kv::wsMinimized) F->SetWindowState(kv::wsNormal);
            F->BringToFront();
        }
    } catch (...) {
        LogSwallowed("SetVisible");
    }
}

std::int32_t TDLLBTCtrller::GetHandle() {
    TfrmBaseGene* F = LiveForm();
    return F ? static_cast<std::int32_t>(F->Handle()) : 0;
}

void TDLLBTCtrller::CreateAndHookForm() {
    if (!frmBaseBatchClass) throw kv::Exception(NoFormClassMessage);
    kv::TComponent* C = frmBaseBatchClass->Create(nullptr);
    auto* F = dynamic_cast<TfrmBaseGene*>(C);
    if (!F) {
        if (C) C->Free();
        throw kv::Exception("KVT DLL Internal Error :\r\"frmBaseBatchClass\" is no module form");
    }
    Form = F;
    formLife_ = F->LifeToken();
    try {
        F->SetModuleFileName(ModuleFileName());
        F->Manager = Manager;
        // The controller is no component, so the notification has no sender.
        DoFormCreate(nullptr);
        if (!LiveForm()) return; // the host freed it on the notification
        SavedOnShow = F->OnShow;
        SavedOnHide = F->OnHide;
        SavedOnDestroy = F->OnDestroy;
        F->OnShow = kv::TNotifyEvent(this, &TDLLBTCtrller::DoFormShow);
        F->OnHide = kv::TNotifyEvent(this, &TDLLBTCtrller::DoFormHide);
        F->OnDestroy = kv::TNotifyEvent(this, &TDLLBTCtrller::DoFormDestroy);
    } catch (...) {
        // No half-made form stays behind a failed CreateForm.
        if (TfrmBaseGene* Left = LiveForm()) Left->Free();
        ReleaseForm();
        throw;
    }
}

std::int32_t TDLLBTCtrller::CreateForm(kv::Variant Params) {
    // A form that exists is not made or hooked again: it only sees the new
    // parameters (and refuses a second start).
    if (!LiveForm()) CreateAndHookForm();
    TfrmBaseGene* F = LiveForm();
    if (!F) return -1;
    return F->InitSession(Params) ? 0 : -1;
}

std::int32_t TDLLBTCtrller::PassHostCommand(const kv::Variant& Command) {
    try {
        TfrmBaseGene* F = LiveForm();
        if (!F) return -1;
        F->ApplyHostCommand(Command[1]);
        return 0;
    } catch (...) {
        LogSwallowed("ApplyCommand");
        return -1;
    }
}

std::int32_t TDLLBTCtrller::ApplyCommand(kv::Variant Value) {
    if (!LiveForm() || !kv::VarIsArray(Value)) return -1;
    return PassHostCommand(Value);
}

std::int32_t TDLLBTCtrller::ExecCommand(std::int32_t Kind, std::int32_t Reserved,
                                        kv::Variant Value) {
    if (!LiveForm() || Kind != 5) return -1;
    return PassHostCommand(kv::VarArrayOf({false, std::move(Value)}));
}

kv::Variant TDLLBTCtrller::ShowModal() {
    TfrmBaseGene* F = LiveForm();
    if (!F) return kv::Variant(kv::mrCancel);
    try {
        return kv::Variant(F->ShowModal());
    } catch (...) {
        LogSwallowed("ShowModal");
        return kv::Variant(kv::mrCancel);
    }
}

void TDLLBTCtrller::FreeForm() {
    TfrmBaseGene* F = LiveForm();
    if (!F || F->IsDestroying()) return;
    try {
        F->Free();
    } catch (...) {
        LogSwallowed("FreeForm");
    }
    LiveForm();
}

std::int32_t TDLLBTCtrller::GetInfo(kv::Variant& Info) {
    TfrmBaseGene* F = LiveForm();
    if (!F) return -1;
    kv::Variant A = kv::VarArrayCreate({{0, 3}}, kv::varVariant);
    A[0] = kv::Utf8ToUtf16(F->UserId);
    A[1] = kv::Utf8ToUtf16(F->CompanyId);
    A[2] = kv::Utf8ToUtf16(F->ProgramId);
    A[3] = kv::Utf8ToUtf16(F->ProgramName);
    Info = std::move(A);
    return 0;
}

bool TDLLBTCtrller::IsFormFreed() {
    return LiveForm() == nullptr;
}

void TDLLBTCtrller::DoFormShow(kv::TObject* Sender) {
    SavedOnShow(Sender);
    TDLLBaseController::DoFormShow(Sender);
}

void TDLLBTCtrller::DoFormHide(kv::TObject* Sender) {
    SavedOnHide(Sender);
    TDLLBaseController::DoFormHide(Sender);
}

void TDLLBTCtrller::ReleaseForm() {
    Form = nullptr;
    formLife_.reset();
    SavedOnShow.Clear();
    SavedOnHide.Clear();
    SavedOnDestroy.Clear();
}

void TDLLBTCtrller::DoFormDestroy(kv::TObject* Sender) {
    if (!Form) return ReleaseForm();
    ResultCode = Form->ResultCode;
    ResultValue = ToOleVariant(Form->ResultValue);
    kv::TNotifyEvent Saved = std::move(SavedOnDestroy);
    std::exception_ptr failed;
    try {
        Saved(Sender);
    } catch (...) {
        failed = std::current_exception();
    }
    // The controller lets go of the form before the host hears of it: the
    // host may read the outcome, or free the controller, on 304.
    ReleaseForm();
    TDLLBaseController::DoFormDestroy(Sender);
    if (failed) std::rethrow_exception(failed);
}

} // namespace kelm44
