// The masked edit. Under a mask the control keeps EditText, what the window
// shows (literals in place, unfilled positions as the blank character), and
// Text is derived from it by the mask's rules (MaskUtils.h). An empty masked
// edit shows the mask's blank template. Typing goes through the mask:
// characters that do not fit their position are refused.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/MaskUtils.h"

namespace kv {

class KV_EXPORT TCustomMaskEdit : public TCustomEdit {
    KV_CLASS(TCustomMaskEdit, TCustomEdit)
public:
    explicit TCustomMaskEdit(TComponent* owner);

    const std::string& EditMask() const { return editMask_; }
    // The entry is kept across the change, re-laid out for the new mask
    // (what does not fit is dropped); no mask shows the Text of the old one.
    void SetEditMask(const std::string& mask);
    // A click behind what was typed puts the caret at the first blank that
    // follows it, where typing goes on.
    void ClickCaret(int at) override;
    bool IsMasked() const { return mask_.IsMasked(); }
    const ParsedMask& Mask() const { return mask_; }

    // Under a mask: a text that does not fit raises EDBEditError and leaves
    // the edit unchanged.
    std::string GetText() const override;
    void SetText(const std::string& s) override;
    std::string EditText() const;
    void SetEditText(const std::string& s);

    // Raises EDBEditError when something was entered but a required position
    // is still blank; the caret goes to that position.
    void ValidateEdit();

protected:
    void TypeChar(char32_t c) override;
    void DeleteBackward() override;
    void DeleteForward() override;
    bool WantsKey(Word key, TShiftState shift) const override;
    void EditKey(Word key, TShiftState shift) override;
    void DoEnter() override;
    void ReplayToPeer(TControlPeer& peer) override;
    // Leaving a modified, incomplete entry reports the error and keeps the focus.
    void DoExit() override;

private:
    void StoreEdit(const std::u32string& edit, bool byUser, int caret);
    void ClearRange(std::u32string& edit, int from, int to) const;
    // Delete or Backspace in a masked entry: the selection, else the input
    // position after (forward) or before the caret, becomes blank.
    void DeleteMasked(bool forward);

    std::string editMask_;
    ParsedMask mask_;
    std::string entered_; // the edit text when the focus came, for Esc
    bool refocusing_ = false;
};

class KV_EXPORT TMaskEdit : public TCustomMaskEdit {
    KV_CLASS(TMaskEdit, TCustomMaskEdit)
public:
    explicit TMaskEdit(TComponent* owner);
};

} // namespace kv
