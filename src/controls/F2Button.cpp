/*
 * Turns a click on the button into a lookup request for the linked control. The click runs the
 * button's own handlers first, then RequestLookup focuses the control and SendLookupRequest passes
 * it to its form. Since handlers may free objects on the way, life tokens are tested before an
 * object is used again.
 */
#include "controls/F2Button.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TF2Button, {
    r.Class("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control);
    r.Bool("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign);
    r.Integer("Gap", &TF2Button::Gap, &TF2Button::SetGap);
})

kv::TCustomForm* OwnerFormOf(const kv::TControl* control) {
    if (!control) return nullptr;
    // The nearest form in the owner chain wins over the form the control lies on, so a control
    // placed on another form still reports to its owner. The search starts at the owner, not at
    // the control itself.
    for (kv::TComponent* o = control->Owner(); o; o = o->Owner())
        if (auto* f = dynamic_cast<kv::TCustomForm*>(o)) return f;
    return kv::GetParentForm(control);
}

void SendLookupRequest(kv::TWinControl* control) {
    kv::TCustomForm* form = OwnerFormOf(control);
    if (!form || !kv::Application) return;
    kv::Application->SendMessage(form->Handle(), WM_LOOKUPREQUEST, 0,
                                 reinterpret_cast<std::intptr_t>(control));
}

void RequestLookup(kv::TWinControl* control) {
    if (!control) return;
    std::weak_ptr<void> life = control->LifeToken();
    if (control->CanFocus()) control->SetFocus();
    // An OnEnter handler may have freed the control or moved the focus on.
    if (!life.expired() && control->Focused()) SendLookupRequest(control);
}

TF2Button::TF2Button(kv::TComponent* owner) : TGSpeedButton(owner) {
    SetGlyphIndex(8);
    SetFlat(true);
}

void TF2Button::SetF2Control(kv::TWinControl* c) {
    if (c && Parent()) {
        for (kv::TComponent* comp : Parent()->ComponentList()) {
            auto* other = dynamic_cast<TF2Button*>(comp);
            if (other && other != this && other->f2Control_ == c) {
                kv::MessageDlg(kTwoF2ButtonsError, kv::mtError, {kv::mbOK});
                return;
            }
        }
    }
    if (c != f2Control_) {
        // The free notification moves along with the pointer, so the button hears of the current
        // control's end and no longer of the old one's.
        if (f2Control_) f2Control_->RemoveFreeNotification(this);
        f2Control_ = c;
        if (c) c->FreeNotification(this);
    }
    AlignToControl();
}

void TF2Button::SetAutoAlign(bool v) {
    autoAlign_ = v;
    AlignToControl();
}

void TF2Button::SetGap(std::uint8_t v) {
    if (v == gap_) return;
    gap_ = v;
    AlignToControl();
}

void TF2Button::AlignToControl() {
    if (!f2Control_ || !autoAlign_) return;
    const kv::TWinControl& c = *f2Control_;
    // With gap 2, a control at Left 10, 100 wide and 21 high puts a 21 x 21 button at Left 112.
    SetBounds(c.Left() + c.Width() + gap_, c.Top(), c.Height(), c.Height());
}

void TF2Button::Click() {
    std::weak_ptr<void> life = LifeToken();
    TGSpeedButton::Click();
    // An OnClick handler may have freed the button, so no member may be read before this test.
    if (life.expired()) return;
    if (f2Control_ && f2Control_->Enabled()) RequestLookup(f2Control_);
}

void TF2Button::Notification(kv::TComponent* c, kv::TOperation op) {
    TGSpeedButton::Notification(c, op);
    // Drops the pointer when the control goes; otherwise the next click would use a freed object.
    if (op == kv::opRemove && c == f2Control_) f2Control_ = nullptr;
}

} // namespace kelm44
