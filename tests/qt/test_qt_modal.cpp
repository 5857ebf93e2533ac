/*
 * Runs modal forms and message boxes in Qt's own event loop. ShowModal and MessageDlg block the
 * test, so the modal tests first start a single-shot timer whose callback clicks, closes or
 * deletes something from inside the nested loop, and then check the modal result that comes back.
 * The last test uses the loop to compare the order of posted and sent messages.
 */
#include "DemoForm.h"
#include "QtSupport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Headless.h"
#include "platform/widgetset/WidgetsetLoader.h"
#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace kv;
using kvtest::WidgetOf;

namespace {

class QtModal : public kvtest::QtFixture {
protected:
    // The dialog log outlives a single test, and the message box test expects exactly one entry in
    // it.
    void SetUp() override {
        QtFixture::SetUp();
        ClearDialogLog();
    }
};

// Once the dialog is up, clicks its button of that name as a user would.
void ClickWhenShown(const char* button, std::string* seenText = nullptr) {
    // Captured by value, because this function has returned long before the timer fires. The
    // string behind seenText must live until the modal call is over.
    QTimer::singleShot(30, [button, seenText] {
        auto* dlg = dynamic_cast<TMessageForm*>(Screen->ActiveForm());
        ASSERT_NE(dlg, nullptr);
        QWidget* window = WidgetOf(dlg);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
        if (seenText) *seenText = dlg->MessageText();
        TControl* b = FindFormControl(*dlg, button);
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(WidgetOf(b), Qt::LeftButton, {}, QPoint(5, 5));
    });
}

} // namespace

TEST_F(QtModal, AMessageBoxRunsANestedLoopUntilAButtonIsClicked) {
    std::string seen;
    ClickWhenShown("No", &seen);
    int r = MessageDlg("确实要删除此方案吗？", mtConfirmation, mbYesNoCancel);
    EXPECT_EQ(r, mrNo);
    EXPECT_EQ(seen, "确实要删除此方案吗？");
    ASSERT_EQ(DialogLog().size(), 1u);
    EXPECT_EQ(DialogLog()[0].Answer, mrNo);
    // Some other form may be active again or none at all, but the message box must no longer be
    // the active one.
    EXPECT_EQ(Screen->ActiveForm() == nullptr || !dynamic_cast<TMessageForm*>(Screen->ActiveForm()),
              true);
}

TEST_F(QtModal, ClosingAModalWindowCancelsIt) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    // Capturing by reference works because the timer fires within ShowModal, while d is still in
    // scope.
    QTimer::singleShot(30, [&] { WidgetOf(d.form)->close(); });
    EXPECT_EQ(d.form->ShowModal(), mrCancel);
    EXPECT_FALSE(d.form->Visible());
    EXPECT_FALSE(WidgetOf(d.form)->isVisible());
}

TEST_F(QtModal, AModalFormWhoseWindowQtDestroyedEndsCancelled) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    // The window goes without a close event. The form has to notice the loss itself, or ShowModal
    // would wait for a window that no longer exists.
    QTimer::singleShot(30, [&] { delete WidgetOf(d.form); });
    EXPECT_EQ(d.form->ShowModal(), mrCancel);
}

TEST_F(QtModal, ButtonsWithAModalResultCloseTheModalForm) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    d.btnOk->SetModalResult(mrOk);
    QTimer::singleShot(30, [&] { QTest::mouseClick(WidgetOf(d.btnOk), Qt::LeftButton); });
    EXPECT_EQ(d.form->ShowModal(), mrOk);
}

TEST_F(QtModal, PostedMessagesAreHandledInQtsLoopAndSentOnesAtOnce) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    struct Recv : TEdit {
        using TEdit::TEdit;
        std::vector<std::intptr_t> got;
        // Keeps the WParam values in order of arrival. The result 7 lets the sender see that its
        // answer came from this handler.
        void DefaultHandler(TMessage& m) override {
            if (m.Msg == WM_USER + 10) {
                got.push_back(m.WParam);
                m.Result = 7;
                return;
            }
            TEdit::DefaultHandler(m);
        }
    };
    auto* r = new Recv(d.form);
    r->SetParent(d.form);
    d.form->Show();
    HWND h = r->Handle();
    // Posting only queues 1 and 2 until the loop runs. The 3 is sent afterwards but handled within
    // the call, so it is the first value recorded.
    ASSERT_TRUE(Application->PostMessage(h, WM_USER + 10, 1));
    ASSERT_TRUE(Application->PostMessage(h, WM_USER + 10, 2));
    EXPECT_EQ(Application->SendMessage(h, WM_USER + 10, 3), 7);
    EXPECT_EQ(r->got, (std::vector<std::intptr_t>{3}));
    // Closing the form from a posted message ends the run of the window.
    d.form->OnClose = [](TObject*, TCloseAction& a) { a = caHide; };
    // Queued behind 1 and 2, so both are delivered before the form closes and the record ends as
    // 3, 1, 2. As OnClose answers caHide, the form and r still exist for the checks that follow.
    Application->PostMessage(d.form->Handle(), WM_CLOSE);
    EXPECT_TRUE(RunUntilClosed(*d.form));
    EXPECT_EQ(r->got, (std::vector<std::intptr_t>{3, 1, 2}));
    EXPECT_FALSE(d.form->Visible());
    EXPECT_EQ(Application->QueuedMessages(), 0u);
}
