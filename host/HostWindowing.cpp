/*
 * Connects the host's windowing interface to the module platform's dialog and message functions
 * for a run without a display. A dialog from the platform is translated into a THostDialog, handed
 * to the installed answerer, and the button name that comes back is translated into a modal
 * result. Pumping messages is passed straight on to the platform.
 */
#include "host/HostWindowing.h"

#include <thread>

#include "kelm44/Host.h"

namespace vantorell {

namespace {

// These spellings are the kinds the answer script matches against, and "window" also selects
// another print format in the run, so they must change together.
const char* KindName(int kind) {
    switch (kind) {
    case kv::host::dkWarning:
        return "warning";
    case kv::host::dkError:
        return "error";
    case kv::host::dkInformation:
        return "information";
    case kv::host::dkConfirmation:
        return "confirmation";
    case kv::host::dkForm:
        return "window";
    default:
        return "custom";
    }
}

// The match is exact, including case. An empty text, which stands for closing without a choice,
// finds no entry and gives mrNone.
int ModalResult(const std::string& button) {
    static const std::pair<const char*, int> results[] = {{"OK", kv::host::mrOk},
                                                          {"Cancel", kv::host::mrCancel},
                                                          {"Abort", kv::host::mrAbort},
                                                          {"Retry", kv::host::mrRetry},
                                                          {"Ignore", kv::host::mrIgnore},
                                                          {"Yes", kv::host::mrYes},
                                                          {"No", kv::host::mrNo},
                                                          {"All", 8},
                                                          {"NoToAll", 9},
                                                          {"YesToAll", 10}};
    for (const auto& [name, result] : results)
        if (button == name) return result;
    return kv::host::mrNone;
}

// Nothing but the module's own message queue makes anything happen without a
// display: the run pumps it and sleeps in between.
class THeadless final : public THostWindowing {
public:
    // The answerer is held by the platform, outside this object, and would otherwise outlive it.
    ~THeadless() override { kv::host::SetDialogAnswerer({}); }
    const char* Name() const override { return "headless"; }
    void SetDialogAnswerer(TDialogAnswerer answerer) override {
        // An empty function must be passed on as empty: wrapped in the lambda below it would count
        // as set and throw when called.
        if (!answerer) {
            kv::host::SetDialogAnswerer({});
            return;
        }
        kv::host::SetDialogAnswerer([a = std::move(answerer)](const kv::host::DialogInfo& d) {
            return ModalResult(a(THostDialog{KindName(d.kind), d.text, d.buttons, d.form}));
        });
    }
    void ProcessMessages() override { kv::host::ProcessMessages(); }
    void Idle(std::chrono::milliseconds wait) override {
        // Sleeps only when the queue is empty, so waiting messages are not delayed.
        if (kv::host::QueuedMessages() == 0) std::this_thread::sleep_for(wait);
    }
};

} // namespace

std::unique_ptr<THostWindowing> CreateHeadlessWindowing() {
    return std::make_unique<THeadless>();
}

} // namespace vantorell
