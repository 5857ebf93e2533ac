#include "platform/vcl/ListItems.h"
#include "platform/vcl/ClassBuilder.h"
#include <algorithm>
#include <string_view>

namespace kv {

KV_IMPLEMENT_CLASS(TListItem, {
    r.String("Caption", &TListItem::Caption, &TListItem::SetCaption);
    r.Integer("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex);
    r.Integer("StateIndex", &TListItem::StateIndex, &TListItem::SetStateIndex);
    r.Bool("Checked", &TListItem::Checked, &TListItem::SetChecked);
    r.Bool("Selected", &TListItem::Selected, &TListItem::SetSelected);
})

// ---------------------------------------------------------------- TListItem

TListItem::TListItem(TListItems* owner) : owner_(owner) {}

void TListItem::TSubItems::Changed() {
    if (filling) return;
    TStringList::Changed();
    if (UpdateCount() == 0) item_.Changed(ctText);
}

namespace {

// Plain sub-item texts are kept packed in one string, each as its length in
// 7-bit groups (low group first, the top bit marking more) and its bytes: a
// row's short texts then need no allocation of their own.
void AppendPacked(std::string& packed, std::string_view text) {
    std::size_t n = text.size();
    do {
        auto group = static_cast<unsigned char>(n & 0x7F);
        n >>= 7;
        packed.push_back(static_cast<char>(n ? group | 0x80 : group));
    } while (n);
    packed.append(text);
}

// The text at the front of rest; rest moves past it.
std::string_view NextPacked(std::string_view& rest) {
    std::size_t n = 0, i = 0;
    for (int shift = 0;; shift += 7) {
        auto c = static_cast<unsigned char>(rest[i++]);
        n |= static_cast<std::size_t>(c & 0x7F) << shift;
        if (!(c & 0x80)) break;
    }
    std::string_view text = rest.substr(i, n);
    rest.remove_prefix(i + n);
    return text;
}

// See TListItem::FoldedKey.
void FoldCaption(const std::string& caption, std::uint64_t (&key)[2], std::uint8_t& length) {
    key[0] = key[1] = 0;
    length = 16;
    for (std::size_t i = 0; i < 16 && i < caption.size(); ++i) {
        auto c = static_cast<unsigned char>(caption[i]);
        if (c >= 0x80) {
            length = static_cast<std::uint8_t>(i);
            return;
        }
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        key[i / 8] |= static_cast<std::uint64_t>(c) << (56 - 8 * (i % 8));
    }
}

} // namespace

TListItem::TSubItems& TListItem::List() const {
    if (!subItems_) {
        auto list = std::make_unique<TSubItems>(*const_cast<TListItem*>(this));
        list->filling = true;
        std::string_view rest = subTexts_;
        for (int i = 0; i < subTextCount_; ++i)
            list->Add(std::string(NextPacked(rest)));
        list->filling = false;
        subItems_ = std::move(list);
        auto* self = const_cast<TListItem*>(this);
        self->subTexts_ = {};
        self->subTextCount_ = 0;
    }
    return *subItems_;
}

int TListItem::SubItemCount() const {
    return subItems_ ? subItems_->Count() : subTextCount_;
}

void TListItem::AddSubItems(std::span<const std::string> texts, int padTo) {
    if (subItems_) {
        subItems_->BeginUpdate();
        for (const std::string& s : texts)
            subItems_->Add(s);
        while (subItems_->Count() < padTo)
            subItems_->Add("");
        subItems_->EndUpdate();
        return;
    }
    // Room for the texts with short lengths, and a byte for each padding one.
    std::size_t bytes = subTexts_.size();
    for (const std::string& s : texts)
        bytes += s.size() + 2;
    bytes += static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(0, padTo - subTextCount_ - std::ssize(texts)));
    subTexts_.reserve(bytes);
    for (const std::string& s : texts)
        AppendPacked(subTexts_, s);
    subTextCount_ += static_cast<int>(texts.size());
    for (; subTextCount_ < padTo; ++subTextCount_)
        AppendPacked(subTexts_, {});
    // As EndUpdate of the list would tell it.
    Changed(ctText);
}

TListItem::~TListItem() {
    // Clear and the list's destructor null owner_ before deleting, so an item freed by them does
    // not reach back into the list.
    if (!owner_) return;
    // Freed directly rather than through Delete: the list is told all the same.
    if (!deleting_ && owner_->observer_) owner_->observer_->ItemDeleting(*this);
    if (owner_) owner_->Detach(this);
}

void TListItem::Assign(const TPersistent* source) {
    if (auto* other = dynamic_cast<const TListItem*>(source))
        Assign(*other);
    else
        TPersistent::Assign(source);
}

int TListItem::Index() const {
    return owner_ ? owner_->IndexOf(this) : -1;
}

bool TListItem::Changing(TItemChange change) {
    return !owner_ || !owner_->observer_ || owner_->observer_->ItemChanging(*this, change);
}

void TListItem::Changed(TItemChange change) {
    if (!owner_) return;
    owner_->Touch();
    if (owner_->observer_) owner_->observer_->ItemChanged(*this, change);
}

void TListItem::SetCaption(const std::string& caption) {
    if (caption == caption_ || !Changing(ctText)) return;
    caption_ = caption;
    FoldCaption(caption_, foldedKey_, foldedLength_);
    if (owner_ && owner_->observer_) owner_->observer_->CaptionChanged(*this);
    Changed(ctText);
}

std::string TListItem::ColumnText(int column) const {
    if (column == 0) return caption_;
    if (column < 0 || column > SubItemCount()) return {};
    if (!subItems_) {
        std::string_view rest = subTexts_, text;
        for (int i = 0; i < column; ++i)
            text = NextPacked(rest);
        return std::string(text);
    }
    return subItems_->Get(column - 1);
}

void TListItem::SetImageIndex(int index) {
    if (index == imageIndex_ || !Changing(ctImage)) return;
    imageIndex_ = index;
    Changed(ctImage);
}

void TListItem::SetStateIndex(int index) {
    // Reported as ctImage like the image index, so an observer cannot tell the two apart by the
    // change alone.
    if (index == stateIndex_ || !Changing(ctImage)) return;
    stateIndex_ = index;
    Changed(ctImage);
}

void TListItem::SetSelected(bool value) {
    if (value == selected_ || !Changing(ctState)) return;
    selected_ = value;
    // The list corrects its count, and without multi-select drops the other selected items, before
    // the observer hears of this one.
    if (owner_) owner_->ItemSelectionChanged(*this);
    Changed(ctState);
    if (owner_ && owner_->observer_) owner_->observer_->ItemSelected(*this, value);
}

void TListItem::SetFocused(bool value) {
    if (value == focused_ || !Changing(ctState)) return;
    focused_ = value;
    if (owner_) owner_->ItemFocusChanged(*this);
    Changed(ctState);
}

void TListItem::SetChecked(bool value) {
    if (value == checked_ || !Changing(ctState)) return;
    checked_ = value;
    Changed(ctState);
}

void TListItem::Assign(const TListItem& other) {
    if (&other == this) return;
    SetCaption(other.caption_);
    SubItems().Assign(&other.SubItems());
    SetImageIndex(other.imageIndex_);
    SetStateIndex(other.stateIndex_);
    SetChecked(other.checked_);
    data_ = other.data_;
}

void TListItem::Delete() {
    if (owner_) owner_->Remove(this);
}

// --------------------------------------------------------------- TListItems

TListItems::TListItems(TListItemsObserver* observer) : observer_(observer) {}

TListItems::~TListItems() {
    // Items still alive must not call back into a list that is going away.
    items_.for_each([](TListItem* p) {
        p->owner_ = nullptr;
        delete p;
    });
}

void TListItems::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List view item index out of bounds (" + std::to_string(index) + ")");
}

