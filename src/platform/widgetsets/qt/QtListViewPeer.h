// The peer of list views: a report (columns with a header) or an icon, small
// icon or list view of the items, with images, multi-selection and the
// in-place caption editor. Selection, sorting and editing are the model's;
// the views show them and report clicks on items and headers.
#pragma once
#include "platform/widgetset/Widgetset.h"

namespace kv::qt {

void RegisterListViewPeers(TWidgetset& ws);

} // namespace kv::qt
