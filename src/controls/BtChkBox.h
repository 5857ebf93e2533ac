// The module's check box: draws its box from three pictures, one per state,
// so that it looks the same everywhere.
#pragma once
#include "controls/PaintedControl.h"
#include "platform/vcl/ChoiceCtrls.h"

namespace kelm44 {

// The widgetset paints it through Paint (OwnerDraw.h).
class TBitCheckBox : public TPaintedControlOf<kv::TCustomControl> {
    KV_CLASS(TBitCheckBox, kv::TCustomControl)
public:
    // 97 x 17, a tab stop, unchecked, with the module's default pictures.
    explicit TBitCheckBox(kv::TComponent* owner);

    // Setting the state from code only repaints: no OnClick.
    kv::TCheckBoxState State() const { return state_; }
    void SetState(kv::TCheckBoxState s);
    bool Checked() const { return state_ == kv::cbChecked; }
    void SetChecked(bool v) { SetState(v ? kv::cbChecked : kv::cbUnchecked); }
    // The click cycle includes the grayed state.
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }
    // taRightJustify: box at the left, caption to its right; taLeftJustify:
    // caption at the left, box at the right edge. taCenter is refused.
    kv::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(kv::TAlignment a);

    // The picture of each state: assigning one copies it, assigning none
    // loads the module's default ("CHECKED", "UNCHECKED", "GRAYED"). A width
    // that is a whole multiple of the height sets the number of images.
    kv::TBitmap* CheckedGlyph() const { return glyphs_[kv::cbChecked].bitmap.get(); }
    void SetCheckedGlyph(const kv::TBitmap* b) { SetGlyph(kv::cbChecked, b); }
    kv::TBitmap* UncheckedGlyph() const { return glyphs_[kv::cbUnchecked].bitmap.get(); }
    void SetUncheckedGlyph(const kv::TBitmap* b) { SetGlyph(kv::cbUnchecked, b); }
    kv::TBitmap* GrayedGlyph() const { return glyphs_[kv::cbGrayed].bitmap.get(); }
    void SetGrayedGlyph(const kv::TBitmap* b) { SetGlyph(kv::cbGrayed, b); }
    // Images in each picture, 1 or 2 (values beyond are clamped): the first for
    // the enabled box, the second for the disabled one.
    int CheckedNumGlyphs() const { return glyphs_[kv::cbChecked].count; }
    void SetCheckedNumGlyphs(int n) { SetNumGlyphs(kv::cbChecked, n); }
    int UncheckedNumGlyphs() const { return glyphs_[kv::cbUnchecked].count; }
    void SetUncheckedNumGlyphs(int n) { SetNumGlyphs(kv::cbUnchecked, n); }
    int GrayedNumGlyphs() const { return glyphs_[kv::cbGrayed].count; }
    void SetGrayedNumGlyphs(int n) { SetNumGlyphs(kv::cbGrayed, n); }

    // The next state of the click cycle: unchecked, grayed (when allowed),
    // checked, unchecked.
    void Toggle();
    // A mouse click or the space key: toggle, OnClick, then take the focus.
    void Click() override;

    // Draws the box on the client area.
    void Paint(kv::TCanvas& canvas) override;
    // Where the caption is written (cut to the client area).
    kv::TRect CaptionRect(const kv::TCanvas& canvas) const;

    void WndProc(kv::TMessage& m) override;

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    struct Picture {
        std::unique_ptr<kv::TBitmap> bitmap = std::make_unique<kv::TBitmap>();
        int count = 1;
    };
    void SetGlyph(kv::TCheckBoxState s, const kv::TBitmap* b);
    void SetNumGlyphs(kv::TCheckBoxState s, int n);
    // The accelerator of the caption: focus, then toggle without OnClick.
    bool DialogChar(char32_t ch);

    kv::TCheckBoxState state_ = kv::cbUnchecked;
    bool allowGrayed_ = false;
    kv::TAlignment alignment_ = kv::taRightJustify;
    Picture glyphs_[3];
};

// The check box of the selection panel: a TBitCheckBox with nothing added.
class TYenCheckBox : public TBitCheckBox {
    KV_CLASS(TYenCheckBox, TBitCheckBox)
public:
    explicit TYenCheckBox(kv::TComponent* owner) : TBitCheckBox(owner) {}
};

} // namespace kelm44
