/*
 * Registers three edit classes and keeps a caption label and a lookup button attached to their
 * edits. Label and button are owned by the edit but lie on its parent, so they don't move, hide or
 * disable along with it by themselves; the overrides and the link's methods pass each such change
 * on. Either can be destroyed before the edit, which is why its pointer is cleared on removal and
 * tested before use.
 */
#include "controls/KvtEdit.h"
#ifndef KV_REDUCED
#include "controls/F2Button.h"
#include "platform/vcl/ClassBuilder.h"

namespace kelm44 {

using namespace kv;

KV_IMPLEMENT_CLASS(TKvEdit, {
    r.String("Caption", &TKvEdit::LabelCaption, &TKvEdit::SetLabelCaption);
    r.Enum("LabelPosition", &TKvEdit::LabelPosition, &TKvEdit::SetLabelPosition);
    r.Integer("LabelSpacing", &TKvEdit::LabelSpacing, &TKvEdit::SetLabelSpacing);
})
KV_IMPLEMENT_CLASS(TKvDBEdit, {
    r.String("Caption", &TKvDBEdit::LabelCaption, &TKvDBEdit::SetLabelCaption);
    r.String("DataField", &TKvDBEdit::DataField, &TKvDBEdit::SetDataField);
    r.Enum("LabelPosition", &TKvDBEdit::LabelPosition, &TKvDBEdit::SetLabelPosition);
    r.Integer("LabelSpacing", &TKvDBEdit::LabelSpacing, &TKvDBEdit::SetLabelSpacing);
})
KV_IMPLEMENT_CLASS(TKvBtnDBEdit, {
    r.String("ButtonHint", &TKvBtnDBEdit::ButtonHint, &TKvBtnDBEdit::SetButtonHint);
    r.Integer("ButtonSpacing", &TKvBtnDBEdit::ButtonSpacing, &TKvBtnDBEdit::SetButtonSpacing);
    r.Integer("GlyphIndex", &TKvBtnDBEdit::GlyphIndex, &TKvBtnDBEdit::SetGlyphIndex);
    r.Event("OnDialog", &TKvBtnDBEdit::OnDialog);
})

// -------------------------------------------------------------- the label

TEditLabelLink::TEditLabelLink(TWinControl& edit) : edit_(edit), label_(New<TLabel>(&edit)) {
    label_->SetName("EditLabel");
    label_->SetCaption("");
    label_->SetFocusControl(&edit);
}

std::string TEditLabelLink::Caption() const {
    return label_ ? label_->Caption() : std::string();
}

// Place runs again because it works from the label's own width and height, which the new text can
// change.
void TEditLabelLink::SetCaption(const std::string& s) {
    if (!label_) return;
    label_->SetCaption(s);
    Place();
}

void TEditLabelLink::SetPosition(TLabelPosition p) {
    position_ = p;
    Place();
}

// A negative value is ignored, not clamped: the old spacing and position stay.
void TEditLabelLink::SetSpacing(int s) {
    if (s < 0) return;
    spacing_ = s;
    Place();
}

// For an edit at left 100, top 40, height 21, with a 30 x 13 label and spacing 3: above gives top
// 24, below gives top 64, left gives left 67 and top 44. Above and below keep the edit's left
// edge.
void TEditLabelLink::Place() {
    if (!label_) return;
    const TWinControl& e = edit_;
    const int middle = e.Top() + (e.Height() - label_->Height()) / 2;
    int left = e.Left(), top = e.Top();
    switch (position_) {
    case lpAbove:
        top = e.Top() - label_->Height() - spacing_;
        break;
    case lpBelow:
        top = e.Top() + e.Height() + spacing_;
        break;
    case lpLeft:
        left = e.Left() - label_->Width() - spacing_;
        top = middle;
        break;
    case lpRight:
        left = e.Left() + e.Width() + spacing_;
        top = middle;
        break;
    }
    label_->SetBounds(left, top, label_->Width(), label_->Height());
}

// The label must share the edit's parent, because Place computes its position in that parent's
// coordinates.
void TEditLabelLink::ParentChanged() {
    if (!label_) return;
    label_->SetParent(edit_.Parent());
    Place();
}

void TEditLabelLink::VisibleChanged() {
    if (label_) label_->SetVisible(edit_.Visible());
}

void TEditLabelLink::EnabledChanged() {
    if (label_) label_->SetEnabled(edit_.Enabled());
}

void TEditLabelLink::Removed(TComponent* c) {
    if (c == label_) label_ = nullptr;
}

// ------------------------------------------------------------- TKvBtnDBEdit

TKvBtnDBEdit::TKvBtnDBEdit(TComponent* owner) : TKvDBEdit(owner), button_(nullptr) {
    button_ = New<TGSpeedButton>(this);
    button_->SetName("F2Button");
    button_->SetFlat(true);
    button_->SetGlyphIndex(glyphIndex_);
    button_->OnClick = TNotifyEvent(this, &TKvBtnDBEdit::ButtonClick);
    PlaceButton();
}

// Unlike the label's spacing, a negative value is accepted here and makes the button overlap the
// edit.
void TKvBtnDBEdit::SetButtonSpacing(int s) {
    buttonSpacing_ = s;
    PlaceButton();
}

void TKvBtnDBEdit::SetGlyphIndex(int n) {
    // The number is kept in the edit too, so it is still recorded when the button is gone.
    glyphIndex_ = n;
    if (button_) button_->SetGlyphIndex(n);
}

void TKvBtnDBEdit::SetButtonHint(const std::string& h) {
    if (button_) button_->SetHint(h);
}

// The button is a square with the edit's height as side: an edit at left 100, 121 wide and 21
// high, with spacing 2, puts a 21 x 21 button at left 223.
void TKvBtnDBEdit::PlaceButton() {
    if (!button_) return;
    button_->SetBounds(Left() + Width() + buttonSpacing_, Top(), Height(), Height());
}

// An assigned OnDialog replaces the lookup request entirely; in that case this method does not
// move the focus to the edit either.
void TKvBtnDBEdit::ButtonClick(TObject*) {
    if (OnDialog) {
        OnDialog(this);
        return;
    }
    RequestLookup(this);
}

// The base class goes first, since PlaceButton reads the bounds back from the edit.
void TKvBtnDBEdit::SetBounds(int left, int top, int width, int height) {
    TKvDBEdit::SetBounds(left, top, width, height);
    PlaceButton();
}

void TKvBtnDBEdit::SetParent(TWinControl* parent) {
    TKvDBEdit::SetParent(parent);
    if (!button_) return;
    button_->SetParent(Parent());
    PlaceButton();
}

// Without this, a button destroyed ahead of the edit would leave a dangling pointer that the next
// move or resize would use.
void TKvBtnDBEdit::Notification(TComponent* c, TOperation op) {
    TKvDBEdit::Notification(c, op);
    if (op == opRemove && c == button_) button_ = nullptr;
}

void TKvBtnDBEdit::VisibleChanged() {
    TKvDBEdit::VisibleChanged();
    if (button_) button_->SetVisible(Visible());
}

// The button copies the edit's state at each change, so a state set on the button alone lasts only
// until then.
void TKvBtnDBEdit::EnabledChanged() {
    TKvDBEdit::EnabledChanged();
    if (button_) button_->SetEnabled(Enabled());
}

} // namespace kelm44

#endif
