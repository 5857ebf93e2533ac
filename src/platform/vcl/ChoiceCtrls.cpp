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

TCheckBoxState NextCheckState(TCheckBoxState s, bool allowGrayed) {
    switch (s) {
    case cbUnchecked:
        return allowGrayed ? cbGrayed : cbChecked;
    case cbChecked:
        return cbUnchecked;
    case cbGrayed:
        break;
    }
    return cbChecked;
}

bool ClickOnSpace(TControl& c, const TMessage& m) {
    if (m.Msg != WM_CHAR || m.WParam != ' ') return false;
    c.Click();
    return true;
}

void ReplayCheckPeer(TControlPeer& peer, TCheckBoxState state, TAlignment alignment) {
    if (auto* p = dynamic_cast<TCheckBoxPeer*>(&peer)) {
        p->SetState(state);
        p->SetAlignment(alignment);
    }
}

void TCustomCheckBox::Toggle() {
    SetState(NextCheckState(state_, allowGrayed_));
}

void TCustomCheckBox::Click() {
    Toggle();
}

void TCustomCheckBox::DefaultHandler(TMessage& m) {
    if (!ClickOnSpace(*this, m)) TButtonControl::DefaultHandler(m);
}

void TCustomCheckBox::ReplayToPeer(TControlPeer& peer) {
    TButtonControl::ReplayToPeer(peer);
    ReplayCheckPeer(peer, state_, alignment_);
}

TCheckBox::TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}

// -------------------------------------------------------------- radio button

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool v) {
    if (SetRadioChecked(*this, checked_, v) && !IsLoading()) TButtonControl::Click();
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
    if (!ClickOnSpace(*this, m)) TButtonControl::DefaultHandler(m);
}

void TRadioButton::ReplayToPeer(TControlPeer& peer) {
    TButtonControl::ReplayToPeer(peer);
    ReplayCheckPeer(peer, checked_ ? cbChecked : cbUnchecked, alignment_);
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
