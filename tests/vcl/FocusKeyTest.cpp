/*
 * Follows focus, keys and mouse capture through a form. The fixture builds two panels and five
 * edits whose handlers, together with the form's window procedure, write to one trace string, so a
 * test can compare the exact order of events after a move. The key and mouse tests use
 * TfrmTestBase instead and read its log, its modal result and the text typed into an edit.
 */
#include "TestClasses.h"
#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// A form that records focus moves: enter/exit of every windowed control and
// the form's focus-changed notification.
class TFocusForm : public TForm {
public:
    explicit TFocusForm(TComponent* owner) : TForm(owner) {}
    std::string trace;
    void WndProc(TMessage& m) override {
        // LParam carries a pointer to the control that now has the focus. The message is passed on
        // afterwards, so the form's own handling still runs.
        if (m.Msg == CM_FOCUSCHANGED)
            trace += "changed " + reinterpret_cast<TControl*>(m.LParam)->Name() + ";";
        TForm::WndProc(m);
    }
};

struct FocusFixture : ::testing::Test {
    Owned<TFocusForm> form{New<TFocusForm>(nullptr)};
    TTestPanel *panel1, *panel2;
    TTestEdit *a, *b, *c, *d, *e;

    // The form owns the new control, so nothing here deletes it. The parent is set before the tab
    // order because that order counts among the parent's children.
    template <class T> T* Add(const char* name, TWinControl* parent, int tabOrder) {
        auto* x = new T(form.get());
        x->SetName(name);
        x->SetParent(parent);
        x->SetTabOrder(tabOrder);
        x->OnEnter = [this, x](TObject*) { form->trace += "enter " + x->Name() + ";"; };
        x->OnExit = [this, x](TObject*) { form->trace += "exit " + x->Name() + ";"; };
        return x;
    }
    // The tab sequence comes out as a, b, c, d, e. With d disabled and e hidden, only a, b and c
    // can take the focus.
    void SetUp() override {
        panel1 = Add<TTestPanel>("panel1", form.get(), 0);
        panel2 = Add<TTestPanel>("panel2", form.get(), 1);
        b = Add<TTestEdit>("b", panel1, 0);
        a = Add<TTestEdit>("a", panel1, 0); // inserted before b in tab order
        c = Add<TTestEdit>("c", panel2, 0);
        d = Add<TTestEdit>("d", form.get(), 2);
        e = Add<TTestEdit>("e", form.get(), 3);
        d->SetEnabled(false);
        e->SetVisible(false);
    }
    // Empties the trace while returning it, so the next check sees only later moves.
    std::string Take() { return std::exchange(form->trace, ""); }
};

} // namespace

TEST_F(FocusFixture, EnterAndExitInOrder) {
    form->Show();
    EXPECT_EQ(Take(), "enter panel1;enter a;changed a;");
    EXPECT_TRUE(a->Focused());
    b->SetFocus();
    EXPECT_EQ(Take(), "exit a;enter b;changed b;");
    c->SetFocus();
    // Exits run from the inner control outwards and enters from the outer one inwards. The move
    // from a to b left panel1 out because both edits sit in it.
    EXPECT_EQ(Take(), "exit b;exit panel1;enter panel2;enter c;changed c;");
    EXPECT_EQ(form->ActiveControl(), c);
    c->SetFocus();
    EXPECT_EQ(Take(), "");
    EXPECT_THROW(d->SetFocus(), EInvalidOperation);
    EXPECT_EQ(form->ActiveControl(), c);
}

TEST_F(FocusFixture, SelectNextSkipsWhatCannotTakeFocusAndWraps) {
    form->Show();
    Take();
    struct Step {
        bool forward;
        TTestEdit* expected;
    };
    // Starting at a, the third step goes forward from c, passes over d and e and wraps to a. The
    // fourth wraps the other way, back to c.
    const Step steps[] = {{true, b}, {true, c}, {true, a}, {false, c}, {false, b}};
    for (const Step& s : steps) {
        form->SelectNext(form->ActiveControl(), s.forward, true);
        EXPECT_EQ(form->ActiveControl(), s.expected) << s.expected->Name();
    }
    d->SetEnabled(true);
    form->SelectNext(c, true, true);
    EXPECT_EQ(form->ActiveControl(), d);
}

TEST_F(FocusFixture, TabKeysMoveTheFocus) {
    form->Show();
    PressKey(a, VK_TAB);
    EXPECT_EQ(form->ActiveControl(), b);
    PressKey(b, VK_TAB, {ssShift});
    EXPECT_EQ(form->ActiveControl(), a);
    EXPECT_EQ(a->typed, ""); // a dialog key makes no character
}

