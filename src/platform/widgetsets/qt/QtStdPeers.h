// Peers of the standard controls: labels, buttons (with glyphs), edits and
// mask edits, memos, check boxes, radio buttons, group boxes, panels,
// splitters and the plain windowed and graphic controls.
#pragma once
#include "platform/widgetset/Widgetset.h"

namespace kv::qt {

void RegisterStandardPeers(TWidgetset& ws);

// Code-point positions of the model and UTF-16 positions of Qt's editors.
int Utf16Index(const std::u32string& text, int codePoint);
int CodePointIndex(const std::u32string& text, int utf16);

} // namespace kv::qt
