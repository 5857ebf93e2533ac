// The module's radio button: the native button with its caption painted by
// the control, so that it looks the same everywhere.
#pragma once
#include "controls/PaintedControl.h"
#include "platform/vcl/ChoiceCtrls.h"

namespace kelm44 {

// The widgetset paints the caption over the native button (OwnerDraw.h).
class TKvRadioButton : public TPaintedControlOf<kv::TButtonControl> {
    KV_CLASS(TKvRadioButton, kv::TButtonControl)
public:
    // 113 x 17, unchecked, no tab stop.
    explicit TKvRadioButton(kv::TComponent* owner) : TPaintedControlOf(owner, 113, 17, false) {}

    // The native clicked notification: checks the button.
    void Click() override;

    // Checking unchecks every other TKvRadioButton of the same parent and,
    // unless clicks are disabled, raises OnClick. The button is a tab stop
    // exactly while it is checked.
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    kv::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(kv::TAlignment a);
    // Checking without OnClick (what a radio group does while it updates).
    bool ClicksDisabled() const { return clicksDisabled_; }
    void SetClicksDisabled(bool v) { clicksDisabled_ = v; }

    // Paints the caption over the native painting: the area right of the radio
    // mark is filled and framed in the control's colour, then the caption is
    // written from the mark's width on.
    void PaintCaption(kv::TCanvas& canvas);
    void Paint(kv::TCanvas& canvas) override { PaintCaption(canvas); }
    bool PaintsOverNative() const override { return true; }
    // Width of the native radio mark for a font size in points.
    static int MarkWidth(int fontSize);

    void WndProc(kv::TMessage& m) override;

protected:
    void ReplayToPeer(kv::TControlPeer& peer) override;

private:
    bool checked_ = false;
    kv::TAlignment alignment_ = kv::taRightJustify;
    bool clicksDisabled_ = false;
};

} // namespace kelm44