TEST_F(FocusFixture, ExitHandlerThatKeepsTheFocusStopsTheMove) {
    form->Show();
    Take();
    bool refused = false;
    // Replaces the fixture's handler, so it has to write its own trace entry. The flag lets only
    // the first exit pull the focus back; without it a would refuse every move.
    a->OnExit = [&](TObject*) {
        form->trace += "exit a;";
        if (!refused) {
            refused = true;
            a->SetFocus(); // a failed field check takes the focus back
        }
    };
    c->SetFocus();
    // Nothing about panel2 or c follows, because the move is given up once the handler has taken
    // the focus back.
    EXPECT_EQ(Take(), "exit a;enter a;changed a;");
    EXPECT_EQ(form->ActiveControl(), a);
    EXPECT_TRUE(a->Focused());
    EXPECT_FALSE(c->Focused());
}

TEST_F(FocusFixture, FocusedControlThatGoesAwayGivesUpTheFocus) {
    form->Show();
    b->SetFocus();
    b->Free();
    // The focus is not handed to a neighbour; the form has no active control until one is set.
    EXPECT_EQ(form->ActiveControl(), nullptr);
    c->SetFocus();
    EXPECT_EQ(form->ActiveControl(), c);
}

TEST(Keys, KeyPreviewSeesKeysFirstAndCanConsumeThem) {
    Owned<TfrmTestBase> f(New<TfrmTestBase>(nullptr));
    auto* edit = new TTestEdit(f.get());
    edit->SetParent(f.get());
    std::string seen;
    edit->OnKeyDown = [&](TObject*, Word& k, TShiftState) {
        seen += "down" + std::to_string(k) + ";";
    };
    f->OnKeyPress = [&](TObject*, char& k) {
        // Setting the key to 0 consumes it, so the edit gets no character.
        if (k == 'x') k = 0;
    };
    f->Show();
    edit->SetFocus();

    PressKey(edit, VK_F2); // the form's FormKeyDown takes F2
    PressKey(edit, VK_F3);
    TypeText(edit, "axb");
    EXPECT_EQ(f->log, "create;F2;");
    // F2 (113) is missing because the form zeroed it first. The x still shows up as key down 88,
    // since only its character is swallowed, later, in OnKeyPress.
    EXPECT_EQ(seen, "down114;down65;down88;down66;");
    EXPECT_EQ(edit->typed, "ab");

    f->SetKeyPreview(false);
    TypeText(edit, "x");
    PressKey(edit, VK_F2);
    EXPECT_EQ(edit->typed, "abx");
    EXPECT_EQ(f->log, "create;F2;");
}

TEST(Keys, EnterAndEscapeReachDefaultAndCancelButtons) {
    Owned<TfrmTestBase> f(New<TfrmTestBase>(nullptr));
    auto* edit = new TTestEdit(f.get());
    edit->SetParent(f.get());
    f->Show();
    edit->SetFocus();
    PressKey(edit, VK_ESCAPE);
    EXPECT_EQ(f->ModalResult(), mrCancel); // btnCancel is the cancel button
    f->btnOk->SetFocus();
    PressKey(f->btnOk, VK_RETURN); // Enter presses the focused button
    EXPECT_EQ(f->log, "create;ok;");
    EXPECT_EQ(f->ModalResult(), mrOk);
    edit->SetFocus();
    // With this flag WantsKey claims Enter for the edit, so the default button is not pressed and
    // the log stays as it was.
    edit->wantReturn = true;
    PressKey(edit, VK_RETURN);
    EXPECT_EQ(f->log, "create;ok;");
}

TEST(Mouse, LeftButtonUpEndsTheCapture) {
    Owned<TfrmTestBase> f(New<TfrmTestBase>(nullptr));
    f->Show();
    TButton* b = f->btnOk;
    b->Perform(WM_LBUTTONDOWN, 0, MakeMousePos(5, 5));
    EXPECT_EQ(GetCaptureControl(), b);
    b->Perform(WM_LBUTTONUP, 0, MakeMousePos(5, 5));
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(f->log, "create;ok;");

    // A capture begun elsewhere is ended by a posted button-up, which clicks nothing.
    b->SetMouseCapture(true);
    // Posting only queues the message; the capture ends when ProcessMessages delivers it.
    Application->PostMessage(b->Handle(), WM_LBUTTONUP, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(f->log, "create;ok;");
}
