/*
 * Drives a string grid through mouse, key and tooltip events on its Qt table, and checks that the
 * model and the table agree after each one. Every test builds its own GridForm in the body, after
 * the fixture has installed Qt, because the form creates and shows its controls at once. The model
 * addresses cells as column, row, while Qt items and indexes take row, column, so Cells(2, 1) is
 * item(1, 2).
 */
#include "QtSupport.h"
#include "platform/packs/Aligrid.h"
#include "platform/vcl/Forms.h"
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

using namespace kv;
using kvtest::WidgetOf;

namespace {

struct GridForm {
    // Must be declared before grid, whose initializer passes this form as owner.
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    TStringAlignGrid* grid = new TStringAlignGrid(form.get());
    int clicks = 0;
    GridForm() {
        form->SetBounds(0, 0, 420, 200);
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 420, 200);
        grid->SetColCount(4);
        grid->SetRowCount(4);
        grid->SetOptions(grid->Options() + goEditing);
        // "Y" and "N" are the cell texts that stand for a checked and an unchecked box.
        grid->SetColumnEditor(2, TColumnEditor{ceCheckBox, {}, "Y", "N"});
        grid->SetColumnEditor(3, TColumnEditor{cePickList, {"邮件", "简讯"}, "Y", "N"});
        for (int c = 1; c < 4; ++c)
            grid->SetCells(c, 0, "栏" + std::to_string(c));
        grid->SetCells(1, 1, "U001");
        grid->SetCells(2, 1, "N");
        grid->SetHintCell(1, 1, "使用者代号");
        grid->OnClick = [this](TObject*) { ++clicks; };
        form->Show();
    }
    QTableWidget* Table() const { return qobject_cast<QTableWidget*>(WidgetOf(grid)); }
    // Takes the column first, as the grid does, and swaps the two for Qt. The click goes to the
    // viewport because visualRect answers in its coordinates.
    void ClickCell(int col, int row) {
        QTableWidget* t = Table();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          t->visualRect(t->model()->index(row, col)).center());
    }
};

class QtGrid : public kvtest::QtFixture {};

} // namespace

TEST_F(QtGrid, CellsAndTheCurrentCellFollowTheModel) {
    GridForm g;
    QTableWidget* t = g.Table();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columnCount(), 4);
    EXPECT_EQ(t->item(0, 2)->text().toStdString(), "栏2");
    EXPECT_EQ(t->item(1, 1)->text().toStdString(), "U001");
    EXPECT_EQ(t->item(1, 2)->checkState(), Qt::Unchecked);
    g.ClickCell(1, 2);
    EXPECT_EQ(g.grid->Col(), 1);
    EXPECT_EQ(g.grid->Row(), 2);
    EXPECT_EQ(t->currentRow(), 2);
    EXPECT_EQ(g.clicks, 1);
    // A click on a check-box cell toggles it in the model; the table shows it.
    g.ClickCell(2, 1);
    EXPECT_EQ(g.grid->Cells(2, 1), "Y");
    EXPECT_EQ(t->item(1, 2)->checkState(), Qt::Checked);
    // The click that toggles the box still raises OnClick, one more than the click before.
    EXPECT_EQ(g.clicks, 2);
}

TEST_F(QtGrid, TheEditorShowsWhatIsTypedAndThePickListSetsTheCell) {
    GridForm g;
    g.ClickCell(1, 2);
    // The keys go to the table, not to an editor: typing on the selected cell is what opens it.
    QTest::keyClicks(g.Table(), "PO9");
    ASSERT_TRUE(g.grid->EditorMode());
    // Read while the editor is still open, so each key must reach the model without waiting for
    // the edit to end.
    EXPECT_EQ(g.grid->Cells(1, 2), "PO9");
    auto* line = g.Table()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text().toStdString(), "PO9");
    g.ClickCell(3, 2);
    g.grid->SetEditorMode(true);
    auto* pick = g.Table()->viewport()->findChild<QComboBox*>();
    ASSERT_NE(pick, nullptr);
    // Qt emits activated only for a user's choice, not for an index set from code, so the test
    // emits it itself. Index 1 is the second entry of the pick list.
    emit pick->activated(1);
    EXPECT_EQ(g.grid->Cells(3, 2), "简讯");
}

TEST_F(QtGrid, WithTheEditorAlwaysShownCheckBoxCellsHaveNoLineAndPicksShowInIt) {
    GridForm g;
    g.grid->SetOptions(g.grid->Options() + goAlwaysShowEditor);
    g.ClickCell(1, 2);
    // The same pointer is used to the end of the test, so the editor has to be hidden and shown
    // again rather than destroyed between cells.
    auto* line = g.Table()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    // One click both moves to the cell and turns its "N" into "Y".
    g.ClickCell(2, 1);
    EXPECT_EQ(g.grid->Cells(2, 1), "Y");
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(g.Table()->item(1, 2)->checkState(), Qt::Checked);
    // The space bar toggles it back, and the table shows the box, not a text.
    QTest::keyClick(g.Table(), Qt::Key_Space);
    EXPECT_EQ(g.grid->Cells(2, 1), "N");
    EXPECT_EQ(g.Table()->item(1, 2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(line->isVisible());
    // Back on a text cell, the line editor is there again.
    g.ClickCell(1, 1);
    EXPECT_TRUE(line->isVisible());
    // A text set from code into the current cell (a pick) shows in its editor.
    g.grid->SetCells(1, 1, "P003");
    EXPECT_EQ(line->text().toStdString(), "P003");
}

TEST_F(QtGrid, CellHintsShowAsTooltips) {
    GridForm g;
    QTableWidget* t = g.Table();
    QPoint at = t->visualRect(t->model()->index(1, 1)).center();
    // Built by hand, so the test need not wait for the mouse to rest. The position is given in
    // viewport and in global coordinates.
    QHelpEvent help(QEvent::ToolTip, at, t->viewport()->mapToGlobal(at));
    QApplication::sendEvent(t->viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "使用者代号");
    // The tooltip is shared by the whole application, so it is hidden before the next test.
    QToolTip::hideText();
}
