// The host hooks of include/kelm44/Host.h over the component model: the
// application's message queue and the headless modal responder.
#include "kelm44/Host.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Headless.h"
#include "platform/rtl/ElfImage.h"
#include "platform/rtl/Files.h"
#include "platform/widgetset/Widgetset.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include <dlfcn.h>

namespace kv::host {

namespace {

const char* const kGetController = "GetController";

// Collects component names, not captions, in the form's component order. Classes derived from
// TButton count too; a form without buttons gives an empty list.
std::vector<std::string> FormButtons(const TCustomForm& form) {
    std::vector<std::string> names;
    for (TComponent* c : form.ComponentList())
        if (dynamic_cast<TButton*>(c)) names.push_back(c->Name());
    return names;
}

// Builds what an answerer sees of the dialog. Only a message form fills in text; any other form is
// reported as dkForm with its component names as buttons.
DialogInfo Describe(TCustomForm& form) {
    DialogInfo d;
    d.caption = form.Caption();
    d.form = form.ClassName();
    if (auto* m = dynamic_cast<TMessageForm*>(&form)) {
        d.kind = m->DlgType();
        d.text = m->MessageText();
        // Relies on the button values running without gaps from mbYes to mbHelp; one added outside
        // that range would be missed here and in ButtonWithResult.
        for (int b = mbYes; b <= mbHelp; ++b)
            if (m->Buttons().Contains(static_cast<TMsgDlgBtn>(b)))
                d.buttons.push_back(MsgDlgButtonName(static_cast<TMsgDlgBtn>(b)));
    } else {
        d.kind = dkForm;
        d.buttons = FormButtons(form);
    }
    return d;
}

// A button of the form, owned or made by a component of it, with that modal result.
TButton* ButtonWithResult(TCustomForm& form, int result) {
    if (auto* m = dynamic_cast<TMessageForm*>(&form)) {
        for (int b = mbYes; b <= mbHelp; ++b)
            if (MsgDlgButtonResult(static_cast<TMsgDlgBtn>(b)) == result)
                if (TButton* button = m->Button(static_cast<TMsgDlgBtn>(b))) return button;
        return nullptr;
    }
    // Disabled buttons are passed over, so Answer then sets the modal result directly instead of
    // clicking.
    for (TComponent* c : form.ComponentList())
        if (auto* b = dynamic_cast<TButton*>(c); b && b->ModalResult() == result && b->Enabled())
            return b;
    return nullptr;
}

// Prefers the cancel button, then the default button. A message form with neither, like any other
// form, is closed.
void DefaultAnswer(TCustomForm& form) {
    if (auto* m = dynamic_cast<TMessageForm*>(&form)) {
        TButton* b = m->CancelButton() ? m->CancelButton() : m->DefaultButton();
        if (b) {
            b->Click();
            return;
        }
    }
    form.Close();
}

// A matching button is clicked rather than the result merely set, so its click handling runs as it
// would for a person.
void Answer(TCustomForm& form, int result) {
    if (result == mrNone) {
        DefaultAnswer(form);
    } else if (TButton* b = ButtonWithResult(form, result)) {
        b->Click();
    } else {
        form.SetModalResult(result);
    }
}

// Allocated once and never deleted, so it stays usable while other statics are destroyed at exit.
DialogAnswerer& CurrentAnswerer() {
    static auto* a = new DialogAnswerer;
    return *a;
}

using TDeadline = std::optional<std::chrono::steady_clock::time_point>;
TDeadline& DialogDeadline() {
    static TDeadline d;
    return d;
}

// The dialog waits in its window for the person until the deadline; a
// widgetset without windows, or a deadline passed, gives the default answer.
void AskPerson(TCustomForm& form) {
    // Events handled during the wait may destroy the form. The token must be tested before the
    // form is touched, which is why it comes first in each condition.
    std::weak_ptr<void> life = form.LifeToken();
    auto answered = [&] {
        return life.expired() || form.ModalResult() != mrNone || Application->Terminated();
    };
    const TDeadline& d = DialogDeadline();
    if (!d) {
        // No time limit: the widgetset's own modal loop, as for any dialog.
        if (Widgetset().RunModal(form)) return;
        if (!life.expired() && form.ModalResult() == mrNone) DefaultAnswer(form);
        return;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        *d - std::chrono::steady_clock::now());
    // A passed deadline gives 0, which skips the wait. The upper bound, 1073741824 ms or about 12
    // days, keeps the value within an int.
    const int waitMs = static_cast<int>(std::clamp<long long>(left.count(), 0, 1LL << 30));
    if (waitMs != 0 && Widgetset().RunUntil(answered, waitMs) && answered()) return;
    if (!life.expired() && form.ModalResult() == mrNone) DefaultAnswer(form);
}

} // namespace

ModuleLibrary::ModuleLibrary(const std::string& fileName) : fileName_(fileName) {
    // A module cut short would kill the host inside the loader: refuse it with the reason.
    if (FileExists(fileName)) {
        if (std::string why = CheckSharedObjectFile(fileName); !why.empty())
            throw Exception("Cannot load the module " + fileName + ": " + why);
    }
    // Clears any earlier loader error, so the text read after a failure belongs to this dlopen.
    dlerror();
    // Resident once loaded: the module's classes, form descriptions and
    // handlers are registered with this library and must not go away.
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        const char* e = dlerror();
        throw Exception("Cannot load the module " + fileName + ": " + (e ? e : "unknown error"));
    }
    getController_ = reinterpret_cast<TGetControllerFn>(dlsym(handle_, kGetController));
    if (!getController_) {
        // The destructor does not run when a constructor throws, so the handle is released here.
        dlclose(handle_);
        throw Exception("The module " + fileName + " exports no " + kGetController);
    }
}

