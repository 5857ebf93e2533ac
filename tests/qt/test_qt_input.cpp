/*
 * Proves that real Qt input drives the form model just as direct model input does. RunScript plays
 * one fixed session through a Driver and records the events and final state in an Outcome; the
 * main test runs it once headless and once with Qt, then compares the two. The other tests look at
 * single points of contact: the mask edit's text and caret, and the form's right to refuse or
 * accept a window close. Each form is built after the widgetset it needs has been installed.
 */
#include "DemoForm.h"
#include "QtSupport.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/UserInput.h"
#include <QTabBar>
#include <QTest>

using namespace kv;
using kvtest::WidgetOf;

namespace {

// What the user does to the form, given once as model input and once as Qt input.
// Clicks land at the left edge: there a click puts an edit's caret where the
// headless path leaves it (a click further right moves it, as it should).
struct Driver {
    virtual ~Driver() = default;
    virtual void Click(TControl* c) = 0;
    virtual void Type(TWinControl* c, const char* text) = 0;
    // The key is given in both codings because each driver understands just one: vk goes to the
    // model, qk to Qt.
    virtual void Key(TWinControl* c, Word vk, Qt::Key qk) = 0;
    // tab counts visible tabs, not pages, so 1 means tsOption on the demo form.
    virtual void ClickTab(TPageControl* pc, int tab) = 0;
    virtual void CloseBox(TCustomForm* f) = 0;
};

struct HeadlessDriver : Driver {
    void Click(TControl* c) override { MouseClickInput(c, 4, c->Height() / 2); }
    void Type(TWinControl* c, const char* text) override { TypeText(c, text); }
    void Key(TWinControl* c, Word vk, Qt::Key) override { PressKey(c, vk); }
    void ClickTab(TPageControl* pc, int tab) override { pc->ClickTab(tab); }
    void CloseBox(TCustomForm* f) override { CloseRequest(*f); }
};

struct QtDriver : Driver {
    void Click(TControl* c) override {
        QWidget* w = WidgetOf(c);
        // A failed ASSERT returns from this method only; the script goes on with its next step,
        // and the test is already marked as failed.
        ASSERT_NE(w, nullptr) << c->Name();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, c->Height() / 2));
    }
    void Type(TWinControl* c, const char* text) override {
        QTest::keyClicks(WidgetOf(c), QString::fromUtf8(text));
    }
    void Key(TWinControl* c, Word, Qt::Key qk) override { QTest::keyClick(WidgetOf(c), qk); }
    void ClickTab(TPageControl* pc, int tab) override {
        auto* bar = WidgetOf(pc)->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    // close() sends the window a close event, as the title bar's button would, so the form gets to
    // answer it.
    void CloseBox(TCustomForm* f) override { WidgetOf(f)->close(); }
};

struct Outcome {
    std::vector<std::string> events;
    std::string from, date;
    bool notify = false, visible = true;
    std::string page;
};

// Each run builds and frees its own form, so nothing carries over from one driver to the next.
// Handlers are attached before Show, so events raised while the form opens are recorded too.
Outcome RunScript(Driver& drive) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    Outcome out;
    auto log = [&out](std::string s) { out.events.push_back(std::move(s)); };
    // The handlers outlive this call, so they copy log and n. The copied log still refers to the
    // one out, which keeps events from different controls in a single order.
    auto watch = [&](TWinControl* c) {
        std::string n = c->Name();
        c->OnEnter = [log, n](TObject*) { log(n + ".Enter"); };
        c->OnExit = [log, n](TObject*) { log(n + ".Exit"); };
        c->OnKeyDown = [log, n](TObject*, Word& k, TShiftState) {
            log(n + ".KeyDown " + std::to_string(k));
        };
        c->OnKeyPress = [log, n](TObject*, char& k) { log(n + ".KeyPress " + std::string(1, k)); };
        c->OnKeyUp = [log, n](TObject*, Word& k, TShiftState) {
            log(n + ".KeyUp " + std::to_string(k));
        };
        c->OnClick = [log, n](TObject*) { log(n + ".Click"); };
        c->OnMouseDown = [log, n](TObject*, TMouseButton, TShiftState, int, int) {
            log(n + ".MouseDown");
        };
        c->OnMouseUp = [log, n](TObject*, TMouseButton, TShiftState, int, int) {
            log(n + ".MouseUp");
        };
    };
    // edTo is never clicked, but the Tab key pressed in edFrom should move the focus there, and
    // its Enter event shows that.
    for (TWinControl* c :
         std::initializer_list<TWinControl*>{d.edFrom, d.edTo, d.meDate, d.chkNotify, d.btnOk})
        watch(c);
    d.edFrom->OnChange = [log](TObject*) { log("edFrom.Change"); };
    d.meDate->OnChange = [log](TObject*) { log("meDate.Change"); };
    d.pages->OnChanging = [log](TObject*, bool&) { log("pages.Changing"); };
    d.pages->OnChange = [log](TObject*) { log("pages.Change"); };
    d.tsOption->OnShow = [log](TObject*) { log("tsOption.Show"); };
    // With key preview on, the form sees keys meant for its controls, so a key press is logged for
    // the form as well as for the focused control.
    d.form->OnKeyDown = [log](TObject*, Word& k, TShiftState) {
        log("form.KeyDown " + std::to_string(k));
    };
    d.form->OnCloseQuery = [log](TObject*, bool& can) {
        log("form.CloseQuery");
        can = true;
    };
    d.form->OnClose = [log](TObject*, TCloseAction&) { log("form.Close"); };

    d.form->Show();
    kvtest::Pump();
    drive.Click(d.edFrom);
    drive.Type(d.edFrom, "ab");
    drive.Key(d.edFrom, VK_TAB, Qt::Key_Tab);
    drive.Click(d.meDate);
    // The mask supplies the slashes, so eight digits become 2024/01/31. Backspace then clears the
    // last digit, giving 2024/01/3_, and typing 1 restores it.
    drive.Type(d.meDate, "20240131");
    drive.Key(d.meDate, VK_BACK, Qt::Key_Backspace);
    drive.Type(d.meDate, "1");
    drive.Click(d.chkNotify);
    drive.Click(d.btnOk);
    drive.ClickTab(d.pages, 1);
    kvtest::Pump();
    drive.CloseBox(d.form);
    kvtest::Pump();
    // Closing leaves the form hidden but not freed, so its controls can still be read here; keep
    // frees it on return.
    out.from = d.edFrom->Text();
    out.date = d.meDate->EditText();
    out.notify = d.chkNotify->Checked();
    out.visible = d.form->Visible();
    out.page = d.pages->ActivePage() ? d.pages->ActivePage()->Name() : "";
    return out;
}

