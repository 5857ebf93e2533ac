// 24-bit bitmaps: glyphs of buttons, images of image lists, and what the
// disabled-glyph rule draws on.
#pragma once
#include "kelm44/Exception.h"
#include "kelm44/Export.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

KV_EXCEPTION_CLASS(EInvalidGraphic, Exception);
KV_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception);

KV_ENUM(TTransparentMode, tmAuto, tmFixed)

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
class KV_EXPORT TBitmap : public TPersistent {
    KV_CLASS(TBitmap, TPersistent)
public:
    TBitmap() = default;
    TBitmap(int width, int height, TColor fill = clWhite);

    // Copies the pixels and the transparency settings of another bitmap.
    void Assign(const TPersistent* source) override;
    void Assign(const TBitmap& other) { Assign(static_cast<const TPersistent*>(&other)); }
    bool SameImage(const TBitmap& other) const {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // Keeps the pixels that still fit; new pixels are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    void Clear() { SetSize(0, 0); }

    // Outside the bitmap: Pixel reads clNone and SetPixel does nothing, as
    // drawing past the edge of a canvas does.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    // Rows for direct access; call Changed() after writing through them.
    const std::uint8_t* ScanLine(int y) const;
    std::uint8_t* ScanLine(int y);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode);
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
    // with bit fields, bottom-up or top-down. Bad data raises EInvalidGraphic
    // and leaves the bitmap as it was.
    void LoadFromBytes(std::string_view bmp);
    // A 24-bit uncompressed BMP file.
    std::string SaveToBytes() const;
    // "Data" of a form description: the BMP file, optionally after its size
    // as four bytes, as the original wrote glyphs.
    bool ReadDefinedProperty(std::string_view name, const TFormValue& value) override;

    void Changed();
    TNotifyEvent OnChange;

private:
    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(x)) *
               3;
    }
    void Resize(int width, int height);

    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool transparent_ = false;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clDefault;
};

} // namespace kv
