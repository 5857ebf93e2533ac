/*
 * Checks colour texts, bitmap drawing, BMP loading and image lists. Test files are put together
 * byte by byte in memory, which lets the tests vary depth and row order and then damage single
 * header fields. A failed load must leave the bitmap as it was, and drawing must clip at the edges
 * and leave transparent pixels out.
 */
#include "platform/vcl/ImgList.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Lowest byte first, as BMP headers need on any machine: 54 becomes 36 00 00 00 in hexadecimal.
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// A BMP file with a palette; rows given top to bottom as palette indexes.
std::string PaletteBmp(int bpp, const std::vector<TColor>& palette,
                       const std::vector<std::vector<int>>& rows, bool topDown = false) {
    int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    // Rows are padded to whole groups of four bytes: three pixels of 4 bits are 12 bits, and (12 +
    // 31) / 32 * 4 gives 4.
    std::size_t stride = (static_cast<std::size_t>(w * bpp) + 31) / 32 * 4;
    std::string pix;
    for (int r = 0; r < h; ++r) {
        // BMP files store the bottom row first unless the height is negative.
        const auto& row = rows[static_cast<std::size_t>(topDown ? r : h - 1 - r)];
        std::string line(stride, '\0');
        for (int x = 0; x < w; ++x) {
            int bit = x * bpp;
            // The leftmost pixel takes the high bits. With 4 bits, pixel 0 shifts by 4 and pixel 1
            // by 0, so both share byte 0; |= keeps the one already there.
            line[static_cast<std::size_t>(bit / 8)] |=
                static_cast<char>(row[static_cast<std::size_t>(x)] << (8 - bpp - bit % 8));
        }
        pix += line;
    }
    std::string s = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header; each palette entry adds four
    // bytes.
    std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size()) * 4;
    Put32(s, offset + static_cast<std::uint32_t>(pix.size()));
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(w));
    Put32(s, static_cast<std::uint32_t>(topDown ? -h : h));
    Put16(s, 1);
    Put16(s, static_cast<std::uint16_t>(bpp));
    Put32(s, 0);
    Put32(s, static_cast<std::uint32_t>(pix.size()));
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, static_cast<std::uint32_t>(palette.size()));
    Put32(s, 0);
    for (TColor c : palette) {
        s.push_back(static_cast<char>(GetBValue(c)));
        s.push_back(static_cast<char>(GetGValue(c)));
        s.push_back(static_cast<char>(GetRValue(c)));
        s.push_back(0);
    }
    return s + pix;
}

} // namespace

TEST(Colour, TextToColourAndBack) {
    struct Case {
        const char* text;
        TColor value;
        const char* back;
    } cases[] = {
        {"clBtnFace", clBtnFace, "clBtnFace"},   {"clwindow", clWindow, "clWindow"},
        {"$AFFFFF", 0xAFFFFF, "$00AFFFFF"},      {"0xFF", clRed, "clRed"},
        {"16777215", clWhite, "clWhite"},        {" clNavy ", clNavy, "clNavy"},
        {"-2147483633", clBtnFace, "clBtnFace"},
    };
    // Red sits in the lowest byte, so 0xFF is clRed. System colours have the top bit set, which
    // makes clBtnFace negative as a signed number; it must still come back as a name.
    for (const auto& c : cases) {
        EXPECT_EQ(StringToColor(c.text), c.value) << c.text;
        EXPECT_EQ(ColorToString(c.value), c.back) << c.text;
    }
    for (const char* bad : {"clNope", "", "$", "$GG", "$123456789", "12a"})
        EXPECT_THROW(StringToColor(bad), EConvertError) << bad;
    EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(192, 192, 192));
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
}

TEST(Bitmap, FillDrawAndTransparency) {
    TBitmap b(4, 3, clWhite);
    EXPECT_EQ(b.TransparentColor(), clWhite); // bottom-left pixel while automatic
    b.SetPixel(0, 2, clRed);
    EXPECT_EQ(b.TransparentColor(), clRed);
    b.SetTransparentColor(clBlue);
    EXPECT_EQ(b.TransparentColor(), clBlue);
    EXPECT_EQ(b.TransparentMode(), tmFixed);

    TBitmap glyph(2, 2, clBlue);
    glyph.SetPixel(1, 1, clLime);
    glyph.SetTransparentColor(clBlue);
    glyph.SetTransparent(true);
    TBitmap target(4, 4, clBtnFace); // system colours resolve when drawn
    EXPECT_EQ(target.Pixel(0, 0), RGBColor(192, 192, 192));
    target.Draw(2, 2, glyph);
    EXPECT_EQ(target.Pixel(2, 2), RGBColor(192, 192, 192)); // transparent pixel left out
    EXPECT_EQ(target.Pixel(3, 3), clLime);
    // Only the glyph's blue corner falls on the target, and blue is transparent, so (3, 3) stays
    // lime.
    target.Draw(3, 3, glyph); // clipped at the edge
    EXPECT_EQ(target.Pixel(4, 4), clNone);

    // The last two arguments are the right and bottom edges and lie outside the fill: what remains
    // after clipping is x 0 to 1 in row 0.
    target.FillRect(-5, -5, 2, 1, clBlack);
    EXPECT_EQ(target.Pixel(1, 0), clBlack);
    EXPECT_EQ(target.Pixel(1, 1), RGBColor(192, 192, 192));

    // Widening keeps the pixels that were there.
    TBitmap w;
    w.Assign(glyph);
    w.SetWidth(4);
    EXPECT_EQ(w.Pixel(1, 1), clLime);
    EXPECT_EQ(w.Pixel(3, 1), clWhite);
    EXPECT_THROW(w.SetSize(-1, 2), EInvalidGraphicOperation);
}

