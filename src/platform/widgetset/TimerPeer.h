// A timer's peer: the widgetset's own timer, ticking on the UI thread inside
// the widgetset's event loop. The model keeps interval and state and guards
// each tick (TTimer::Tick); the peer only starts and stops the clock.
#pragma once
#include "kelm44/Export.h"
#include "platform/widgetset/InterfaceVersion.h"

namespace kv {

class KV_EXPORT TTimerPeer {
public:
    virtual ~TTimerPeer() = default;
    // Ticks every intervalMs from now on (a running clock starts anew).
    virtual void Start(int intervalMs) {}
    virtual void Stop() {}
};

KV_INTERFACE_VERSION(TTimerPeer, 1)

} // namespace kv
