/*
 * Checks the message queue and the life of forms that depend on it. Posted messages wait until
 * ProcessMessages runs, while sent ones are handled at once, and both look up their target by
 * handle, so a destroyed control is simply not found. The form tests then cover closing, where
 * OnCloseQuery can veto and OnClose picks the action, and the order of the show, hide and destroy
 * events.
 */
#include "TestClasses.h"
#include <gtest/gtest.h>

using namespace kvtest;

namespace {
class TCounter : public TWinControl {
public:
    explicit TCounter(TComponent* owner) : TWinControl(owner) {}
    int seen = 0;
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_USER + 10) {
            // Counted before the throw, so a failing message (WParam 1) is included. The result 42
            // tells a handled message from the 0 that a dead handle gives.
            ++seen;
            m.Result = 42;
            if (m.WParam == 1) throw Exception("handler failed");
            return;
        }
        TWinControl::WndProc(m);
    }
};
} // namespace

TEST(Queue, MessageForADestroyedControlIsDropped) {
    auto* c = new TCounter(nullptr);
    // The handle is kept in a local because c must not be touched after Free.
    HWND h = c->Handle();
    EXPECT_TRUE(Application->PostMessage(h, WM_USER + 10));
    EXPECT_EQ(Application->SendMessage(h, WM_USER + 10), 42);
    c->Free();
    EXPECT_EQ(FindControl(h), nullptr);
    Application->ProcessMessages();
    EXPECT_EQ(Application->QueuedMessages(), 0u);
    EXPECT_FALSE(Application->PostMessage(h, WM_USER + 10));
    EXPECT_EQ(Application->SendMessage(h, WM_USER + 10), 0);
}

TEST(Queue, HandlerErrorsGoToTheErrorHandlerAndTheQueueGoesOn) {
    Owned<TCounter> c(new TCounter(nullptr));
    std::string errors;
    Application->OnException = [&](TObject* sender, const std::exception& e) {
        errors += std::string(e.what()) + (sender == c.get() ? "@c;" : ";");
    };
    Application->PostMessage(c->Handle(), WM_USER + 10, 1);
    Application->PostMessage(c->Handle(), WM_USER + 10, 0);
    Application->ProcessMessages();
    // The handler holds references to locals of this test, while Application lives on, so it has
    // to be removed before they go out of scope.
    Application->OnException = nullptr;
    EXPECT_EQ(errors, "handler failed@c;");
    // The second message was handled too, although the first one threw.
    EXPECT_EQ(c->seen, 2);
}

TEST(Queue, CloseWithFreeActionFreesTheFormLater) {
    // Held by a plain pointer because caFree makes the form delete itself; an Owned would free it
    // a second time.
    auto* f = New<TForm>(nullptr);
    bool destroyed = false;
    f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    f->OnDestroy = [&](TObject*) { destroyed = true; };
    // Expires together with the form, so its end can be checked without touching f.
    std::weak_ptr<void> life = f->LifeToken();
    f->Show();
    Application->PostMessage(f->Handle(), WM_CLOSE);
    EXPECT_FALSE(destroyed);
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

TEST(Forms, CloseActionsAndQuery) {
    Owned<TForm> f(New<TForm>(nullptr));
    // Both variables are captured by reference, so changing them steers the next Close without
    // setting the handlers again.
    TCloseAction action = caHide;
    bool allow = true;
    f->OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
    f->OnClose = [&](TObject*, TCloseAction& a) { a = action; };
    f->Show();
    // The veto comes before the action counts: the form stays visible although action is caHide.
    allow = false;
    f->Close();
    EXPECT_TRUE(f->Visible());
    allow = true;
    action = caNone;
    f->Close();
    EXPECT_TRUE(f->Visible());
    action = caMinimize;
    f->Close();
    EXPECT_EQ(f->WindowState(), wsMinimized);
    action = caHide;
    f->Close();
    EXPECT_FALSE(f->Visible());
}

TEST(Forms, ShowHideDestroyEventsInOrder) {
    std::string trace;
    auto* f = New<TForm>(nullptr);
    f->OnShow = [&](TObject*) { trace += "show;"; };
    f->OnActivate = [&](TObject*) { trace += "activate;"; };
    f->OnHide = [&](TObject*) { trace += "hide;"; };
    f->OnDestroy = [&](TObject*) { trace += "destroy;"; };
    f->Show();
    EXPECT_EQ(Screen->ActiveForm(), f);
    EXPECT_THROW(f->ShowModal(), EInvalidOperation);
    // Freeing a form that is still showing hides it first, hence hide before destroy in the trace.
    f->Free();
    EXPECT_EQ(trace, "show;activate;hide;destroy;");
}
