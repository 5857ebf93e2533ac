// The component model's canvas backed by a QPainter, for controls that paint
// themselves (OwnerPainted, OwnerDrawnTabs).
#pragma once
#include "platform/vcl/Canvas.h"
#include <QFont>
#include <QImage>
#include <QPainter>

namespace kv::qt {

// The bitmap as an image; the transparent colour of a transparent bitmap
// becomes fully transparent.
QImage ToQImage(const TBitmap& bitmap);

class QtCanvas : public TCanvas {
public:
    QtCanvas(QPainter& painter, int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void FillRect(const TRect& r) override;
    void FrameRect(const TRect& r) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void DrawFocusRect(const TRect& r) override;
    void Draw(int x, int y, const TBitmap& bitmap) override;
    void DrawPart(int x, int y, const TBitmap& bitmap, const TRect& src) override;
    void TextRect(const TRect& clip, int x, int y, std::string_view text) override;
    void DrawText(const TRect& r, std::string_view text, unsigned flags) override;
    int TextWidth(std::string_view text) const override;
    int TextHeight(std::string_view text) const override;

private:
    const QFont& CurrentFont() const;

    QPainter& painter_;
    int width_, height_;
    mutable TFont lastFont_;
    mutable QFont qfont_;
    mutable bool fontValid_ = false;
};

} // namespace kv::qt
