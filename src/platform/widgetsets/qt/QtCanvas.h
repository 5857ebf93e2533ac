// The component model's canvas backed by a QPainter, for controls that paint
// themselves (OwnerDraw.h).
#pragma once
#include "platform/vcl/Canvas.h"
#include <QFont>
#include <QImage>
#include <QPainter>

namespace kv::qt {

// The bitmap as an image; with leaveOutTransparent (or a transparent bitmap)
// the pixels of its transparent colour become fully transparent.
QImage ToQImage(const TBitmap& bitmap, bool leaveOutTransparent = false);

class QtCanvas : public TCanvas {
public:
    explicit QtCanvas(QPainter& painter) : painter_(painter) {}

    void FillRect(const TRect& r, TColor color) override;
    void FrameRect(const TRect& r, TColor color) override;
    void DrawText(const std::string& text, const TRect& r, TTextFormat format, const TFont& font,
                  TColor color) override;
    void DrawTransparent(int x, int y, const TBitmap& bitmap, const TRect& src) override;
    void DrawFocusRect(const TRect& r) override;
    int TextWidth(const TFont& font, const std::string& text) const override;
    int TextHeight(const TFont& font) const override;

private:
    const QFont& FontOf(const TFont& font) const;

    QPainter& painter_;
    mutable TFont lastFont_;
    mutable QFont qfont_;
    mutable bool fontValid_ = false;
};

} // namespace kv::qt
