// The exported entries of the glyph library (see ViRazU5.h). The pictures are pixel art
// in glyphs.inc, one character per pixel, checked when this file compiles.
#include "ViRazU5.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace virazu5 {
namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr char kBackground = '.';

struct Ink {
    char code;
    uint32_t rgb;
};

// The drawing palette; '.' is the background.
constexpr Ink kPalette[] = {
    {'.', 0xFF00FF}, // transparent
    {'k', 0x000000}, // black
    {'d', 0x404040}, // dark grey
    {'g', 0x808080}, // grey
    {'s', 0xC0C0C0}, // silver
    {'l', 0xDCE8F4}, // pale blue: glass, light fill
    {'w', 0xFFFFFF}, // white
    {'r', 0x900000}, // dark red
    {'R', 0xE02020}, // red
    {'p', 0xF090A8}, // pink
    {'y', 0xF8D858}, // yellow
    {'o', 0xC89828}, // ochre
    {'n', 0x102870}, // navy
    {'b', 0x2858C8}, // blue
    {'B', 0x88B0E8}, // light blue
    {'G', 0x209040}, // green
    {'c', 0xF4C8A0}, // skin
    {'h', 0x6C4020}, // brown
};

struct Glyph {
    int id;
    std::array<std::string_view, KVBMP_HEIGHT> rows;
    constexpr int Width() const { return static_cast<int>(rows[0].size()); }
};

// Ordered by number.
constexpr Glyph kGlyphs[] = {
#include "glyphs.inc"
};

constexpr const Ink* FindInk(char code) {
    for (const Ink& ink : kPalette)
        if (ink.code == code) return &ink;
    return nullptr;
}

constexpr bool WellFormed() {
    int previous = 0;
    for (const Glyph& g : kGlyphs) {
        if (g.id <= previous) return false;
        previous = g.id;
        if (g.Width() == 0 || g.Width() % KVBMP_HEIGHT != 0) return false;
        for (std::string_view row : g.rows) {
            if (static_cast<int>(row.size()) != g.Width()) return false;
            for (char c : row)
                if (!FindInk(c)) return false;
        }
        if (g.rows[KVBMP_HEIGHT - 1][0] != kBackground) return false;
    }
    for (const Ink& ink : kPalette)
        if ((ink.rgb == kTransparent) != (ink.code == kBackground) || ink.rgb > 0xFFFFFF)
            return false;
    return previous > 0;
}
static_assert(WellFormed(), "glyph drawings: rows of one width, a multiple of the height, "
                            "known colours, numbers ascending, background at bottom left");

// Colour of every character code, built once at compile time.
constexpr std::array<uint32_t, 128> MakeColours() {
    std::array<uint32_t, 128> colours{};
    for (const Ink& ink : kPalette)
        colours[static_cast<unsigned char>(ink.code)] = ink.rgb;
    return colours;
}
constexpr std::array<uint32_t, 128> kColours = MakeColours();

const Glyph* Find(int id) {
    auto it = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), id,
                               [](const Glyph& g, int n) { return g.id < n; });
    return it != std::end(kGlyphs) && it->id == id ? it : nullptr;
}

void Paint(const Glyph& g, uint32_t* pixels) {
    for (std::string_view row : g.rows)
        for (char c : row)
            *pixels++ = kColours[static_cast<unsigned char>(c)];
}

} // namespace
} // namespace virazu5

using namespace virazu5;

extern "C" __attribute__((visibility("default"))) int GetMaxBmpID(void) {
    return std::end(kGlyphs)[-1].id;
}

extern "C" __attribute__((visibility("default"))) int LoadBmp(int id, KvBmpInfo* info,
                                                              uint32_t* pixels, size_t capacity) {
    if (!info) return 0;
    const Glyph* g = Find(id);
    if (!g) {
        *info = KvBmpInfo{0, 0, 0};
        return 0;
    }
    *info = KvBmpInfo{g->Width(), KVBMP_HEIGHT, kTransparent};
    if (!pixels || capacity < static_cast<size_t>(g->Width()) * KVBMP_HEIGHT) return 0;
    Paint(*g, pixels);
    return 1;
}
