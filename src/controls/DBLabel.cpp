/*
 * Attaches a label to a control by running two steps, caption and then placement, after its
 * properties change. The link to the control is held by the base TLabel; the two steps read it
 * back through FocusControl and leave the label as it is when there is none or when their switch
 * is off. Setting Pos or Gap to the value it already has skips both steps, while the other setters
 * rerun them even for an equal value.
 */
#include "controls/DBLabel.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/PropHelpers.h"
#include <algorithm>

namespace kelm44 {

using namespace kv;

KV_IMPLEMENT_CLASS(TDBLabel, {
    r.Class("FocusControl", &TDBLabel::FocusControl, &TDBLabel::SetFocusControl);
    r.Bool("AutoAlign", &TDBLabel::AutoAlign, &TDBLabel::SetAutoAlign);
    r.Bool("AutoCaption", &TDBLabel::AutoCaption, &TDBLabel::SetAutoCaption);
    r.Enum("Pos", &TDBLabel::Pos, &TDBLabel::SetPos);
    r.Integer("Gap", &TDBLabel::Gap, &TDBLabel::SetGap);
})

TDBLabel::TDBLabel(TComponent* owner) : TLabel(owner) {
    SetCaption("挂靠标签");
}

void TDBLabel::SetFocusControl(TWinControl* c) {
    // Only components owned by the parent are scanned, so without a parent the check is skipped.
    // Passing nullptr detaches the label without a check.
    if (c && Parent()) {
        for (TComponent* comp : Parent()->ComponentList()) {
            auto* other = dynamic_cast<TDBLabel*>(comp);
            if (other && other != this && other->FocusControl() == c) {
                MessageDlg(kTwoDBLabelsError, mtError, {mbOK});
                return;
            }
        }
    }
    TLabel::SetFocusControl(c);
    UpdateLabel();
}

void TDBLabel::SetAutoAlign(bool v) {
    autoAlign_ = v;
    UpdateLabel();
}

void TDBLabel::SetAutoCaption(bool v) {
    autoCaption_ = v;
    UpdateLabel();
}

void TDBLabel::SetPos(TPos p) {
    if (p == pos_) return;
    pos_ = p;
    UpdateLabel();
}

void TDBLabel::SetGap(std::uint8_t g) {
    if (g == gap_) return;
    gap_ = g;
    UpdateLabel();
}

void TDBLabel::UpdateLabel() {
    // The caption must come first: a new text can change the label's width, and psLeft subtracts
    // that width to find the left edge.
    TakeCaption();
    PlaceBeside();
}

void TDBLabel::Loaded() {
    TLabel::Loaded();
    UpdateLabel();
}

void TDBLabel::TakeCaption() {
    TWinControl* c = FocusControl();
    if (!autoCaption_ || !c) return;
    // The control is reached through its published properties, so no common base class for
    // data-aware controls is needed. One without a class-typed DataSource keeps the label's
    // caption.
    const TPropInfo* source = GetPropInfo(c, "DataSource");
    if (!source || source->Kind != tkClass) return;
    try {
        auto* ds = dynamic_cast<TDataSource*>(GetObjectProp(*c, *source));
        if (!ds || !ds->DataSet()) return;
        if (TField* f = ds->DataSet()->FindField(GetStrPropByName(c, "DataField")))
            SetCaption(f->DisplayLabel());
    } catch (const std::exception&) {
        // A field that cannot be had leaves the caption as it is.
    }
}

// Centring uses whole-number halves: a control at Top 100 with Height 21 and a label 13 high give
// 100 + 10 - 6 = 104.
void TDBLabel::PlaceBeside() {
    const TWinControl* c = FocusControl();
    if (!c || !autoAlign_) return;
    // Beside the control: level with it when both are equally high, else centred on it.
    const int middle =
        c->Height() == Height() ? c->Top() : std::max(0, c->Top() + c->Height() / 2 - Height() / 2);
    int left = Left(), top = Top();
    switch (pos_) {
    case psTop:
        left = c->Left();
        // Clamping at 0 keeps a label that finds no room above the control from starting outside
        // the parent.
        top = std::max(0, c->Top() - Height() - gap_);
        break;
    case psBottom:
        left = c->Left();
        top = c->Top() + c->Height() + gap_;
        break;
    case psLeft:
        left = std::max(0, c->Left() - Width() - gap_);
        top = middle;
        break;
    case psRight:
        left = c->Left() + c->Width() + gap_;
        top = middle;
        break;
    }
    SetBounds(left, top, Width(), Height());
}

} // namespace kelm44
