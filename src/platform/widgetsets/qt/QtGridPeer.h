// The peer of string grids and align grids: a table of the model's cells
// (fixed rows and columns drawn as headers), the current cell, and the
// in-place editor of the current column: text, text with a cell button, a
// pick list or a check box. Cell hints show as tooltips.
#pragma once
#include "platform/widgetset/Widgetset.h"

namespace kv::qt {

void RegisterGridPeers(TWidgetset& ws);

} // namespace kv::qt
