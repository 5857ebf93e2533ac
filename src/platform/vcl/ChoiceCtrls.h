// Check boxes, radio buttons and the group box they are usually put in.
// A state change made by code raises OnClick as a click does, as the
// original's check boxes and radio buttons did.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/widgetset/ButtonPeers.h"

namespace kv {

// The click cycle of a check box: unchecked, grayed (when allowed), checked.
KV_EXPORT TCheckBoxState NextCheckState(TCheckBoxState s, bool allowGrayed);
// Space on a focused button is its click: true when m was that key (c clicked).
KV_EXPORT bool ClickOnSpace(TControl& c, const TMessage& m);
// Hands the check state and the caption side to a new peer that shows them.
KV_EXPORT void ReplayCheckPeer(TControlPeer& peer, TCheckBoxState state, TAlignment alignment);

// The radio rule of the radio button classes: checking `self` (its state kept
// in `checked`) makes it the tab stop and unchecks every other Radio of the
// same parent. True when it became checked and still lives, so that its
// OnClick is due; a sibling's handler may have freed it.
template <class Radio> bool SetRadioChecked(Radio& self, bool& checked, bool v) {
    if (v == checked) return false;
    checked = v;
    self.SetTabStop(v);
    if (auto* p = self.template PeerAs<TCheckBoxPeer>()) p->SetState(v ? cbChecked : cbUnchecked);
    if (!v) return false;
    std::weak_ptr<void> life = self.LifeToken();
    if (TWinControl* parent = self.Parent()) {
        // A copy: a sibling's handler may change the parent's children.
        std::vector<TControl*> siblings = parent->ControlList();
        for (TControl* c : siblings)
            if (auto* rb = dynamic_cast<Radio*>(c); rb && rb != &self) rb->SetChecked(false);
    }
    return !life.expired();
}

class KV_EXPORT TCustomCheckBox : public TButtonControl {
    KV_CLASS(TCustomCheckBox, TButtonControl)
public:
    explicit TCustomCheckBox(TComponent* owner);

    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState s);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }
    // Which side the caption is on: right (box first) or left.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

    // The user's click: the next state (unchecked, grayed when allowed, checked).
    void Click() override;
    void Toggle();

protected:
    void DefaultHandler(TMessage& m) override;
    void ReplayToPeer(TControlPeer& peer) override;

private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    TAlignment alignment_ = taRightJustify;
};

class KV_EXPORT TCheckBox : public TCustomCheckBox {
    KV_CLASS(TCheckBox, TCustomCheckBox)
public:
    explicit TCheckBox(TComponent* owner);
};

class KV_EXPORT TRadioButton : public TButtonControl {
    KV_CLASS(TRadioButton, TButtonControl)
public:
    explicit TRadioButton(TComponent* owner);

    bool Checked() const { return checked_; }
    // Checking unchecks the radio buttons of the same parent (only those).
    void SetChecked(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

    // The user's click checks the button.
    void Click() override;

protected:
    void DefaultHandler(TMessage& m) override;
    void ReplayToPeer(TControlPeer& peer) override;

private:
    bool checked_ = false;
    TAlignment alignment_ = taRightJustify;
};

class KV_EXPORT TCustomGroupBox : public TCustomControl {
    KV_CLASS(TCustomGroupBox, TCustomControl)
public:
    explicit TCustomGroupBox(TComponent* owner);
};

class KV_EXPORT TGroupBox : public TCustomGroupBox {
    KV_CLASS(TGroupBox, TCustomGroupBox)
public:
    explicit TGroupBox(TComponent* owner);
};

} // namespace kv
