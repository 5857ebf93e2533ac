// The spin edit: an edit of an integer within MinValue..MaxValue (no range
// when both are equal), stepped by Increment with the arrow keys or buttons.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/EditCtrls.h"

namespace kv {

class KV_EXPORT TSpinEdit : public TCustomEdit {
    KV_CLASS(TSpinEdit, TCustomEdit)
public:
    explicit TSpinEdit(TComponent* owner);

    // The text as a number; a text that is none reads as MinValue.
    int Value() const;
    void SetValue(int v);
    int MinValue() const { return minValue_; }
    void SetMinValue(int v) { minValue_ = v; }
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int v) { maxValue_ = v; }
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v; }
    // Typing into the edit part; the buttons work either way.
    bool EditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool v) { editorEnabled_ = v; }
    // Value kept within the range.
    int CheckValue(int v) const;

    // The up and down buttons.
    void UpClick();
    void DownClick();

protected:
    void TypeChar(char32_t c) override;
    void DeleteBackward() override;
    void DeleteForward() override;
    void EditKey(Word key, TShiftState shift) override;
    // Leaving puts a value outside the range back inside.
    void DoExit() override;

private:
    int minValue_ = 0, maxValue_ = 0, increment_ = 1;
    bool editorEnabled_ = true;
};

} // namespace kv
