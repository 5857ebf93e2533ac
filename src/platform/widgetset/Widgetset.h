// The seam between the component model and whatever draws it. A control keeps
// every property itself; when the active widgetset gives it a peer, the control
// replays all it holds to the peer and from then on forwards each visible
// change. The peer reports user input back through the control's own methods
// (Click, key and mouse messages), so a test and a real window take one path.
// The headless widgetset registers no peer factories: no control gets a peer.
// The peer interfaces are the other headers of this folder.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Messages.h"
#include "platform/widgetset/ControlPeer.h"
#include <functional>
#include <memory>
#include <string>

namespace kv {

class TControl;
class TCustomForm;
class TTimer;
class TTimerPeer;

class KV_EXPORT TWidgetset {
public:
    using PeerFactory = std::function<std::unique_ptr<TControlPeer>(TControl& control)>;

    virtual ~TWidgetset() = default;
    virtual std::string Name() const { return "headless"; }

    // Peers for a class and its descendants (the nearest registered class wins).
    void RegisterPeer(const TClassInfo& cls, PeerFactory factory);
    // nullptr when no factory fits the control's class.
    std::unique_ptr<TControlPeer> CreatePeer(TControl& control) const;
    bool HasPeers() const { return !factories_.empty(); }
    // The peer of a timer, which then ticks it from the widgetset's loop;
    // nullptr (headless) leaves the timer to the platform's message loop.
    virtual std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimer& timer);

    // Runs a nested loop until the form's modal result is set; false when the
    // widgetset has no loop of its own (the headless answer is used then).
    virtual bool RunModal(TCustomForm& form) { return false; }
    // Runs the widgetset's event loop until done() holds (checked after every
    // batch of events) or, with timeoutMs >= 0, that many milliseconds passed;
    // false when the widgetset has no loop of its own.
    virtual bool RunUntil(const std::function<bool()>& done, int timeoutMs = -1) { return false; }
    // A message was queued: a widgetset with its own loop wakes it so that the
    // queue is handled there.
    virtual void MessagePosted() {}
    // Repaints a window of another process or of the host, by handle.
    virtual void RepaintWindow(HWND handle) {}
    virtual void ScreenCursorChanged(TCursor cursor) {}
    // Hint pause, hide pause, showing on/off or the hint font changed.
    virtual void HintSettingsChanged() {}

private:
    TNameMap<PeerFactory> factories_;
};

KV_INTERFACE_VERSION(TWidgetset, 2)

// The active widgetset; headless until one is installed. Installing does not
// give existing controls peers: install before creating forms.
KV_EXPORT TWidgetset& Widgetset();
// nullptr restores the headless widgetset; the caller keeps ownership.
KV_EXPORT void SetWidgetset(TWidgetset* ws);

} // namespace kv
