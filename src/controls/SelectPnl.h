// SelectPnl: the selection panel through which a module form takes one query
// condition, either as a range (a begin and an end value) or as a list of
// values, or as the user chooses with a check box. Lookup buttons ask the
// owning form for its lookup window (the lookup request, as F2 would); leaving
// the panel puts a reversed range in order. The panel's value text is what a
// saved condition scheme keeps of it.
//
//   SelectPnl.cpp        classes, construction, property setters, events
//   SelectPnlLayout.cpp  style change, visibility, sizes and layout
//   SelectPnlRange.cpp   range ordering on exit, range dates
//   SelectPnlList.cpp    value rows: adding, padding, duplicates, sorting, column sizes
//   SelectPnlText.cpp    the panel value text
#pragma once
#include "controls/BtChkBox.h"
#include "controls/F2Button.h"
#include "controls/GSpdBtn.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Mask.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelm44 {

KV_ENUM(TSelectStyle, sp_Range, sp_Discrete, sp_UserChoice)
KV_ENUM(TValueType, vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask)
KV_ENUM(TDateType, dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD)
KV_ENUM(TCheckDuplicate, cd_None, cd_CheckCase, cd_CaseInsensitive)

class TSelectPanel;

// ---- the range edits --------------------------------------------------------

class TYenMaskEdit : public kv::TMaskEdit {
    KV_CLASS(TYenMaskEdit, kv::TMaskEdit)
public:
    explicit TYenMaskEdit(kv::TComponent* owner);

    // While set, a change of the text raises no OnChange.
    bool FSuppressChange = false;

protected:
    void Change() override;
};

// ---- the value list ---------------------------------------------------------

class TYenListView : public kv::TListView {
    KV_CLASS(TYenListView, kv::TListView)
public:
    explicit TYenListView(kv::TComponent* owner);

    // AddRow sizes the columns after every row.
    bool FColumnsAutoSize = true;

    // Appends a row: values[0] is its caption, the rest its sub-items. Columns
    // "Data1", "Data2" ... are added while there are fewer than values; every
    // row is padded with empty sub-items to the count of the longest; the
    // owning panel then removes duplicates and, with FColumnsAutoSize, the
    // columns are sized. False for no values or a failure on the way.
    bool AddRow(const std::vector<std::string>& values);
    void ClearRows();
    // Every column as wide as its longest text (its caption included), counted
    // in bytes of the interface code page, times the width of "W".
    void AutoSizeColumns();

    // Counts the changes of rows and their order made otherwise than by AddRow
    // and the panel's removal of duplicates: equal stamps mean the rows are as
    // those two left them.
    unsigned ChangeStamp() const { return stamp_; }
    // Deletes a row on the panel's behalf (not counted as an outside change).
    void DeleteRow(int index);
    // The list's own order of rows (the owning panel's comparison when it
    // has one), as sorting uses it.
    int CompareItems(const kv::TListItem& a, const kv::TListItem& b) const;

protected:
    // A left click first takes the focus and counts only if the list has it then.
    void WndProc(kv::TMessage& m) override;

    void ItemInserted(kv::TListItem& item) override;
    void ItemDeleting(kv::TListItem& item) override;
    void ItemChanged(kv::TListItem& item, kv::TItemChange change) override;
    void ItemsReordered() override;
    void ItemsCleared() override;

private:
    class Internal;
    TSelectPanel* Panel() const;
    void Touch();
    bool CacheValid() const { return cacheStamp_ == stamp_; }
    void RebuildCache();
    void PadRows(int count);
    void CountRow(const kv::TListItem& item, int delta);

    unsigned stamp_ = 0;
    int internal_ = 0;
    // What AddRow keeps of the rows while the stamp stands: the sub-item count
    // every row has, and per column how many rows have a text of each length.
    unsigned cacheStamp_ = ~0u;
    int subCount_ = 0;
    std::vector<std::map<int, int>> lengths_;
};