class QtInput : public kvtest::QtFixture {};

} // namespace

TEST_F(QtInput, QtInputRaisesTheSameEventsInTheSameOrderAsTheHeadlessPath) {
    // The fixture has already installed Qt, so the reference run must switch back to headless
    // first. Its form is gone before Qt is installed again, so no form lives across the switch.
    SetWidgetset(nullptr);
    HeadlessDriver headless;
    Outcome expected = RunScript(headless);
    SetWidgetset(kvtest::QtWidgetset());
    QtDriver qt;
    Outcome got = RunScript(qt);

    // These fixed values pin down the reference run. Without them, two runs in which no input
    // arrived would match each other and pass.
    EXPECT_EQ(expected.from, "ab");
    EXPECT_EQ(expected.date, "2024/01/31");
    EXPECT_TRUE(expected.notify);
    EXPECT_EQ(expected.page, "tsOption");
    EXPECT_FALSE(expected.visible);
    EXPECT_GT(expected.events.size(), 30u);

    EXPECT_EQ(got.from, expected.from);
    EXPECT_EQ(got.date, expected.date);
    EXPECT_EQ(got.notify, expected.notify);
    EXPECT_EQ(got.page, expected.page);
    EXPECT_EQ(got.visible, expected.visible);
    // Comparing the whole list catches a missing, extra or reordered event, not just a wrong one.
    EXPECT_EQ(got.events, expected.events);
}

TEST_F(QtInput, TheMaskEditShowsTheModelsTextAndCaret) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    d.form->Show();
    kvtest::Pump();
    QWidget* w = WidgetOf(d.meDate);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, d.meDate->Height() / 2));
    ASSERT_TRUE(d.meDate->Focused());
    // Letters do not fit a digit position: the model refuses them and the widget shows that.
    QTest::keyClicks(w, "20x2");
    EXPECT_EQ(d.meDate->EditText(), "202_/__/__");
    // Reading text and cursorPosition as Qt properties works without knowing the class of the
    // widget behind the mask edit.
    EXPECT_EQ(w->property("text").toString().toStdString(), "202_/__/__");
    EXPECT_EQ(w->property("cursorPosition").toInt(), d.meDate->SelStart());
    // The 4 completes the year, then 05 and 01 land past the slashes, giving 2024/05/01.
    QTest::keyClicks(w, "40501");
    EXPECT_EQ(w->property("text").toString().toStdString(), "2024/05/01");
    EXPECT_EQ(d.meDate->Text(), "2024/05/01");
}

TEST_F(QtInput, ClosingAWindowIsACloseRequestTheFormDecides) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    bool allow = false;
    int asked = 0;
    d.form->OnCloseQuery = [&](TObject*, bool& can) {
        ++asked;
        can = allow;
    };
    d.form->Show();
    kvtest::Pump();
    QWidget* window = WidgetOf(d.form);
    // allow is still false, so this close is refused, and both the model and the window must
    // remain visible.
    window->close();
    kvtest::Pump();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d.form->Visible());
    EXPECT_TRUE(window->isVisible());
    allow = true;
    d.form->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    // A weak pointer watches the form's lifetime without extending it, so it can be checked after
    // the form itself is gone.
    std::weak_ptr<void> life = d.form->LifeToken();
    window->close();
    kvtest::Pump(10);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(life.expired()); // freed through the posted release, handled in Qt's loop
    // The form has already freed itself through caFree, so keep must let go of the pointer or it
    // would be freed twice. Until this point keep still covers an early exit.
    keep.release();
}
