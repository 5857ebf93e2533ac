// Driving forms without a display: a responder answers every modal form and
// message dialog, input helpers type and click as a user would, and every
// message dialog shown is recorded so that tests and hosts can check it.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Forms.h"
#include <functional>
#include <string>
#include <vector>

namespace kv {

// Called with each modal form or dialog once it is shown; it may inspect the
// form, type into it and click its buttons. When it returns without a modal
// result the form is closed as with the window's close box (mrCancel).
using TModalResponder = std::function<void(TCustomForm& form)>;

// Installs a responder (an empty one restores the default answers) and returns the previous one.
KV_EXPORT TModalResponder SetModalResponder(TModalResponder responder);
const TModalResponder& ModalResponder();

// Installs a responder for the life of the scope.
class KV_EXPORT TResponderScope {
public:
    explicit TResponderScope(TModalResponder r) : saved_(SetModalResponder(std::move(r))) {}
    ~TResponderScope() { SetModalResponder(std::move(saved_)); }
    TResponderScope(const TResponderScope&) = delete;
    TResponderScope& operator=(const TResponderScope&) = delete;

private:
    TModalResponder saved_;
};

// One message dialog as it was shown and answered.
struct KV_EXPORT TDialogRecord {
    int Kind = 0; // warning 0, error 1, information 2, confirmation 3, custom 4
    std::string Caption;
    std::string Text;
    std::vector<std::string> Buttons; // button names in order: "Yes", "OK", "Cancel" ...
    int Answer = 0;                   // the modal result
    bool Responded = false;           // answered by a responder, not by the default answer
};

// The dialogs shown since the last ClearDialogLog (the most recent thousand or more).
KV_EXPORT const std::vector<TDialogRecord>& DialogLog();
KV_EXPORT void ClearDialogLog();
void RecordDialog(TDialogRecord r);

// Input as a user gives it. Keys and text go to the given control; clicking a
// button runs its click as the mouse would.
KV_EXPORT void PressKey(TWinControl* c, Word key, TShiftState shift = {});
// Types UTF-8 text character by character.
KV_EXPORT void TypeText(TWinControl* c, std::string_view utf8);
KV_EXPORT void ClickControl(TControl* c);
// The control of that name on the form, searched through all it owns; nullptr when none.
KV_EXPORT TControl* FindFormControl(TCustomForm& form, std::string_view name);
// Clicks the form's button of that name; false when there is none.
KV_EXPORT bool ClickButton(TCustomForm& form, std::string_view name);

} // namespace kv
