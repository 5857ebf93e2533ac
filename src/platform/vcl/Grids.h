// The string grid: cells of text by column and row, fixed header rows and
// columns, a current cell, and in-place editing. User input enters through
// ClickCell, the keyboard (arrows, Tab, F2, Enter, Esc) and typing.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/GridCells.h"
#include "platform/widgetset/GridPeer.h"

namespace kv {

KV_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
        goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs,
        goRowSelect, goAlwaysShowEditor, goThumbTracking)
using TGridOptions = TSet<TGridOption>;

using TSelectCellEvent = TEvent<TObject*, int, int, bool&>;
using TSetEditEvent = TEvent<TObject*, int, int, const std::string&>;
using TGetEditEvent = TEvent<TObject*, int, int, std::string&>;

class KV_EXPORT TStringGrid : public TCustomControl {
    KV_CLASS(TStringGrid, TCustomControl)
public:
    explicit TStringGrid(TComponent* owner);

    int ColCount() const { return cells_.ColCount(); }
    void SetColCount(int n);
    int RowCount() const { return cells_.RowCount(); }
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions o);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h) { defaultRowHeight_ = h; }
    int ColWidths(int col) const;
    void SetColWidths(int col, int w);

    // A cell outside the grid raises EGridError.
    virtual std::string Cells(int col, int row) const;
    virtual void SetCells(int col, int row, const std::string& text);
    void* Objects(int col, int row) const { return cells_.Object(col, row); }
    void SetObjects(int col, int row, void* o) { cells_.SetObject(col, row, o); }
    // The lines of a column or a row.
    std::vector<std::string> Cols(int col) const;
    std::vector<std::string> Rows(int row) const;

    // Rows: InsertRow may be given RowCount to append.
    void InsertRow(int row);
    void AppendRow() { InsertRow(RowCount()); }
    void DeleteRow(int row);
    void MoveRow(int from, int to);
    void ClearCells();

    // The current cell; it never lies on a fixed row or column. OnSelectCell may refuse.
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int c) { FocusCell(c, row_); }
    void SetRow(int r) { FocusCell(col_, r); }
    bool FocusCell(int col, int row);

    // The in-place editor.
    bool EditorMode() const { return editorShown_; }
    void SetEditorMode(bool v);
    const std::string& EditorText() const { return editorText_; }
    // Puts the editor's text into its cell (OnSetEditText) and keeps it open.
    void SetEditorText(const std::string& s);
    bool CanEdit() const;

    // User input.
    void ClickCell(int col, int row);

    TSelectCellEvent OnSelectCell;
    TSetEditEvent OnSetEditText;
    TGetEditEvent OnGetEditText;

protected:
    GridCells& CellData() { return cells_; }
    const GridCells& CellData() const { return cells_; }
    // The text the editor starts with.
    virtual std::string EditTextOf(int col, int row);
    virtual void TypeIntoEditor(char32_t c);
    virtual void CellClicked(int col, int row) {}
    virtual bool HandleEditorKey(Word key, TShiftState shift);
    bool WantsKey(Word key, TShiftState shift) const override;
    void DefaultHandler(TMessage& m) override;
    void DoEnter() override;
    void ReplayToPeer(TControlPeer& peer) override;
    void SizeChanged();
    void CellChanged(int col, int row);
    void ShowEditor();
    void HideEditor();

private:
    void ClampCurrent();
    void MoveBy(int dcol, int drow);

    GridCells cells_;
    int fixedCols_ = 1, fixedRows_ = 1;
    TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    std::vector<int> colWidths_;
    int col_ = 1, row_ = 1;
    bool editorShown_ = false;
    std::string editorText_;
};

} // namespace kv
