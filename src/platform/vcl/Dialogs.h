// The standard message dialog and the simple message boxes. Every dialog
// shown is recorded (Headless.h DialogLog) with its answer.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace kv {

KV_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
KV_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
        mbYesToAll, mbHelp)
// As a bit set: Yes = 1, No = 2, OK = 4, Cancel = 8 ...
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The name of a dialog button ("Yes", "NoToAll" ...) and its modal result.
std::string MsgDlgButtonName(TMsgDlgBtn b);
KV_EXPORT TModalResult MsgDlgButtonResult(TMsgDlgBtn b);

// The form CreateMessageDialog returns: a label named "Message" and one button
// per requested button, named by MsgDlgButtonName, in the order of the set.
class KV_EXPORT TMessageForm : public TForm {
    KV_CLASS(TMessageForm, TForm)
public:
    explicit TMessageForm(TComponent* owner);

    TMsgDlgType DlgType() const { return dlgType_; }
    TMsgDlgButtons Buttons() const { return buttons_; }
    // The text shown (the label's caption).
    std::string MessageText() const;
    TLabel* MessageLabel() const { return message_; }
    TButton* Button(TMsgDlgBtn b) const;
    TButton* DefaultButton() const;
    TButton* CancelButton() const;

    // Shows the dialog modally and records it with its answer.
    int ShowModal() override;

protected:
    // Without a responder: the cancel button, else the default button.
    void DefaultModalAnswer() override;

private:
    friend TMessageForm* CreateMessageDialog(const std::string&, TMsgDlgType, TMsgDlgButtons);
    // Sizes the label for its text in its font, the buttons below it, the box around both.
    void Arrange();
    TMsgDlgType dlgType_ = mtCustom;
    TMsgDlgButtons buttons_;
    TLabel* message_ = nullptr;
    std::vector<std::pair<TMsgDlgBtn, TButton*>> buttonList_;
    TMsgDlgBtn default_ = mbOK, cancel_ = mbCancel;
};

// A new dialog owned by the application; the caller shows and frees it.
KV_EXPORT TMessageForm* CreateMessageDialog(const std::string& text, TMsgDlgType type,
                                            TMsgDlgButtons buttons);
// Shows a dialog and returns its modal result.
KV_EXPORT int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                         int helpContext = 0);
KV_EXPORT void ShowMessage(const std::string& text);
// The simple message box (Application->MessageBox).
KV_EXPORT int MessageBox(const std::string& text, const std::string& caption, int flags = MB_OK);

} // namespace kv
