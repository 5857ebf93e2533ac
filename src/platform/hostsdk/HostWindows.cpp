// The window hooks of include/kelm44/Host.h over the widgetset plugins.
#include "kelm44/Host.h"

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
    if (Application->QueuedMessages() == 0 && waitMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
}

} // namespace kv::host