TListItem* TListItems::Item(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)];
}

TListItem* TListItems::Add() {
    return Insert(Count());
}

TListItem* TListItems::Insert(int index) {
    // An index equal to Count() is accepted and appends, which is how Add works.
    if (index < 0 || index > Count())
        throw EListError("List view item index out of bounds (" + std::to_string(index) + ")");
    auto* raw = new TListItem(this);
    raw->indexHint_ = index;
    items_.insert(static_cast<std::size_t>(index), raw);
    Touch();
    // The item is already in place but still blank, so the observer finds a valid index and an
    // empty caption.
    if (observer_) observer_->ItemInserted(*raw);
    return raw;
}

void TListItems::Delete(int index) {
    Remove(Item(index));
}

void TListItems::Remove(TListItem* item) {
    int index = IndexOf(item);
    if (index < 0) return;
    if (observer_) observer_->ItemDeleting(*item);
    // The observer may have removed it already.
    index = IndexOf(item);
    if (index < 0) return;
    // Keeps the destructor from announcing the deletion a second time.
    item->deleting_ = true;
    delete item; // detaches itself
}

// Called from the item's destructor. The lookup has to come before owner_ is cleared, since
// IndexOf answers -1 for an item with another owner.
void TListItems::Detach(TListItem* item) {
    int index = IndexOf(item);
    if (index < 0) return;
    if (item->selected_) --selectedCount_;
    if (focused_ == item) focused_ = nullptr;
    items_.erase(static_cast<std::size_t>(index));
    item->owner_ = nullptr;
    Touch();
}

void TListItems::Clear() {
    if (items_.empty()) return;
    // Inside the batch the items are announced from last to first while they still hold their
    // places; a single ItemsUpdated follows once the outermost batch ends.
    BeginUpdate();
    if (observer_)
        for (int i = Count() - 1; i >= 0; --i)
            observer_->ItemDeleting(*items_[static_cast<std::size_t>(i)]);
    items_.for_each([](TListItem* p) {
        p->owner_ = nullptr;
        delete p;
    });
    items_.clear();
    selectedCount_ = 0;
    focused_ = nullptr;
    Touch();
    if (observer_) observer_->ItemsCleared();
    EndUpdate();
}

