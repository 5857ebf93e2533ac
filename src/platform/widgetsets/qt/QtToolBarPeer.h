// Peers of tool bars and tool buttons: the model places the buttons; each
// shows its image from the tool bar's image list, its down state and, for a
// drop-down button, the arrow whose click is the model's ClickArrow.
#pragma once
#include "platform/widgetset/Widgetset.h"

namespace kv::qt {

void RegisterToolBarPeers(TWidgetset& ws);

} // namespace kv::qt
