// The cell model of the string grids: texts, objects and per-cell hints by
// column and row, plus per-row and per-column hints. Rows move as a whole
// when rows are inserted or deleted, attributes included.
#pragma once
#include "kelm44/Exception.h"
#include "kelm44/Export.h"
#include <string>
#include <vector>

namespace kv {

KV_EXCEPTION_CLASS(EGridError, EListError);

class KV_EXPORT GridCells {
public:
    GridCells(int cols = 5, int rows = 5);

    int ColCount() const { return cols_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Keeps what still fits; new cells are empty. Negative sizes raise.
    void SetSize(int cols, int rows);
    void SetColCount(int cols) { SetSize(cols, RowCount()); }
    void SetRowCount(int rows) { SetSize(cols_, rows); }

    // A column or row outside the grid raises EGridError naming both.
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);
    void* Object(int col, int row) const;
    void SetObject(int col, int row, void* object);
    const std::string& CellHint(int col, int row) const;
    void SetCellHint(int col, int row, const std::string& hint);
    const std::string& RowHint(int row) const;
    void SetRowHint(int row, const std::string& hint);
    const std::string& ColHint(int col) const;
    void SetColHint(int col, const std::string& hint);

    // row may be RowCount() to append.
    void InsertRow(int row);
    void DeleteRow(int row);
    void MoveRow(int from, int to);
    void InsertCol(int col);
    void DeleteCol(int col);
    void ClearRow(int row);
    void Clear();

    // Every text of the grid, cells then hints, for passes that rewrite them
    // (the interface conversion).
    template <class F> void ForEachText(F&& fn) {
        for (auto& row : rows_) {
            for (auto& c : row.cells) {
                fn(c.text);
                fn(c.hint);
            }
            fn(row.hint);
        }
        for (auto& h : colHints_)
            fn(h);
    }

private:
    struct CellData {
        std::string text;
        std::string hint;
        void* object = nullptr;
    };
    struct RowData {
        std::vector<CellData> cells;
        std::string hint;
    };
    void Check(int col, int row) const;
    void CheckRow(int row, int limit) const;
    void CheckCol(int col, int limit) const;
    const CellData& At(int col, int row) const;
    CellData& At(int col, int row);

    int cols_ = 0;
    std::vector<RowData> rows_;
    std::vector<std::string> colHints_;
};

} // namespace kv
