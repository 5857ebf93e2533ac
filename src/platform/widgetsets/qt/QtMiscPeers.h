// Peers of status bars, tab sets and tree views.
#pragma once
#include "platform/widgetset/Widgetset.h"

namespace kv::qt {

void RegisterMiscPeers(TWidgetset& ws);

} // namespace kv::qt
