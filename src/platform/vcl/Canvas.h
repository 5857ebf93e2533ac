// Drawing surfaces for controls that paint themselves. A canvas is what a
// control draws on: the widgetset backs it with its own painter, and
// TBitmapCanvas draws into a TBitmap so that painting rules can be checked
// without a display. Coordinates are the control's client pixels.
#pragma once
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Graphics.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Left and top inside, right and bottom outside, as the original's rectangles.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
};
inline TRect Rect(int left, int top, int right, int bottom) {
    return TRect{left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height) {
    return TRect{left, top, left + width, top + height};
}
// Grows the rectangle by dx, dy on every side (shrinks when negative).
TRect InflateRect(const TRect& r, int dx, int dy);
TRect OffsetRect(const TRect& r, int dx, int dy);
TRect IntersectRect(const TRect& a, const TRect& b);

// Text placement for DrawText, combinable.
enum TTextFlag : unsigned {
    dtLeft = 0,
    dtCenter = 1,
    dtRight = 2,
    dtTop = 0,
    dtVCenter = 4,
    dtBottom = 8,
    dtSingleLine = 0x20,
    // Without it "&" marks the accelerator (underlined) and "&&" is one "&".
    dtNoPrefix = 0x800,
};

KV_ENUM(TBrushStyle, bsSolid, bsClear)

class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The font of later text (name, size, style, colour).
    TFont* Font() const { return font_.get(); }
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor c) { brushColor_ = c; }
    // bsClear: text is written without filling its background.
    TBrushStyle BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(TBrushStyle s) { brushStyle_ = s; }
    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor c) { penColor_ = c; }

    // The size of the surface.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Fills with the brush colour.
    virtual void FillRect(const TRect& r) = 0;
    // A one-pixel frame inside r in the brush colour.
    virtual void FrameRect(const TRect& r);
    // A pen line from (x1, y1) up to, not including, (x2, y2).
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // The dotted rectangle of the focused control, drawn so that drawing it twice removes it.
    virtual void DrawFocusRect(const TRect& r) = 0;
    // The bitmap with its top-left corner at (x, y); a transparent bitmap
    // leaves out the pixels of its transparent colour.
    virtual void Draw(int x, int y, const TBitmap& bitmap) = 0;
    // Part src of the bitmap at (x, y), transparency as Draw.
    virtual void DrawPart(int x, int y, const TBitmap& bitmap, const TRect& src) = 0;

    // Text with its top-left corner at (x, y) on one line, the background
    // filled with the brush unless the brush is clear.
    void TextOut(int x, int y, std::string_view text);
    // As TextOut, cut to clip.
    virtual void TextRect(const TRect& clip, int x, int y, std::string_view text) = 0;
    // Text placed in r by flags, cut to r; the brush does not fill.
    virtual void DrawText(const TRect& r, std::string_view text, unsigned flags) = 0;
    virtual int TextWidth(std::string_view text) const = 0;
    virtual int TextHeight(std::string_view text) const = 0;

    // The RGB value of a colour as this surface shows it (system colours
    // resolved). The widgetset's canvas may use the desktop's colours.
    virtual TColor ResolveColor(TColor c) const { return ColorToRGB(c); }

private:
    std::unique_ptr<TFont> font_;
    TColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = bsSolid;
    TColor penColor_ = clBlack;
};

// A control that paints itself implements this. Its peer calls Paint with a
// canvas over the client area whenever the control is shown or invalidated.
class OwnerPainted {
public:
    virtual ~OwnerPainted() = default;
    virtual void Paint(TCanvas& canvas) = 0;
    // True: the native look is painted first and Paint draws over it (a radio
    // button that writes its own caption); false: Paint draws everything.
    virtual bool PaintsOverNative() const { return false; }
};

// A page control that draws its own tabs. rect is the tab's rectangle in the
// canvas; tabIndex counts visible tabs only.
class OwnerDrawnTabs {
public:
    virtual ~OwnerDrawnTabs() = default;
    virtual bool DrawsTabs() const { return true; }
    virtual void DrawTab(TCanvas& canvas, int tabIndex, const TRect& rect, bool active) = 0;
};

// A canvas over a bitmap. Fills, frames, lines, focus rectangles and bitmaps
// are drawn into its pixels; text has no rasteriser here, so each piece of
// text is recorded (with where and how it was written) and measured by the
// headless text metrics.
class TBitmapCanvas : public TCanvas {
public:
    struct TextRun {
        TRect Rect;
        std::string Text;
        TColor Color;
        TFontStyles Style;
        std::string FontName;
    };

    explicit TBitmapCanvas(TBitmap& target) : target_(target) {}

    int Width() const override { return target_.Width(); }
    int Height() const override { return target_.Height(); }
    void FillRect(const TRect& r) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void DrawFocusRect(const TRect& r) override;
    void Draw(int x, int y, const TBitmap& bitmap) override;
    void DrawPart(int x, int y, const TBitmap& bitmap, const TRect& src) override;
    void TextRect(const TRect& clip, int x, int y, std::string_view text) override;
    void DrawText(const TRect& r, std::string_view text, unsigned flags) override;
    int TextWidth(std::string_view text) const override;
    int TextHeight(std::string_view text) const override;

    const std::vector<TextRun>& Texts() const { return texts_; }

private:
    TBitmap& target_;
    std::vector<TextRun> texts_;
};

// The text of a caption without its accelerator marks ("&Open" -> "Open", "&&" -> "&").
std::string StripAccelerator(std::string_view caption);

} // namespace kv
