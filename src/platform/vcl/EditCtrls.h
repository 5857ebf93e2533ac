// Single-line and multi-line edits. The text is kept by the control; typing
// enters through the window messages (KeyInput, CharInput) so that a test
// and a real window edit the same way. Positions count characters.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/EditPeers.h"

namespace kv {

KV_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
KV_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)

class KV_EXPORT TCustomEdit : public TWinControl {
    KV_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* owner);

    // Typing stops at MaxLength characters (0: no limit); assigned texts are not cut.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char c);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase c);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool v) { autoSelect_ = v; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v) { hideSelection_ = v; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s) { borderStyle_ = s; }
    // The input method forced on the edit (none here: kept for the forms that clear it).
    const std::string& ImeName() const { return imeName_; }
    void SetImeName(const std::string& v) { imeName_ = v; }

    // True once the user changed the text; an assigned text clears it.
    bool Modified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }

    int SelStart() const { return selStart_; }
    void SetSelStart(int v);
    // The person put the caret at position `at` with the mouse.
    virtual void ClickCaret(int at) { SetSelStart(at); }
    int SelLength() const { return selLength_; }
    void SetSelLength(int v);
    std::string SelText() const;
    // Replaces the selection (or inserts at the caret) as typing would.
    void SetSelText(const std::string& s);
    void SelectAll();
    void ClearSelection();
    void Clear() { SetText(""); }

    void SetText(const std::string& s) override;
    // A native editor changed the text itself: taken as the user's change.
    void PeerTextChanged(const std::string& text);

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void TextChanged() override;
    void DefaultHandler(TMessage& m) override;
    void DoEnter() override;
    void ReplayToPeer(TControlPeer& peer) override;
    virtual bool IsMultiLine() const { return false; }

    // Editing through the keyboard; the masked edit replaces these.
    virtual void TypeChar(char32_t c);
    virtual void DeleteBackward();
    virtual void DeleteForward();
    virtual void EditKey(Word key, TShiftState shift);
    // The user's edit of the whole text, with the caret placed after it.
    void UserEdit(const std::u32string& text, int caret);
    void SetSelection(int start, int length);
    std::u32string Chars() const;
    char32_t ApplyCharCase(char32_t c) const;

private:
    int maxLength_ = 0;
    bool readOnly_ = false;
    char passwordChar_ = 0;
    TEditCharCase charCase_ = ecNormal;
    bool autoSelect_ = true;
    bool hideSelection_ = true;
    TFormBorderStyle borderStyle_ = bsSingle;
    std::string imeName_;
    bool modified_ = false;
    int selStart_ = 0;
    int selLength_ = 0;
};

class KV_EXPORT TEdit : public TCustomEdit {
    KV_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* owner);
};

class KV_EXPORT TCustomMemo : public TCustomEdit {
    KV_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* owner);

    // The lines; the text is the lines joined by "\r\n".
    TStrings* Lines() const { return lines_.get(); }
    void SetLines(const TStrings* lines) { lines_->Assign(lines); }
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool v) { wantReturns_ = v; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool v) { wantTabs_ = v; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s) { scrollBars_ = s; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; }

    // Line and column of the caret, from 0.
    int CaretLine() const;
    int CaretColumn() const;
    void SetCaretLine(int line);

protected:
    void TextChanged() override;
    bool IsMultiLine() const override { return true; }
    void TypeChar(char32_t c) override;
    bool WantsKey(Word key, TShiftState shift) const override;

private:
    void LinesChanged();

    std::unique_ptr<TStringList> lines_;
    bool syncing_ = false;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
    TAlignment alignment_ = taLeftJustify;
};

class KV_EXPORT TMemo : public TCustomMemo {
    KV_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(TComponent* owner);
};

} // namespace kv
