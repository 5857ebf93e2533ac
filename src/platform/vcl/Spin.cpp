/*
 * The number lives only in the edit's text: Value parses it on each call, and SetValue clamps a
 * number and writes it back. The arrow keys and buttons share UpClick and DownClick. Typed text is
 * not held to the range until DoExit or the next step.
 */
#include "platform/vcl/Spin.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

KV_IMPLEMENT_CLASS(TSpinEdit, {
    r.Bool("AutoSelect", &TSpinEdit::AutoSelect, &TSpinEdit::SetAutoSelect);
    r.Bool("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled);
    r.String("ImeName", &TSpinEdit::ImeName, &TSpinEdit::SetImeName);
    r.Integer("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement);
    r.Integer("MaxLength", &TSpinEdit::MaxLength, &TSpinEdit::SetMaxLength);
    r.Integer("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue);
    r.Integer("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue);
    r.Bool("ReadOnly", &TSpinEdit::ReadOnly, &TSpinEdit::SetReadOnly);
    r.Integer("Value", &TSpinEdit::Value, &TSpinEdit::SetValue);
    r.Event("OnChange", &TSpinEdit::OnChange);
})

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
    SetBounds(0, 0, 121, 22);
    SetText("0");
}

int TSpinEdit::CheckValue(int v) const {
    if (maxValue_ == minValue_) return v;
    // std::clamp needs its lower bound first, and the limits are set one at a time: MinValue 10
    // while MaxValue is still 0 gives 0..10.
    return std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

int TSpinEdit::Value() const {
    std::int64_t v;
    // Parsing in 64 bits lets 3000000000 be detected as too large for an int instead of wrapping.
    if (!TryStrToInt64(Trim(Text()), v) || v < INT32_MIN || v > INT32_MAX) return minValue_;
    return static_cast<int>(v);
}

void TSpinEdit::SetValue(int v) {
    SetText(std::to_string(CheckValue(v)));
}

void TSpinEdit::UpClick() {
    if (ReadOnly()) return;
    // SetValue clamps the step: with range 0..10, 9 plus an increment of 5 ends at 10.
    SetValue(Value() + increment_);
    SetModified(true);
}

void TSpinEdit::DownClick() {
    if (ReadOnly()) return;
    SetValue(Value() - increment_);
    SetModified(true);
}

void TSpinEdit::TypeChar(char32_t c) {
    // Digits and signs only, as the original's spin edit let through.
    if (!editorEnabled_) return;
    // This filters characters, not their position, so "5-" can be typed; Value reads it as
    // MinValue.
    if (!((c >= U'0' && c <= U'9') || c == U'+' || c == U'-')) return;
    TCustomEdit::TypeChar(c);
}

void TSpinEdit::DeleteBackward() {
    if (editorEnabled_) TCustomEdit::DeleteBackward();
}

void TSpinEdit::DeleteForward() {
    if (editorEnabled_) TCustomEdit::DeleteForward();
}

void TSpinEdit::EditKey(Word key, TShiftState shift) {
    // The arrow keys end here even when the edit is read-only and the step does nothing.
    if (key == VK_UP) {
        UpClick();
        return;
    }
    if (key == VK_DOWN) {
        DownClick();
        return;
    }
    TCustomEdit::EditKey(key, shift);
}

void TSpinEdit::DoExit() {
    // The text is rewritten only for a number outside the range: with 0..10, "25" becomes "10" but
    // "007" stays as typed.
    if (CheckValue(Value()) != Value()) SetValue(Value());
    TCustomEdit::DoExit();
}

} // namespace kv
