/*
 * Keeps the grid's cells, current cell and editor state, and mirrors changes to a TGridPeer when
 * there is one. Mouse and key input ends in FocusCell, which asks OnSelectCell before moving, or
 * in SetEditorText, which writes to the cell at once. Changes of shape go to cells_ first, then
 * ClampCurrent where the current cell could fall outside, then SizeChanged, which brings the
 * column widths and the peer into line. Handlers can run in the middle of these paths, so state is
 * set before the code that reports it.
 */
#include "platform/vcl/Grids.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormTree.h"
#include "platform/vcl/MaskUtils.h"
#include <algorithm>

namespace kv {

// Counts, sizes and options are registered with their setters, so a value set by name passes the
// same checks as one set in code.
KV_IMPLEMENT_CLASS(TStringGrid, {
    r.Integer("ColCount", &TStringGrid::ColCount, &TStringGrid::SetColCount);
    r.Integer("DefaultColWidth", &TStringGrid::DefaultColWidth, &TStringGrid::SetDefaultColWidth);
    r.Integer("DefaultRowHeight", &TStringGrid::DefaultRowHeight,
              &TStringGrid::SetDefaultRowHeight);
    r.Integer("FixedCols", &TStringGrid::FixedCols, &TStringGrid::SetFixedCols);
    r.Integer("FixedRows", &TStringGrid::FixedRows, &TStringGrid::SetFixedRows);
    r.Set("Options", &TStringGrid::Options, &TStringGrid::SetOptions);
    r.Integer("RowCount", &TStringGrid::RowCount, &TStringGrid::SetRowCount);
    r.Event("OnGetEditText", &TStringGrid::OnGetEditText);
    r.Event("OnSelectCell", &TStringGrid::OnSelectCell);
    r.Event("OnSetEditText", &TStringGrid::OnSetEditText);
})

TStringGrid::TStringGrid(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 320, 120);
    SetParentColor(false);
    SetColor(clWindow);
    // cells_ starts at 5 by 5, so this makes five widths of 64.
    colWidths_.assign(static_cast<std::size_t>(ColCount()), defaultColWidth_);
}

// ------------------------------------------------------------------- size

void TStringGrid::SizeChanged() {
    // ColWidths indexes this vector after checking only against ColCount(), so the two lengths
    // must agree. Added columns get the default width, and removed ones lose theirs.
    colWidths_.resize(static_cast<std::size_t>(ColCount()), defaultColWidth_);
    if (auto* p = PeerAs<TGridPeer>()) {
        p->SetSize(ColCount(), RowCount(), fixedCols_, fixedRows_);
        p->CellsChanged();
    }
}

void TStringGrid::SetColCount(int n) {
    if (n < 1) throw EGridError("A grid needs at least one column, not " + std::to_string(n));
    // While loading, the two counts are not compared, so ColCount and FixedCols can arrive in
    // either order. Outside loading at least one column stays scrollable: with one fixed column, a
    // count of 1 raises.
    if (n <= fixedCols_ && !IsLoading())
        throw EGridError("Fixed column count must be less than column count");
    if (n == ColCount()) return;
    cells_.SetColCount(n);
    // Clamping needs the new count, so it follows the resize of cells_.
    ClampCurrent();
    SizeChanged();
}

void TStringGrid::SetRowCount(int n) {
    if (n < 1) throw EGridError("A grid needs at least one row, not " + std::to_string(n));
    if (n <= fixedRows_ && !IsLoading())
        throw EGridError("Fixed row count must be less than row count");
    if (n == RowCount()) return;
    cells_.SetRowCount(n);
    ClampCurrent();
    SizeChanged();
}

void TStringGrid::SetFixedCols(int n) {
    if (n < 0 || (n >= ColCount() && !IsLoading()))
        throw EGridError("Fixed column count must be less than column count");
    fixedCols_ = n;
    ClampCurrent();
    SizeChanged();
}

void TStringGrid::SetFixedRows(int n) {
    if (n < 0 || (n >= RowCount() && !IsLoading()))
        throw EGridError("Fixed row count must be less than row count");
    fixedRows_ = n;
    ClampCurrent();
    SizeChanged();
}

