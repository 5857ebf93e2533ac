#include "platform/vcl/Canvas.h"
#include "platform/vcl/TextMetrics.h"
#include <algorithm>
#include <cstdlib>

namespace kv {

TRect InflateRect(const TRect& r, int dx, int dy) {
    return TRect{r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}

TRect OffsetRect(const TRect& r, int dx, int dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.Empty()) return TRect{};
    return r;
}

std::string StripAccelerator(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// ---- TCanvas -------------------------------------------------------------------

TCanvas::TCanvas() : font_(std::make_unique<TFont>()) {}
TCanvas::~TCanvas() = default;

void TCanvas::FrameRect(const TRect& r) {
    if (r.Empty()) return;
    FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1});
    FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
    FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom});
    FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    TextRect(TRect{x, y, x + TextWidth(text), y + TextHeight(text)}, x, y, text);
}

// ---- TBitmapCanvas -------------------------------------------------------------

void TBitmapCanvas::FillRect(const TRect& r) {
    target_.FillRect(r.Left, r.Top, r.Right, r.Bottom, ResolveColor(BrushColor()));
}

void TBitmapCanvas::Line(int x1, int y1, int x2, int y2) {
    TColor c = ResolveColor(PenColor());
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
    // The end point itself is left out, as the original's LineTo did.
    while (x1 != x2 || y1 != y2) {
        target_.SetPixel(x1, y1, c);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void TBitmapCanvas::DrawFocusRect(const TRect& r) {
    // Every other pixel of the frame inverted: drawing it twice restores the picture.
    auto flip = [&](int x, int y) {
        TColor p = target_.Pixel(x, y);
        if (p != clNone) target_.SetPixel(x, y, p ^ 0xFFFFFF);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        if ((x - r.Left) % 2 == 0) {
            flip(x, r.Top);
            if (r.Bottom - 1 > r.Top) flip(x, r.Bottom - 1);
        }
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        if ((y - r.Top) % 2 == 0) {
            flip(r.Left, y);
            if (r.Right - 1 > r.Left) flip(r.Right - 1, y);
        }
    }
}

void TBitmapCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    target_.Draw(x, y, bitmap);
}

void TBitmapCanvas::DrawPart(int x, int y, const TBitmap& bitmap, const TRect& src) {
    TRect s = IntersectRect(src, TRect{0, 0, bitmap.Width(), bitmap.Height()});
    if (s.Empty()) return;
    TBitmap part(s.Width(), s.Height());
    part.CopyRect(0, 0, bitmap, s.Left, s.Top, s.Right, s.Bottom);
    part.SetTransparent(bitmap.Transparent());
    if (bitmap.TransparentMode() == tmFixed || bitmap.Transparent())
        part.SetTransparentColor(bitmap.TransparentColor());
    target_.Draw(x, y, part);
}

void TBitmapCanvas::TextRect(const TRect& clip, int x, int y, std::string_view text) {
    TRect r = IntersectRect(TRect{x, y, x + TextWidth(text), y + TextHeight(text)}, clip);
    if (BrushStyle() == bsSolid) FillRect(r);
    texts_.push_back(TextRun{r, std::string(text), ResolveColor(Font()->Color()), Font()->Style(),
                             Font()->Name()});
}

void TBitmapCanvas::DrawText(const TRect& r, std::string_view text, unsigned flags) {
    std::string shown = flags & dtNoPrefix ? std::string(text) : StripAccelerator(text);
    int w = TextWidth(shown), h = TextHeight(shown);
    int x = r.Left, y = r.Top;
    if (flags & dtCenter) x = r.Left + (r.Width() - w) / 2;
    if (flags & dtRight) x = r.Right - w;
    if (flags & dtVCenter) y = r.Top + (r.Height() - h) / 2;
    if (flags & dtBottom) y = r.Bottom - h;
    TRect placed = IntersectRect(TRect{x, y, x + w, y + h}, r);
    texts_.push_back(TextRun{placed, shown, ResolveColor(Font()->Color()), Font()->Style(),
                             Font()->Name()});
}

int TBitmapCanvas::TextWidth(std::string_view text) const {
    return kv::TextWidth(*Font(), text);
}

int TBitmapCanvas::TextHeight(std::string_view) const {
    return kv::TextHeight(*Font());
}

} // namespace kv
