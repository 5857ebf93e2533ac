#include "controls/KvtEdit.h"
#ifndef KV_REDUCED
#include "platform/vcl/ClassBuilder.h"

namespace kelm44 {

using namespace kv;

KV_IMPLEMENT_CLASS(TKvEdit, {
    r.String("Caption", &TKvEdit::LabelCaption, &TKvEdit::SetLabelCaption);
    r.Enum("LabelPosition", &TKvEdit::LabelPosition, &TKvEdit::SetLabelPosition);
    r.Integer("LabelSpacing", &TKvEdit::LabelSpacing, &TKvEdit::SetLabelSpacing);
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

void TEditLabelLink::SetCaption(const std::string& s) {
    if (!label_) return;
    label_->SetCaption(s);
    Place();
}

void TEditLabelLink::SetPosition(TLabelPosition p) {
    position_ = p;
    Place();
}

void TEditLabelLink::SetSpacing(int s) {
    if (s < 0) return;
    spacing_ = s;
    Place();
}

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

// ------------------------------------------------------------------ TKvEdit

TKvEdit::TKvEdit(TComponent* owner) : TEdit(owner), label_(*this) {
    label_.Place();
}

void TKvEdit::SetBounds(int left, int top, int width, int height) {
    TEdit::SetBounds(left, top, width, height);
    label_.Place();
}

void TKvEdit::SetParent(TWinControl* parent) {
    TEdit::SetParent(parent);
    label_.ParentChanged();
}

void TKvEdit::Notification(TComponent* c, TOperation op) {
    TEdit::Notification(c, op);
    if (op == opRemove) label_.Removed(c);
}

void TKvEdit::VisibleChanged() {
    TEdit::VisibleChanged();
    label_.VisibleChanged();
}

void TKvEdit::EnabledChanged() {
    TEdit::EnabledChanged();
    label_.EnabledChanged();
}

} // namespace kelm44

#endif