void TStringGrid::SetOptions(TGridOptions o) {
    options_ = o;
    // Taking away goEditing or adding goRowSelect closes an open editor. The reverse change does
    // not open one.
    if (!CanEdit()) HideEditor();
}

void TStringGrid::SetDefaultColWidth(int w) {
    if (w < 0) w = 0;
    // A column counts as unset when its width equals the old default, so this loop must run before
    // defaultColWidth_ changes. Going from 64 to 80 turns widths 64, 100, 64 into 80, 100, 80; a
    // column set to 64 by hand follows too.
    for (int& cw : colWidths_)
        if (cw == defaultColWidth_) cw = w;
    defaultColWidth_ = w;
}

int TStringGrid::ColWidths(int col) const {
    if (col < 0 || col >= ColCount())
        throw EGridError("Grid column out of range (" + std::to_string(col) + ")");
    return colWidths_[static_cast<std::size_t>(col)];
}

void TStringGrid::SetColWidths(int col, int w) {
    if (col < 0 || col >= ColCount())
        throw EGridError("Grid column out of range (" + std::to_string(col) + ")");
    colWidths_[static_cast<std::size_t>(col)] = std::max(w, 0);
}

// ------------------------------------------------------------------ cells

std::string TStringGrid::Cells(int col, int row) const {
    return cells_.Cell(col, row);
}

void TStringGrid::CellChanged(int col, int row) {
    if (auto* p = PeerAs<TGridPeer>()) p->CellChanged(col, row);
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
    cells_.SetCell(col, row, text);
    // Keeps the editor's copy equal to the cell when code writes to the cell being edited;
    // otherwise the next typed character would build on the old text and overwrite the new one.
    if (editorShown_ && col == col_ && row == row_) editorText_ = text;
    CellChanged(col, row);
}

std::vector<std::string> TStringGrid::Cols(int col) const {
    std::vector<std::string> out;
    for (int r = 0; r < RowCount(); ++r)
        out.push_back(Cells(col, r));
    return out;
}

std::vector<std::string> TStringGrid::Rows(int row) const {
    std::vector<std::string> out;
    for (int c = 0; c < ColCount(); ++c)
        out.push_back(Cells(c, row));
    return out;
}

void TStringGrid::InsertRow(int row) {
    cells_.InsertRow(row);
    SizeChanged();
}

void TStringGrid::DeleteRow(int row) {
    // Fixed rows cannot be deleted, so the lower bound is fixedRows_ and not zero.
    if (row < fixedRows_ || row >= RowCount())
        throw EGridError("Grid row out of range (" + std::to_string(row) + ")");
    if (RowCount() - 1 <= fixedRows_) {
        // The last data row stays, emptied, as the grid needs one.
        cells_.ClearRow(row);
        SizeChanged();
        return;
    }
    // The editor belongs to the current cell, which may be the row about to go, so it closes
    // first. ClampCurrent then pulls the position back: with five rows and row_ at 4, deleting a
    // row leaves row_ at 3.
    HideEditor();
    cells_.DeleteRow(row);
    ClampCurrent();
    SizeChanged();
}

void TStringGrid::MoveRow(int from, int to) {
    cells_.MoveRow(from, to);
    SizeChanged();
}

void TStringGrid::ClearCells() {
    cells_.Clear();
    SizeChanged();
}

// ------------------------------------------------------------ current cell

void TStringGrid::ClampCurrent() {
    // std::clamp needs a lower bound no greater than the upper one. A grid that is loading can
    // have as many fixed rows as rows, so the lower bound is capped at the last index. This
    // correction does not ask OnSelectCell, as the old position may no longer exist.
    int c = std::clamp(col_, std::min(fixedCols_, ColCount() - 1), ColCount() - 1);
    int r = std::clamp(row_, std::min(fixedRows_, RowCount() - 1), RowCount() - 1);
    if (c == col_ && r == row_) return;
    col_ = c;
    row_ = r;
    // An editor left open moves along with the cell, so its text is fetched again through
    // OnGetEditText.
    if (editorShown_) editorText_ = EditTextOf(col_, row_);
    if (auto* p = PeerAs<TGridPeer>()) p->SetCurrentCell(col_, row_);
}

