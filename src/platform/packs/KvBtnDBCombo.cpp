/*
 * Embeds a speed button in a combo box and moves it back to the right edge whenever the bounds or
 * the button's width change.
 */
#include "platform/packs/KvBtnDBCombo.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvBtnDBCombo, {
    r.String("ButtonHint", &TKvBtnDBCombo::ButtonHint, &TKvBtnDBCombo::SetButtonHint);
    r.Integer("ButtonWidth", &TKvBtnDBCombo::ButtonWidth, &TKvBtnDBCombo::SetButtonWidth);
    r.Event("OnButtonClick", &TKvBtnDBCombo::OnButtonClick);
})

TKvBtnDBCombo::TKvBtnDBCombo(TComponent* owner)
    : TDBComboBox(owner), button_(new TSpeedButton(this)) {
    button_->SetName("Button");
    button_->SetParent(this);
    button_->SetFlat(true);
    button_->SetBounds(0, 0, 21, Height());
    // Handlers receive the combo box as sender, not the inner button.
    button_->OnClick = [this](TObject*) { OnButtonClick(this); };
    PlaceButton();
}

void TKvBtnDBCombo::PlaceButton() {
    if (!button_) return;
    int w = button_->Width();
    // A client width of 145 and a button of 21 give left 124; a combo narrower than its button
    // gives 0.
    button_->SetBounds(std::max(ClientWidth() - w, 0), 0, w, ClientHeight());
}

void TKvBtnDBCombo::SetButtonWidth(int w) {
    button_->SetWidth(std::max(w, 0));
    PlaceButton();
}

void TKvBtnDBCombo::SetBounds(int left, int top, int width, int height) {
    TDBComboBox::SetBounds(left, top, width, height);
    PlaceButton();
}

} // namespace kv
