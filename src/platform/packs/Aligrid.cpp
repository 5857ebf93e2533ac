/*
 * Gives a string grid an editor per column, and alignment, fonts and hints that are looked up from
 * the cell out to the row, the column and a default. A pick or a toggle finds the editor of its
 * column, stores the new text with SetCells and then raises OnSetEditText, so a handler finds the
 * cell already changed. Check-box cells are normalised when read, not when stored. The maps are
 * sparse: a missing key means that nothing was set at that level.
 */
#include "platform/packs/Aligrid.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormTree.h"

namespace kv {

KV_IMPLEMENT_CLASS(TStringAlignGrid, {
    r.Enum("Alignment", &TStringAlignGrid::Alignment, &TStringAlignGrid::SetAlignment);
    r.Event("OnEditButtonClick", &TStringAlignGrid::OnEditButtonClick);
    r.Event("OnShowHintCell", &TStringAlignGrid::OnShowHintCell);
})

namespace {
// Shared by the columns without an entry, so that ColumnEditor can return a reference without
// adding to editors_.
const TColumnEditor kPlainEditor{};
} // namespace

TStringAlignGrid::TStringAlignGrid(TComponent* owner) : TStringGrid(owner) {}

const TColumnEditor& TStringAlignGrid::ColumnEditor(int col) const {
    auto it = editors_.find(col);
    return it == editors_.end() ? kPlainEditor : it->second;
}

void TStringAlignGrid::SetColumnEditor(int col, TColumnEditor editor) {
    if (col < 0 || col >= ColCount())
        throw EGridError("Grid column out of range (" + std::to_string(col) + ")");
    // Replaces the column's earlier editor whole. References from ColumnEditor point into this map
    // and see the new values.
    editors_[col] = std::move(editor);
}

std::string TStringAlignGrid::Cells(int col, int row) const {
    std::string s = TStringGrid::Cells(col, row);
    const TColumnEditor& e = ColumnEditor(col);
    // Fixed rows keep their text, so a header over check boxes stays readable. Below them any text
    // but CheckedValue reads as unchecked: with the defaults, an empty cell reads "N".
    if (e.Kind == ceCheckBox && row >= FixedRows())
        return s == e.CheckedValue ? e.CheckedValue : e.UncheckedValue;
    return s;
}

void TStringAlignGrid::ClickEditButton() {
    // Does nothing unless the current cell is editable, below the fixed rows and in a button
    // column.
    if (!CanEdit() || ColumnEditor(Col()).Kind != ceButton || Row() < FixedRows()) return;
    OnEditButtonClick(this);
}

void TStringAlignGrid::PickListItem(int index) {
    const TColumnEditor& e = ColumnEditor(Col());
    if (!CanEdit() || e.Kind != cePickList) return;
    if (index < 0 || index >= static_cast<int>(e.PickList.size()))
        throw EGridError("Pick list index out of bounds (" + std::to_string(index) + ")");
    // A copy, because e refers into editors_ and the text is still needed for the event after
    // SetCells.
    std::string item = e.PickList[static_cast<std::size_t>(index)];
    SetCells(Col(), Row(), item);
    OnSetEditText(this, Col(), Row(), item);
}

void TStringAlignGrid::ToggleCheck(int col, int row) {
    const TColumnEditor& e = ColumnEditor(col);
    if (!CanEdit() || e.Kind != ceCheckBox || row < FixedRows()) return;
    // Compares the normalised text, so a cell that was never filled counts as unchecked and the
    // first toggle stores CheckedValue.
    std::string next = Cells(col, row) == e.CheckedValue ? e.UncheckedValue : e.CheckedValue;
    SetCells(col, row, next);
    OnSetEditText(this, col, row, next);
}

void TStringAlignGrid::CellClicked(int col, int row) {
    // No further tests are needed here: ToggleCheck itself ignores fixed rows and a grid that
    // cannot be edited.
    if (ColumnEditor(col).Kind == ceCheckBox) ToggleCheck(col, row);
}

void TStringAlignGrid::TypeIntoEditor(char32_t c) {
    // A check box is toggled with the space bar, not typed into.
    if (ColumnEditor(Col()).Kind == ceCheckBox) {
        if (c == U' ') ToggleCheck(Col(), Row());
        return;
    }
    TStringGrid::TypeIntoEditor(c);
}

std::string TStringAlignGrid::CellHintText(int col, int row) {
    std::string h = HintCell(col, row);
    if (h.empty()) h = HintRow(row);
    if (h.empty()) h = HintCol(col);
    // The handler gets h by reference, even when no hint was found, so it can supply one or blank
    // it.
    OnShowHintCell(this, col, row, h);
    return h;
}

TAlignment TStringAlignGrid::CellAlignment(int col, int row) const {
    // The row outranks the column: with row 0 centred and column 2 right-aligned, cell (2, 0) is
    // centred.
    if (auto it = alignCells_.find({col, row}); it != alignCells_.end()) return it->second;
    if (auto it = alignRows_.find(row); it != alignRows_.end()) return it->second;
    if (auto it = alignCols_.find(col); it != alignCols_.end()) return it->second;
    return alignment_;
}

void TStringAlignGrid::SetFont(std::unique_ptr<TFont>& slot, const TFont* f) {
    if (!f) {
        slot.reset();
        return;
    }
    // The grid keeps its own copy and f stays the caller's. An existing font object is reused, so
    // pointers handed out earlier remain valid.
    if (!slot) slot = std::make_unique<TFont>();
    slot->Assign(f);
}

TFont* TStringAlignGrid::CellFont(int col, int row) const {
    auto it = cellFonts_.find({col, row});
    return it == cellFonts_.end() ? nullptr : it->second.get();
}
void TStringAlignGrid::SetCellFont(int col, int row, const TFont* f) {
    SetFont(cellFonts_[{col, row}], f);
    // The subscript above made an entry even for null. Erasing it keeps empty pointers out of the
    // map, which ForEachFont dereferences unchecked; rows and columns do the same.
    if (!f) cellFonts_.erase({col, row});
}
TFont* TStringAlignGrid::RowFont(int row) const {
    auto it = rowFonts_.find(row);
    return it == rowFonts_.end() ? nullptr : it->second.get();
}
void TStringAlignGrid::SetRowFont(int row, const TFont* f) {
    SetFont(rowFonts_[row], f);
    if (!f) rowFonts_.erase(row);
}
TFont* TStringAlignGrid::ColFont(int col) const {
    auto it = colFonts_.find(col);
    return it == colFonts_.end() ? nullptr : it->second.get();
}
void TStringAlignGrid::SetColFont(int col, const TFont* f) {
    SetFont(colFonts_[col], f);
    if (!f) colFonts_.erase(col);
}

const TFont& TStringAlignGrid::FontOf(int col, int row) const {
    if (TFont* f = CellFont(col, row)) return *f;
    if (TFont* f = RowFont(row)) return *f;
    if (TFont* f = ColFont(col)) return *f;
    return *Font();
}

bool TStringAlignGrid::ReadDefinedProperty(std::string_view name, const TFormValue& value) {
    if (!SameText(name, "Cells")) return TStringGrid::ReadDefinedProperty(name, value);
    std::vector<std::string> parts;
    // An empty list passes and writes nothing.
    if (value.Kind != TFormValueKind::List || !value.ListStrings(parts) || parts.size() % 3 != 0)
        throw EReadError("Cells needs column, row and text, three by three");
    for (std::size_t i = 0; i < parts.size(); i += 3) {
        std::int64_t c, r;
        if (!TryStrToInt64(parts[i], c) || !TryStrToInt64(parts[i + 1], r))
            throw EReadError("Cells: '" + parts[i] + " " + parts[i + 1] + "' is no column and row");
        // Checked in 64 bits, before the casts to int could cut a large number down into range.
        // The grid's column and row counts must be set before this property is read.
        if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount())
            throw EReadError("Cells: column " + parts[i] + ", row " + parts[i + 1] +
                             " lies outside the grid");
        // Triples are stored as they are checked, so those before a faulty one stay in the grid.
        // The strings "1", "0", "Name" put Name in column 1, row 0.
        SetCells(static_cast<int>(c), static_cast<int>(r), parts[i + 2]);
    }
    return true;
}

} // namespace kv