int TListItems::IndexOf(const TListItem* item) const {
    if (!item || item->owner_ != this) return -1;
    std::size_t hint = static_cast<std::size_t>(item->indexHint_);
    // The remembered index counts only if that slot still holds the item. After an insertion at 0,
    // an item remembered at 2 sits at 3: slot 2 holds another item, so the scan finds 3 and stores
    // it.
    if (hint < items_.size() && items_[hint] == item) return item->indexHint_;
    // Walk from the end first: recently added items are looked up most.
    for (std::size_t i = items_.size(); i-- > 0;)
        if (items_[i] == item) {
            item->indexHint_ = static_cast<int>(i);
            return item->indexHint_;
        }
    return -1;
}

void TListItems::Assign(const TListItems& other) {
    if (&other == this) return;
    BeginUpdate();
    Clear();
    for (int i = 0; i < other.Count(); ++i)
        Add()->Assign(*other.Item(i));
    EndUpdate();
}

void TListItems::BeginUpdate() {
    ++updateCount_;
}

void TListItems::EndUpdate() {
    // An EndUpdate without its BeginUpdate is ignored, so the count cannot go below zero.
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0 && touched_) {
        // Cleared before the call, so that a batch started by the observer begins with a clean
        // mark.
        touched_ = false;
        if (observer_) observer_->ItemsUpdated();
    }
}

void TListItems::Touch() {
    if (updateCount_ > 0) touched_ = true;
}

void TListItems::SetMultiSelect(bool value) {
    if (value == multiSelect_) return;
    multiSelect_ = value;
    if (!value && selectedCount_ > 1) {
        // Keep the first selected item only.
        TListItem* keep = FirstSelected();
        for (TListItem* it = NextSelected(keep); it; it = NextSelected(keep))
            it->SetSelected(false);
    }
}

TListItem* TListItems::FirstSelected() const {
    return NextSelected(nullptr);
}

TListItem* TListItems::NextSelected(const TListItem* after) const {
    if (selectedCount_ == 0) return nullptr;
    std::size_t start = after ? static_cast<std::size_t>(IndexOf(after) + 1) : 0;
    for (std::size_t i = start; i < items_.size(); ++i)
        if (items_[i]->selected_) return items_[i];
    return nullptr;
}

void TListItems::ClearSelection() {
    while (TListItem* it = FirstSelected()) {
        int before = selectedCount_;
        it->SetSelected(false);
        if (selectedCount_ == before) break; // a handler refused the change
    }
}

void TListItems::ItemSelectionChanged(TListItem& item) {
    if (item.selected_) {
        ++selectedCount_;
        // Selecting item 4 while item 1 is selected raises the count to 2; unselecting item 1
        // comes back here through SetSelected and lowers it to 1, which ends the loop.
        if (!multiSelect_)
            for (TListItem* other = FirstSelected(); other && selectedCount_ > 1;) {
                TListItem* next = NextSelected(other);
                if (other != &item) other->SetSelected(false);
                other = next;
            }
    } else {
        --selectedCount_;
    }
}

void TListItems::ItemFocusChanged(TListItem& item) {
    if (item.focused_) {
        if (focused_ && focused_ != &item) {
            TListItem* old = focused_;
            // Set before the old item loses focus: its SetFocused comes back here and would
            // otherwise reset focused_ to null.
            focused_ = &item;
            old->SetFocused(false);
        }
        focused_ = &item;
    } else if (focused_ == &item) {
        focused_ = nullptr;
    }
}

void TListItems::Sort(const TListItemCompare& compare) {
    if (items_.size() < 2 || !compare) return;
    // Remembered indexes are not rewritten after the sort; IndexOf corrects them on the next
    // lookup.
    items_.stable_sort([&](TListItem* a, TListItem* b) { return compare(*a, *b) < 0; });
    Touch();
    if (observer_) observer_->ItemsReordered();
}

void TListItems::Reposition(TListItem& item, const TListItemCompare& compare) {
    int index = IndexOf(&item);
    if (index < 0 || !compare) return;
    // The item is taken out first so the search runs over a list that is still sorted. With a, b,
    // c and a renamed to bb, the rest is b, c; the first entry greater than bb is at 1, giving b,
    // bb, c. As the index went from 0 to 1, the observer is told.
    items_.erase(static_cast<std::size_t>(index));
    std::size_t at =
        items_.partition_point([&](TListItem* other) { return compare(*other, item) <= 0; });
    items_.insert(at, &item);
    item.indexHint_ = static_cast<int>(at);
    if (static_cast<int>(at) != index) {
        Touch();
        if (observer_) observer_->ItemsReordered();
    }
}

} // namespace kv
