// 24-bit bitmaps and image lists: glyphs of buttons, images of lists, and
// what the disabled-glyph rule draws on.
#pragma once
#include "kelm44/Exception.h"
#include "platform/vcl/Graphics.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

KV_EXCEPTION_CLASS(EInvalidGraphic, Exception);
KV_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception);

constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r | (g << 8) | (b << 16));
}
constexpr int GetRValue(TColor c) {
    return c & 0xFF;
}
constexpr int GetGValue(TColor c) {
    return (c >> 8) & 0xFF;
}
constexpr int GetBValue(TColor c) {
    return (c >> 16) & 0xFF;
}

// A 24-bit bitmap held in memory, rows top to bottom, pixels as B, G, R bytes.
class TBitmap {
public:
    enum TransparentMode { tmAuto, tmFixed };

    TBitmap() = default;
    TBitmap(int width, int height, TColor fill = clWhite);
    virtual ~TBitmap() = default;
    TBitmap(const TBitmap&) = default;
    TBitmap& operator=(const TBitmap&) = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // Keeps the pixels that still fit; new pixels are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    void Assign(const TBitmap& other) { *this = other; }

    // Outside the bitmap: Pixel reads clNone and SetPixel does nothing, as
    // drawing past the edge of a canvas does.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    const std::uint8_t* ScanLine(int y) const;
    std::uint8_t* ScanLine(int y);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value) { transparent_ = value; }
    TransparentMode GetTransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TransparentMode mode) { transparentMode_ = mode; }
    // tmAuto: the bottom-left pixel (clDefault for an empty bitmap); tmFixed:
    // the colour set. Setting it switches to tmFixed.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);

    // Rectangles are left, top, right, bottom (right and bottom excluded),
    // clipped to the bitmap.
    void FillRect(int left, int top, int right, int bottom, TColor color);
    void Fill(TColor color) { FillRect(0, 0, width_, height_, color); }
    // Draws src with its top-left corner at (x, y); a transparent src leaves
    // out the pixels of its transparent colour.
    void Draw(int x, int y, const TBitmap& src);
    void CopyRect(int dstLeft, int dstTop, const TBitmap& src, int srcLeft, int srcTop,
                  int srcRight, int srcBottom);

    // BMP file bytes: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or
    // with bit fields, bottom-up or top-down. Bad data raises EInvalidGraphic.
    void LoadFromBytes(std::string_view bmp);
    // A 24-bit uncompressed BMP file.
    std::string SaveToBytes() const;

    friend bool operator==(const TBitmap& a, const TBitmap& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

private:
    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(x)) *
               3;
    }

    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool transparent_ = false;
    TransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clDefault;
};

// Images of one size, kept as bitmaps; a wider bitmap added becomes several
// images side by side.
class TImageList {
public:
    TImageList(int width = 16, int height = 16);
    virtual ~TImageList() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changing the size clears the list, as the original did.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(images_.size()); }

    // Returns the index of the first image added; -1 for an empty bitmap.
    int Add(const TBitmap& image);
    // As Add, the pixels of maskColor becoming transparent.
    int AddMasked(const TBitmap& image, TColor maskColor);
    void Delete(int index);
    void Clear() { images_.clear(); }
    void Replace(int index, const TBitmap& image);

    // An index outside 0..Count-1 raises EInvalidGraphicOperation.
    const TBitmap& Image(int index) const;
    void GetBitmap(int index, TBitmap& target) const { target = Image(index); }
    // Draws image index onto target; a disabled image is drawn in the grey
    // of disabled text where it has ink.
    void Draw(TBitmap& target, int x, int y, int index, bool enabled = true) const;

private:
    void CheckIndex(int index) const;
    int width_, height_;
    std::vector<TBitmap> images_;
};

} // namespace kv
