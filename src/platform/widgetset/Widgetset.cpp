/*
 * Holds the peer factories by class name and the pointer to the active widgetset; while that
 * pointer is null, a single headless instance answers instead.
 */
#include "platform/widgetset/Widgetset.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/TimerPeer.h"

namespace kv {

void TWidgetset::RegisterPeer(const TClassInfo& cls, PeerFactory factory) {
    factories_[cls.Name()] = std::move(factory);
}

std::unique_ptr<TControlPeer> TWidgetset::CreatePeer(TControl& control) const {
    if (factories_.empty()) return nullptr;
    // Starts at the control's own class and climbs through its parents, so a factory for a
    // descendant is found before one for its ancestor.
    for (const TClassInfo* c = &control.ClassType(); c; c = c->Parent()) {
        auto it = factories_.find(c->Name());
        if (it != factories_.end()) return it->second(control);
    }
    return nullptr;
}

std::unique_ptr<TTimerPeer> TWidgetset::CreateTimerPeer(TTimer&) {
    return nullptr;
}

namespace {
TWidgetset& Headless() {
    static auto* ws = new TWidgetset;
    return *ws;
}
TWidgetset* active = nullptr;
} // namespace

TWidgetset& Widgetset() {
    return active ? *active : Headless();
}

void SetWidgetset(TWidgetset* ws) {
    active = ws;
}

} // namespace kv
