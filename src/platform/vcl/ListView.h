// The list view: items (ListItems.h) shown as icons, a list or a report with
// columns; selection, sorting, in-place caption editing and column clicks.
// User input enters through ClickItem, ClickColumn, the keyboard (arrows,
// F2 to edit, Enter and Esc to end editing) and typing into the editor.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListItems.h"
#include "platform/widgetset/ListPeers.h"

namespace kv {

class TCustomListView;

KV_ENUM(TSortType, stNone, stData, stText, stBoth)
KV_ENUM(TIconArrangement, iaTop, iaLeft)

// Column widths that are computed: from the texts, or from the header.
constexpr int ColumnTextWidth = -1, ColumnHeaderWidth = -2;

class KV_EXPORT TListColumn : public TCollectionItem {
    KV_CLASS(TListColumn, TCollectionItem)
public:
    explicit TListColumn(TCollection* collection);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& c);
    // ColumnHeaderWidth fits the caption, ColumnTextWidth the widest text.
    int Width() const { return width_; }
    void SetWidth(int w);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int w) { minWidth_ = w; }
    int MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(int w) { maxWidth_ = w; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t t) { tag_ = t; }
    std::string DisplayName() const override { return caption_; }

private:
    TCustomListView* ListView() const;
    std::string caption_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = false;
    int minWidth_ = 0, maxWidth_ = 0;
    int imageIndex_ = -1;
    std::intptr_t tag_ = 0;
};

class KV_EXPORT TListColumns : public TOwnedCollection<TListColumn> {
public:
    explicit TListColumns(TCustomListView* owner);
    TCustomListView* Owner() const { return owner_; }

protected:
    void Update(TCollectionItem* item) override;

private:
    TCustomListView* owner_;
};

using TLVChangeEvent = TEvent<TObject*, TListItem*, TItemChange>;
using TLVChangingEvent = TEvent<TObject*, TListItem*, TItemChange, bool&>;
using TLVSelectItemEvent = TEvent<TObject*, TListItem*, bool>;
using TLVColumnClickEvent = TEvent<TObject*, TListColumn*>;
using TLVCompareEvent = TEvent<TObject*, TListItem*, TListItem*, int, int&>;
using TLVEditingEvent = TEvent<TObject*, TListItem*, bool&>;
using TLVEditedEvent = TEvent<TObject*, TListItem*, std::string&>;
using TLVDeletedEvent = TEvent<TObject*, TListItem*>;
// A sort callback: negative when a comes first; data is what CustomSort was given.
using TLVCompare = std::function<int(TListItem* a, TListItem* b, int data)>;

class KV_EXPORT TCustomListView : public TWinControl, protected TListItemsObserver {
    KV_CLASS(TCustomListView, TWinControl)
public:
    explicit TCustomListView(TComponent* owner);
    ~TCustomListView() override;

