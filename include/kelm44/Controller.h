// The contract between a host and a module library: the abstract controller
// and the exported GetController. The host never touches the module's form;
// it drives it through these operations, in this order in the virtual table,
// and learns what happens through OnNotify. Loading a library, pumping its
// messages and answering its dialogs: kelm44/Host.h (with an example host).
#pragma once
#include "kelm44/Export.h"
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
    Variant Manager;             // the host's work-center object; empty until the host sets it
    std::int32_t ResultCode = 0; // 0 closed, 1 submitted, 2 cancelled
    Variant ResultValue;         // what the application server returned for the job
    TControllerNotifyEvent OnNotify;

    // The first eleven operations belong to the module's controller. Only
    // CreateForm lets an error reach the host; the others answer without a
    // form (or after a swallowed error) with the value given here.

    // The form's revision stamp; "" without a form.
    virtual std::u16string GetVersion() = 0;
    // WordTrue when a form exists and is visible.
    virtual WordBool GetVisible() = 0;
    // Any non-zero value shows (and restores a minimised form, bringing it to
    // the front); zero hides. Nothing without a form.
    virtual void SetVisible(WordBool Value) = 0;
    // The form's window handle; 0 without a form.
    virtual std::int32_t GetHandle() = 0;
    // Creates the form (once) and starts it with the host context [user code,
    // company code, system database, host window, host value]: 0 when the
    // form accepted the context, -1 when it refused it (the form then exists
    // hidden; free it). A second call while the form exists only hands the
    // form the new context, which a started form refuses.
    virtual std::int32_t CreateForm(Variant Params) = 0;
    // Value[1] is the host command [mode, [is-control-values, data]]: mode 0
    // fills, 1 and 2 fill and press OK, above 2 are the form's own. 0 when the
    // form took it, -1 without a form, for a value that is no array, or on error.
    virtual std::int32_t ApplyCommand(Variant Value) = 0;
    // Kind 5 applies Value as the host command; any other kind answers -1.
    virtual std::int32_t ExecCommand(std::int32_t Kind, std::int32_t Reserved, Variant Value) = 0;
    // The modal result as an integer; 2 (cancel) without a form.
    virtual Variant ShowModal() = 0;
    // Destroys the form (notification 304); nothing without a form.
    virtual void FreeForm() = 0;
    // Info := [user code, company code, program code, program name] (bounds
    // 0..3, wide texts) and 0; -1 and Info untouched without a form.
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

// What a module library exports: a new, independent controller on every call,
// owned by the caller (delete it; a live form is freed with it). Errors (no
// controller class registered) cross as kv::Exception with the message text.
extern "C" KV_EXPORT TDLLBaseController* GetController();
using TGetControllerFn = TDLLBaseController* (*)();

} // namespace kv
