#include "controls/BtChkBox.h"
#include "controls/AccelChar.h"
#include "controls/CheckGlyphs.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include <algorithm>

namespace kelm44 {

using namespace kv;

// The pictures are published but never stored: the defaults come from the module.
KV_IMPLEMENT_CLASS(TBitCheckBox, {
    r.Enum("Alignment", &TBitCheckBox::Alignment, &TBitCheckBox::SetAlignment);
    r.Bool("AllowGrayed", &TBitCheckBox::AllowGrayed, &TBitCheckBox::SetAllowGrayed);
    r.String("Caption", &TBitCheckBox::Caption, &TBitCheckBox::SetCaption);
    r.Enum("State", &TBitCheckBox::State, &TBitCheckBox::SetState);
    r.Bool("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked);
    r.Class("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph);
    r.Class("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph);
    r.Class("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph);
    r.Integer("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs,
              &TBitCheckBox::SetCheckedNumGlyphs);
    r.Integer("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs,
              &TBitCheckBox::SetUncheckedNumGlyphs);
    r.Integer("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs);
})
KV_IMPLEMENT_CLASS(TYenCheckBox, {})

namespace {
// Resource names of the default pictures, in the order of TCheckBoxState.
constexpr const char* kGlyphNames[] = {"UNCHECKED", "CHECKED", "GRAYED"};
} // namespace

TBitCheckBox::TBitCheckBox(TComponent* owner) : TPaintedControlOf(owner, 97, 17, true) {
    for (int s = cbUnchecked; s <= cbGrayed; ++s) {
        glyphs_[s].bitmap->OnChange = [this](TObject*) { Invalidate(); };
        SetGlyph(static_cast<TCheckBoxState>(s), nullptr);
    }
}

void TBitCheckBox::SetState(TCheckBoxState s) {
    if (s == state_) return;
    state_ = s;
    Invalidate();
}

void TBitCheckBox::SetAlignment(TAlignment a) {
    if (a == taCenter) throw EPropertyConvertError("A check box is aligned left or right");
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

void TBitCheckBox::SetGlyph(TCheckBoxState s, const TBitmap* b) {
    Picture& p = glyphs_[s];
    // Assigning the control's own bitmap to itself changes nothing, so it stops here.
    if (b == p.bitmap.get()) return;
    if (b)
        p.bitmap->Assign(*b);
    else
        LoadCheckGlyph(kGlyphNames[s], *p.bitmap);
    const int w = p.bitmap->Width(), h = p.bitmap->Height();
    // A 26 x 13 picture gives 2 images, and 39 x 13 gives 3, clamped to 2. The default 19 x 14 is
    // no whole multiple, so the count stays as it was. A count set beforehand can thus be replaced
    // by assigning a picture.
    if (h > 0 && w % h == 0) p.count = std::clamp(w / h, 1, 2);
    Invalidate();
}

void TBitCheckBox::SetNumGlyphs(TCheckBoxState s, int n) {
    n = std::clamp(n, 1, 2);
    if (n == glyphs_[s].count) return;
    glyphs_[s].count = n;
    Invalidate();
}

void TBitCheckBox::Toggle() {
    SetState(NextCheckState(state_, allowGrayed_));
}

void TBitCheckBox::Click() {
    // The click handler may destroy this control. The token is taken beforehand and tested before
    // any member is touched again.
    std::weak_ptr<void> life = LifeToken();
    Toggle();
    TCustomControl::Click();
    if (!life.expired() && CanFocus()) SetFocus();
}

bool TBitCheckBox::DialogChar(char32_t ch) {
    if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
    SetFocus();
    // SetFocus may fail to bring the focus here, and then the state stays. The character counts as
    // handled either way.
    if (Focused()) Toggle();
    return true;
}

void TBitCheckBox::WndProc(TMessage& m) {
    if (m.Msg == CM_DIALOGCHAR) {
        if (DialogChar(static_cast<char32_t>(m.WParam))) m.Result = 1;
        // The message ends here even when the character did not match; the inherited WndProc does
        // not see it.
        return;
    }
    TCustomControl::WndProc(m);
}

void TBitCheckBox::DoEnter() {
    // The focus rectangle appears or goes with the focus, so entering and leaving both need a
    // repaint.
    Invalidate();
    TCustomControl::DoEnter();
}

void TBitCheckBox::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

// ---- painting --------------------------------------------------------------

TRect TBitCheckBox::CaptionRect(const TCanvas& canvas) const {
    const Picture& p = glyphs_[state_];
    const std::string caption = Caption();
    int textWidth = canvas.TextWidth(*Font(), caption);
    // The "&" is measured but not drawn, so the width of one is taken off: "&Save" is as wide as
    // "Save", and "A&&B" as wide as "A&B".
    if (HasAccelPrefix(caption)) textWidth -= canvas.TextWidth(*Font(), "&");
    const int textHeight = canvas.TextHeight(*Font());
    // With the default picture, 19 wide and one image, the caption starts at 19 + 4 = 23.
    const int left = alignment_ == taRightJustify ? p.bitmap->Width() / p.count + 4 : 1;
    const int top = (ClientHeight() - textHeight) / 2;
    return IntersectRect(Rect(left, top, left + textWidth, top + textHeight),
                         Rect(0, 0, ClientWidth(), ClientHeight()));
}

void TBitCheckBox::Paint(TCanvas& canvas) {
    const TRect client = Rect(0, 0, ClientWidth(), ClientHeight());
    canvas.FillRect(client, Color());

    const Picture& p = glyphs_[state_];
    if (!p.bitmap->Empty()) {
        const int w = p.bitmap->Width() / p.count, h = p.bitmap->Height();
        // Image 1 needs both a disabled box and a second image; a picture with one image looks the
        // same in both conditions.
        const int image = !Enabled() && p.count == 2 ? 1 : 0;
        const int x = alignment_ == taRightJustify ? 0 : ClientWidth() - w;
        canvas.DrawTransparent(x, (ClientHeight() - h) / 2, *p.bitmap,
                               Rect(image * w, 0, (image + 1) * w, h));
    }

    const TRect text = CaptionRect(canvas);
    const TTextFormat format{tfSingleLine, tfVerticalCenter};
    if (Enabled()) {
        canvas.DrawText(Caption(), text, format, *Font(), Font()->Color());
    } else {
        // The highlight copy, one pixel right and down, must come first so that the grey text lies
        // over it and looks engraved.
        if (Ctl3D())
            canvas.DrawText(Caption(), OffsetRect(text, 1, 1), format, *Font(), clBtnHighlight);
        canvas.DrawText(Caption(), text, format, *Font(), clGrayText);
    }
    // One pixel larger than the text on each side, then cut so that it stays inside the client
    // area.
    if (Focused()) canvas.DrawFocusRect(IntersectRect(InflateRect(text, 1, 1), client));
}

} // namespace kelm44
