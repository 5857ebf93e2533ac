// The seam between the host's run and the windows the module shows: headless,
// or real windows through a widgetset plugin, behind the same face.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantorell {

// A modal window of the module as the host sees it: a message box of kind
// warning, error, information, confirmation or custom with its text and
// buttons (Yes, No, OK, Cancel ...), or any other modal window, kind "window",
// with its class name and the names of its buttons.
struct THostDialog {
    std::string Kind;
    std::string Text;
    std::vector<std::string> Buttons;
    std::string Form;
};
// Returns the button that answers the dialog (Yes, No, OK, Cancel, Abort,
// Retry, Ignore, All, NoToAll, YesToAll), an empty text to close a window
// without choosing, or AskThePerson to leave it to the person at the window.
using TDialogAnswerer = std::function<std::string(const THostDialog&)>;
inline const std::string AskThePerson = "?person";

class THostWindowing {
public:
    virtual ~THostWindowing() = default;
    virtual const char* Name() const = 0;
    // A person can answer dialogs in their windows.
    virtual bool HasWindows() const = 0;
    // How long dialogs left to the person may wait from now (< 0: no limit).
    virtual void SetDialogDeadline(std::chrono::milliseconds wait) {}
    // Answers every modal window from now on; an empty answerer restores
    // the platform's default answers.
    virtual void SetDialogAnswerer(TDialogAnswerer answerer) = 0;
    // Handles the messages queued for the module's windows.
    virtual void ProcessMessages() = 0;
    // Waits up to `wait` for something to happen.
    virtual void Idle(std::chrono::milliseconds wait) = 0;
};

std::unique_ptr<THostWindowing> CreateHeadlessWindowing();
// Real windows through the widgetset plugin of that name ("qt"): a dialog
// without a scripted answer waits for the person, up to the deadline. nullptr, with the reason in
// error, when the widgetset cannot start (no display, no plugin).
std::unique_ptr<THostWindowing> CreateWindowedWindowing(const std::string& widgetset,
                                                        std::string& error);

} // namespace vantorell
