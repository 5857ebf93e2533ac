// The peers of controls that show without being edited: labels, panels and
// status bars.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/ControlPeer.h"

namespace kv {

KV_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)

class KV_EXPORT TLabelPeer : public TControlPeer {
public:
    virtual void SetAlignment(TAlignment a) {}
    virtual void SetLayout(TTextLayout l) {}
    virtual void SetWordWrap(bool wrap) {}
    virtual void SetTransparent(bool transparent) {}
};

KV_INTERFACE_VERSION(TLabelPeer, 1)

KV_ENUM(TPanelBevel, bvNone, bvLowered, bvRaised, bvSpace)

class KV_EXPORT TPanelPeer : public TControlPeer {
public:
    virtual void SetBevels(TPanelBevel outer, TPanelBevel inner, int width) {}
    virtual void SetAlignment(TAlignment alignment) {}
};

KV_INTERFACE_VERSION(TPanelPeer, 1)

// The peer reads the panels from the status bar itself.
class KV_EXPORT TStatusBarPeer : public TControlPeer {
public:
    virtual void PanelsChanged() {}
};

KV_INTERFACE_VERSION(TStatusBarPeer, 1)

} // namespace kv
