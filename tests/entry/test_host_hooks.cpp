// The host hooks of kelm44/Host.h: answering modal dialogs, the record of shown
// dialogs, the message pump and loading a module library.
#include <gtest/gtest.h>

#include "kelm44/Host.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Messages.h"

#include <memory>

namespace {

using kv::host::DialogInfo;

// The answerer and the record of shown dialogs outlive a single test. The record is emptied on
// both sides, and the answerer is removed afterwards because the tests install lambdas that refer
// to their local variables.
class HostHooksTest : public ::testing::Test {
protected:
    void SetUp() override { kv::host::ClearShownDialogs(); }
    void TearDown() override {
        kv::host::SetDialogAnswerer({});
        kv::host::ClearShownDialogs();
    }
};

// One message dialog with its expected outcome. answer and result differ where the dialog itself
// decides: mrNone as the answer to an OK/Cancel dialog gives mrCancel.
struct AnswerCase {
    const char* what;
    kv::TMsgDlgType type;
    kv::TMsgDlgButtons buttons;
    int answer; // what the answerer returns; -1: no answerer
    int result;
};

TEST_F(HostHooksTest, MessageDialogsAreAnswered) {
    const AnswerCase cases[] = {
        {"no answerer: Cancel", kv::mtConfirmation, kv::mbYesNoCancel, -1, kv::host::mrCancel},
        {"no answerer, Yes/No: No", kv::mtConfirmation, {kv::mbYes, kv::mbNo}, -1, kv::host::mrNo},
        {"no answerer, OK only", kv::mtError, {kv::mbOK}, -1, kv::host::mrOk},
        {"Yes pressed", kv::mtConfirmation, kv::mbYesNoCancel, kv::host::mrYes, kv::host::mrYes},
        {"default answer asked for", kv::mtWarning, kv::mbOKCancel, kv::host::mrNone,
         kv::host::mrCancel},
        {"result without a button",
         kv::mtInformation,
         {kv::mbOK},
         kv::host::mrRetry,
         kv::host::mrRetry},
    };
    for (const AnswerCase& c : cases) {
        // The lambda below refers to asked and c, which end with this pass. No dialog opens before
        // the next pass or TearDown replaces the answerer.
        std::vector<DialogInfo> asked;
        if (c.answer >= 0)
            kv::host::SetDialogAnswerer([&](const DialogInfo& d) {
                asked.push_back(d);
                return c.answer;
            });
        else
            kv::host::SetDialogAnswerer({});
        // Emptied for each case, so that exactly one record is expected after each MessageDlg.
        kv::host::ClearShownDialogs();
        EXPECT_EQ(kv::MessageDlg("text of " + std::string(c.what), c.type, c.buttons), c.result)
            << c.what;
        // With an answerer installed it must be asked exactly once, even when its answer is
        // mrNone. An assertion is used because asked[0] is read further down.
        ASSERT_EQ(asked.size(), c.answer >= 0 ? 1u : 0u) << c.what;
        std::vector<DialogInfo> shown = kv::host::ShownDialogs();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].kind, static_cast<int>(c.type)) << c.what;
        EXPECT_EQ(shown[0].text, "text of " + std::string(c.what));
        // The record keeps the final result, not the raw answer: in the mrNone case it holds
        // mrCancel.
        EXPECT_EQ(shown[0].answer, c.result) << c.what;
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].text, shown[0].text);
            EXPECT_EQ(asked[0].buttons, shown[0].buttons);
            EXPECT_EQ(asked[0].form, "TMessageForm");
        }
    }
}

TEST_F(HostHooksTest, ButtonsAreListedInOrder) {
    std::vector<std::string> buttons;
    kv::host::SetDialogAnswerer([&](const DialogInfo& d) {
        buttons = d.buttons;
        // mrNone leaves the choice to the dialog; this test looks only at the button list passed
        // to the answerer.
        return kv::host::mrNone;
    });
    kv::MessageDlg("?", kv::mtConfirmation, kv::mbYesNoCancel);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
}

