/*
 * Keeps the checked state of a radio button, passes it to the native control and paints the
 * caption. A native click and a change from code both go through SetChecked, which alone decides
 * whether a click is raised. State set before a native control exists is handed over by
 * ReplayToPeer.
 */
#include "controls/KvRadioButton.h"
#include "controls/AccelChar.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"

namespace kelm44 {

using namespace kv;

KV_IMPLEMENT_CLASS(TKvRadioButton, {
    r.Enum("Alignment", &TKvRadioButton::Alignment, &TKvRadioButton::SetAlignment);
    r.String("Caption", &TKvRadioButton::Caption, &TKvRadioButton::SetCaption);
    r.Bool("Checked", &TKvRadioButton::Checked, &TKvRadioButton::SetChecked);
})

void TKvRadioButton::SetChecked(bool v) {
    // The base class's Click is named explicitly: the override in this class calls SetChecked and
    // would lead straight back here.
    if (SetRadioChecked(*this, checked_, v) && !clicksDisabled_ && !IsLoading())
        TButtonControl::Click();
}

void TKvRadioButton::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    // The native control is made again with the mark on the other side.
    if (auto* p = PeerAs<TCheckBoxPeer>()) p->SetAlignment(a);
    Invalidate();
}

void TKvRadioButton::Click() {
    SetChecked(true);
}

// The message ends here whether or not the accelerator matches; Result is set only when the button
// took the focus.
void TKvRadioButton::WndProc(TMessage& m) {
    if (m.Msg == CM_DIALOGCHAR) {
        // The accelerator focuses the button.
        if (IsAccel(static_cast<char32_t>(m.WParam), Caption()) && CanFocus()) {
            SetFocus();
            m.Result = 1;
        }
        return;
    }
    TButtonControl::WndProc(m);
}

void TKvRadioButton::ReplayToPeer(TControlPeer& peer) {
    TButtonControl::ReplayToPeer(peer);
    ReplayCheckPeer(peer, checked_ ? cbChecked : cbUnchecked, alignment_);
}

// The first step whose upTo reaches the size wins, so the table must stay ascending: size 8 gives
// 17, size 9 gives 19. Sizes below 1 or above 80 give 44.
int TKvRadioButton::MarkWidth(int fontSize) {
    struct Step {
        int upTo, width;
    };
    static constexpr Step kSteps[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23},
                                      {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39}};
    if (fontSize < 1) return 44;
    for (const Step& s : kSteps)
        if (fontSize <= s.upTo) return s.width;
    return 44;
}

void TKvRadioButton::PaintCaption(TCanvas& canvas) {
    const int mark = MarkWidth(Font()->Size());
    // With size 9 on a 113 x 17 button, mark is 19 and the area runs from (15, -4) to (117, 21):
    // the top, right and bottom frame edges fall outside the control.
    const TRect area = Rect(mark - 4, -4, Width() + 4, Height() + 4);
    canvas.FillRect(area, Color());
    canvas.FrameRect(area, Color());
    canvas.DrawText(Caption(), Rect(mark, 0, Width(), Height()), {tfSingleLine, tfVerticalCenter},
                    *Font(), Font()->Color());
}

} // namespace kelm44
