// The numbered button pictures of the glyph library ViRazU5. The module is
// built against this library: it is loaded by name on first use and then kept,
// as a library the module imports stays loaded with it (loading it for every
// button would cost a tenth of a millisecond per button when a form is made).
#pragma once
#include "platform/vcl/Bitmap.h"

namespace kelm44 {

// The highest glyph number the library holds. Raises kv::Exception when the
// library or its entry cannot be found.
int GetMaxBmpID();

// Loads glyph id into bmp, with the library's transparent colour; a glyph of
// several images holds them side by side. False when the library has no picture
// of that number (bmp unchanged). Raises kv::Exception when the library or its
// entry cannot be found, or the library hands over a picture that makes no sense.
bool LoadBmp(kv::TBitmap& bmp, int id);

// Releases the library; the next call loads it again (from where the platform's
// library rule finds it then).
void ReleaseGlyphLibrary();

// The file the library is loaded by (the platform maps it to ViRazU5.so).
inline constexpr const char* kGlyphLibraryName = "ViRazU5.dll";

} // namespace kelm44
