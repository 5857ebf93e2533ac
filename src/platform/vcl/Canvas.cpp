/*
 * Intersects rectangles, supplies the default text measurements and records drawing calls instead
 * of painting them. Each recorded call appends one TOp to ops_, so the list keeps the drawing
 * order; fields that a kind does not use keep their defaults.
 */
#include "platform/vcl/Canvas.h"
#include "platform/vcl/TextMetrics.h"
#include <algorithm>

namespace kv {

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // Rectangles that only touch do not meet: spans 0 to 10 and 10 to 20 give Left 10 and Right
    // 10, hence the all-zero rectangle.
    if (r.Right <= r.Left || r.Bottom <= r.Top) return TRect{};
    return r;
}

int TCanvas::TextWidth(const TFont& font, const std::string& text) const {
    return kv::TextWidth(font, text);
}

int TCanvas::TextHeight(const TFont& font) const {
    return kv::TextHeight(font);
}

void TRecordingCanvas::FillRect(const TRect& r, TColor color) {
    TOp op;
    op.Kind = opFill;
    op.R = r;
    op.Color = color;
    ops_.push_back(std::move(op));
}

void TRecordingCanvas::FrameRect(const TRect& r, TColor color) {
    TOp op;
    op.Kind = opFrame;
    op.R = r;
    op.Color = color;
    ops_.push_back(std::move(op));
}

void TRecordingCanvas::DrawText(const std::string& text, const TRect& r, TTextFormat format,
                                const TFont& font, TColor color) {
    TOp op;
    op.Kind = opText;
    op.R = r;
    op.Color = color;
    op.Text = text;
    op.Format = format;
    op.FontName = font.Name();
    op.FontSize = font.Size();
    op.FontStyle = font.Style();
    ops_.push_back(std::move(op));
}

void TRecordingCanvas::DrawTransparent(int x, int y, const TBitmap& bitmap, const TRect& src) {
    TOp op;
    op.Kind = opBitmap;
    op.X = x;
    op.Y = y;
    // R keeps the part as requested, while Image holds it clipped. For a 16x16 bitmap and src (8,
    // 0, 24, 16), Image is 8x16.
    op.R = src;
    op.Transparent = bitmap.TransparentColor();
    auto part = std::make_shared<TBitmap>();
    TRect s = IntersectRect(src, Rect(0, 0, bitmap.Width(), bitmap.Height()));
    part->SetSize(s.Width(), s.Height());
    part->CopyRect(0, 0, bitmap, s.Left, s.Top, s.Right, s.Bottom);
    // In tmAuto the copy would take its own bottom-left pixel, which may differ from that of the
    // whole bitmap.
    part->SetTransparentColor(op.Transparent);
    op.Image = std::move(part);
    ops_.push_back(std::move(op));
}

void TRecordingCanvas::DrawFocusRect(const TRect& r) {
    TOp op;
    op.Kind = opFocusRect;
    op.R = r;
    ops_.push_back(std::move(op));
}

// The pointers lead into ops_ and are valid only until the next recorded call or Clear.
std::vector<const TRecordingCanvas::TOp*> TRecordingCanvas::OpsOf(TOpKind kind) const {
    std::vector<const TOp*> r;
    for (const TOp& op : ops_)
        if (op.Kind == kind) r.push_back(&op);
    return r;
}

} // namespace kv
