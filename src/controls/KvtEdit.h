// Edits that carry their own caption label ("EditLabel") beside them, and the
// data-aware edit that also carries a lookup button ("F2Button"). Not part of
// the reduced variant.
#pragma once
#ifndef KV_REDUCED
#include "controls/GSpdBtn.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace kelm44 {

KV_ENUM(TLabelPosition, lpAbove, lpBelow, lpLeft, lpRight)

// The caption label of an edit: owned by the edit, named "EditLabel", with the
// edit as its focus control; it takes the edit's parent, shows and enables
// with it and is placed beside it whenever the edit's bounds, the caption,
// the position or the spacing change:
//   lpAbove (edit left, edit top - label height - spacing)
//   lpBelow (edit left, edit top + edit height + spacing)
//   lpLeft  (edit left - label width - spacing, edit top + (edit height - label height) / 2)
//   lpRight (edit left + edit width + spacing, as lpLeft)
class TEditLabelLink {
public:
    explicit TEditLabelLink(kv::TWinControl& edit);
    TEditLabelLink(const TEditLabelLink&) = delete;
    TEditLabelLink& operator=(const TEditLabelLink&) = delete;

    // nullptr once the label was destroyed.
    kv::TLabel* Label() const { return label_; }
    std::string Caption() const;
    void SetCaption(const std::string& s);
    TLabelPosition Position() const { return position_; }
    void SetPosition(TLabelPosition p);
    int Spacing() const { return spacing_; }
    // A negative spacing is ignored.
    void SetSpacing(int s);

    // What the edit reports.
    void Place();
    void ParentChanged();
    void VisibleChanged();
    void EnabledChanged();
    void Removed(kv::TComponent* c);

private:
    kv::TWinControl& edit_;
    kv::TLabel* label_;
    TLabelPosition position_ = lpLeft;
    int spacing_ = 4;
};

// An edit class with the caption label: the label's published accessors and
// the overrides that keep it beside the edit, shared by TKvEdit and TKvDBEdit.
template <class Edit> class TLabeledEditOf : public Edit {
public:
    explicit TLabeledEditOf(kv::TComponent* owner) : Edit(owner), label_(*this) {
        label_.Place();
    }

    kv::TLabel* EditLabel() const { return label_.Label(); }
    // Published as "Caption": the caption of EditLabel.
    std::string LabelCaption() const { return label_.Caption(); }
    void SetLabelCaption(const std::string& s) { label_.SetCaption(s); }
    TLabelPosition LabelPosition() const { return label_.Position(); }
    void SetLabelPosition(TLabelPosition p) { label_.SetPosition(p); }
    int LabelSpacing() const { return label_.Spacing(); }
    void SetLabelSpacing(int s) { label_.SetSpacing(s); }

    void SetBounds(int left, int top, int width, int height) override {
        Edit::SetBounds(left, top, width, height);
        label_.Place();
    }
    void SetParent(kv::TWinControl* parent) override {
        Edit::SetParent(parent);
        label_.ParentChanged();
    }
    void Notification(kv::TComponent* c, kv::TOperation op) override {
        Edit::Notification(c, op);
        if (op == kv::opRemove) label_.Removed(c);
    }

protected:
    void VisibleChanged() override {
        Edit::VisibleChanged();
        label_.VisibleChanged();
    }
    void EnabledChanged() override {
        Edit::EnabledChanged();
        label_.EnabledChanged();
    }

private:
    TEditLabelLink label_;
};

class TKvEdit : public TLabeledEditOf<kv::TEdit> {
    KV_CLASS(TKvEdit, kv::TEdit)
public:
    explicit TKvEdit(kv::TComponent* owner) : TLabeledEditOf(owner) {}
};

// The data-aware edit with the same caption label.
class TKvDBEdit : public TLabeledEditOf<kv::TDBEdit> {
    KV_CLASS(TKvDBEdit, kv::TDBEdit)
public:
    explicit TKvDBEdit(kv::TComponent* owner) : TLabeledEditOf(owner) {}
};

// The data-aware edit with a lookup button ("F2Button", flat, glyph 8) to its
// right: square with the edit's height as side, level with its top,
// ButtonSpacing pixels right of it; it takes the edit's parent, enabled state
// and visibility. A click runs OnDialog(edit) when assigned; otherwise the edit
// takes the focus and, when it has it, its form gets the lookup request.
class TKvBtnDBEdit : public TKvDBEdit {
    KV_CLASS(TKvBtnDBEdit, TKvDBEdit)
public:
    explicit TKvBtnDBEdit(kv::TComponent* owner);

    // The embedded button; nullptr once it was destroyed.
    TGSpeedButton* Button() const { return button_; }
    int ButtonSpacing() const { return buttonSpacing_; }
    void SetButtonSpacing(int s);
    int GlyphIndex() const { return button_ ? button_->GlyphIndex() : glyphIndex_; }
    void SetGlyphIndex(int n);
    std::string ButtonHint() const { return button_ ? button_->Hint() : std::string(); }
    void SetButtonHint(const std::string& h);

    void SetBounds(int left, int top, int width, int height) override;
    void SetParent(kv::TWinControl* parent) override;
    void Notification(kv::TComponent* c, kv::TOperation op) override;

    kv::TNotifyEvent OnDialog;

protected:
    void VisibleChanged() override;
    void EnabledChanged() override;

private:
    void PlaceButton();
    void ButtonClick(kv::TObject* sender);

    TGSpeedButton* button_;
    int buttonSpacing_ = 2;
    int glyphIndex_ = 8;
};

} // namespace kelm44

#endif