    TListItems* Items() const { return items_.get(); }
    TListColumns* Columns() const { return columns_.get(); }
    void SetColumns(const TListColumns* c) { columns_->Assign(c); }
    TListColumn* Column(int index) const { return columns_->Items(index); }

    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle s);
    bool MultiSelect() const { return items_->MultiSelect(); }
    void SetMultiSelect(bool v) { items_->SetMultiSelect(v); }
    // No in-place editing of captions.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool v) { rowSelect_ = v; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v) { hideSelection_ = v; }
    bool ShowColumnHeaders() const { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool v);
    // Clicks on column headers raise OnColumnClick.
    bool ColumnClick() const { return columnClick_; }
    void SetColumnClick(bool v) { columnClick_ = v; }
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool v) { checkboxes_ = v; }
    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool v) { gridLines_ = v; }
    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool v) { hotTrack_ = v; }
    bool AutoArrange() const { return autoArrange_; }
    void SetAutoArrange(bool v) { autoArrange_ = v; }
    TIconArrangement IconArrangement() const { return arrangement_; }
    void SetIconArrangement(TIconArrangement a) { arrangement_ = a; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s) { borderStyle_ = s; }
    TCustomImageList* LargeImages() const { return largeImages_; }
    void SetLargeImages(TCustomImageList* il);
    TCustomImageList* SmallImages() const { return smallImages_; }
    void SetSmallImages(TCustomImageList* il);
    TCustomImageList* StateImages() const { return stateImages_; }
    void SetStateImages(TCustomImageList* il);

    // Sorting by caption (stText), data (stData) or both keeps the items in
    // order as captions are set; OnCompare, when assigned, decides the order.
    TSortType SortType() const { return sortType_; }
    void SetSortType(TSortType t);
    bool AlphaSort();
    // Sorts with compare, or with the list's own order when compare is empty.
    bool CustomSort(const TLVCompare& compare, int data = 0);

    void BeginUpdate() { items_->BeginUpdate(); }
    void EndUpdate() { items_->EndUpdate(); }

    // The first selected item; setting selects that item only.
    TListItem* Selected() const { return items_->FirstSelected(); }
    void SetSelected(TListItem* item);
    int SelCount() const { return items_->SelectedCount(); }
    TListItem* ItemFocused() const { return items_->FocusedItem(); }
    void SetItemFocused(TListItem* item);
    int ItemIndex() const;
    void SetItemIndex(int index);
    void ClearSelection() { items_->ClearSelection(); }
    TListItem* FindCaption(int startIndex, std::string_view caption, bool partial, bool inclusive,
                           bool wrap) const;

    // In-place caption editing: false when read-only or OnEditing refuses.
    bool EditCaption(TListItem* item);
    bool IsEditing() const { return editing_ != nullptr; }
    TListItem* EditingItem() const { return editing_; }
    const std::string& EditorText() const { return editText_; }
    void SetEditorText(const std::string& s) { editText_ = s; }
    // Accepting raises OnEdited with the editor's text, which the handler
    // may change, then sets the caption; cancelling changes nothing.
    void EndEditCaption(bool accept);

    // User input.
    void ClickItem(TListItem* item, TShiftState shift = {});
    void DblClickItem(TListItem* item);
    void ClickColumn(int index);

    TLVChangeEvent OnChange;
    TLVChangingEvent OnChanging;
    TLVSelectItemEvent OnSelectItem;
    TLVColumnClickEvent OnColumnClick;
    TLVCompareEvent OnCompare;
    TLVEditingEvent OnEditing;
    TLVEditedEvent OnEdited;
    TLVDeletedEvent OnInsert;
    TLVDeletedEvent OnDeletion;

    void Notification(TComponent* c, TOperation op) override;

protected:
    // Items observer.
    void ItemInserted(TListItem& item) override;
    void ItemDeleting(TListItem& item) override;
    bool ItemChanging(TListItem& item, TItemChange change) override;
    void ItemChanged(TListItem& item, TItemChange change) override;
    void CaptionChanged(TListItem& item) override;
    void ItemSelected(TListItem& item, bool selected) override;
    void ItemsReordered() override;
    void ItemsCleared() override;
    void ItemsUpdated() override;

    bool WantsKey(Word key, TShiftState shift) const override;
    void DefaultHandler(TMessage& m) override;
    void ReplayToPeer(TControlPeer& peer) override;

private:
    friend class TListColumn;
    friend class TListColumns;
    int DefaultCompare(const TListItem& a, const TListItem& b) const;
    TListItemCompare SortCompare();
    void ColumnsChanged();
    int FittedWidth(const TListColumn& column, bool header) const;
    void SetImageList(TCustomImageList*& slot, TCustomImageList* il);
    void MoveSelection(int delta);
    template <class F> void ToPeer(F&& fn);

    std::unique_ptr<TListItems> items_;
    std::unique_ptr<TListColumns> columns_;
    TViewStyle viewStyle_ = vsIcon;
    bool readOnly_ = false;
    bool rowSelect_ = false;
    bool hideSelection_ = true;
    bool showColumnHeaders_ = true;
    bool columnClick_ = true;
    bool checkboxes_ = false;
    bool gridLines_ = false;
    bool hotTrack_ = false;
    bool autoArrange_ = true;
    TIconArrangement arrangement_ = iaTop;
    TFormBorderStyle borderStyle_ = bsSingle;
    TCustomImageList* largeImages_ = nullptr;
    TCustomImageList* smallImages_ = nullptr;
    TCustomImageList* stateImages_ = nullptr;
    TSortType sortType_ = stNone;
    bool sorting_ = false;
    TListItem* editing_ = nullptr;
    std::string editText_;
};

class KV_EXPORT TListView : public TCustomListView {
    KV_CLASS(TListView, TCustomListView)
public:
    explicit TListView(TComponent* owner);
};

} // namespace kv