ModuleLibrary::~ModuleLibrary() {
    dlclose(handle_);
}

TDLLBaseController* ModuleLibrary::GetController() const {
    return getController_();
}

// Gives null when the module exports no such name.
void* ModuleLibrary::Symbol(const char* name) const {
    return dlsym(handle_, name);
}

void ProcessMessages() {
    Application->ProcessMessages();
}

std::size_t QueuedMessages() {
    return Application->QueuedMessages();
}

// Returns the answerer it replaces, so a caller can put it back later. An empty one removes the
// responder.
DialogAnswerer SetDialogAnswerer(DialogAnswerer answerer) {
    DialogAnswerer previous = std::move(CurrentAnswerer());
    CurrentAnswerer() = std::move(answerer);
    if (!CurrentAnswerer()) {
        SetModalResponder({});
    } else {
        SetModalResponder([](TCustomForm& form) {
            // A copy, so the callable survives if it calls SetDialogAnswerer while running.
            DialogAnswerer keep = CurrentAnswerer();
            if (!keep) return DefaultAnswer(form);
            const int result = keep(Describe(form));
            if (result == mrAskPerson)
                AskPerson(form);
            else
                Answer(form, result);
        });
    }
    return previous;
}

// The limit is one point in time shared by later dialogs, not a span for each: after 5000, a
// dialog that takes 3000 ms leaves 2000 for the next. Zero means no waiting, a negative value no
// limit.
void SetDialogDeadline(int waitMs) {
    DialogDeadline() =
        waitMs < 0
            ? TDeadline()
            : TDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs));
}

// Returns copies, so clearing the log afterwards leaves the list intact.
std::vector<DialogInfo> ShownDialogs() {
    std::vector<DialogInfo> out;
    out.reserve(DialogLog().size());
    for (const TDialogRecord& r : DialogLog()) {
        DialogInfo d;
        d.kind = r.Kind;
        d.caption = r.Caption;
        d.text = r.Text;
        d.buttons = r.Buttons;
        d.form = TMessageForm::StaticClass().Name();
        d.answer = r.Answer;
        out.push_back(std::move(d));
    }
    return out;
}

void ClearShownDialogs() {
    ClearDialogLog();
}

} // namespace kv::host