// Length of a text in bytes of the interface code page: a character outside
// ASCII takes two bytes there.
int InterfaceByteLength(std::string_view utf8);

// ---- the panel ----------------------------------------------------------------

using TStyleChangingEvent = kv::TEvent<kv::TObject*, TSelectStyle, TSelectStyle&,
                                       bool&>; // Sender, NowStyle, NewStyle, Accept
using TStyleChangeEvent = kv::TEvent<kv::TObject*, TSelectStyle, TSelectStyle>; // Old, New
using TDeleteClickEvent = kv::TEvent<kv::TObject*, bool&>;                      // Accept
using TOpenWinClickEvent = kv::TEvent<kv::TObject*, kv::TObject*>; // the panel, the child
using TItemSelectEvent = kv::TEvent<kv::TObject*, kv::TListItem*, int, bool>;
using TItemChangeEvent = kv::TEvent<kv::TObject*, kv::TListItem*, kv::TItemChange>;
using TItemChangingEvent = kv::TEvent<kv::TObject*, kv::TListItem*, kv::TItemChange, bool&>;

class TSelectPanel : public kv::TGroupBox {
    KV_CLASS(TSelectPanel, kv::TGroupBox)
public:
    explicit TSelectPanel(kv::TComponent* owner);
    ~TSelectPanel() override;

    // Range mode: sp_Range, or sp_UserChoice with UserChoice set.
    bool IsRangeMode() const;
    // The panel and every control inside it.
    void SetEnabled(bool v) override;
    // The panel, and its list when it is not in range mode.
    void SetFocus() override;

    // ---- published properties
    TSelectStyle Style() const { return style_; }
    void SetStyle(TSelectStyle s);
    bool UserChoice() const { return userChoice_; }
    void SetUserChoice(bool v);
    std::string HintWord() const;
    void SetHintWord(const std::string& s);
    kv::TStrings* BeginWords() const { return beginWords_.get(); }
    void SetBeginWords(const kv::TStrings* s) { AssignWords(*beginWords_, s); }
    kv::TStrings* FinalWords() const { return finalWords_.get(); }
    void SetFinalWords(const kv::TStrings* s) { AssignWords(*finalWords_, s); }
    kv::TStrings* ChildHints() const { return childHints_.get(); }
    void SetChildHints(const kv::TStrings* s);
    bool UseVertical() const { return useVertical_; }
    void SetUseVertical(bool v);
    int OtherWidth() const { return otherWidth_; }
    void SetOtherWidth(int v) { otherWidth_ = v; }
    int OtherHeight() const { return otherHeight_; }
    void SetOtherHeight(int v) { otherHeight_ = v; }
    bool CanOpenWin() const { return canOpenWin_; }
    void SetCanOpenWin(bool v);
    int GlyphIndex() const { return glyphIndex_; }
    void SetGlyphIndex(int n);
    const std::string& EditMask() const { return editMask_; }
    void SetEditMask(const std::string& mask);
    TValueType ValueType() const { return valueType_; }
    void SetValueType(TValueType v) { valueType_ = v; }
    TDateType DateType() const { return dateType_; }
    void SetDateType(TDateType v) { dateType_ = v; }
    const std::string& DateSign() const { return dateSign_; }
    void SetDateSign(const std::string& s) { dateSign_ = s; }
    bool AutoChangeDateSite() const { return autoChangeDateSite_; }
    void SetAutoChangeDateSite(bool v) { autoChangeDateSite_ = v; }
    const std::string& Discard() const { return discard_; }
    void SetDiscard(const std::string& s) { discard_ = s; }
    bool UseDiscard() const { return useDiscard_; }
    void SetUseDiscard(bool v) { useDiscard_ = v; }
    TCheckDuplicate CheckDuplicate() const { return checkDuplicate_; }
    void SetCheckDuplicate(TCheckDuplicate v);
    bool SortListBox() const { return sortListBox_; }
    void SetSortListBox(bool v);
    kv::TListItems* Items() const { return FListView->Items(); }
    void SetItems(const kv::TListItems* items);
    kv::TListColumns* Columns() const { return FListView->Columns(); }
    void SetColumns(const kv::TListColumns* columns);
    // Reading gives the captions of the columns; assigning makes one column per line.
    kv::TStrings* ColumnCaptions() const;
    void SetColumnCaptions(const kv::TStrings* s);
    bool ColumnsAutoSize() const { return FListView->FColumnsAutoSize; }
    void SetColumnsAutoSize(bool v) { FListView->FColumnsAutoSize = v; }
    bool ShowColumnHeader() const { return FListView->ShowColumnHeaders(); }
    void SetShowColumnHeader(bool v) { FListView->SetShowColumnHeaders(v); }
    bool HideSelection() const { return FListView->HideSelection(); }
    void SetHideSelection(bool v) { FListView->SetHideSelection(v); }

