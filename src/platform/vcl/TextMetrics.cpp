/*
 * Measures text for layout. Widths and line heights each go through a replaceable function; while
 * none is installed, they are computed from the font's height alone, so no canvas is needed. The
 * setters return the previous function so that a caller can put it back.
 */
#include "platform/vcl/TextMetrics.h"
#include "platform/vcl/MaskUtils.h"
#include <cstdlib>

namespace kv {

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The sign of Height is ignored, and a height of 0 counts as 1, so widths never collapse to zero.
int PixelHeight(const TFont& font) {
    return std::max(1, std::abs(font.Height()));
}

// Half the height is rounded up: at height 13, one narrow and one wide character take 7 + 13 = 20
// pixels.
int HeadlessWidth(const TFont& font, std::string_view utf8) {
    int h = PixelHeight(font), narrow = (h + 1) / 2, width = 0;
    for (char32_t c : ToCodePoints(utf8))
        width += IsWide(c) ? h : narrow;
    return width;
}

TTextMeasure& Measure() {
    static TTextMeasure m;
    return m;
}

TLineMeasure& LineMeasure() {
    static TLineMeasure m;
    return m;
}

} // namespace

int TextWidth(const TFont& font, std::string_view utf8) {
    const TTextMeasure& m = Measure();
    return m ? m(font, utf8) : HeadlessWidth(font, utf8);
}

int TextHeight(const TFont& font) {
    return PixelHeight(font) + 2;
}

TTextMeasure SetTextMeasure(TTextMeasure measure) {
    TTextMeasure old = std::move(Measure());
    Measure() = std::move(measure);
    return old;
}

int LineHeight(const TFont& font) {
    const TLineMeasure& m = LineMeasure();
    return m ? m(font) : TextHeight(font);
}

TLineMeasure SetLineMeasure(TLineMeasure measure) {
    TLineMeasure old = std::move(LineMeasure());
    LineMeasure() = std::move(measure);
    return old;
}

} // namespace kv
