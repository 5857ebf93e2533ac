/*
 * Puts the dialog and message functions of kv::host behind THostWindowing, once for runs without a
 * display and once for a widgetset's windows. Both pass dialogs through InstallAnswerer, which
 * turns kind numbers into names on the way in and button names into modal results on the way out.
 * The answerer is set through free functions and not per object, so a later one replaces an
 * earlier one and the destructors clear it.
 */
#include "host/HostWindowing.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "kelm44/Host.h"

namespace vantorell {

namespace {

// These names reach the answer script as the dialog's kind, and TRun::Answer compares with
// "window", so changing one changes both sides.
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

// Names are compared with their exact case. An empty or unknown name gives mrNone, which is how a
// window is closed without a choice.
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

void InstallAnswerer(TDialogAnswerer answerer) {
    // Wrapped in the lambda below, an empty answerer would look like a set one and throw when
    // called, so emptiness is passed on as such.
    if (!answerer) {
        kv::host::SetDialogAnswerer({});
        return;
    }
    kv::host::SetDialogAnswerer([a = std::move(answerer)](const kv::host::DialogInfo& d) {
        const std::string button = a(THostDialog{KindName(d.kind), d.text, d.buttons, d.form});
        // Tested first because ModalResult knows no such button and would return mrNone.
        return button == AskThePerson ? kv::host::mrAskPerson : ModalResult(button);
    });
}

// Nothing but the module's own message queue makes anything happen without a
// display: the run pumps it and sleeps in between.
class THeadless final : public THostWindowing {
public:
    // The answerer may point into a run that has ended, so it must not stay installed.
    ~THeadless() override { kv::host::SetDialogAnswerer({}); }
    const char* Name() const override { return "headless"; }
    bool HasWindows() const override { return false; }
    void SetDialogAnswerer(TDialogAnswerer answerer) override {
        InstallAnswerer(std::move(answerer));
    }
    void ProcessMessages() override { kv::host::ProcessMessages(); }
    void Idle(std::chrono::milliseconds wait) override {
        // Sleeps the full wait only with an empty queue; waiting messages are left for the next
        // ProcessMessages at once.
        if (kv::host::QueuedMessages() == 0) std::this_thread::sleep_for(wait);
    }
};

// The widgetset's event loop runs the module's messages; the person answers
// in its window every dialog that has no scripted answer.
class TWindowed final : public THostWindowing {
public:
    explicit TWindowed(std::string name) : name_(std::move(name)) {}
    ~TWindowed() override {
        kv::host::SetDialogAnswerer({});
        kv::host::SetDialogDeadline(-1);
    }
    const char* Name() const override { return name_.c_str(); }
    bool HasWindows() const override { return true; }
    void SetDialogAnswerer(TDialogAnswerer answerer) override {
        InstallAnswerer(std::move(answerer));
    }
    void SetDialogDeadline(std::chrono::milliseconds wait) override {
        // Any negative wait becomes -1. Larger waits are capped before the cast: 3000000000 ms
        // would not fit an int and becomes 2147483647.
        kv::host::SetDialogDeadline(wait.count() < 0
                                        ? -1
                                        : static_cast<int>(std::min<long long>(
                                              wait.count(), std::numeric_limits<int>::max())));
    }
    void ProcessMessages() override { kv::host::ProcessMessages(); }
    void Idle(std::chrono::milliseconds wait) override {
        // Runs the event loop instead of sleeping, so the windows keep reacting during the wait.
        kv::host::RunEvents(static_cast<int>(wait.count()));
    }

private:
    std::string name_;
};

} // namespace

std::unique_ptr<THostWindowing> CreateHeadlessWindowing() {
    return std::make_unique<THeadless>();
}

std::unique_ptr<THostWindowing> CreateWindowedWindowing(const std::string& widgetset,
                                                        std::string& error) {
    if (!kv::host::UseWidgetset(widgetset, error)) return nullptr;
    // The name is asked for after the widgetset has started, and TWindowed keeps its own copy.
    return std::make_unique<TWindowed>(kv::host::WidgetsetName());
}

} // namespace vantorell
