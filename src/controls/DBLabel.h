// A label that attaches itself to a control: it stands on one side of it and
// can take its caption from the display label of the field the control edits.
#pragma once
#include "platform/vcl/StdCtrls.h"
#include <cstdint>

namespace kelm44 {

KV_ENUM(TPos, psTop, psLeft, psRight, psBottom)

class TDBLabel : public kv::TLabel {
    KV_CLASS(TDBLabel, kv::TLabel)
public:
    // Caption "挂靠标签", on the left with a gap of 4, auto-aligned and auto-captioned.
    explicit TDBLabel(kv::TComponent* owner);

    // The control the label belongs to. A control that another TDBLabel owned
    // by the label's parent already has is refused with
    // "不能同时有两个 DBLabel 指到同一个 Control." and the old one kept.
    kv::TWinControl* FocusControl() const { return kv::TLabel::FocusControl(); }
    void SetFocusControl(kv::TWinControl* c);
    bool AutoAlign() const { return autoAlign_; }
    void SetAutoAlign(bool v);
    // The caption is the display label of the field FocusControl edits
    // (through its published DataSource and DataField); when that cannot be
    // had the caption stays.
    bool AutoCaption() const { return autoCaption_; }
    void SetAutoCaption(bool v);
    TPos Pos() const { return pos_; }
    void SetPos(TPos p);
    std::uint8_t Gap() const { return gap_; }
    void SetGap(std::uint8_t g);

    // The caption step, then the placement step; both run when any of the
    // properties above is set. Later moves of the control are not followed.
    void UpdateLabel();
    // A label read from a description sizes itself to its caption only once
    // loading ends: it is placed again then.
    void Loaded() override;

private:
    void TakeCaption();
    void PlaceBeside();

    bool autoAlign_ = true;
    bool autoCaption_ = true;
    TPos pos_ = psLeft;
    std::uint8_t gap_ = 4;
};

inline constexpr const char* kTwoDBLabelsError = "不能同时有两个 DBLabel 指到同一个 Control.";

} // namespace kelm44
