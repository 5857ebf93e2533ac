// The seam between the host's run and the windows the module shows: the
// headless windowing here, the graphical one later behind the same face.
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
// Retry, Ignore, All, NoToAll, YesToAll), or an empty text to close a window
// without choosing.
using TDialogAnswerer = std::function<std::string(const THostDialog&)>;

class THostWindowing {
public:
    virtual ~THostWindowing() = default;
    virtual const char* Name() const = 0;
    // Answers every modal window from now on; an empty answerer restores
    // the platform's default answers.
    virtual void SetDialogAnswerer(TDialogAnswerer answerer) = 0;
    // Handles the messages queued for the module's windows.
    virtual void ProcessMessages() = 0;
    // Waits up to `wait` for something to happen.
    virtual void Idle(std::chrono::milliseconds wait) = 0;
};

std::unique_ptr<THostWindowing> CreateHeadlessWindowing();

} // namespace vantorell