    // ---- the children
    TYenCheckBox* ChoiceBox() const { return FChoiceBox; }
    kv::TPanel* RangePanel() const { return FRangePanel; }
    kv::TLabel* BeginLabel() const { return FBeginLabel; }
    TYenMaskEdit* BeginEdit() const { return FBeginEdit; }
    TF2Button* BeginButton() const { return FBeginButton; }
    kv::TLabel* EndLabel() const { return FEndLabel; }
    TYenMaskEdit* EndEdit() const { return FEndEdit; }
    TF2Button* EndButton() const { return FEndButton; }
    kv::TPanel* ListPanel() const { return FListPanel; }
    TF2Button* ListButton() const { return FListButton; }
    TGSpeedButton* DeleteButton() const { return FDeleteButton; }
    TGSpeedButton* ClearButton() const { return FClearButton; }
    TYenListView* ListView() const { return FListView; }

    // ---- the range
    // The text an empty range edit shows under EditMask.
    const std::string& BlankText() const { return FBlankText; }
    // Puts a reversed range in order (what leaving the panel does first).
    void NormaliseRange();
    // A range text read as a date by DateType and DateSign (a month alone
    // reads as its first day); 0 when it makes no date.
    kv::TDateTime ParseRangeDate(const std::string& text) const;

    // ---- the list
    // Deletes a row whose caption equals the caption of the row before it
    // (CheckDuplicate decides how captions compare); nothing with cd_None.
    void RemoveDuplicates();
    // The order of rows: by column FSortColumn, then column 0, then column 1,
    // ignoring case; reversed when not ascending.
    int CompareRows(const kv::TListItem& a, const kv::TListItem& b) const;
    int SortColumn() const { return FSortColumn; }
    bool SortAscending() const { return FSortAscending; }
    // A click on a column header: that column ascending, or the other direction
    // when it is the sort column already; the rows are sorted at once.
    void SortByColumn(int column);

    // ---- the buttons' actions
    // Focuses the child, sends the owner form the lookup request for it, raises OnOpenWinClick.
    void OpenLookup(kv::TWinControl* target);
    void DeleteSelectedRows();
    void ClearList();

    // ---- published events (besides the group box's own)
    kv::TNotifyEvent OnTypeClick;
    kv::TNotifyEvent OnClearClick;
    TDeleteClickEvent OnDeleteClick;
    TOpenWinClickEvent OnOpenWinClick;
    TStyleChangingEvent OnStyleChanging;
    TStyleChangeEvent OnStyleChange;
    TItemSelectEvent OnItemSelect;
    TItemChangeEvent OnItemChange;
    TItemChangingEvent OnItemChanging;

    void Loaded() override;

protected:
    void Resize() override;
    void FontChanged() override;
    // Leaving the panel: the range is put in order, then OnExit.
    void DoExit() override;

private:
    friend class TYenListView;
    void CreateChildren();
    void HookChildren();
    void ForwardMouse(kv::TControl* child, bool childIsSender);

