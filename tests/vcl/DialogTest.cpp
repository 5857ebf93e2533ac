/*
 * Exercises message dialogs with nobody at the screen: the buttons they get, how they are answered
 * and what the dialog log keeps. With no responder in scope a dialog is answered at once with a
 * default, while a TResponderScope hands the open form to a callback that can press a button. Both
 * ways add a record to the shared log, so the tests clear it before they count entries.
 */
#include "TestClasses.h"
#include <gtest/gtest.h>

using namespace kvtest;

namespace {
// Builds the dialog without showing it and asks for the buttons in enum order. A type left out of
// the set gives null and is skipped, so {mbYes, mbNo} returns Yes, No.
std::vector<std::string> Names(TMsgDlgButtons b) {
    Owned<TMessageForm> f(CreateMessageDialog("x", mtCustom, b));
    std::vector<std::string> r;
    for (int i = mbYes; i <= mbHelp; ++i)
        if (TButton* btn = f->Button(static_cast<TMsgDlgBtn>(i))) {
            EXPECT_EQ(btn, f->FindComponent(btn->Name()));
            r.push_back(btn->Name());
        }
    return r;
}
} // namespace

TEST(Dialogs, ButtonsNamesAndResults) {
    EXPECT_EQ(TMsgDlgButtons{mbYes}.Bits(), 1u);
    EXPECT_EQ(TMsgDlgButtons{mbNo}.Bits(), 2u);
    EXPECT_EQ(TMsgDlgButtons{mbOK}.Bits(), 4u);
    EXPECT_EQ(TMsgDlgButtons{mbCancel}.Bits(), 8u);
    TMsgDlgButtons all;
    for (int i = mbYes; i <= mbHelp; ++i)
        all.Include(static_cast<TMsgDlgBtn>(i));
    EXPECT_EQ(Names(all),
              (std::vector<std::string>{"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore",
                                        "All", "NoToAll", "YesToAll", "Help"}));
    // Indexed by the button's enum value, which works because mbYes is 0: results[2] is 1, the
    // result of OK.
    const int results[] = {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0};
    Owned<TMessageForm> f(CreateMessageDialog("text", mtWarning, all));
    for (int i = mbYes; i <= mbHelp; ++i)
        EXPECT_EQ(f->Button(static_cast<TMsgDlgBtn>(i))->ModalResult(), results[i]) << i;
    EXPECT_EQ(f->MessageText(), "text");
    EXPECT_EQ(f->FindComponent("Message"), f->MessageLabel());
}

TEST(Dialogs, KindsAndDefaultAnswersAreRecorded) {
    struct Case {
        TMsgDlgType kind;
        TMsgDlgButtons buttons;
        const char* caption;
        int answer;
    };
    // The default depends on the button set: a lone OK gives mrOk, Yes with No gives mrNo, and
    // Cancel wins where it is offered.
    const Case cases[] = {
        {mtWarning, {mbOK}, "Warning", mrOk},
        {mtError, {mbYes, mbNo}, "Error", mrNo},
        {mtInformation, mbOKCancel, "Information", mrCancel},
        {mtConfirmation, mbYesNoCancel, "Confirm", mrCancel},
        {mtCustom, mbAbortRetryIgnore, nullptr, mrRetry},
    };
    for (const Case& c : cases) {
        ClearDialogLog();
        EXPECT_EQ(MessageDlg("问题", c.kind, c.buttons), c.answer) << c.kind;
        ASSERT_EQ(DialogLog().size(), 1u);
        const TDialogRecord& r = DialogLog()[0];
        EXPECT_EQ(r.Kind, c.kind);
        EXPECT_EQ(r.Text, "问题");
        EXPECT_EQ(r.Answer, c.answer);
        EXPECT_FALSE(r.Responded);
        // A null caption in the table stands for the application title, which mtCustom dialogs
        // fall back to.
        EXPECT_EQ(r.Caption, c.caption ? c.caption : Application->Title());
    }
}

TEST(Dialogs, ResponderReadsAndAnswers) {
    for (const char* button : {"Yes", "No", "Cancel"}) {
        ClearDialogLog();
        std::string text;
        TResponderScope scope([&](TCustomForm& form) {
            auto& dlg = dynamic_cast<TMessageForm&>(form);
            text = dlg.MessageText();
            ASSERT_TRUE(ClickButton(form, button));
        });
        int r = MessageDlg("Save?", mtConfirmation, mbYesNoCancel);
        // The first letter becomes an offset from mbYes: Y adds 0, N adds 1 and C adds 3, because
        // mbOK sits at 2.
        EXPECT_EQ(
            r, MsgDlgButtonResult(TMsgDlgBtn(mbYes + (button[0] == 'N') + 3 * (button[0] == 'C'))));
        EXPECT_EQ(text, "Save?");
        ASSERT_EQ(DialogLog().size(), 1u);
        EXPECT_TRUE(DialogLog()[0].Responded);
        EXPECT_EQ(DialogLog()[0].Buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    }
    // A responder that answers nothing closes the dialog as the close box would.
    TResponderScope idle([](TCustomForm&) {});
    EXPECT_EQ(MessageDlg("x", mtInformation, {mbOK}), mrCancel);
}

TEST(Dialogs, SimpleBoxesAndErrors) {
    ClearDialogLog();
    EXPECT_EQ(MessageBox("Delete?", "Scheme", MB_YESNO | MB_ICONQUESTION), IDNO);
    ShowMessage("Done");
    try {
        throw Exception("Disk full");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    // EAbort is handled silently and adds no record, so the log ends with three entries: the box,
    // the message and the disk error.
    try {
        throw EAbort("quiet");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    ASSERT_EQ(DialogLog().size(), 3u);
    EXPECT_EQ(DialogLog()[0].Kind, mtConfirmation);
    EXPECT_EQ(DialogLog()[0].Caption, "Scheme");
    EXPECT_EQ(DialogLog()[0].Buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(DialogLog()[1].Kind, mtCustom);
    EXPECT_EQ(DialogLog()[2].Kind, mtError);
    // The error display ends the text with a full stop that the thrown message did not have.
    EXPECT_EQ(DialogLog()[2].Text, "Disk full.");
}
