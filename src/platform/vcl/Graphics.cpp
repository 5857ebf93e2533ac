/*
 * Turns colours, cursors and character sets into their identifiers and back, and implements the
 * font object the controls hold. The identifier tables serve both the text conversions and the
 * properties registered for the font. Colours pass through as 32-bit values, with a system colour
 * staying symbolic until ColorToRGB looks it up. A font setter stores a value only if it differs
 * and then raises OnChange, so writing the current value again notifies nobody.
 */
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ClassBuilder.h"
#include <cmath>
#include <cstdio>

namespace kv {

// Size and Height both write height_, so when a description holds both, the one applied later
// wins. Charset and Color carry an identifier table, which lets them appear by name as well as by
// number.
KV_IMPLEMENT_CLASS(TFont, {
    r.Integer("Charset", &TFont::Charset, &TFont::SetCharset, &CharsetIdents());
    r.Integer("Color", &TFont::Color, &TFont::SetColor, &ColorIdents());
    r.Integer("Height", &TFont::Height, &TFont::SetHeight);
    r.String("Name", &TFont::Name, &TFont::SetName);
    r.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch);
    r.Integer("Size", &TFont::Size, &TFont::SetSize);
    r.Set("Style", &TFont::Style, &TFont::SetStyle);
})

const TIdentMap& ColorIdents() {
    // Built on the first call and never freed, so the returned reference stays valid even while
    // other static objects are being destroyed. The cursor and character set tables below work the
    // same way.
    static const TIdentMap* m = new TIdentMap{
        {clBlack, "clBlack"},
        {clMaroon, "clMaroon"},
        {clGreen, "clGreen"},
        {clOlive, "clOlive"},
        {clNavy, "clNavy"},
        {clPurple, "clPurple"},
        {clTeal, "clTeal"},
        {clGray, "clGray"},
        {clSilver, "clSilver"},
        {clRed, "clRed"},
        {clLime, "clLime"},
        {clYellow, "clYellow"},
        {clBlue, "clBlue"},
        {clFuchsia, "clFuchsia"},
        {clAqua, "clAqua"},
        {clWhite, "clWhite"},
        {clScrollBar, "clScrollBar"},
        {clBackground, "clBackground"},
        {clActiveCaption, "clActiveCaption"},
        {clInactiveCaption, "clInactiveCaption"},
        {clMenu, "clMenu"},
        {clWindow, "clWindow"},
        {clWindowFrame, "clWindowFrame"},
        {clMenuText, "clMenuText"},
        {clWindowText, "clWindowText"},
        {clCaptionText, "clCaptionText"},
        {clActiveBorder, "clActiveBorder"},
        {clInactiveBorder, "clInactiveBorder"},
        {clAppWorkSpace, "clAppWorkSpace"},
        {clHighlight, "clHighlight"},
        {clHighlightText, "clHighlightText"},
        {clBtnFace, "clBtnFace"},
        {clBtnShadow, "clBtnShadow"},
        {clGrayText, "clGrayText"},
        {clBtnText, "clBtnText"},
        {clInactiveCaptionText, "clInactiveCaptionText"},
        {clBtnHighlight, "clBtnHighlight"},
        {cl3DDkShadow, "cl3DDkShadow"},
        {cl3DLight, "cl3DLight"},
        {clInfoText, "clInfoText"},
        {clInfoBk, "clInfoBk"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        // Aliases read from older descriptions; the first name above is the one written.
        {clSilver, "clLtGray"},
        {clGray, "clDkGray"},
    };
    return *m;
}

std::string ColorToString(TColor c) {
    if (const char* id = ColorIdents().IntToIdent(c)) return id;
    char buf[16];
    // The cast to unsigned prints the raw bits of a negative value, and the precision pads to
    // eight digits: 0xAFFFFF gives "$00AFFFFF". With the dollar sign and the terminator this takes
    // 10 of the 16 bytes.
    std::snprintf(buf, sizeof buf, "$%.8X", static_cast<unsigned>(c));
    return buf;
}

bool IdentToColor(std::string_view ident, TColor& c) {
    std::int64_t v;
    if (!ColorIdents().IdentToInt(ident, v)) return false;
    // The table works in 64 bits; the cast cuts the value back to the 32-bit colour. On failure c
    // keeps whatever the caller had in it.
    c = static_cast<TColor>(v);
    return true;
}

TColor StringToColor(std::string_view s) {
    TColor c;
    if (IdentToColor(s, c)) return c;
    std::int64_t v;
    // The range covers both the signed and the unsigned spelling of 32 bits, and v is read only
    // after a successful parse. For example, -2147483624 and 2147483672 have the same bits, so
    // both give clInfoBk.
    if (TryTextToInteger(s, v) && v >= INT32_MIN && v <= 0xFFFFFFFFll)
        return static_cast<TColor>(static_cast<std::uint32_t>(v));
    throw EConvertError("'" + std::string(s) + "' is not a valid colour");
}

std::int32_t ColorToRGB(TColor c) {
    // Without the high bit the top byte is simply dropped, so clNone becomes 0xFFFFFF and
    // clDefault becomes 0. A caller that treats those two specially has to test for them before
    // converting.
    if ((c & clSystemColor) == 0) return c & 0xFFFFFF;
    // The classic three-dimensional look.
    static const std::int32_t palette[] = {
        0xC8C8C8, 0x000000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
        0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080,
        0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xC0C0C0, 0x000000, 0xE1FFFF};
    // The low byte is the palette position, so the entries must stay in the order of the system
    // colour constants. clHighlight is number 13 and gives 0x800000; a number past the last entry,
    // 24, gives black.
    int i = c & 0xFF;
    return i < static_cast<int>(std::size(palette)) ? palette[i] : 0;
}

const TIdentMap& CursorIdents() {
    // crSizeAll and crSize have the same value, so their order matters: the first one listed is
    // the name written, the second is only understood when read.
    static const TIdentMap* m = new TIdentMap{
        {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
        {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
        {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
        {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
        {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
        {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
        {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
        {crSizeAll, "crSizeAll"},     {crSize, "crSize"},
    };
    return *m;
}

const TIdentMap& CharsetIdents() {
    static const TIdentMap* m = new TIdentMap{
        {ANSI_CHARSET, "ANSI_CHARSET"},
        {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
        {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
        {77, "MAC_CHARSET"},
        {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
        {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
        {130, "JOHAB_CHARSET"},
        {GB2312_CHARSET, "GB2312_CHARSET"},
        {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
        {161, "GREEK_CHARSET"},
        {162, "TURKISH_CHARSET"},
        {163, "VIETNAMESE_CHARSET"},
        {177, "HEBREW_CHARSET"},
        {178, "ARABIC_CHARSET"},
        {186, "BALTIC_CHARSET"},
        {204, "RUSSIAN_CHARSET"},
        {222, "THAI_CHARSET"},
        {238, "EASTEUROPE_CHARSET"},
        {OEM_CHARSET, "OEM_CHARSET"},
    };
    return *m;
}

// ---- TFont ---------------------------------------------------------------------

void TFont::Assign(const TPersistent* source) {
    // The cast gives null for a null source as well as for another class; both are left to the
    // base class.
    auto* f = dynamic_cast<const TFont*>(source);
    if (!f) {
        TPersistent::Assign(source);
        return;
    }
    // Also covers assigning a font to itself. The fields are then copied directly rather than
    // through the setters, so a change of several of them raises OnChange once. The handler itself
    // is not copied and stays with this font.
    if (*f == *this) return;
    name_ = f->name_;
    height_ = f->height_;
    color_ = f->color_;
    style_ = f->style_;
    charset_ = f->charset_;
    pitch_ = f->pitch_;
    Changed();
}

bool TFont::operator==(const TFont& o) const {
    // Assign relies on this to detect a difference, so a field added to the font must be compared
    // here as well as copied there.
    return name_ == o.name_ && height_ == o.height_ && color_ == o.color_ && style_ == o.style_ &&
           charset_ == o.charset_ && pitch_ == o.pitch_;
}

void TFont::Changed() {
    OnChange(this);
}

void TFont::SetName(const std::string& v) {
    // An empty name is ignored and the current one kept. The comparison is case-sensitive, so
    // "tahoma" over "Tahoma" counts as a change.
    if (v.empty() || v == name_) return;
    name_ = v;
    Changed();
}

int TFont::Size() const {
    // Points at 96 pixels per inch, rounded half away from zero.
    return static_cast<int>(std::lround(-height_ * 72.0 / 96.0));
}

void TFont::SetSize(int v) {
    // Size 8 gives 10.67 pixels, rounded to 11 and stored as -11. Going through SetHeight provides
    // the check for a real change and the notification.
    SetHeight(-static_cast<int>(std::lround(v * 96.0 / 72.0)));
}

void TFont::SetHeight(int v) {
    if (v == height_) return;
    height_ = v;
    Changed();
}

void TFont::SetColor(TColor v) {
    if (v == color_) return;
    color_ = v;
    Changed();
}

void TFont::SetStyle(TFontStyles v) {
    if (v == style_) return;
    style_ = v;
    Changed();
}

void TFont::SetCharset(TFontCharset v) {
    if (v == charset_) return;
    charset_ = v;
    Changed();
}

void TFont::SetPitch(TFontPitch v) {
    if (v == pitch_) return;
    pitch_ = v;
    Changed();
}

} // namespace kv
