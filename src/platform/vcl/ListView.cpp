/*
 * Implements the list view control on top of TListItems and a platform peer that shows it. User
 * input enters through DefaultHandler, ClickItem and the caption edit methods, which change items
 * by their setters; the item list then calls back into the observer methods here, which raise the
 * events and inform the peer. ToPeer holds back notices while the items are in an update batch,
 * and ItemsUpdated refreshes the peer afterwards. Handlers can run in the middle of these paths,
 * so several methods watch a life token before touching the control again. Sorting goes through
 * DefaultCompare, both for a full sort and for placing a renamed item.
 */
#include "platform/vcl/ListView.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MaskUtils.h"
#include "platform/vcl/TextMetrics.h"

namespace kv {

KV_IMPLEMENT_CLASS(TListColumn, {
    r.Enum("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment);
    r.Bool("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize);
    r.String("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    r.Integer("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex);
    r.Integer("MaxWidth", &TListColumn::MaxWidth, &TListColumn::SetMaxWidth);
    r.Integer("MinWidth", &TListColumn::MinWidth, &TListColumn::SetMinWidth);
    r.Integer("Tag", &TListColumn::Tag, &TListColumn::SetTag);
    r.Integer("Width", &TListColumn::Width, &TListColumn::SetWidth);
})
KV_IMPLEMENT_CLASS(TCustomListView, {})
KV_IMPLEMENT_CLASS(TListView, {
    r.Bool("AutoArrange", &TListView::AutoArrange, &TListView::SetAutoArrange);
    r.Enum("BorderStyle", &TListView::BorderStyle, &TListView::SetBorderStyle);
    r.Bool("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes);
    r.Bool("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick);
    r.Class("Columns", &TListView::Columns, &TListView::SetColumns);
    r.Bool("GridLines", &TListView::GridLines, &TListView::SetGridLines);
    r.Bool("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection);
    r.Bool("HotTrack", &TListView::HotTrack, &TListView::SetHotTrack);
    r.Enum("IconArrangement", &TListView::IconArrangement, &TListView::SetIconArrangement);
    r.Class("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
    r.Bool("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect);
    r.Bool("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly);
    r.Bool("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect);
    r.Bool("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders);
    r.Class("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
    r.Enum("SortType", &TListView::SortType, &TListView::SetSortType);
    r.Class("StateImages", &TListView::StateImages, &TListView::SetStateImages);
    r.Enum("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle);
    r.Event("OnChange", &TListView::OnChange);
    r.Event("OnChanging", &TListView::OnChanging);
    r.Event("OnColumnClick", &TListView::OnColumnClick);
    r.Event("OnCompare", &TListView::OnCompare);
    r.Event("OnDeletion", &TListView::OnDeletion);
    r.Event("OnEdited", &TListView::OnEdited);
    r.Event("OnEditing", &TListView::OnEditing);
    r.Event("OnInsert", &TListView::OnInsert);
    r.Event("OnSelectItem", &TListView::OnSelectItem);
})

// ---------------------------------------------------------------- columns

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

// Null when the column belongs to some other kind of collection; SetWidth then has no font or
// items to measure with.
TCustomListView* TListColumn::ListView() const {
    auto* c = dynamic_cast<TListColumns*>(Collection());
    return c ? c->Owner() : nullptr;
}

void TListColumn::SetCaption(const std::string& c) {
    if (c == caption_) return;
    caption_ = c;
    // A symbolic width is still stored only if no list view was there to resolve it. Setting it
    // again measures the new caption if there is a list view by now, and otherwise changes
    // nothing.
    if (width_ == ColumnHeaderWidth || width_ == ColumnTextWidth) SetWidth(width_);
    Changed(false);
}

void TListColumn::SetWidth(int w) {
    // Computed widths become a number of pixels, as reading them back showed.
    if (TCustomListView* lv = ListView(); lv && (w == ColumnHeaderWidth || w == ColumnTextWidth))
        w = lv->FittedWidth(*this, w == ColumnHeaderWidth);
    // The symbolic widths survive only without a list view; other negative values become 0.
    if (w < 0 && w != ColumnHeaderWidth && w != ColumnTextWidth) w = 0;
    if (w == width_) return;
    width_ = w;
    Changed(false);
}

void TListColumn::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed(false);
}

void TListColumn::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    Changed(false);
}

void TListColumn::SetImageIndex(int i) {
    if (i == imageIndex_) return;
    imageIndex_ = i;
    Changed(false);
}

TListColumns::TListColumns(TCustomListView* owner)
    : TOwnedCollection<TListColumn>(owner), owner_(owner) {}

// The peer is told that columns changed, without saying which one, so a change to a single column
// takes the same path as a change to the whole set.
void TListColumns::Update(TCollectionItem* item) {
    TOwnedCollection<TListColumn>::Update(item);
    if (owner_) owner_->ColumnsChanged();
}

// -------------------------------------------------------------- list view

TCustomListView::TCustomListView(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TListItems>(static_cast<TListItemsObserver*>(this))),
      columns_(std::make_unique<TListColumns>(this)) {
    items_->SetOwnerObject(this);
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
    SetParentColor(false);
    SetColor(clWindow);
}

TCustomListView::~TCustomListView() {
    // Forgets the edited item before the items are freed, so that no pointer to it is left behind.
    editing_ = nullptr;
    // Items go before the events they would raise lose their targets.
    items_.reset();
    columns_.reset();
}

template <class F> void TCustomListView::ToPeer(F&& fn) {
    // items_ is already null while the destructor frees the columns, so it is tested before being
    // asked. During a batch the call is dropped, not queued.
    if (items_ && items_->Updating()) return;
    if (auto* p = PeerAs<TListViewPeer>()) fn(*p);
}

void TCustomListView::SetViewStyle(TViewStyle s) {
    if (s == viewStyle_) return;
    viewStyle_ = s;
    // Sent to the peer directly, so a new style takes effect even inside an update batch.
    if (auto* p = PeerAs<TListViewPeer>()) p->SetViewStyle(s);
}

void TCustomListView::SetShowColumnHeaders(bool v) {
    if (v == showColumnHeaders_) return;
    showColumnHeaders_ = v;
    ToPeer([](TListViewPeer& p) { p.ColumnsChanged(); });
}

void TCustomListView::SetImageList(TCustomImageList*& slot, TCustomImageList* il) {
    if (il == slot) return;
    if (slot) slot->RemoveFreeNotification(this);
    slot = il;
    // Asks to be told when the image list is freed; Notification then clears the member that
    // points to it.
    if (il) il->FreeNotification(this);
    ToPeer([](TListViewPeer& p) { p.ItemsChanged(); });
}

void TCustomListView::SetLargeImages(TCustomImageList* il) {
    SetImageList(largeImages_, il);
}
void TCustomListView::SetSmallImages(TCustomImageList* il) {
    SetImageList(smallImages_, il);
}
void TCustomListView::SetStateImages(TCustomImageList* il) {
    SetImageList(stateImages_, il);
}

void TCustomListView::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    if (op != opRemove) return;
    // Three separate tests, because the same image list may be set for more than one use.
    if (c == largeImages_) largeImages_ = nullptr;
    if (c == smallImages_) smallImages_ = nullptr;
    if (c == stateImages_) stateImages_ = nullptr;
}

void TCustomListView::ColumnsChanged() {
    ToPeer([](TListViewPeer& p) { p.ColumnsChanged(); });
}

int TCustomListView::FittedWidth(const TListColumn& column, bool header) const {
    const int margin = 14;
    int w = TextWidth(*Font(), column.Caption());
    // For the header only the caption counts, otherwise the widest cell as well. A caption of 40
    // pixels and a widest cell of 90 give 54 for the header and 104 for the text.
    if (!header) {
        int index = column.Index();
        items_->ForEach([&](const TListItem& item) {
            w = std::max(w, TextWidth(*Font(), item.ColumnText(index)));
        });
    }
    return w + margin;
}

// ------------------------------------------------------------ sorting

namespace {

// Letters compare without regard to case, the lower case first among equals.
int CompareCaptions(const std::string& a, const std::string& b) {
    int r = CompareText(a, b);
    if (r != 0) return r;
    // Reached only when the texts differ at most in case. The byte order is turned round: "apple"
    // compares greater than "Apple" byte by byte, gives -1 here and so comes first.
    int raw = a.compare(b);
    return raw == 0 ? 0 : (raw < 0 ? 1 : -1);
}

// The pointers are compared as unsigned numbers. Subtracting them instead could lose the sign or
// size of the difference in an int.
int CompareData(const TListItem& a, const TListItem& b) {
    auto x = reinterpret_cast<std::uintptr_t>(a.Data()),
         y = reinterpret_cast<std::uintptr_t>(b.Data());
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

int TCustomListView::DefaultCompare(const TListItem& a, const TListItem& b) const {
    // A handler replaces the built-in order entirely, whatever the sort type. If it leaves result
    // alone, the two items count as equal.
    if (OnCompare) {
        int result = 0;
        OnCompare(const_cast<TCustomListView*>(this), const_cast<TListItem*>(&a),
                  const_cast<TListItem*>(&b), 0, result);
        return result;
    }
    switch (sortType_) {
    case stData:
        return CompareData(a, b);
    case stBoth: {
        int r = CompareCaptions(a.Caption(), b.Caption());
        return r != 0 ? r : CompareData(a, b);
    }
    // Also covers stNone, so an explicit AlphaSort sorts by caption even when automatic sorting is
    // off.
    default:
        return CompareCaptions(a.Caption(), b.Caption());
    }
}

TListItemCompare TCustomListView::SortCompare() {
    return [this](const TListItem& a, const TListItem& b) { return DefaultCompare(a, b); };
}

void TCustomListView::SetSortType(TSortType t) {
    if (t == sortType_) return;
    // Stored before sorting, since DefaultCompare reads it. Switching to stNone leaves the items
    // in their present order.
    sortType_ = t;
    if (t != stNone) AlphaSort();
}

bool TCustomListView::AlphaSort() {
    return CustomSort(nullptr);
}

bool TCustomListView::CustomSort(const TLVCompare& compare, int data) {
    // A compare handler may itself ask for a sort; that inner call is turned down with false. The
    // same flag keeps CaptionChanged from moving items while they are being ordered.
    if (sorting_) return false;
    sorting_ = true;
    try {
        if (compare)
            items_->Sort([&](const TListItem& a, const TListItem& b) {
                return compare(const_cast<TListItem*>(&a), const_cast<TListItem*>(&b), data);
            });
        else
            items_->Sort(SortCompare());
    } catch (...) {
        // Without this reset, an exception from a compare handler would block every later sort.
        sorting_ = false;
        throw;
    }
    sorting_ = false;
    return true;
}

// ------------------------------------------------------------ selection

void TCustomListView::SetSelected(TListItem* item) {
    items_->ClearSelection();
    if (item) item->SetSelected(true);
}

void TCustomListView::SetItemFocused(TListItem* item) {
    if (item)
        item->SetFocused(true);
    else if (TListItem* f = items_->FocusedItem())
        f->SetFocused(false);
}

int TCustomListView::ItemIndex() const {
    TListItem* s = Selected();
    return s ? s->Index() : -1;
}

void TCustomListView::SetItemIndex(int index) {
    // Item raises EListError for an index past the end before SetSelected runs, so the old
    // selection stays as it was.
    SetSelected(index < 0 ? nullptr : items_->Item(index));
}

TListItem* TCustomListView::FindCaption(int startIndex, std::string_view caption, bool partial,
                                        bool inclusive, bool wrap) const {
    int n = items_->Count();
    if (n == 0) return nullptr;
    // With 5 items, startIndex 3 and inclusive false, the search begins at 4. With wrap it goes on
    // through 0, 1 and 2 and tries item 3 last; without wrap it stops after 4. A startIndex of -1
    // begins at 0.
    int first = std::clamp(inclusive ? startIndex : startIndex + 1, 0, n);
    for (int k = 0; k < n; ++k) {
        int i = first + k;
        if (i >= n) {
            if (!wrap) break;
            i -= n;
        }
        const std::string& c = items_->Item(i)->Caption();
        // A partial match compares only as much of the item's caption as the search text is long,
        // so it finds prefixes and not text further in.
        bool hit = partial
                       ? CompareText(std::string_view(c).substr(0, caption.size()), caption) == 0
                       : CompareText(c, caption) == 0;
        if (hit) return items_->Item(i);
    }
    return nullptr;
}

void TCustomListView::ClickItem(TListItem* item, TShiftState shift) {
    if (!item || item->Owner() != items_.get()) return;
    // Taking the focus and changing the selection run handlers that may free this control. The
    // token is local, so it can still be tested when the members no longer can.
    std::weak_ptr<void> life = LifeToken();
    if (CanFocus() && !Focused()) SetFocus();
    if (life.expired()) return;
    if (MultiSelect() && shift.Contains(ssCtrl)) {
        item->SetSelected(!item->Selected());
    } else if (MultiSelect() && shift.Contains(ssShift) && ItemFocused()) {
        // The range runs from the focused item to the clicked one, in either direction. With the
        // focus on 2, a shift click on 5 selects 2 to 5 and moves the focus to 5; a further shift
        // click on 3 then selects 3 to 5.
        int a = ItemFocused()->Index(), b = item->Index();
        if (a > b) std::swap(a, b);
        items_->ClearSelection();
        for (int i = a; i <= b; ++i)
            items_->Item(i)->SetSelected(true);
    } else {
        for (TListItem* s = items_->FirstSelected(); s;) {
            TListItem* next = items_->NextSelected(s);
            // The clicked item is left out, so one that is already selected is not unselected and
            // selected again, and its handlers see no needless change.
            if (s != item) s->SetSelected(false);
            s = next;
        }
        item->SetSelected(true);
    }
    if (!life.expired()) item->SetFocused(true);
}

void TCustomListView::DblClickItem(TListItem* item) {
    // The first click of the pair may already have freed the control through a handler, in which
    // case DblClick must not follow.
    std::weak_ptr<void> life = LifeToken();
    ClickItem(item);
    if (!life.expired()) DblClick();
}

// Only raises the event; reordering the items is left to the handler.
void TCustomListView::ClickColumn(int index) {
    if (!columnClick_ || index < 0 || index >= columns_->Count()) return;
    OnColumnClick(this, columns_->Items(index));
}

void TCustomListView::MoveSelection(int delta) {
    int n = items_->Count();
    // Without items the clamp below would get an upper bound of -1, under its lower bound of 0.
    if (n == 0) return;
    TListItem* f = ItemFocused() ? ItemFocused() : Selected();
    // With 10 items and the focus on 7, a delta of 10 gives 17 and is held to 9, while -10 gives
    // -3 and is held to 0. With neither focus nor selection the first item is taken, whatever the
    // delta.
    int i = f ? std::clamp(f->Index() + delta, 0, n - 1) : 0;
    ClickItem(items_->Item(i));
}

// ------------------------------------------------------------ editing

bool TCustomListView::EditCaption(TListItem* item) {
    if (!item || item->Owner() != items_.get() || readOnly_) return false;
    // Only one caption is edited at a time; an edit still open is dropped without saving its text.
    if (editing_) EndEditCaption(false);
    bool allow = true;
    OnEditing(this, item, allow);
    if (!allow || item->Owner() != items_.get()) return false;
    editing_ = item;
    // Typing changes this copy, so the item keeps its old caption until the edit is accepted.
    editText_ = item->Caption();
    if (auto* p = PeerAs<TListViewPeer>()) p->BeginEdit(item->Index(), editText_);
    return true;
}

void TCustomListView::EndEditCaption(bool accept) {
    TListItem* item = editing_;
    if (!item) return;
    // Cleared before the peer and the handler are called, so a nested call finds no edit open and
    // returns at once.
    editing_ = nullptr;
    if (auto* p = PeerAs<TListViewPeer>()) p->EndEdit();
    if (!accept) return;
    std::string s = editText_;
    std::weak_ptr<void> life = LifeToken();
    OnEdited(this, item, s);
    // The handler may have deleted the item or the list.
    if (life.expired() || item->Owner() != items_.get()) return;
    // Sets the text as the handler left it in s. The usual caption rules still apply: OnChanging
    // may refuse it, and a sorted list moves the item.
    item->SetCaption(s);
}

bool TCustomListView::WantsKey(Word key, TShiftState) const {
    // Tab is claimed along with the two keys that end the edit, but DefaultHandler ignores it
    // while editing.
    return editing_ && (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB);
}

void TCustomListView::DefaultHandler(TMessage& m) {
    if (m.Msg == WM_KEYDOWN) {
        auto key = static_cast<Word>(m.WParam);
        if (editing_) {
            if (key == VK_RETURN || key == VK_ESCAPE) {
                // Errors from OnEdited reach the application, as messages do.
                try {
                    EndEditCaption(key == VK_RETURN);
                } catch (const std::exception&) {
                    if (Application) Application->HandleException(this);
                }
            }
            // During an edit all other keys stop here, so the arrow keys do not move the selection
            // underneath it.
            return;
        }
        switch (key) {
        case VK_F2:
            if (TListItem* f = ItemFocused() ? ItemFocused() : Selected()) EditCaption(f);
            return;
        case VK_DOWN:
            MoveSelection(1);
            return;
        case VK_UP:
            MoveSelection(-1);
            return;
        case VK_HOME:
            // A step of the full item count overshoots from any position, and MoveSelection holds
            // it to the first or last item.
            MoveSelection(-items_->Count());
            return;
        case VK_END:
            MoveSelection(items_->Count());
            return;
        }
        return;
    }
    if (m.Msg == WM_CHAR && editing_) {
        auto c = static_cast<char32_t>(m.WParam);
        // Edited as code points, so that backspace removes a whole one even if it takes several
        // bytes in the string.
        std::u32string t = ToCodePoints(editText_);
        if (c == U'\b') {
            if (!t.empty()) t.pop_back();
        } else if (c >= U' ') {
            t.push_back(c);
        }
        editText_ = FromCodePoints(t);
        return;
    }
    TWinControl::DefaultHandler(m);
}

// ------------------------------------------------------------ items observer

void TCustomListView::ItemInserted(TListItem& item) {
    OnInsert(this, &item);
    ToPeer([&](TListViewPeer& p) { p.ItemInserted(item.Index()); });
}

void TCustomListView::ItemDeleting(TListItem& item) {
    // Ends the edit before the item goes, so that editing_ never points to a freed item.
    if (editing_ == &item) EndEditCaption(false);
    if (!IsDestroying()) OnDeletion(this, &item);
    // The item is still in the list at this point, so the peer receives the index it is about to
    // lose.
    ToPeer([&](TListViewPeer& p) { p.ItemDeleted(item.Index()); });
}

bool TCustomListView::ItemChanging(TListItem& item, TItemChange change) {
    // Starts as true, so a change goes through unless a handler turns it down.
    bool allow = true;
    OnChanging(this, &item, change, allow);
    return allow;
}

void TCustomListView::ItemChanged(TListItem& item, TItemChange change) {
    OnChange(this, &item, change);
    ToPeer([&](TListViewPeer& p) { p.ItemChanged(item.Index()); });
}

void TCustomListView::CaptionChanged(TListItem& item) {
    // During a sort the list is not in a settled order, so no place could be found for the item.
    if (sortType_ == stNone || sorting_) return;
    items_->Reposition(item, SortCompare());
}

void TCustomListView::ItemSelected(TListItem& item, bool selected) {
    OnSelectItem(this, &item, selected);
}

void TCustomListView::ItemsReordered() {
    ToPeer([](TListViewPeer& p) { p.ItemsChanged(); });
}

void TCustomListView::ItemsCleared() {
    editing_ = nullptr;
    ToPeer([](TListViewPeer& p) { p.ItemsChanged(); });
}

void TCustomListView::ItemsUpdated() {
    // Called when the outermost batch has ended; a full refresh of the items stands in for the
    // single notices that ToPeer dropped.
    if (auto* p = PeerAs<TListViewPeer>()) p->ItemsChanged();
}

// Hands the present state to a peer that has not followed the earlier changes: the view style
// first, then the columns, then the items. Any other kind of peer gets only what the base class
// sends.
void TCustomListView::ReplayToPeer(TControlPeer& peer) {
    TWinControl::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TListViewPeer*>(&peer)) {
        p->SetViewStyle(viewStyle_);
        p->ColumnsChanged();
        p->ItemsChanged();
    }
}

TListView::TListView(TComponent* owner) : TCustomListView(owner) {}

} // namespace kv