bool TStringGrid::FocusCell(int col, int row) {
    if (col < fixedCols_ || col >= ColCount() || row < fixedRows_ || row >= RowCount())
        throw EGridError("Grid cell out of range (column " + std::to_string(col) + ", row " +
                         std::to_string(row) + ")");
    // Selecting the current cell again succeeds without firing OnSelectCell or touching the
    // editor.
    if (col == col_ && row == row_) return true;
    bool can = true;
    OnSelectCell(this, col, row, can);
    if (!can) return false;
    // Remembered because HideEditor clears editorShown_. The editor closes at the old cell and
    // reopens at the new one, so ShowEditor loads the text of the cell just entered.
    bool wasShown = editorShown_;
    HideEditor();
    col_ = col;
    row_ = row;
    if (auto* p = PeerAs<TGridPeer>()) p->SetCurrentCell(col, row);
    if (wasShown || options_.Contains(goAlwaysShowEditor)) ShowEditor();
    return true;
}

// Steps past an edge are held at the edge, so arrow keys there select the same cell again and do
// not raise.
void TStringGrid::MoveBy(int dcol, int drow) {
    int c = std::clamp(col_ + dcol, fixedCols_, ColCount() - 1);
    int r = std::clamp(row_ + drow, fixedRows_, RowCount() - 1);
    FocusCell(c, r);
}

// ----------------------------------------------------------------- editing

bool TStringGrid::CanEdit() const {
    return options_.Contains(goEditing) && !options_.Contains(goRowSelect);
}

// The handler gets a copy it may change, so the editor can start with a text different from the
// stored one without altering the cell.
std::string TStringGrid::EditTextOf(int col, int row) {
    std::string s = Cells(col, row);
    OnGetEditText(this, col, row, s);
    return s;
}

void TStringGrid::ShowEditor() {
    // Does nothing when editing is off or the current cell is fixed, so callers that need an open
    // editor must test editorShown_ afterwards.
    if (!CanEdit() || col_ < fixedCols_ || row_ < fixedRows_) return;
    editorText_ = EditTextOf(col_, row_);
    editorShown_ = true;
    if (auto* p = PeerAs<TGridPeer>()) p->SetEditor(true, editorText_);
}

void TStringGrid::HideEditor() {
    if (!editorShown_) return;
    editorShown_ = false;
    if (auto* p = PeerAs<TGridPeer>()) p->SetEditor(false, "");
}

void TStringGrid::SetEditorMode(bool v) {
    if (v)
        ShowEditor();
    else
        HideEditor();
}

void TStringGrid::SetEditorText(const std::string& s) {
    if (!editorShown_) return;
    editorText_ = s;
    // The cell is written before OnSetEditText fires, so a handler reading Cells sees the new
    // text.
    SetCells(col_, row_, s);
    OnSetEditText(this, col_, row_, s);
}

void TStringGrid::TypeIntoEditor(char32_t c) {
    // Working on code points lets Backspace remove a whole character's code point and not one byte
    // of its UTF-8 form. Typing and deleting happen at the end of the text.
    std::u32string t = ToCodePoints(editorText_);
    if (c == U'\b') {
        if (t.empty()) return;
        t.pop_back();
    } else {
        t.push_back(c);
    }
    SetEditorText(FromCodePoints(t));
}

bool TStringGrid::HandleEditorKey(Word key, TShiftState shift) {
    // Both keys just close the editor, as the text went into the cell while it was typed; Esc does
    // not bring back the earlier text. With goAlwaysShowEditor the key is used up and the editor
    // stays.
    if (key == VK_ESCAPE || key == VK_RETURN) {
        if (!options_.Contains(goAlwaysShowEditor)) HideEditor();
        return true;
    }
    return false;
}

