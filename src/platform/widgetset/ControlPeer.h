// The peer of any control: what every control shows, whatever its class.
// Control classes with more to show derive their own small interface from it
// (FormPeer.h, EditPeers.h ...). Every call has an empty default, so that a
// widgetset implements only what its widgets can show.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Graphics.h"
#include "platform/widgetset/InterfaceVersion.h"
#include <string>

namespace kv {

class KV_EXPORT TControlPeer {
public:
    virtual ~TControlPeer() = default;
    virtual void SetParent(TControlPeer* parent) {}
    virtual void SetBounds(int left, int top, int width, int height) {}
    virtual void SetVisible(bool visible) {}
    virtual void SetEnabled(bool enabled) {}
    virtual void SetText(const std::string& text) {}
    virtual void SetColor(TColor color) {}
    virtual void SetFont(const TFont& font) {}
    virtual void SetHint(const std::string& hint, bool showHint) {}
    virtual void SetCursor(TCursor cursor) {}
    virtual void SetTabOrder(int order) {}
    virtual void SetFocus() {}
    virtual void Invalidate() {}
    virtual void BringToFront() {}
};

KV_INTERFACE_VERSION(TControlPeer, 1)

} // namespace kv
