/*
 * Turns three character maps into bitmaps and hands out copies of them by name. LoadCheckGlyph
 * picks the map, Picture supplies the shared bitmap drawn from it, and Assign puts that picture
 * into the caller's bitmap. The maps are checked while compiling, so the drawing loop can index
 * every row without testing its length.
 */
#include "controls/CheckGlyphs.h"
#include "platform/rtl/SysUtils.h"
#include <array>

namespace kelm44 {

namespace {

using Rows = std::array<std::string_view, kCheckGlyphHeight>;

// '.' transparent, 'k' black, 'g' grey, 'w' white.
constexpr Rows kUnchecked = {
    "...kkkkkkkkkkkkk...", "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...",
    "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...",
    "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...",
    "...kkkkkkkkkkkkk...", "...................",
};
constexpr Rows kChecked = {
    "...kkkkkkkkkkkkk...", "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...", "...kwwwwwwwwkwwk...",
    "...kwwwwwwwkkwwk...", "...kwwkwwwkkkwwk...", "...kwwkkwkkkwwwk...", "...kwwkkkkkwwwwk...",
    "...kwwwkkkwwwwwk...", "...kwwwwkwwwwwwk...", "...kwwwwwwwwwwwk...", "...kwwwwwwwwwwwk...",
    "...kkkkkkkkkkkkk...", "...................",
};
constexpr Rows kGrayed = {
    "...ggggggggggggg...", "...gwwwwwwwwwwwg...", "...gwwwwwwwwwwwg...", "...gwwwwwwwwgwwg...",
    "...gwwwwwwwggwwg...", "...gwwgwwwgggwwg...", "...gwwggwgggwwwg...", "...gwwgggggwwwwg...",
    "...gwwwgggwwwwwg...", "...gwwwwgwwwwwwg...", "...gwwwwwwwwwwwg...", "...gwwwwwwwwwwwg...",
    "...ggggggggggggg...", "...................",
};

// None of the three drawn colours equals this one, so only '.' pixels become see-through.
constexpr kv::TColor kTransparent = kv::clFuchsia;

// Rows fixes the number of rows but not their length: an initialiser with a row too few would
// still compile and leave an empty view at the end. The length test catches that as well as a row
// of 18 characters.
constexpr bool WellFormed(const Rows& rows) {
    for (std::string_view r : rows) {
        if (static_cast<int>(r.size()) != kCheckGlyphWidth) return false;
        for (char c : r)
            if (c != '.' && c != 'k' && c != 'g' && c != 'w') return false;
    }
    return true;
}
static_assert(WellFormed(kUnchecked) && WellFormed(kChecked) && WellFormed(kGrayed),
              "check-box pictures: 19 x 14, colours . k g w");

// Once the maps have passed WellFormed, only '.' reaches the default branch.
kv::TColor ColourOf(char c) {
    switch (c) {
    case 'k':
        return kv::clBlack;
    case 'g':
        return kv::clGray;
    case 'w':
        return kv::clWhite;
    default:
        return kTransparent;
    }
}

// The picture of rows, drawn once: every check box of every form loads the same three.
const kv::TBitmap& Picture(const Rows& rows) {
    auto draw = [](const Rows& r) {
        auto* b = new kv::TBitmap(kCheckGlyphWidth, kCheckGlyphHeight);
        for (int y = 0; y < kCheckGlyphHeight; ++y)
            for (int x = 0; x < kCheckGlyphWidth; ++x)
                b->SetPixel(x, y, ColourOf(r[static_cast<std::size_t>(y)][x]));
        b->SetTransparentColor(kTransparent);
        b->SetTransparent(true);
        return b;
    };
    // The first call draws all three, whichever is asked for. They stay allocated until the
    // process ends, so the returned reference never dangles.
    static const kv::TBitmap* unchecked = draw(kUnchecked);
    static const kv::TBitmap* checked = draw(kChecked);
    static const kv::TBitmap* grayed = draw(kGrayed);
    // The choice goes by address, not content: pass the constants themselves, since a copy of
    // kChecked would yield the unchecked picture.
    return &rows == &kChecked ? *checked : &rows == &kGrayed ? *grayed : *unchecked;
}

} // namespace

bool LoadCheckGlyph(std::string_view name, kv::TBitmap& bmp) {
    const Rows* rows = kv::SameText(name, "CHECKED")     ? &kChecked
                       : kv::SameText(name, "UNCHECKED") ? &kUnchecked
                       : kv::SameText(name, "GRAYED")    ? &kGrayed
                                                         : nullptr;
    if (!rows) return false;
    bmp.Assign(Picture(*rows));
    return true;
}

} // namespace kelm44