void TStringGrid::ClickCell(int col, int row) {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return;
    // Taking focus and selecting a cell can run handlers that delete the grid, so the token is
    // taken first and tested after each. A click on a fixed cell, or one that OnSelectCell
    // refuses, still reaches Click but not CellClicked.
    std::weak_ptr<void> life = LifeToken();
    if (CanFocus() && !Focused()) SetFocus();
    if (life.expired()) return;
    if (col >= fixedCols_ && row >= fixedRows_ && FocusCell(col, row) && !life.expired())
        CellClicked(col, row);
    if (!life.expired()) Click();
}

bool TStringGrid::WantsKey(Word key, TShiftState shift) const {
    if (key == VK_TAB) return options_.Contains(goTabs) && !shift.Contains(ssCtrl);
    return editorShown_ && (key == VK_RETURN || key == VK_ESCAPE);
}

void TStringGrid::DefaultHandler(TMessage& m) {
    if (m.Msg == WM_KEYDOWN) {
        auto key = static_cast<Word>(m.WParam);
        TShiftState shift = ShiftFromLParam(m.LParam);
        if (editorShown_ && HandleEditorKey(key, shift)) return;
        switch (key) {
        case VK_UP:
            MoveBy(0, -1);
            return;
        case VK_DOWN:
            MoveBy(0, 1);
            return;
        case VK_LEFT:
            // With goRowSelect a sideways step is zero, so the key is used up without leaving the
            // column.
            MoveBy(options_.Contains(goRowSelect) ? 0 : -1, 0);
            return;
        case VK_RIGHT:
            MoveBy(options_.Contains(goRowSelect) ? 0 : 1, 0);
            return;
        case VK_HOME:
            FocusCell(fixedCols_, row_);
            return;
        case VK_END:
            FocusCell(ColCount() - 1, row_);
            return;
        case VK_F2:
            ShowEditor();
            return;
        case VK_TAB:
            if (!options_.Contains(goTabs)) return;
            // Tab runs through the data cells row by row and stops at either end. With five
            // columns, one of them fixed, Tab in column 4 of row 1 goes to column 1 of row 2, and
            // Shift+Tab goes back.
            if (shift.Contains(ssShift)) {
                if (col_ > fixedCols_)
                    MoveBy(-1, 0);
                else if (row_ > fixedRows_)
                    FocusCell(ColCount() - 1, row_ - 1);
            } else if (col_ + 1 < ColCount()) {
                MoveBy(1, 0);
            } else if (row_ + 1 < RowCount()) {
                FocusCell(fixedCols_, row_ + 1);
            }
            return;
        }
        return;
    }
    if (m.Msg == WM_CHAR) {
        auto c = static_cast<char32_t>(m.WParam);
        // Control characters other than Backspace are dropped here, so Enter, Esc and Tab do not
        // end up in the text.
        if (!CanEdit() || (c < U' ' && c != U'\b')) return;
        if (!editorShown_) {
            // A typed character opens the editor and replaces what was there.
            ShowEditor();
            // ShowEditor may decline on a fixed cell. When Backspace is what opened the editor,
            // the cell's text is left whole.
            if (!editorShown_) return;
            if (c == U'\b') return;
            // Clearing goes through SetEditorText, so OnSetEditText fires with the empty text
            // before it fires for the character.
            SetEditorText("");
        }
        TypeIntoEditor(c);
        return;
    }
    TCustomControl::DefaultHandler(m);
}

void TStringGrid::DoEnter() {
    TCustomControl::DoEnter();
    if (options_.Contains(goAlwaysShowEditor)) ShowEditor();
}

void TStringGrid::ReplayToPeer(TControlPeer& peer) {
    TCustomControl::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TGridPeer*>(&peer)) {
        // Sends the whole state to a peer that may know none of it. The size goes first, so that
        // the cells and the current position refer to a grid the peer already has.
        p->SetSize(ColCount(), RowCount(), fixedCols_, fixedRows_);
        p->CellsChanged();
        p->SetCurrentCell(col_, row_);
        p->SetEditor(editorShown_, editorText_);
    }
}

} // namespace kv
