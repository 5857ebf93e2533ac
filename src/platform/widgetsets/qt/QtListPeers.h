// Peers of combo boxes and list boxes. The model keeps the items and the
// selection; a combo box's drop-down list is Qt's, and the item picked there
// is the model's SelectItem, as a click on a list box item is its ClickItem.
#pragma once
#include "platform/widgetset/Widgetset.h"

namespace kv::qt {

void RegisterListPeers(TWidgetset& ws);

} // namespace kv::qt
