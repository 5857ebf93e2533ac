/*
 * Checks a string grid with per-column editors: how cells read back, how clicks and keys change
 * them, and how rows, hints, alignments and fonts behave. The fixture builds a grid with one
 * header row and one data row, which the tests then edit through the same calls a user's actions
 * would lead to. A separate test builds the grid from a textual form description instead,
 * including one that must be rejected.
 */
#include "platform/packs/Aligrid.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Headless.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {

// The recipients grid: 8 columns, one header row, editors by column.
struct GridFixture : ::testing::Test {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    TStringAlignGrid* g = nullptr;
    void SetUp() override {
        g = new TStringAlignGrid(form.get());
        g->SetName("grReceive");
        g->SetParent(form.get());
        g->SetColCount(8);
        g->SetRowCount(2);
        g->SetFixedCols(0);
        // With goAlwaysShowEditor, moving to a cell is enough to open its editor, so the tests
        // type right after FocusCell.
        g->SetOptions(g->Options() + goEditing + goAlwaysShowEditor + goColSizing);
        g->SetColumnEditor(0, {ceButton, {}, "", ""});
        g->SetColumnEditor(4, {cePickList, {"1.系统用户"}, "", ""});
        for (int c = 5; c < 8; ++c)
            g->SetColumnEditor(c, {ceCheckBox, {}, "Y", "N"});
    }
};

} // namespace

TEST_F(GridFixture, CheckBoxCellsReadAsTheirTwoValues) {
    EXPECT_EQ(g->Cells(5, 1), "N"); // never touched
    g->SetCells(6, 1, "Y");
    // Anything but the checked value reads as the unchecked one, so stray text comes back as N.
    g->SetCells(7, 1, "maybe");
    EXPECT_EQ(g->Cells(6, 1), "Y");
    EXPECT_EQ(g->Cells(7, 1), "N");
    g->ClickCell(5, 1);
    EXPECT_EQ(g->Cells(5, 1), "Y");
    g->ClickCell(5, 1);
    EXPECT_EQ(g->Cells(5, 1), "N");
    EXPECT_EQ(g->Cells(5, 0), ""); // the header is text
    g->SetOptions(g->Options() - goEditing);
    g->ClickCell(5, 1);
    EXPECT_EQ(g->Cells(5, 1), "N");
}

TEST_F(GridFixture, EditorsButtonsAndPickLists) {
    int buttons = 0;
    g->OnEditButtonClick = [&](TObject*) { ++buttons; };
    form->Show();
    g->SetFocus();
    g->FocusCell(0, 1);
    EXPECT_TRUE(g->EditorMode());
    TypeText(g, "A001");
    EXPECT_EQ(g->Cells(0, 1), "A001");
    g->ClickEditButton();
    g->FocusCell(1, 1);
    g->ClickEditButton(); // column 1 has no button
    EXPECT_EQ(buttons, 1);
    g->FocusCell(4, 1);
    g->PickListItem(0);
    EXPECT_EQ(g->Cells(4, 1), "1.系统用户");
    EXPECT_THROW(g->PickListItem(1), EGridError);
    g->FocusCell(5, 1);
    PressKey(g, VK_SPACE);
    EXPECT_EQ(g->Cells(5, 1), "Y");
    g->SetOptions(g->Options() - goEditing);
    g->FocusCell(0, 1);
    g->ClickEditButton();
    // Still 1: the click in column 1 found no button, and this last one came after goEditing was
    // taken out of the options.
    EXPECT_EQ(buttons, 1);
}

TEST_F(GridFixture, RowsAppendAndDelete) {
    g->SetCells(0, 1, "r1");
    g->AppendRow();
    g->AppendRow();
    g->SetCells(0, 3, "r3");
    EXPECT_EQ(g->RowCount(), 4);
    // Rows are now header, r1, blank, r3. Removing row 2 moves r3 up to 2, and removing row 1
    // moves it to 1, where the next call meets the last data row.
    g->DeleteRow(2);
    EXPECT_EQ(g->Cells(0, 2), "r3");
    g->DeleteRow(1);
    g->DeleteRow(1); // the last data row stays, emptied
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(0, 1), "");
    EXPECT_THROW(g->DeleteRow(0), EGridError); // the header row
    EXPECT_THROW(g->Cells(8, 1), EGridError);
    EXPECT_THROW(g->FocusCell(0, 0), EGridError);
    // Two fixed rows out of two would leave no data row, so the grid refuses.
    EXPECT_THROW(g->SetFixedRows(2), EGridError);
}

TEST_F(GridFixture, HintsAlignmentsAndFonts) {
    g->SetHintCol(0, "[F2]系统用户开窗");
    // The handler gets the hint by reference and has the last word: clearing it suppresses even a
    // hint set on the cell itself.
    g->OnShowHintCell = [&](TObject*, int col, int, std::string& h) {
        if (col != 0) h.clear();
    };
    EXPECT_EQ(g->CellHintText(0, 1), "[F2]系统用户开窗");
    g->SetHintCell(1, 1, "ignored");
    EXPECT_EQ(g->CellHintText(1, 1), "");
    g->SetAlignCol(2, taRightJustify);
    // A cell's own alignment wins over its column's; the header cell above, with none of its own,
    // follows the column.
    g->SetAlignCell(2, 1, taCenter);
    EXPECT_EQ(g->CellAlignment(2, 0), taRightJustify);
    EXPECT_EQ(g->CellAlignment(2, 1), taCenter);
    TFont f;
    f.SetName("SimSun");
    g->SetRowFont(0, &f);
    EXPECT_EQ(g->FontOf(3, 0).Name(), "SimSun");
    // Compares addresses: a cell without a special font gets the grid's own font object, which
    // ForEachFont below does not count.
    EXPECT_EQ(&g->FontOf(3, 1), g->Font());
    int fonts = 0;
    g->ForEachFont([&](TFont&) { ++fonts; });
    EXPECT_EQ(fonts, 1);
}

TEST(GridDescription, HeadersAndOptionsComeFromTheDescription) {
    // Each Cells entry gives column, row and text, in that order.
    const char* text = R"(object frmNotify: TForm
  Caption = '被通知人'
  object grReceive: TStringAlignGrid
    ColCount = 3
    FixedCols = 0
    RowCount = 2
    Options = [goFixedVertLine, goFixedHorzLine, goEditing, goAlwaysShowEditor]
    Cells = (
      0 0 '收件人'
      1 0 '姓名'
      2 0 '类型')
  end
end
)";
    std::unique_ptr<TForm, TFreeDeleter> f(New<TForm>(nullptr));
    ReadComponent(*f, ParseFormDescription(text, "TfrmNotify"), "TfrmNotify");
    auto* g = dynamic_cast<TStringAlignGrid*>(f->FindComponent("grReceive"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Cells(1, 0), "姓名");
    EXPECT_TRUE(g->Options().Contains(goEditing));
    const char* bad = R"(object frmNotify: TForm
  object grReceive: TStringAlignGrid
    Cells = (
      0 9 'no row nine')
  end
end
)";
    std::unique_ptr<TForm, TFreeDeleter> f2(New<TForm>(nullptr));
    // A try block rather than EXPECT_THROW, because the message must name the form and the reason.
    // The entry asks for row 9, which the grid does not have.
    try {
        ReadComponent(*f2, ParseFormDescription(bad, "TfrmBad"), "TfrmBad");
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("TfrmBad"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("lies outside the grid"), std::string::npos) << e.Message();
    }
}
