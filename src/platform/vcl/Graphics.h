// Colours, cursors, character sets and fonts as the controls hold them.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Classes.h"
#include <cstdint>

namespace kv {

// A colour: $00BBGGRR, or a system colour with the high bit set.
using TColor = std::int32_t;

// 0x80000000 is above the largest 32-bit signed value, so the cast turns it into the smallest
// negative one. Every colour with this bit set is therefore negative, and a sign test tells it
// from an RGB value.
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
// The low bits hold the index of the system colour: clBtnFace is 0x80000000 | 15 = 0x8000000F.
// Index 0 adds nothing, so clScrollBar equals clSystemColor itself.
constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
                 clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
                 clMenu = clSystemColor | 4, clWindow = clSystemColor | 5,
                 clWindowFrame = clSystemColor | 6, clMenuText = clSystemColor | 7,
                 clWindowText = clSystemColor | 8, clCaptionText = clSystemColor | 9,
                 clActiveBorder = clSystemColor | 10, clInactiveBorder = clSystemColor | 11,
                 clAppWorkSpace = clSystemColor | 12, clHighlight = clSystemColor | 13,
                 clHighlightText = clSystemColor | 14, clBtnFace = clSystemColor | 15,
                 clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17,
                 clBtnText = clSystemColor | 18, clInactiveCaptionText = clSystemColor | 19,
                 clBtnHighlight = clSystemColor | 20, cl3DDkShadow = clSystemColor | 21,
                 cl3DLight = clSystemColor | 22, clInfoText = clSystemColor | 23,
                 clInfoBk = clSystemColor | 24;
// Red sits in the lowest byte, so clRed is 0x0000FF and clBlue 0xFF0000, the reverse of the usual
// web notation. clLtGray repeats clSilver and clDkGray repeats clGray, so a value alone cannot
// tell which of the two names was meant. clNone and clDefault lie above the 24 RGB bits but leave
// the high bit clear: they are markers, neither RGB values nor system colours.
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clLtGray = 0xC0C0C0, clDkGray = 0x808080, clNone = 0x1FFFFFFF,
                 clDefault = 0x20000000;

KV_EXPORT const TIdentMap& ColorIdents();
// "clBtnFace", or "$00AFFFFF" for a colour without a name.
KV_EXPORT std::string ColorToString(TColor c);
// A colour identifier or a number ("$AFFFFF", "11534335"); raises EConvertError otherwise.
KV_EXPORT TColor StringToColor(std::string_view s);
bool IdentToColor(std::string_view ident, TColor& c);
// The RGB value ($00BBGGRR) of a colour; system colours use the classic palette.
KV_EXPORT std::int32_t ColorToRGB(TColor c);

using TCursor = std::int16_t;
// The values are not contiguous: -5 is not used here, and crSize shares -22 with crSizeAll, so
// these two cannot be told apart by value.
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                  crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                  crHandPoint = -21, crSizeAll = -22, crSize = -22;
const TIdentMap& CursorIdents();

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2,
                       SHIFTJIS_CHARSET = 128, HANGEUL_CHARSET = 129, GB2312_CHARSET = 134,
                       CHINESEBIG5_CHARSET = 136, OEM_CHARSET = 255;
const TIdentMap& CharsetIdents();

// These are elements of a TFontStyles set, so bold italic is a set of two elements and not a value
// of its own.
KV_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle>;
KV_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)

class KV_EXPORT TFont : public TPersistent {
    KV_CLASS(TFont, TPersistent)
public:
    TFont() = default;
    void Assign(const TPersistent* source) override;

    // The reference is to the font's own string: copy it if the old name is needed after SetName
    // or after the font is gone.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& v);
    // Points; Height is the negative pixel height at 96 pixels per inch.
    int Size() const;
    // There is no field for the size; only height_ can carry it.
    void SetSize(int v);
    int Height() const { return height_; }
    void SetHeight(int v);
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    // Returns a copy, so changing it leaves the font as it was; hand the changed set to SetStyle.
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles v);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset v);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch v);

    bool operator==(const TFont& o) const;

    // Any change; the owning control forwards it to its peer.
    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    std::string name_ = "Tahoma";
    // Whole pixels cannot hold each point size exactly: 8 points are 8 * 96 / 72 = 10.67 pixels,
    // while 11 pixels are 8.25 points.
    int height_ = -11;
    // A system colour, thus negative; it needs ColorToRGB before its bytes can be read as red,
    // green and blue.
    TColor color_ = clWindowText;
    TFontStyles style_;
    // DEFAULT_CHARSET is 1; a zeroed field would mean ANSI_CHARSET instead.
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = fpDefault;
};

} // namespace kv
