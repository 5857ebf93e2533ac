/*
 * Draws the component model's shapes, text and bitmaps through a QPainter that the canvas only
 * refers to, so the painter must outlive it. Model rectangles, colours and strings are converted
 * on each call, while the last font is kept and shared by text drawing and text measuring. Fills
 * and frames leave the painter's state alone; text and focus rectangles change it between save and
 * restore.
 */
#include "QtCanvas.h"
#include "QtFonts.h"
#include <QFontMetrics>

namespace kv::qt {

namespace {
QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
} // namespace

QImage ToQImage(const TBitmap& bitmap, bool leaveOutTransparent) {
    QImage img(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    if (bitmap.Empty()) return img;
    bool transparent = leaveOutTransparent || bitmap.Transparent();
    // A pixel value lies between 0 and 0xFFFFFF, so -1 matches none.
    std::int32_t key = transparent ? ColorToRGB(bitmap.TransparentColor()) : -1;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* src = bitmap.ScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x, src += 3) {
            // Packed with red in the low byte, as ColorToRGB gives it: the bytes 0, 0, 255 are
            // pure red and make 0x0000FF.
            std::int32_t bgr = src[0] << 16 | src[1] << 8 | src[2];
            dst[x] = transparent && bgr == key ? qRgba(0, 0, 0, 0) : qRgb(src[2], src[1], src[0]);
        }
    }
    return img;
}

const QFont& QtCanvas::FontOf(const TFont& font) const {
    // The returned reference is to the one cached font, so it holds that font only until a call
    // with a different one.
    if (!fontValid_ || !(lastFont_ == font)) {
        lastFont_.Assign(&font);
        qfont_ = ToQFont(lastFont_);
        fontValid_ = true;
    }
    return qfont_;
}

void QtCanvas::FillRect(const TRect& r, TColor color) {
    if (r.Width() > 0 && r.Height() > 0) painter_.fillRect(ToQRect(r), ToQColor(color));
}

void QtCanvas::FrameRect(const TRect& r, TColor color) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    QColor c = ToQColor(color);
    // Right and Bottom are exclusive: with Left 0 and Right 10 the last column is x = 9.
    painter_.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    painter_.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    painter_.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    painter_.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void QtCanvas::DrawText(const std::string& text, const TRect& r, TTextFormat format,
                        const TFont& font, TColor color) {
    int align = format.Contains(tfCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    align |= format.Contains(tfVerticalCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    if (format.Contains(tfSingleLine)) align |= Qt::TextSingleLine;
    if (!format.Contains(tfNoPrefix)) align |= Qt::TextShowMnemonic;
    painter_.save();
    painter_.setClipRect(ToQRect(r));
    painter_.setFont(FontOf(font));
    painter_.setPen(ToQColor(color));
    painter_.drawText(ToQRect(r), align, ToQString(text));
    painter_.restore();
}

void QtCanvas::DrawTransparent(int x, int y, const TBitmap& bitmap, const TRect& src) {
    if (!bitmap.Empty()) painter_.drawImage(QPoint(x, y), ToQImage(bitmap, true), ToQRect(src));
}

void QtCanvas::DrawFocusRect(const TRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    painter_.save();
    // Inverting, so that drawing it twice removes it, as the original's focus rectangle.
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white flips each channel: 200 becomes 55, and a second pass gives 200 again.
    painter_.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter_.setBrush(Qt::NoBrush);
    // A one-pixel pen outlines one pixel more than the given width and height, hence the -1.
    painter_.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    painter_.restore();
}

int QtCanvas::TextWidth(const TFont& font, const std::string& text) const {
    return QFontMetrics(FontOf(font)).horizontalAdvance(ToQString(text));
}

int QtCanvas::TextHeight(const TFont& font) const {
    return QFontMetrics(FontOf(font)).height();
}

} // namespace kv::qt
