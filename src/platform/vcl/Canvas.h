// The surface that self-drawn controls paint on. A widgetset hands a control
// a canvas when it needs painting; the control's painting logic stays in the
// control and speaks only to this interface. TRecordingCanvas keeps every call,
// so that headless tests can assert on what a control draws.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Graphics.h"
#include "platform/widgetset/InterfaceVersion.h"
#include <memory>
#include <string>
#include <vector>

namespace kv {

// Left, top, right, bottom; right and bottom are outside the rectangle.
struct KV_EXPORT TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom) {
    return TRect{left, top, right, bottom};
}
// The rectangle grown by dx, dy on every side (shrunk for negative values).
constexpr TRect InflateRect(TRect r, int dx, int dy) {
    return TRect{r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}
constexpr TRect OffsetRect(TRect r, int dx, int dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}
// The common part of two rectangles; an empty rectangle when they do not meet.
KV_EXPORT TRect IntersectRect(const TRect& a, const TRect& b);

KV_ENUM(TTextFormatItem, tfCenter, tfVerticalCenter, tfSingleLine, tfNoPrefix)
// Without tfNoPrefix an "&" is not drawn and underlines the character after it.
using TTextFormat = TSet<TTextFormatItem>;

class KV_EXPORT TCanvas {
public:
    virtual ~TCanvas() = default;

    virtual void FillRect(const TRect& r, TColor color) = 0;
    // A one-pixel frame along the inside of r.
    virtual void FrameRect(const TRect& r, TColor color) = 0;
    // Text within r (clipped to it), in the font's face, size and style and the given colour.
    virtual void DrawText(const std::string& text, const TRect& r, TTextFormat format,
                          const TFont& font, TColor color) = 0;
    // The part src of the bitmap with its top-left corner at (x, y), leaving out
    // the pixels of the bitmap's transparent colour.
    virtual void DrawTransparent(int x, int y, const TBitmap& bitmap, const TRect& src) = 0;
    // The dotted rectangle of a focused control.
    virtual void DrawFocusRect(const TRect& r) = 0;

    // Text extents; by default the component model's measure.
    virtual int TextWidth(const TFont& font, const std::string& text) const;
    virtual int TextHeight(const TFont& font) const;
};

// A widgetset implements it for the controls it paints.
KV_INTERFACE_VERSION(TCanvas, 1)

// Records every call; DrawTransparent keeps a copy of the part drawn.
class KV_EXPORT TRecordingCanvas : public TCanvas {
public:
    enum TOpKind { opFill, opFrame, opText, opBitmap, opFocusRect };
    struct TOp {
        TOpKind Kind = opFill;
        TRect R;
        TColor Color = clNone;
        std::string Text;
        TTextFormat Format;
        std::string FontName;
        int FontSize = 0;
        TFontStyles FontStyle;
        int X = 0, Y = 0;
        std::shared_ptr<TBitmap> Image; // the drawn part, with its transparent colour
        TColor Transparent = clNone;
    };

    void FillRect(const TRect& r, TColor color) override;
    void FrameRect(const TRect& r, TColor color) override;
    void DrawText(const std::string& text, const TRect& r, TTextFormat format, const TFont& font,
                  TColor color) override;
    void DrawTransparent(int x, int y, const TBitmap& bitmap, const TRect& src) override;
    void DrawFocusRect(const TRect& r) override;

    const std::vector<TOp>& Ops() const { return ops_; }
    // The recorded operations of one kind, in order.
    std::vector<const TOp*> OpsOf(TOpKind kind) const;
    void Clear() { ops_.clear(); }

private:
    std::vector<TOp> ops_;
};

} // namespace kv
