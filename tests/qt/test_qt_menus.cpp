/*
 * Opens popup, drop-down and main menus in Qt and checks that choosing an entry runs the OnClick
 * of the model item behind it. For popups, a timer is armed first, then a mouse click opens the
 * menu, and the timer's callback records the entries and picks one while the menu is up. MenuForm
 * supplies the controls and collects the captions of clicked items in one list that the tests
 * compare. The main menu test works without a timer and triggers the Qt action directly.
 */
#include "QtSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBar.h"
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace kv;
using kvtest::WidgetOf;

namespace {

// A group of 0 or more makes a radio item in that group; the default of -1 leaves a plain one. The
// parent must already exist, since the new item is added to it at once.
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const char* caption, int group = -1) {
    auto* it = new TMenuItem(owner);
    it->SetCaption(caption);
    if (group >= 0) {
        it->SetRadioItem(true);
        it->SetGroupIndex(group);
    }
    parent->Add(it);
    return it;
}

// Once a popup menu is open, chooses its entry of that text and reports what it showed.
void ChooseWhenOpen(const QString& text, QStringList* shown, QList<bool>* checked = nullptr) {
    // Must be called before the click that opens the menu. The lambda copies the text and the
    // pointers because this function returns long before it runs; what the pointers refer to must
    // live until then.
    QTimer::singleShot(30, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failed ASSERT leaves only this lambda, not the test that armed the timer.
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            *shown << a->text();
            // Stays in step with the texts: separators are skipped for both lists, so the same
            // index means the same entry.
            if (checked) *checked << a->isChecked();
        }
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                // Leaves at once, since the key press has closed the menu and its actions need no
                // further look.
                return;
            }
        // Without a match the menu is closed, so that it does not stay open and hold up the test.
        menu->close();
    });
}

struct MenuForm {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    TPopupMenu* popup = new TPopupMenu(form.get());
    TToolBar* bar = new TToolBar(form.get());
    TToolButton* drop = new TToolButton(form.get());
    TButton* button = new TButton(form.get());
    // Filled by the handlers below in the order of the clicks: an item adds its caption, the
    // drop-down button adds "drop".
    std::vector<std::string> clicks;
    MenuForm() {
        form->SetBounds(0, 0, 300, 200);
        TMenuItem* daily = AddItem(form.get(), popup->Items(), "每日", 1);
        TMenuItem* weekly = AddItem(form.get(), popup->Items(), "每周", 1);
        AddItem(form.get(), popup->Items(), "-");
        TMenuItem* log = AddItem(form.get(), popup->Items(), "记录");
        weekly->SetChecked(true);
        for (TMenuItem* it : {daily, weekly, log})
            it->OnClick = [this, it](TObject*) {
                clicks.push_back(it->Caption());
                if (it->RadioItem()) it->SetChecked(true);
            };
        bar->SetParent(form.get());
        bar->SetAlign(alTop);
        drop->SetParent(bar);
        drop->SetStyle(tbsDropDown);
        drop->SetDropdownMenu(popup);
        drop->OnClick = [this](TObject*) { clicks.push_back("drop"); };
        button->SetParent(form.get());
        button->SetBounds(20, 60, 100, 28);
        button->SetPopupMenu(popup);
        form->Show();
        kvtest::Pump();
    }
};

class QtMenus : public kvtest::QtFixture {};

} // namespace

TEST_F(QtMenus, ADropDownButtonsArrowPopsItsMenuAndTheChoiceIsTheItemsClick) {
    MenuForm f;
    QStringList shown;
    QList<bool> checked;
    // Weekly is the checked item when the menu opens, so the recorded states are false, true,
    // false. The choice then moves the check to the first item through its own handler.
    ChooseWhenOpen("每日", &shown, &checked);
    QWidget* w = WidgetOf(f.drop);
    ASSERT_NE(w, nullptr);
    // Four pixels from the right edge falls on the arrow; the later click at x 3 falls on the
    // button part.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(f.drop->Width() - 4, f.drop->Height() / 2));
    EXPECT_EQ(shown, (QStringList{"每日", "每周", "记录"}));
    EXPECT_EQ(checked, (QList<bool>{false, true, false}));
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"每日"}));
    EXPECT_TRUE(f.popup->Items()->Items(0)->Checked());
    EXPECT_FALSE(f.popup->Items()->Items(1)->Checked());
    // The button part is a plain click.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, f.drop->Height() / 2));
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"每日", "drop"}));
}

TEST_F(QtMenus, ARightClickPopsTheControlsPopupMenu) {
    MenuForm f;
    QStringList shown;
    ChooseWhenOpen("记录", &shown);
    QTest::mouseClick(WidgetOf(f.button), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"记录"}));
    ASSERT_FALSE(PopupLog().empty());
    // The logged point is the button's position plus the click: 20 + 10 = 30 across and 60 + 10 =
    // 70 down.
    EXPECT_EQ(PopupLog().back().X, 30);
    EXPECT_EQ(PopupLog().back().Y, 70);
}

TEST_F(QtMenus, AMainMenuIsABarAboveTheClientArea) {
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    auto* mm = new TMainMenu(form.get());
    TMenuItem* file = AddItem(form.get(), mm->Items(), "文件");
    TMenuItem* open = AddItem(form.get(), file, "开启方案");
    int opened = 0;
    open->OnClick = [&](TObject*) { ++opened; };
    form->SetMenu(mm);
    form->SetBounds(0, 0, 300, 200);
    auto* b = new TButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(0, 0, 80, 24);
    form->Show();
    kvtest::Pump();
    QWidget* window = WidgetOf(form.get());
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The button at the client's top-left lies below the bar; the client keeps the form's size.
    EXPECT_EQ(WidgetOf(b)->mapTo(window, QPoint(0, 0)).y(), bar->height());
    // The bar's height is added to the window and not taken from the 200 set by SetBounds.
    EXPECT_EQ(window->height(), 200 + bar->height());
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* m = bar->actions()[0]->menu();
    ASSERT_NE(m, nullptr);
    // The menu is never opened here, so the signal that Qt sends before showing one is emitted by
    // hand, ahead of looking at the entries.
    emit m->aboutToShow();
    ASSERT_EQ(m->actions().size(), 1);
    EXPECT_EQ(m->actions()[0]->text().toStdString(), "开启方案");
    m->actions()[0]->trigger();
    EXPECT_EQ(opened, 1);
}
