/*
 * Derives an embossed picture from a glyph in two stages: a mask marks the pixels that count as
 * ink, then the mask is painted twice into a fresh bitmap. The source is only read while the mask
 * is built, and AddDisabledGlyph then joins the source and the result side by side in the source
 * bitmap.
 */
#include "controls/DisabledGlyph.h"
#include <vector>

namespace kelm44 {

namespace {

bool IsInk(const kv::TBitmap& b, int x, int y, kv::TColor transparent) {
    kv::TColor p = b.Pixel(x, y);
    if (p == transparent) return false;
    if (kv::GetRValue(p) + kv::GetGValue(p) + kv::GetBValue(p) < 384) return true;
    // Light pixels at the edge of the picture still make its outline.
    auto at = [&](int nx, int ny) {
        bool inside = nx >= 0 && ny >= 0 && nx < b.Width() && ny < b.Height();
        return inside ? b.Pixel(nx, ny) : p;
    };
    return at(x, y - 1) == transparent || at(x, y + 1) == transparent ||
           at(x - 1, y) == transparent || at(x + 1, y) == transparent;
}

std::size_t Index(int x, int y, int w) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
}

} // namespace

std::unique_ptr<kv::TBitmap> MakeDisabledGlyph(const kv::TBitmap& b) {
    const int w = b.Width(), h = b.Height();
    // Converted to plain RGB because IsInk compares it directly with pixel values.
    const kv::TColor transparent = kv::ColorToRGB(b.TransparentColor());
    std::vector<bool> ink(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[Index(x, y, w)] = IsInk(b, x, y, transparent);

    auto result = std::make_unique<kv::TBitmap>(w, h, kv::clBtnFace);
    // All highlights go down before any shadow. In a single pass, the highlight of one ink pixel
    // would cover the shadow of its lower right neighbour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[Index(x, y, w)]) result->SetPixel(x + 1, y + 1, kv::clBtnHighlight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[Index(x, y, w)]) result->SetPixel(x, y, kv::clBtnShadow);
    return result;
}

void AddDisabledGlyph(kv::TBitmap& b) {
    if (b.Empty()) return;
    const int w = b.Width(), h = b.Height();
    // Both halves and the transparent colour are taken before b is resized and filled. A 16 pixel
    // wide glyph becomes 32 wide, with the disabled half starting at x = 16.
    std::unique_ptr<kv::TBitmap> disabled = MakeDisabledGlyph(b);
    kv::TBitmap original;
    original.Assign(b);
    original.SetTransparent(false); // drawn whole: the halves are copies, not overlays
    const kv::TColor transparent = b.TransparentColor();
    b.SetSize(2 * w, h);
    b.Fill(transparent);
    b.Draw(0, 0, original);
    b.Draw(w, 0, *disabled);
}

} // namespace kelm44
