/*
 * Checks the bare cell store behind no control at all: texts and hints must travel together when
 * rows move, and bad positions must raise.
 */
#include "platform/vcl/GridCells.h"
#include <gtest/gtest.h>

using namespace kv;

TEST(GridCells, RowsMoveWithTheirTextsAndHints) {
    GridCells g(2, 4);
    for (int r = 0; r < 4; ++r) {
        g.SetCell(0, r, "r" + std::to_string(r));
        g.SetCellHint(1, r, "h" + std::to_string(r));
    }
    // Column 0 goes from r0 r1 r2 r3 to r0 r2 r3; the append adds an empty row, and moving row 0
    // to 2 gives r2 r3 r0.
    g.DeleteRow(1);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cell(0, 1), "r2");
    EXPECT_EQ(g.CellHint(1, 1), "h2");
    g.InsertRow(g.RowCount());
    EXPECT_EQ(g.Cell(0, 3), "");
    g.MoveRow(0, 2);
    EXPECT_EQ(g.Cell(0, 2), "r0");
    EXPECT_EQ(g.Cell(0, 0), "r2");
    g.SetSize(3, 2); // shrinking keeps what fits
    EXPECT_EQ(g.Cell(0, 1), "r3");
    EXPECT_EQ(g.Cell(2, 1), "");
}

TEST(GridCells, OutsideTheGridRaisesNamingTheCell) {
    GridCells g(2, 2);
    try {
        g.SetCell(2, 1, "x");
        FAIL();
    } catch (const EGridError& e) {
        EXPECT_EQ(e.Message(), "Grid cell out of range (column 2, row 1)");
    }
    EXPECT_THROW(g.Cell(0, -1), EGridError);
    EXPECT_THROW(g.DeleteRow(2), EGridError);
    // Inserting at the row count appends, so with two rows 3 is the first bad index.
    EXPECT_THROW(g.InsertRow(3), EGridError);
    EXPECT_THROW(g.SetSize(-1, 1), EGridError);
    EXPECT_EQ(g.RowCount(), 2);
}
