// The module's three check-box pictures, compiled in: "CHECKED", "UNCHECKED"
// and "GRAYED", 19 x 14 pixels, two-tone on a transparent colour.
#pragma once
#include "platform/vcl/Bitmap.h"
#include <string_view>

namespace kelm44 {

inline constexpr int kCheckGlyphWidth = 19, kCheckGlyphHeight = 14;

// Loads the picture of that resource name (any case) into bmp, transparent
// with its transparent colour fixed; false for a name the module has no
// picture of (bmp unchanged).
bool LoadCheckGlyph(std::string_view name, kv::TBitmap& bmp);

} // namespace kelm44