TEST(Bitmap, LoadsPaletteAndTrueColourFiles) {
    std::vector<TColor> pal = {clWhite, clBlack, clRed, clLime};
    std::vector<std::vector<int>> rows = {{0, 1, 2}, {3, 2, 1}};
    for (int bpp : {4, 8}) {
        for (bool topDown : {false, true}) {
            TBitmap b;
            b.LoadFromBytes(PaletteBmp(bpp, pal, rows, topDown));
            ASSERT_EQ(b.Width(), 3);
            ASSERT_EQ(b.Height(), 2);
            EXPECT_EQ(b.Pixel(2, 0), clRed) << bpp;
            EXPECT_EQ(b.Pixel(0, 1), clLime) << bpp;
        }
    }
    TBitmap mono;
    mono.LoadFromBytes(PaletteBmp(1, {clBlack, clWhite}, {{1, 0, 1, 1, 0, 0, 0, 0, 1}}));
    EXPECT_EQ(mono.Pixel(8, 0), clWhite);
    EXPECT_EQ(mono.Pixel(1, 0), clBlack);

    TBitmap t(5, 3, clTeal);
    t.SetPixel(4, 0, clYellow);
    TBitmap back;
    back.LoadFromBytes(t.SaveToBytes());
    EXPECT_TRUE(back.SameImage(t));
}

TEST(Bitmap, BadFilesRaiseAndLeaveTheBitmapAlone) {
    std::string good = PaletteBmp(4, {clWhite, clBlack}, {{0, 1}, {1, 0}});
    std::string badIndex = PaletteBmp(4, {clWhite, clBlack}, {{0, 5}});
    std::string wrongBits = good;
    // Byte 28 is the low byte of the bit depth, and bytes 46 and 47 are the low end of the colour
    // count: 0 + 2 * 256 = 512.
    wrongBits[28] = 7;
    std::string hugePalette = good;
    hugePalette[46] = 0;
    hugePalette[47] = 2; // 512 colours
    // good is 70 bytes long with its palette at 54 to 61, so a cut at 60 falls inside the palette;
    // badIndex uses colour 5 of a palette of two.
    for (const std::string& bad :
         {std::string(), std::string("BM"), std::string("XX") + good.substr(2),
          good.substr(0, good.size() - 1), good.substr(0, 60), badIndex, wrongBits, hugePalette}) {
        TBitmap b(1, 1, clRed);
        EXPECT_THROW(b.LoadFromBytes(bad), EInvalidGraphic);
        EXPECT_EQ(b.Width(), 1);
        EXPECT_EQ(b.Pixel(0, 0), clRed);
    }
}

TEST(ImageList, WideBitmapsBecomeSeveralImages) {
    TImageList il(nullptr);
    il.SetSize(2, 2);
    TBitmap strip(6, 2, clWhite);
    strip.SetPixel(4, 0, clRed);
    // Add returns the index of the first new image. A strip 6 wide gives three images of width 2,
    // and x = 4 is the first column of image 2.
    EXPECT_EQ(il.Add(strip), 0);
    EXPECT_EQ(il.Count(), 3);
    EXPECT_EQ(il.Image(2).Pixel(0, 0), clRed);
    EXPECT_EQ(il.AddMasked(TBitmap(2, 2, clLime), clLime), 3);
    TBitmap target(2, 2, clBlack);
    il.Draw(target, 0, 0, 3); // all masked: nothing drawn
    EXPECT_EQ(target.Pixel(0, 0), clBlack);
    il.Draw(target, 0, 0, 2);
    EXPECT_EQ(target.Pixel(0, 0), clRed);
    for (int bad : {-1, 4}) {
        EXPECT_THROW(il.Image(bad), EInvalidGraphicOperation);
        EXPECT_THROW(il.Delete(bad), EInvalidGraphicOperation);
    }
    EXPECT_EQ(il.Add(TBitmap()), -1);
}
