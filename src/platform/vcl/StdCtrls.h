// Standard controls. Kept to the buttons and labels the message dialog needs;
// the other standard controls are added to this unit beside them.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/ButtonPeers.h"
#include "platform/widgetset/DisplayPeers.h"

namespace kv {

class KV_EXPORT TButtonControl : public TWinControl {
    KV_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent* owner);
};

class KV_EXPORT TButton : public TButtonControl {
    KV_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent* owner);

    // Enter clicks the default button when no other button has the focus.
    bool Default() const { return default_; }
    void SetDefault(bool v);
    // Esc clicks the cancel button.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    // Clicking sets the form's modal result to this (modal forms then close).
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }

    void Click() override;
    bool HandleDialogKey(Word key, TShiftState shift) override;

protected:
    void ReplayToPeer(TControlPeer& peer) override;
    bool WantsKey(Word key, TShiftState shift) const override;
    void DefaultHandler(TMessage& m) override;

private:
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};

class KV_EXPORT TCustomLabel : public TGraphicControl {
    KV_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v) { showAccelChar_ = v; }
    // The control that gets the focus through the label's accelerator.
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* c);

    void Notification(TComponent* c, TOperation op) override;
    // With AutoSize the label takes the size of its caption (its right edge
    // stays when right-justified; a word-wrapped label keeps its width).
    void SetAutoSize(bool v) override;
    void Loaded() override;

protected:
    void ReplayToPeer(TControlPeer& peer) override;
    void TextChanged() override;
    void FontChanged() override;
    void AdjustBounds();

private:
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
};

class KV_EXPORT TLabel : public TCustomLabel {
    KV_CLASS(TLabel, TCustomLabel)
public:
    explicit TLabel(TComponent* owner);
};

} // namespace kv
