// The peer of page controls: a tab bar over a page area that holds the tab
// sheets. Hidden tabs are simply not on the bar (the model sends only the
// visible ones); a control that draws its own tabs (OwnerDrawnTabs) paints
// each tab through the canvas.
#pragma once
#include "platform/widgetset/Widgetset.h"

namespace kv::qt {

void RegisterPagePeers(TWidgetset& ws);

} // namespace kv::qt
