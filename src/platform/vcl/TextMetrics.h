// Text extents for layout rules (auto-sized labels and columns). Headless,
// a character is half the font's pixel height wide and a wide (East Asian)
// character the full height; a widgetset can install its own measure.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Graphics.h"
#include <functional>
#include <string_view>

namespace kv {

KV_EXPORT int TextWidth(const TFont& font, std::string_view utf8);
KV_EXPORT int TextHeight(const TFont& font);

using TTextMeasure = std::function<int(const TFont& font, std::string_view utf8)>;
// Replaces the width measure (nullptr restores the headless one); returns the previous.
KV_EXPORT TTextMeasure SetTextMeasure(TTextMeasure measure);

// The distance from one line of text to the next as drawn: the widgetset's
// line spacing when it installed one, else TextHeight.
KV_EXPORT int LineHeight(const TFont& font);
using TLineMeasure = std::function<int(const TFont& font)>;
// Replaces the line height measure (nullptr restores TextHeight); returns the previous.
KV_EXPORT TLineMeasure SetLineMeasure(TLineMeasure measure);

} // namespace kv