// A modal window that is no message dialog: its buttons are pressed as a user would.
TEST_F(HostHooksTest, ModalFormsAreAnsweredThroughTheirButtons) {
    std::unique_ptr<kv::TForm, kv::TFreeDeleter> form(kv::New<kv::TForm>(kv::Application));
    form->SetName("frmPick");
    form->SetCaption("Pick");
    auto* ok = new kv::TButton(form.get());
    ok->SetName("btnOk");
    ok->SetParent(form.get());
    // The modal result ties the button to an answer: the answerer returns mrOk, and this is the
    // button that yields it.
    ok->SetModalResult(kv::mrOk);
    int clicks = 0;
    ok->OnClick = [&](kv::TObject*) { ++clicks; };

    DialogInfo seen;
    kv::host::SetDialogAnswerer([&](const DialogInfo& d) {
        seen = d;
        return kv::host::mrOk;
    });
    // ShowModal returning mrOk is not enough; the click count shows that the answer went through
    // the button and its OnClick handler.
    EXPECT_EQ(form->ShowModal(), kv::mrOk);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seen.kind, kv::host::dkForm);
    EXPECT_EQ(seen.caption, "Pick");
    EXPECT_EQ(seen.form, "TForm");
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"btnOk"});

    // mrNone closes a window that has no cancel button.
    kv::host::SetDialogAnswerer([](const DialogInfo&) { return kv::host::mrNone; });
    EXPECT_EQ(form->ShowModal(), kv::mrCancel);
    // Still 1 from the first ShowModal: closing by mrNone must not press btnOk.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(kv::host::ShownDialogs().empty()); // only message dialogs are recorded
}

TEST_F(HostHooksTest, SetDialogAnswererReturnsThePreviousOne) {
    int first = 0;
    // The comma expression counts the call and then returns mrOk, so first tells how often this
    // answerer was used.
    kv::host::SetDialogAnswerer([&](const DialogInfo&) { return ++first, kv::host::mrOk; });
    kv::host::DialogAnswerer previous =
        kv::host::SetDialogAnswerer([](const DialogInfo&) { return kv::host::mrCancel; });
    // The first answerer must come back as a callable object, since it is installed again below.
    ASSERT_TRUE(previous);
    EXPECT_EQ(kv::MessageDlg("a", kv::mtWarning, kv::mbOKCancel), kv::mrCancel);
    kv::host::SetDialogAnswerer(std::move(previous));
    EXPECT_EQ(kv::MessageDlg("b", kv::mtWarning, kv::mbOKCancel), kv::mrOk);
    // Dialog "a" went to the second answerer and only "b" to the restored one, so the count is 1
    // and not 2.
    EXPECT_EQ(first, 1);
}

TEST_F(HostHooksTest, ProcessMessagesHandlesPostedCloseRequests) {
    std::unique_ptr<kv::TForm, kv::TFreeDeleter> form(kv::New<kv::TForm>(kv::Application));
    form->Show();
    // Posting only queues the request. The form therefore stays visible, with one message waiting,
    // until ProcessMessages delivers it.
    ASSERT_TRUE(kv::Application->PostMessage(form->Handle(), kv::WM_CLOSE));
    EXPECT_EQ(kv::host::QueuedMessages(), 1u);
    EXPECT_TRUE(form->Visible());
    kv::host::ProcessMessages();
    EXPECT_EQ(kv::host::QueuedMessages(), 0u);
    EXPECT_FALSE(form->Visible());
}

TEST_F(HostHooksTest, LoadingFailuresRaiseWithTheFileName) {
    struct Case {
        const char* what;
        std::string path;
        const char* says;
    } cases[] = {
        {"missing file", "/nonexistent/KELM44C.so",
         "Cannot load the module /nonexistent/KELM44C.so"},
        {"no GetController", KV_PLATFORM_LIB, "exports no GetController"},
    };
    for (const Case& c : cases) {
        try {
            // This constructor is expected to throw, so the next line is reached only when loading
            // wrongly succeeds. An exception that is not a kv::Exception is not caught here and
            // fails the test through the test framework.
            kv::host::ModuleLibrary lib(c.path);
            ADD_FAILURE() << c.what << " loaded";
        } catch (const kv::Exception& e) {
            // Only a part of the message is compared, so further text around it, such as a
            // loader's reason, does not matter.
            EXPECT_NE(e.Message().find(c.says), std::string::npos) << c.what << ": " << e.Message();
        }
    }
}

} // namespace
