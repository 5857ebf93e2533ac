/*
 * Holds the state of check boxes and radio buttons, changes it on clicks and the space key, and
 * sets up group boxes. Click only changes the state; the state setter then runs the inherited
 * click. An assignment by the program therefore raises a click just as the user does, except while
 * loading. Both kinds of button talk to a TCheckBoxPeer.
 */
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomCheckBox, {})
KV_IMPLEMENT_CLASS(TCheckBox, {
    r.Enum("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment);
    r.Bool("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed);
    r.String("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
    r.Bool("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
    r.Enum("State", &TCheckBox::State, &TCheckBox::SetState);
})
KV_IMPLEMENT_CLASS(TRadioButton, {
    r.Enum("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment);
    r.String("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
    r.Bool("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
})
KV_IMPLEMENT_CLASS(TCustomGroupBox, {})
KV_IMPLEMENT_CLASS(TGroupBox, { r.String("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption); })

// ----------------------------------------------------------------- check box

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::SetState(TCheckBoxState s) {
    if (s == state_) return;
    state_ = s;
    if (auto* p = PeerAs<TCheckBoxPeer>()) p->SetState(s);
    // The inherited Click is named explicitly: this class's own Click would toggle again and come
    // back here without end.
    if (!IsLoading()) TButtonControl::Click();
}

void TCustomCheckBox::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    if (auto* p = PeerAs<TCheckBoxPeer>()) p->SetAlignment(a);
}

// With allowGrayed_ the cycle is unchecked, grayed, checked, unchecked; without it, a box that is
// already grayed still goes on to checked.
void TCustomCheckBox::Toggle() {
    switch (state_) {
    case cbUnchecked:
        SetState(allowGrayed_ ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TCustomCheckBox::Click() {
    Toggle();
}

void TCustomCheckBox::DefaultHandler(TMessage& m) {
    if (m.Msg == WM_CHAR && m.WParam == ' ') {
        Click();
        return;
    }
    TButtonControl::DefaultHandler(m);
}

void TCustomCheckBox::ReplayToPeer(TControlPeer& peer) {
    TButtonControl::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TCheckBoxPeer*>(&peer)) {
        // Sent straight to the peer, since going through SetState would stop at the equal value.
        p->SetState(state_);
        p->SetAlignment(alignment_);
    }
}

TCheckBox::TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}

// -------------------------------------------------------------- radio button

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    // The tab stop follows the check, so it moves to the newly checked button of the group.
    SetTabStop(v);
    if (auto* p = PeerAs<TCheckBoxPeer>()) p->SetState(v ? cbChecked : cbUnchecked);
    // Unchecking ends here without a click, and this also stops the recursion when siblings are
    // released below.
    if (!v) return;
    // Taken before the siblings are touched, so that the last line can tell whether this button
    // still exists before it reads its members.
    std::weak_ptr<void> life = LifeToken();
    if (TWinControl* parent = Parent()) {
        // Copy: an OnClick of a sibling may change the parent's children.
        std::vector<TControl*> siblings = parent->ControlList();
        for (TControl* c : siblings)
            if (auto* rb = dynamic_cast<TRadioButton*>(c); rb && rb != this) rb->SetChecked(false);
    }
    // This class's own Click would call SetChecked(true), find the value unchanged and lose the
    // click.
    if (!life.expired() && !IsLoading()) TButtonControl::Click();
}

void TRadioButton::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    if (auto* p = PeerAs<TCheckBoxPeer>()) p->SetAlignment(a);
}

// Clicking a button that is already checked does nothing, as SetChecked returns at once.
void TRadioButton::Click() {
    SetChecked(true);
}

void TRadioButton::DefaultHandler(TMessage& m) {
    if (m.Msg == WM_CHAR && m.WParam == ' ') {
        Click();
        return;
    }
    TButtonControl::DefaultHandler(m);
}

void TRadioButton::ReplayToPeer(TControlPeer& peer) {
    TButtonControl::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TCheckBoxPeer*>(&peer)) {
        p->SetState(checked_ ? cbChecked : cbUnchecked);
        p->SetAlignment(alignment_);
    }
}

// ----------------------------------------------------------------- group box

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
    // Radio buttons with this box as parent form a group of their own, because SetChecked looks
    // only at the children of one parent.
    SetControlStyle(ControlStyle() + csAcceptsControls);
    SetBounds(0, 0, 185, 105);
}

TGroupBox::TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}

} // namespace kv
