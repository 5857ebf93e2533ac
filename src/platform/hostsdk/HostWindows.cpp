// The window hooks of include/kelm44/Host.h over the widgetset plugins.
#include "kelm44/Host.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/widgetset/WidgetsetLoader.h"

#include <chrono>
#include <thread>

namespace kv::host {

bool UseWidgetset(const std::string& name, std::string& error) {
    return LoadWidgetset(name, &error) != nullptr;
}

std::string WidgetsetName() {
    return Widgetset().Name();
}

void RunEvents(int waitMs) {
    // Returns after the first batch of events (or the time is up).
    int checks = 0;
    if (Widgetset().RunUntil([&checks] { return ++checks > 1; }, waitMs)) return;
    Application->ProcessMessages();
    if (Application->QueuedMessages() != 0 || waitMs <= 0) return;
    // A headless timer due sooner cuts the sleep short and ticks.
    const int due = NextTimerDue();
    std::this_thread::sleep_for(std::chrono::milliseconds(due >= 0 && due < waitMs ? due : waitMs));
    if (due >= 0 && due < waitMs) Application->ProcessMessages();
}

} // namespace kv::host
