// How a widgetset learns that a control draws itself. A control implements
// one of these beside its class; the widgetset's peer then hands it a canvas
// (Canvas.h) over the control whenever it needs painting (shown, Invalidate).
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Canvas.h"
#include "platform/widgetset/InterfaceVersion.h"

namespace kv {

// The whole client area, or, with PaintsOverNative, a drawing over the
// native look (a radio button that writes its own caption).
class KV_EXPORT OwnerPainted {
public:
    virtual ~OwnerPainted() = default;
    virtual void Paint(TCanvas& canvas) = 0;
    virtual bool PaintsOverNative() const { return false; }
};

KV_INTERFACE_VERSION(OwnerPainted, 1)

// A page control that draws its tabs: rect is the tab's rectangle on the
// canvas, tabIndex counts the visible tabs only.
class KV_EXPORT OwnerDrawnTabs {
public:
    virtual ~OwnerDrawnTabs() = default;
    // False: the native tabs are drawn after all (nothing to draw with).
    virtual bool DrawsTabs() const { return true; }
    virtual void DrawTab(TCanvas& canvas, int tabIndex, const TRect& rect, bool active) = 0;
};

KV_INTERFACE_VERSION(OwnerDrawnTabs, 1)

} // namespace kv
