// Check boxes, radio buttons and the group box they are usually put in.
// A state change made by code raises OnClick as a click does, as the
// original's check boxes and radio buttons did.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/widgetset/ButtonPeers.h"

namespace kv {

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