    // Layout (SelectPnlLayout.cpp).
    void ApplyStyleVisibility(TSelectStyle s);
    void SwapOtherSize();
    void UpdateLayout();
    void LayoutFor(TSelectStyle s);
    void SizeChoiceBox();
    void LayoutRangeRow(int width, int height);
    void LayoutRangeColumn(int width, int height);
    void LayoutList(int width, int height);
    void ShowMode();
    void ChoiceBoxClick(kv::TObject* sender);

    // Setters' helpers.
    void AssignWords(kv::TStringList& words, const kv::TStrings* source);
    void WordsChanged(kv::TStringList& words);
    void ApplyChildHints();
    void ColumnCaptionsChanged();

    // Duplicates (SelectPnlList.cpp).
    bool SameCaption(const kv::TListItem& a, const kv::TListItem& b) const;
    void RowAdded(kv::TListItem& row);

    TYenCheckBox* FChoiceBox = nullptr;
    kv::TPanel* FRangePanel = nullptr;
    kv::TLabel* FBeginLabel = nullptr;
    TYenMaskEdit* FBeginEdit = nullptr;
    TF2Button* FBeginButton = nullptr;
    kv::TLabel* FEndLabel = nullptr;
    TYenMaskEdit* FEndEdit = nullptr;
    TF2Button* FEndButton = nullptr;
    kv::TPanel* FListPanel = nullptr;
    TF2Button* FListButton = nullptr;
    TGSpeedButton* FDeleteButton = nullptr;
    TGSpeedButton* FClearButton = nullptr;
    TYenListView* FListView = nullptr;

    TSelectStyle style_ = sp_Range;
    bool userChoice_ = true;
    std::unique_ptr<kv::TStringList> beginWords_, finalWords_, childHints_;
    mutable std::unique_ptr<kv::TStringList> columnCaptions_;
    mutable bool readingCaptions_ = false;
    bool useVertical_ = false;
    int otherWidth_ = 200, otherHeight_ = 105;
    bool canOpenWin_ = true;
    int glyphIndex_ = 8;
    std::string editMask_;
    TValueType valueType_ = vt_String;
    TDateType dateType_ = dt_NoneCare;
    std::string dateSign_ = "/";
    bool autoChangeDateSite_ = true;
    std::string discard_;
    bool useDiscard_ = false;
    TCheckDuplicate checkDuplicate_ = cd_None;
    bool sortListBox_ = false;

    std::string FBlankText;
    int FSortColumn = 0;
    bool FSortAscending = true;
    bool ready_ = false; // children made: layout may run
    // The list had no neighbouring duplicates (by FDupMode) at this stamp.
    bool dupClean_ = false;
    unsigned dupStamp_ = 0;
    TCheckDuplicate dupMode_ = cd_None;
};

// ---- the panel value text ------------------------------------------------------

// Separators of the value text: fields, columns of a row, end of a row.
inline constexpr char kFieldSep = '\003', kColumnSep = '\001', kRowEnd = '\004';

// The rows: per row its caption, then (when it has sub-items) #1 and the
// sub-items joined by #1, then #4. An empty list gives "".
std::string ListToText(const TYenListView& list);
// Replaces the rows by those of text (the form ListToText writes). False, and
// the rows untouched, when the text is not such a row list: invalid UTF-8, a
// field separator inside, or a last row without its end.
bool ListFromText(TYenListView& list, const std::string& text);

// The value text of a panel: its style name, then the range texts or the rows,
// fields separated by #3 ("sp_UserChoice" adds "True" or "False").
std::string PanelValueText(const TSelectPanel& panel);
// Puts a value text back (the style is left as it is). Converts the two range
// texts of an "sp_Range" text with rangeText when given. A text that cannot be
// read raises kv::Exception "parse spSaveValue error" before anything changes,
// except the list of an "sp_UserChoice" text, which is left as it was.
void RestorePanelValue(TSelectPanel& panel, const std::string& text,
                       const std::function<std::string(const std::string&)>& rangeText = {});
inline constexpr const char* kParseSaveValueError = "parse spSaveValue error";

} // namespace kelm44
