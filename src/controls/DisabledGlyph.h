// Disabled images for button glyphs: an embossed two-tone copy of the picture,
// highlight one pixel lower right beneath shadow, on the button face.
#pragma once
#include "platform/vcl/Bitmap.h"
#include <memory>

namespace kelm44 {

// The disabled image of b, the same size. A pixel is ink when it is not b's
// transparent colour and either R + G + B < 384 or one of its four neighbours
// (the pixel itself standing in beyond the border) is the transparent colour.
// Ink is painted in the button-highlight colour at (x + 1, y + 1), then in the
// button-shadow colour at (x, y), over the button-face colour. The result is an
// opaque bitmap.
std::unique_ptr<kv::TBitmap> MakeDisabledGlyph(const kv::TBitmap& b);

// Makes b twice as wide: the unchanged image on the left, its disabled image on
// the right, on b's transparent colour.
void AddDisabledGlyph(kv::TBitmap& b);

} // namespace kelm44
