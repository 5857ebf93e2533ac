// The button combo of the maker's component package: a data-aware combo
// box with a speed button embedded at its right edge (the glyph button the
// forms give a disabled image).
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBCtrls.h"

namespace kv {

class KV_EXPORT TKvBtnDBCombo : public TDBComboBox {
    KV_CLASS(TKvBtnDBCombo, TDBComboBox)
public:
    explicit TKvBtnDBCombo(TComponent* owner);

    // The embedded button, owned by the combo box.
    TSpeedButton* Button() const { return button_; }
    const std::string& ButtonHint() const { return button_->Hint(); }
    void SetButtonHint(const std::string& h) { button_->SetHint(h); }
    int ButtonWidth() const { return button_->Width(); }
    void SetButtonWidth(int w);
    void SetBounds(int left, int top, int width, int height) override;

    // Raised by a click on the embedded button.
    TNotifyEvent OnButtonClick;

private:
    void PlaceButton();
    TSpeedButton* button_;
};

} // namespace kv
