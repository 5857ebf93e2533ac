// The disabled image of a glyph: which pixels are ink, and the two-tone emboss.
#include "controls/DisabledGlyph.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace kelm44;

namespace {

// Builds a bitmap from rows of colour letters.
kv::TBitmap* FromRows(kv::TBitmap& b, const std::vector<std::string>& rows,
                      const std::map<char, kv::TColor>& colours) {
    b.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, colours.at(rows[static_cast<std::size_t>(y)][x]));
    return &b;
}

// The rows of letters a bitmap shows; '?' for a colour that has none.
std::vector<std::string> ToRows(const kv::TBitmap& b, const std::map<char, kv::TColor>& colours) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            char letter = '?';
            for (const auto& [c, colour] : colours)
                if (kv::ColorToRGB(colour) == b.Pixel(x, y)) letter = c;
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}

const std::map<char, kv::TColor> kInput = {
    {'T', kv::clFuchsia},               // transparent (the bottom-left pixel)
    {'D', kv::RGBColor(127, 128, 128)}, // R + G + B = 383: ink
    {'B', kv::RGBColor(128, 128, 128)}, // 384: ink only beside a transparent pixel
    {'W', kv::clWhite},
};
// Shadow grey is the same colour as B: the output is read with its own letters.
const std::map<char, kv::TColor> kOutput = {
    {'F', kv::clBtnFace}, {'H', kv::clBtnHighlight}, {'S', kv::clBtnShadow}};

const std::vector<std::string> kGlyph = {
    "BBBBB", //
    "BDBWB", //
    "BBBBT", //
    "TBBBB",
};
// Ink: D, and every B next to a T; a pixel at the border is not taken to touch
// a transparent pixel beyond it. Highlight one pixel lower right, shadow on top.
const std::vector<std::string> kDisabled = {
    "FFFFF", //
    "FSFFS", //
    "SFHSF", //
    "FSFFS",
};

TEST(DisabledGlyph, InkAndEmboss) {
    kv::TBitmap b;
    FromRows(b, kGlyph, kInput);
    std::unique_ptr<kv::TBitmap> d = MakeDisabledGlyph(b);
    EXPECT_EQ(ToRows(*d, kOutput), kDisabled);
    EXPECT_EQ(ToRows(b, kInput), kGlyph); // the source is left alone
}

TEST(DisabledGlyph, AFixedTransparentColourDecides) {
    // With white as the transparent colour, fuchsia is ink by its neighbour test
    // only where it touches white, and the white pixel itself is never ink.
    kv::TBitmap b;
    FromRows(b, {"WTT", "TTT"}, kInput);
    b.SetTransparentColor(kv::clWhite);
    EXPECT_EQ(ToRows(*MakeDisabledGlyph(b), kOutput), (std::vector<std::string>{"FSF", "SFH"}));
}

TEST(DisabledGlyph, AddPutsTheDisabledImageBesideTheOriginal) {
    kv::TBitmap b;
    FromRows(b, kGlyph, kInput);
    b.SetTransparent(true);
    AddDisabledGlyph(b);
    ASSERT_EQ(b.Width(), 10);
    ASSERT_EQ(b.Height(), 4);
    std::vector<std::string> left, right;
    for (const std::string& r : ToRows(b, kInput))
        left.push_back(r.substr(0, 5));
    for (const std::string& r : ToRows(b, kOutput))
        right.push_back(r.substr(5));
    EXPECT_EQ(left, kGlyph);
    EXPECT_EQ(right, kDisabled);
    EXPECT_EQ(b.TransparentColor(), kv::clFuchsia);
    EXPECT_TRUE(b.Transparent());

    kv::TBitmap empty;
    AddDisabledGlyph(empty);
    EXPECT_TRUE(empty.Empty());
}

} // namespace
