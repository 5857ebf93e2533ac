/*
 * Stores the grid as a vector of rows, each with its own cells and hint, beside a separate vector
 * of column hints. cols_ is the width that every row and colHints_ must share, so the column
 * operations change them together. Cell accessors go through At, and positions are checked before
 * anything is altered, so a bad index raises EGridError and leaves the grid as it was. Object
 * pointers are only stored; clearing or deleting a cell does not free what they point to.
 */
#include "platform/vcl/GridCells.h"
#include <algorithm>

namespace kv {

GridCells::GridCells(int cols, int rows) {
    SetSize(cols, rows);
}

void GridCells::SetSize(int cols, int rows) {
    // Zero is allowed for either count. With no rows there is no row vector to read a width from,
    // which is why cols_ is kept separately.
    if (cols < 0 || rows < 0)
        throw EGridError("Grid size " + std::to_string(cols) + " x " + std::to_string(rows) +
                         " is not valid");
    cols_ = cols;
    rows_.resize(static_cast<std::size_t>(rows));
    for (auto& r : rows_)
        r.cells.resize(static_cast<std::size_t>(cols));
    colHints_.resize(static_cast<std::size_t>(cols));
}

void GridCells::Check(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= RowCount())
        throw EGridError("Grid cell out of range (column " + std::to_string(col) + ", row " +
                         std::to_string(row) + ")");
}

// limit is one past the highest row accepted: RowCount() for an existing row, RowCount() + 1 where
// a new one may be appended.
void GridCells::CheckRow(int row, int limit) const {
    if (row < 0 || row >= limit)
        throw EGridError("Grid row out of range (" + std::to_string(row) + ")");
}

void GridCells::CheckCol(int col, int limit) const {
    if (col < 0 || col >= limit)
        throw EGridError("Grid column out of range (" + std::to_string(col) + ")");
}

const GridCells::CellData& GridCells::At(int col, int row) const {
    Check(col, row);
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

GridCells::CellData& GridCells::At(int col, int row) {
    Check(col, row);
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

// The reference points into the row's storage, so resizing, inserting or deleting can leave it
// dangling.
const std::string& GridCells::Cell(int col, int row) const {
    return At(col, row).text;
}
void GridCells::SetCell(int col, int row, const std::string& text) {
    At(col, row).text = text;
}
void* GridCells::Object(int col, int row) const {
    return At(col, row).object;
}
void GridCells::SetObject(int col, int row, void* object) {
    At(col, row).object = object;
}
const std::string& GridCells::CellHint(int col, int row) const {
    return At(col, row).hint;
}
void GridCells::SetCellHint(int col, int row, const std::string& hint) {
    At(col, row).hint = hint;
}

const std::string& GridCells::RowHint(int row) const {
    CheckRow(row, RowCount());
    return rows_[static_cast<std::size_t>(row)].hint;
}
void GridCells::SetRowHint(int row, const std::string& hint) {
    CheckRow(row, RowCount());
    rows_[static_cast<std::size_t>(row)].hint = hint;
}
const std::string& GridCells::ColHint(int col) const {
    CheckCol(col, cols_);
    return colHints_[static_cast<std::size_t>(col)];
}
void GridCells::SetColHint(int col, const std::string& hint) {
    CheckCol(col, cols_);
    colHints_[static_cast<std::size_t>(col)] = hint;
}

void GridCells::InsertRow(int row) {
    CheckRow(row, RowCount() + 1);
    RowData r;
    // The new row must be cols_ wide before it goes in, since At checks the column against cols_
    // and not against the row's own length.
    r.cells.resize(static_cast<std::size_t>(cols_));
    rows_.insert(rows_.begin() + row, std::move(r));
}

void GridCells::DeleteRow(int row) {
    CheckRow(row, RowCount());
    rows_.erase(rows_.begin() + row);
}

void GridCells::MoveRow(int from, int to) {
    CheckRow(from, RowCount());
    CheckRow(to, RowCount());
    // Rotating shifts the rows between the two places by one and keeps their order. With rows A B
    // C D, moving 0 to 2 gives B C A D, and moving 2 to 0 gives C A B D.
    if (from < to)
        std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
    else if (from > to)
        std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
}

void GridCells::InsertCol(int col) {
    CheckCol(col, cols_ + 1);
    for (auto& r : rows_)
        r.cells.insert(r.cells.begin() + col, CellData{});
    colHints_.insert(colHints_.begin() + col, std::string());
    ++cols_;
}

void GridCells::DeleteCol(int col) {
    CheckCol(col, cols_);
    for (auto& r : rows_)
        r.cells.erase(r.cells.begin() + col);
    colHints_.erase(colHints_.begin() + col);
    --cols_;
}

// Resets texts, cell hints and object pointers but keeps the row's own hint, which Clear wipes as
// well.
void GridCells::ClearRow(int row) {
    CheckRow(row, RowCount());
    for (auto& c : rows_[static_cast<std::size_t>(row)].cells)
        c = CellData{};
}

void GridCells::Clear() {
    for (auto& r : rows_) {
        for (auto& c : r.cells)
            c = CellData{};
        r.hint.clear();
    }
    for (auto& h : colHints_)
        h.clear();
}

} // namespace kv
