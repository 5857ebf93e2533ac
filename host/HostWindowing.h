// The seam between the host's run and the windows the module shows: the
// headless windowing here, the graphical one later behind the same face.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantorell {

// A message box as the host sees it: kind (warning, error, information,
// confirmation, custom), text and button names (Yes, No, OK, Cancel ...).
struct THostDialog {
    std::string Kind;
    std::string Text;
    std::vector<std::string> Buttons;
};
// Returns the name of the button that answers the box.
using TDialogAnswerer = std::function<std::string(const THostDialog&)>;

class THostWindowing {
public:
    virtual ~THostWindowing() = default;
    virtual const char* Name() const = 0;
    // Whether message boxes of the module reach the answerer; without it
    // they take their own default answers.
    virtual bool AnswersDialogs() const = 0;
    // Answers every message box from now on; an empty answerer restores
    // the default answers.
    virtual void SetDialogAnswerer(TDialogAnswerer answerer) = 0;
    // Handles the messages queued for the module's windows.
    virtual void ProcessMessages() = 0;
    // Waits up to `wait` for something to happen.
    virtual void Idle(std::chrono::milliseconds wait) = 0;
};

std::unique_ptr<THostWindowing> CreateHeadlessWindowing();

} // namespace vantorell
