// The align grid: a string grid with alignment, hints and fonts per cell,
// row and column, and an editor per column: plain text, text with a cell
// button (OnEditButtonClick), a pick list, or a check box whose cells read
// as its checked or unchecked value.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Grids.h"
#include <map>

namespace kv {

KV_ENUM(TCellEditorKind, ceText, ceButton, cePickList, ceCheckBox)

struct KV_EXPORT TColumnEditor {
    TCellEditorKind Kind = ceText;
    std::vector<std::string> PickList;
    std::string CheckedValue = "Y";
    std::string UncheckedValue = "N";
};

using TShowHintCellEvent = TEvent<TObject*, int, int, std::string&>;

class KV_EXPORT TStringAlignGrid : public TStringGrid {
    KV_CLASS(TStringAlignGrid, TStringGrid)
public:
    explicit TStringAlignGrid(TComponent* owner);

    // Editors by column; a column without one edits plain text.
    const TColumnEditor& ColumnEditor(int col) const;
    void SetColumnEditor(int col, TColumnEditor editor);
    // A check-box column reads the checked value or else the unchecked one.
    std::string Cells(int col, int row) const override;

    // The user's actions on the current cell.
    void ClickEditButton();
    void PickListItem(int index);
    void ToggleCheck(int col, int row);

    // Hints: the cell's, else the row's, else the column's, then
    // OnShowHintCell may change it.
    std::string CellHintText(int col, int row);
    const std::string& HintCell(int col, int row) const { return CellData().CellHint(col, row); }
    void SetHintCell(int col, int row, const std::string& h) {
        CellData().SetCellHint(col, row, h);
    }
    const std::string& HintRow(int row) const { return CellData().RowHint(row); }
    void SetHintRow(int row, const std::string& h) { CellData().SetRowHint(row, h); }
    const std::string& HintCol(int col) const { return CellData().ColHint(col); }
    void SetHintCol(int col, const std::string& h) { CellData().SetColHint(col, h); }

    // Alignment: the cell's, else the row's, else the column's, else Alignment.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; }
    TAlignment CellAlignment(int col, int row) const;
    void SetAlignCell(int col, int row, TAlignment a) { alignCells_[{col, row}] = a; }
    void SetAlignRow(int row, TAlignment a) { alignRows_[row] = a; }
    void SetAlignCol(int col, TAlignment a) { alignCols_[col] = a; }

    // Fonts of single cells, rows and columns; nullptr where none was given.
    TFont* CellFont(int col, int row) const;
    void SetCellFont(int col, int row, const TFont* f);
    TFont* RowFont(int row) const;
    void SetRowFont(int row, const TFont* f);
    TFont* ColFont(int col) const;
    void SetColFont(int col, const TFont* f);
    // The font a cell is drawn with.
    const TFont& FontOf(int col, int row) const;

    // Every cell text, hint text and font, for passes that rewrite them all.
    template <class F> void ForEachText(F&& fn) { CellData().ForEachText(fn); }
    template <class F> void ForEachFont(F&& fn) {
        for (auto& [k, f] : cellFonts_)
            fn(*f);
        for (auto& [k, f] : rowFonts_)
            fn(*f);
        for (auto& [k, f] : colFonts_)
            fn(*f);
    }

    // "Cells" of a form description: column, row and text, three by three.
    bool ReadDefinedProperty(std::string_view name, const TFormValue& value) override;

    TNotifyEvent OnEditButtonClick;
    TShowHintCellEvent OnShowHintCell;

protected:
    void CellClicked(int col, int row) override;
    void TypeIntoEditor(char32_t c) override;

private:
    static void SetFont(std::unique_ptr<TFont>& slot, const TFont* f);

    std::map<int, TColumnEditor> editors_;
    TAlignment alignment_ = taLeftJustify;
    std::map<std::pair<int, int>, TAlignment> alignCells_;
    std::map<int, TAlignment> alignRows_, alignCols_;
    std::map<std::pair<int, int>, std::unique_ptr<TFont>> cellFonts_;
    std::map<int, std::unique_ptr<TFont>> rowFonts_, colFonts_;
};

} // namespace kv
