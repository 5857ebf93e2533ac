#include "QtCanvas.h"
#include "QtFonts.h"
#include <QFontMetrics>

namespace kv::qt {

namespace {
QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
} // namespace

QImage ToQImage(const TBitmap& bitmap) {
    QImage img(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    if (bitmap.Empty()) return img;
    bool transparent = bitmap.Transparent();
    std::int32_t key = transparent ? ColorToRGB(bitmap.TransparentColor()) : -1;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* src = bitmap.ScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x, src += 3) {
            std::int32_t bgr = src[0] << 16 | src[1] << 8 | src[2];
            dst[x] = transparent && bgr == key ? qRgba(0, 0, 0, 0) : qRgb(src[2], src[1], src[0]);
        }
    }
    return img;
}

QtCanvas::QtCanvas(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height) {}

const QFont& QtCanvas::CurrentFont() const {
    if (!fontValid_ || !(lastFont_ == *Font())) {
        lastFont_.Assign(Font());
        qfont_ = ToQFont(lastFont_);
        fontValid_ = true;
    }
    return qfont_;
}

void QtCanvas::FillRect(const TRect& r) {
    if (!r.Empty()) painter_.fillRect(ToQRect(r), ToQColor(BrushColor()));
}

void QtCanvas::FrameRect(const TRect& r) {
    TCanvas::FrameRect(r);
}

void QtCanvas::Line(int x1, int y1, int x2, int y2) {
    painter_.save();
    painter_.setPen(QPen(ToQColor(PenColor()), 1));
    painter_.drawLine(x1, y1, x2, y2);
    painter_.restore();
}

void QtCanvas::DrawFocusRect(const TRect& r) {
    if (r.Empty()) return;
    painter_.save();
    // Inverting, so that drawing it twice removes it, as the original's focus rectangle.
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 1, Qt::DotLine);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    painter_.restore();
}

void QtCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    if (!bitmap.Empty()) painter_.drawImage(x, y, ToQImage(bitmap));
}

void QtCanvas::DrawPart(int x, int y, const TBitmap& bitmap, const TRect& src) {
    if (!bitmap.Empty()) painter_.drawImage(QPoint(x, y), ToQImage(bitmap), ToQRect(src));
}

void QtCanvas::TextRect(const TRect& clip, int x, int y, std::string_view text) {
    QString s = ToQString(std::string(text));
    const QFont& f = CurrentFont();
    QFontMetrics fm(f);
    painter_.save();
    painter_.setClipRect(ToQRect(clip));
    if (BrushStyle() == bsSolid)
        painter_.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()).intersected(ToQRect(clip)),
                          ToQColor(BrushColor()));
    painter_.setFont(f);
    painter_.setPen(ToQColor(Font()->Color()));
    painter_.drawText(x, y + fm.ascent(), s);
    painter_.restore();
}

void QtCanvas::DrawText(const TRect& r, std::string_view text, unsigned flags) {
    int align = 0;
    align |= flags & dtCenter ? Qt::AlignHCenter : flags & dtRight ? Qt::AlignRight : Qt::AlignLeft;
    align |= flags & dtVCenter ? Qt::AlignVCenter : flags & dtBottom ? Qt::AlignBottom : Qt::AlignTop;
    if (flags & dtSingleLine) align |= Qt::TextSingleLine;
    if (!(flags & dtNoPrefix)) align |= Qt::TextShowMnemonic;
    painter_.save();
    painter_.setClipRect(ToQRect(r));
    painter_.setFont(CurrentFont());
    painter_.setPen(ToQColor(Font()->Color()));
    painter_.drawText(ToQRect(r), align, ToQString(std::string(text)));
    painter_.restore();
}

int QtCanvas::TextWidth(std::string_view text) const {
    return QFontMetrics(CurrentFont()).horizontalAdvance(ToQString(std::string(text)));
}

int QtCanvas::TextHeight(std::string_view) const {
    return QFontMetrics(CurrentFont()).height();
}

} // namespace kv::qt
