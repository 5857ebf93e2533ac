/*
 * Checks that list-like controls take their state from the model when used through Qt. A ListForm
 * holds a combo box, a multi-select list and a spin edit, and logs the events of the first two.
 * Each test acts on the Qt widget, then compares the model's value, the widget's own display and,
 * where events matter, the log.
 */
#include "QtSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/Spin.h"
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

using namespace kv;
using kvtest::WidgetOf;

namespace {

// The form owns the three controls and is declared first because their initialisers need it. The
// handlers write to this object's log, so it must not be moved.
struct ListForm {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    TComboBox* combo = new TComboBox(form.get());
    TListBox* list = new TListBox(form.get());
    TSpinEdit* spin = new TSpinEdit(form.get());
    std::vector<std::string> log;
    ListForm() {
        form->SetBounds(0, 0, 300, 240);
        combo->SetParent(form.get());
        combo->SetBounds(8, 8, 150, 24);
        combo->SetStyle(csDropDownList);
        list->SetParent(form.get());
        list->SetBounds(8, 40, 150, 120);
        list->SetMultiSelect(true);
        spin->SetParent(form.get());
        spin->SetBounds(8, 170, 100, 24);
        spin->SetMinValue(1);
        spin->SetMaxValue(12);
        spin->SetValue(3);
        for (const char* s : {"每日", "每周", "每月"}) {
            combo->Items()->Add(s);
            list->Items()->Add(s);
        }
        // Handlers are attached after the items are filled in, so the setup adds nothing to the
        // log.
        combo->OnChange = [this](TObject*) { log.push_back("combo.Change " + combo->Text()); };
        combo->OnDropDown = [this](TObject*) { log.push_back("combo.DropDown"); };
        list->OnClick = [this](TObject*) {
            log.push_back("list.Click " + std::to_string(list->ItemIndex()));
        };
        form->Show();
    }
};

class QtLists : public kvtest::QtFixture {};

} // namespace

TEST_F(QtLists, PickingFromTheDropDownIsTheModelsSelection) {
    ListForm f;
    auto* box = qobject_cast<QComboBox*>(WidgetOf(f.combo));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    EXPECT_FALSE(box->isEditable());
    // Opening the popup raises DropDown; closing it without a choice must log nothing.
    box->showPopup();
    box->hidePopup();
    // Emitting the signal does not move the combo box's own index. That currentIndex becomes 1
    // shows the model took the choice and passed it back to the widget.
    emit box->activated(1);
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(box->currentIndex(), 1);
    // A selection made from code reaches the widget but raises no Change, so the log below ends
    // with 每周 and has no entry for 每月.
    f.combo->SetItemIndex(2);
    EXPECT_EQ(box->currentText().toStdString(), "每月");
    EXPECT_EQ(f.log, (std::vector<std::string>{"combo.DropDown", "combo.Change 每周"}));
}

TEST_F(QtLists, ClicksOnListItemsSelectThroughTheModel) {
    ListForm f;
    auto* lw = qobject_cast<QListWidget*>(WidgetOf(f.list));
    ASSERT_NE(lw, nullptr);
    QWidget* vp = lw->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, lw->visualItemRect(lw->item(0)).center());
    // Control adds to the selection where a plain click would replace it, so items 0 and 2 end up
    // selected and 1 does not.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier,
                      lw->visualItemRect(lw->item(2)).center());
    EXPECT_TRUE(f.list->Selected(0));
    EXPECT_FALSE(f.list->Selected(1));
    EXPECT_TRUE(f.list->Selected(2));
    EXPECT_TRUE(lw->item(0)->isSelected());
    EXPECT_FALSE(lw->item(1)->isSelected());
    EXPECT_TRUE(lw->item(2)->isSelected());
    EXPECT_EQ(f.log, (std::vector<std::string>{"list.Click 0", "list.Click 2"}));
}

TEST_F(QtLists, TheSpinButtonsStepTheModelsValue) {
    ListForm f;
    QWidget* w = WidgetOf(f.spin);
    auto buttons = w->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The up button is found by its arrow, so the order in which the children are returned does
    // not matter. The size check above keeps both indices in range.
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    // From 3, nine clicks reach the maximum of 12; the last three must leave it there.
    for (int i = 0; i < 12; ++i)
        QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(f.spin->Value(), 12);
    EXPECT_EQ(w->property("text").toString().toStdString(), "12");
}
