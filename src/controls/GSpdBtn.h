// The speed button that takes its picture from the glyph library by number
// instead of carrying a bitmap of its own.
#pragma once
#include "platform/vcl/Buttons.h"

namespace kelm44 {

class TGSpeedButton : public kv::TSpeedButton {
    KV_CLASS(TGSpeedButton, kv::TSpeedButton)
public:
    explicit TGSpeedButton(kv::TComponent* owner);

    // The glyph's number in the library; 0 is none. Setting a new number
    // captions the button with it, then loads the picture: a number the library
    // cannot have (0, above GetMaxBmpID) releases the glyph and keeps the number
    // as caption; a loaded picture clears the caption and sets NumGlyphs from
    // its width; a failing load keeps the number. An error on the way shows
    // "读取 BMP 发生错误", once per form.
    int GlyphIndex() const { return glyphIndex_; }
    void SetGlyphIndex(int n);
    // Kept for descriptions; the button does nothing with it.
    int HintIndex() const { return hintIndex_; }
    void SetHintIndex(int n) { hintIndex_ = n; }

private:
    void LoadGlyph(int n);

    int glyphIndex_ = 0;
    int hintIndex_ = 0;
};

// The error shown when a glyph cannot be read.
inline constexpr const char* kReadBmpError = "读取 BMP 发生错误";

} // namespace kelm44
