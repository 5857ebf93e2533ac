#include "host/HostWindowing.h"

#include <thread>

namespace vantorell {

namespace {

// Without a display nothing but the module's own queue can make anything
// happen; the host SDK of this build offers no message loop to drive, so the
// run waits for the form to close itself or for the time limit.
class THeadless final : public THostWindowing {
public:
    const char* Name() const override { return "headless"; }
    bool AnswersDialogs() const override { return false; }
    void SetDialogAnswerer(TDialogAnswerer answerer) override { answerer_ = std::move(answerer); }
    void ProcessMessages() override {}
    void Idle(std::chrono::milliseconds wait) override { std::this_thread::sleep_for(wait); }

private:
    TDialogAnswerer answerer_;
};

} // namespace

std::unique_ptr<THostWindowing> CreateHeadlessWindowing() {
    return std::make_unique<THeadless>();
}

} // namespace vantorell
