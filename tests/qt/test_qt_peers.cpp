/*
 * Compares the Qt widgets of a form with the model they stand for: after showing, after model
 * changes, after a move to another parent and after Qt has deleted widgets. ExpectMirrors does the
 * broad comparison by walking from the form down through its controls, with ShownText reading the
 * widget's side and ShowingInModel the model's visibility. The tests add what that walk does not
 * look at, such as tabs, list rows, check marks and whether a widget stayed the same object.
 */
#include "DemoForm.h"
#include "QtSupport.h"
#include "platform/vcl/Headless.h"
#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <map>

using namespace kv;
using kvtest::WidgetOf;

namespace {

// Tries the known widget classes first, then a title property, then the window title. An empty
// result can mean an empty text or a widget with no text to read, so the caller has to tell these
// apart.
std::string ShownText(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    // The validity test separates a widget without such a property from one whose title is empty;
    // the latter returns the empty title here.
    if (QVariant t = w->property("title"); t.isValid()) return t.toString().toStdString();
    if (w->isWindow()) return w->windowTitle().toStdString();
    return {};
}

// A control's own flag is not enough: inside a hidden parent it can stay true while nothing is
// shown. The walk therefore goes up to the topmost parent.
bool ShowingInModel(const TControl* c) {
    for (; c; c = c->Parent())
        if (!c->Visible()) return false;
    return true;
}

// Every control of the form has a widget that shows what the model holds.
void ExpectMirrors(TCustomForm& form) {
    QWidget* window = WidgetOf(&form);
    ASSERT_NE(window, nullptr);
    // The walk keeps its own stack: each control taken off puts its children on, so the form comes
    // first and is included in the count.
    std::vector<const TControl*> stack{&form};
    int seen = 0;
    while (!stack.empty()) {
        const TControl* c = stack.back();
        stack.pop_back();
        ++seen;
        QWidget* w = WidgetOf(c);
        ASSERT_NE(w, nullptr) << c->Name();
        // The form itself is left out, as the window system has a say in where a top-level window
        // stands, and its visibility would be measured against itself.
        if (c != &form) {
            EXPECT_EQ(w->geometry(), QRect(c->Left(), c->Top(), c->Width(), c->Height()))
                << c->Name();
            EXPECT_EQ(w->isVisibleTo(window), ShowingInModel(c)) << c->Name();
        }
        // This attribute marks a widget that was disabled itself. Asking isEnabled would also give
        // false for one that merely sits in a disabled parent, and so would not match the
        // control's own flag.
        EXPECT_EQ(!w->testAttribute(Qt::WA_ForceDisabled), c->Enabled()) << c->Name();
        std::string shown = ShownText(w);
        // A masked edit shows its edit text (literals and blanks in place).
        auto* masked = dynamic_cast<const TCustomMaskEdit*>(c);
        std::string held = masked ? masked->EditText() : c->Caption();
        // An empty text is compared only for labels and buttons, where it really is the text
        // shown. For other widgets it may only mean that ShownText had nothing to read.
        if (!shown.empty() || qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
            EXPECT_EQ(shown, held) << c->Name();
        if (auto* wc = dynamic_cast<const TWinControl*>(c))
            for (TControl* child : wc->ControlList())
                stack.push_back(child);
    }
    // Without a lower bound, a walk that reached hardly any control would pass unnoticed.
    EXPECT_GT(seen, 15);
}

class QtPeers : public kvtest::QtFixture {};

} // namespace

TEST_F(QtPeers, TheWidgetTreeMirrorsTheWholeForm) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    d.form->Show();
    kvtest::Pump();
    ExpectMirrors(*d.form);
    QWidget* window = WidgetOf(d.form);
    EXPECT_EQ(window->size(), QSize(560, 400));
    EXPECT_EQ(window->windowTitle().toStdString(), "采购单批次处理");
    // The hidden tab is not on the bar: the option page is the second tab.
    auto* bar = WidgetOf(d.pages)->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(1).toStdString(), "选项");
    EXPECT_EQ(WidgetOf(d.meDate)->property("text").toString().toStdString(), "____/__/__");
    auto* tree = WidgetOf(d.lvRecipients)->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 5);
    EXPECT_EQ(tree->topLevelItem(2)->text(1).toStdString(), "用户2");
}

