// The contract between a host and a module library: the abstract controller
// and the exported GetController. The host never touches the module's form;
// it drives it through these operations, in this order in the virtual table,
// and learns what happens through OnNotify.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "kelm44/Variant.h"

namespace kv {

class TObject;

// 16-bit Boolean: true is returned as -1 (all bits set); any non-zero value
// received counts as true.
using WordBool = std::int16_t;
constexpr WordBool WordTrue = -1;
constexpr WordBool WordFalse = 0;

// Notification codes sent to OnNotify.
enum : std::int32_t {
    NotifyFormCreated = 0x100,
    NotifyFormShown = 0x110,
    NotifyFormHidden = 0x120,
    NotifyFormDestroyed = 0x130,
    NotifyCustomEvent = 0x140,
};

class TDLLBaseController;
using TControllerNotifyEvent = std::function<void(std::int32_t Code, TDLLBaseController* Sender)>;

class TDLLBaseController {
public:
    // Data members the host reads and writes directly.
    Variant Manager;            // the host's work-center object; empty until the host sets it
    std::int32_t ResultCode = 0; // 0 closed, 1 submitted, 2 cancelled
    Variant ResultValue;        // what the application server returned for the job
    TControllerNotifyEvent OnNotify;

    // The first eleven operations belong to the module's controller.
    virtual std::u16string GetVersion() = 0;
    virtual WordBool GetVisible() = 0;
    virtual void SetVisible(WordBool Value) = 0;
    virtual std::int32_t GetHandle() = 0;
    // 0 when the form accepted the host context, -1 when it refused it.
    virtual std::int32_t CreateForm(Variant Params) = 0;
    virtual std::int32_t ApplyCommand(Variant Value) = 0;
    virtual std::int32_t ExecCommand(std::int32_t Kind, std::int32_t Reserved, Variant Value) = 0;
    virtual Variant ShowModal() = 0;
    virtual void FreeForm() = 0;
    virtual std::int32_t GetInfo(Variant& Info) = 0;
    virtual bool IsFormFreed() = 0;

    virtual void DoFormCreate(TObject* Sender) { DoNotify(NotifyFormCreated); }
    virtual void DoFormShow(TObject* Sender) { DoNotify(NotifyFormShown); }
    virtual void DoFormHide(TObject* Sender) { DoNotify(NotifyFormHidden); }
    virtual void DoFormDestroy(TObject* Sender) { DoNotify(NotifyFormDestroyed); }
    virtual void DoCustomEvent(TObject* Sender) { DoNotify(NotifyCustomEvent); }
    virtual void DoNotify(std::int32_t Code) {
        if (OnNotify) OnNotify(Code, this);
    }
    virtual void ReservedHook() {}

    // Last, so that the eighteen operations keep their places.
    virtual ~TDLLBaseController() = default;
};

// What a module library exports. Errors (no controller class registered)
// cross as kv::Exception with the message text.
extern "C" TDLLBaseController* GetController();
using TGetControllerFn = TDLLBaseController* (*)();

} // namespace kv
