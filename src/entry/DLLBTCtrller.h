// The module's controller: binds the host's controller contract to the batch
// form. It owns the form until the form destroys itself, hooks the form's
// show, hide and destroy events to notify the host, and takes the form's
// result when the form goes.
#pragma once
#include "kelm44/Export.h"
#include <memory>

#include "entry/DLLBaseCtrller.h"
#include "platform/vcl/Method.h"

namespace kv {
class TClassInfo;
}

namespace kelm44 {

class TfrmBaseGene;

// The form class the controller creates (a class reference: its class info,
// a descendant of TfrmBaseGene). Filled by the library's start-up.
extern KV_EXPORT const kv::TClassInfo* frmBaseBatchClass;

// The text CreateForm raises when no form class is registered.
extern const char* const NoFormClassMessage;

class TDLLBTCtrller : public TDLLBaseController {
public:
    TDLLBTCtrller() = default;
    // Frees a form that still exists (notification 304 arrives meanwhile).
    ~TDLLBTCtrller() override;
    TDLLBTCtrller(const TDLLBTCtrller&) = delete;
    TDLLBTCtrller& operator=(const TDLLBTCtrller&) = delete;

    std::u16string GetVersion() override;
    WordBool GetVisible() override;
    void SetVisible(WordBool Value) override;
    std::int32_t GetHandle() override;
    std::int32_t CreateForm(kv::Variant Params) override;
    std::int32_t ApplyCommand(kv::Variant Value) override;
    std::int32_t ExecCommand(std::int32_t Kind, std::int32_t Reserved, kv::Variant Value) override;
    kv::Variant ShowModal() override;
    void FreeForm() override;
    std::int32_t GetInfo(kv::Variant& Info) override;
    bool IsFormFreed() override;

    void DoFormShow(kv::TObject* Sender) override;
    void DoFormHide(kv::TObject* Sender) override;
    void DoFormDestroy(kv::TObject* Sender) override;

    // The live form, or nullptr.
    TfrmBaseGene* Form = nullptr;
    // The form's own handlers as found when the controller hooked it.
    kv::TNotifyEvent SavedOnShow;
    kv::TNotifyEvent SavedOnHide;
    kv::TNotifyEvent SavedOnDestroy;

private:
    // The form, unless it has gone without telling the controller.
    TfrmBaseGene* LiveForm();
    void CreateAndHookForm();
    // Forgets the form and the handlers saved from it.
    void ReleaseForm();
    std::int32_t PassHostCommand(const kv::Variant& Command);

    std::weak_ptr<void> formLife_;
};

} // namespace kelm44