TEST_F(QtPeers, WidgetsFollowModelChanges) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    d.form->Show();
    kvtest::Pump();
    d.lblFrom->SetCaption("结束单号");
    d.edFrom->SetText("PO-0001");
    d.edTo->SetBounds(260, 30, 120, 24);
    d.chkNotify->SetChecked(true);
    d.rbNow->SetChecked(true);
    d.btnQuery->SetEnabled(false);
    // Controls inside the group keep their own flags but must no longer show, which ExpectMirrors
    // checks through ShowingInModel.
    d.grpRange->SetVisible(false);
    d.tsHidden->SetTabVisible(true);
    d.pages->SetActivePage(d.tsOption);
    d.lvRecipients->Items()->Item(0)->SetCaption("X999");
    // Index 4 is the last of the five rows, so the renamed row stays at index 0.
    d.lvRecipients->Items()->Delete(4);
    d.form->SetCaption("新标题");
    kvtest::Pump();
    ExpectMirrors(*d.form);
    // ExpectMirrors does not compare check marks. Checking one radio button must also clear the
    // other, in the widgets as well.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(WidgetOf(d.chkNotify))->isChecked(), true);
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(WidgetOf(d.rbQueue))->isChecked());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(WidgetOf(d.rbNow))->isChecked());
    auto* bar = WidgetOf(d.pages)->findChild<QTabBar*>();
    // The page that was hidden now stands between the other two, so the active option page moves
    // from the second tab to the third, index 2.
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->currentIndex(), 2);
    auto* tree = WidgetOf(d.lvRecipients)->findChild<QTreeWidget*>();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "X999");
    // Hiding the form hides its window; showing it again brings the same one back.
    QWidget* window = WidgetOf(d.form);
    d.form->Hide();
    EXPECT_FALSE(window->isVisible());
    d.form->Show();
    EXPECT_EQ(WidgetOf(d.form), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(QtPeers, AWidgetQtDestroyedLeavesNothingDanglingInTheModel) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    d.form->Show();
    kvtest::Pump();
    // Deleted without the model being told. The lookup must then give null and not the old
    // pointer.
    delete WidgetOf(d.edFrom);
    EXPECT_EQ(WidgetOf(d.edFrom), nullptr);
    // The model goes on; the peer without a widget simply shows nothing.
    d.edFrom->SetFocus();
    d.edFrom->SetText("still here");
    // "still here" has ten characters, so the caret is at the end and the typed mark is appended.
    d.edFrom->SetSelStart(10);
    kv::TypeText(d.edFrom, "!");
    EXPECT_EQ(d.edFrom->Text(), "still here!");
    // The whole window destroyed, as when Qt quits: every peer of the form loses its widget.
    delete WidgetOf(d.form);
    // Qt deletes child widgets together with their parent, so the button's peer must have let go
    // too, though only the window was deleted.
    EXPECT_EQ(WidgetOf(d.btnOk), nullptr);
    // These calls would normally be passed on to widgets. Nothing is compared afterwards; getting
    // through them without a crash is the check.
    d.btnOk->SetCaption("x");
    d.form->SetBounds(0, 0, 300, 200);
    d.form->Hide();
    d.form->Show();
    kvtest::Pump();
    // Freed here and not at the end of the scope, so that the last Pump can bring out any pending
    // event that still refers to the form.
    keep.reset();
    kvtest::Pump();
}

TEST_F(QtPeers, APropertyChangeReachesOnlyItsWidget) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    d.form->Show();
    kvtest::Pump(20);
    // Widgets moved or resized, by control.
    struct Counter : QObject {
        std::map<QObject*, int> moved;
        // Returning false lets the event go on to its widget, so counting changes nothing.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Move) ++moved[o];
            return false;
        }
    } counter;
    std::map<const TControl*, QRect> before;
    std::vector<const TControl*> all;
    // The list can hold components that are not controls; these and controls without a widget are
    // passed over.
    for (TComponent* c : d.form->ComponentList())
        if (auto* ctl = dynamic_cast<TControl*>(c); ctl && WidgetOf(ctl)) {
            all.push_back(ctl);
            before[ctl] = QRect(ctl->Left(), ctl->Top(), ctl->Width(), ctl->Height());
            // Installed only after the form was shown and its events handled, so the first layout
            // is not counted.
            WidgetOf(ctl)->installEventFilter(&counter);
        }
    d.lblFrom->SetCaption("改过的标签"); // the label sizes itself to its caption
    d.edFrom->SetText("PO-0002");
    d.chkNotify->SetChecked(true);
    kvtest::Pump(20);
    EXPECT_EQ(qobject_cast<QLabel*>(WidgetOf(d.lblFrom))->text().toStdString(), "改过的标签");
    // Only what the model itself moved moved: nothing was laid out again.
    for (const TControl* c : all) {
        QRect now(c->Left(), c->Top(), c->Width(), c->Height());
        EXPECT_EQ(WidgetOf(c)->geometry(), now) << c->Name();
        // A control that kept its rectangle must have had no move or resize event at all, not even
        // one that ended where it began. Looking up a widget without events adds an entry of 0,
        // which is the value expected.
        if (now == before[c]) EXPECT_EQ(counter.moved[WidgetOf(c)], 0) << c->Name();
    }
    EXPECT_GT(all.size(), 15u);
}

TEST_F(QtPeers, AControlMovedToAnotherParentTakesItsWidgetAlong) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    d.form->Show();
    kvtest::Pump();
    QWidget* button = WidgetOf(d.btnQuery);
    d.btnQuery->SetParent(d.grpRange);
    EXPECT_EQ(WidgetOf(d.btnQuery), button);
    EXPECT_EQ(button->parentWidget(), WidgetOf(d.grpRange));
    // QWidget::setParent hides the widget it moves, so the move is complete only once the button
    // is shown again.
    EXPECT_TRUE(button->isVisibleTo(WidgetOf(d.form)));
    // Without a parent the button has nowhere to show, but its widget is kept, hidden, and the
    // same one is used again on the form.
    d.btnQuery->SetParent(nullptr);
    EXPECT_FALSE(button->isVisible());
    d.btnQuery->SetParent(d.form);
    EXPECT_EQ(button->parentWidget(), WidgetOf(d.form));
    ExpectMirrors(*d.form);
}
