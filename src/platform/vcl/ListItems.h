// The item model of the list view: items with caption, sub-items, image,
// selection and data, kept in order; the control watches it through an
// observer and decides the sorting and selection rules.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/ChunkedList.h"
#include "platform/vcl/Classes.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv {

class TListItems;

// What changed on an item.
enum TItemChange { ctText, ctImage, ctState };

class KV_EXPORT TListItem : public TPersistent {
    KV_CLASS(TListItem, TPersistent)
public:
    // Freeing an item removes it from its list, as Delete does.
    ~TListItem() override;

    TListItems* Owner() const { return owner_; }
    // Position in the list, -1 once removed. Cheap when the list did not
    // change since the last call.
    int Index() const;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The caption's first 16 bytes with ASCII letters upper-cased, in two
    // words (word 0 the first 8 bytes), each packed with its first byte the
    // most significant; a shorter caption ends in zero bytes. Only the first
    // FoldedLength() bytes are known: the key stops at the first byte beyond
    // ASCII, whose case folding may change it. Sorted insertion compares these
    // without reaching for the caption's own bytes.
    std::uint64_t FoldedKey(int word) const { return foldedKey_[word]; }
    int FoldedLength() const { return foldedLength_; }
    // The sub-items as a string list. A row is made with its texts kept plainly
    // (AddSubItems); the list is made from them the first time it is asked for.
    TStrings& SubItems() { return List(); }
    const TStrings& SubItems() const { return List(); }
    int SubItemCount() const;
    // Appends texts, then empty texts until there are padTo sub-items, as one
    // change: what BeginUpdate, Add of each and EndUpdate on SubItems() do.
    void AddSubItems(std::span<const std::string> texts, int padTo = 0);
    // Column n of the row: 0 the caption, n >= 1 sub-item n; "" when absent.
    std::string ColumnText(int column) const;

    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int index);
    bool Selected() const { return selected_; }
    void SetSelected(bool value);
    bool Focused() const { return focused_; }
    void SetFocused(bool value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    void* Data() const { return data_; }
    void SetData(void* data) { data_ = data; }

    // Copies caption, sub-items, images, check mark and data (not selection).
    void Assign(const TListItem& other);
    void Assign(const TPersistent* source) override;
    // Removes the item from its list and frees it.
    void Delete();

private:
    friend class TListItems;
    explicit TListItem(TListItems* owner);
    bool Changing(TItemChange change);
    void Changed(TItemChange change);

    // Tells its item of every change itself: no handler to keep per row.
    class TSubItems : public TStringList {
    public:
        explicit TSubItems(TListItem& item) : item_(item) {}
        bool filling = false; // taking over the plain texts: no change to tell

    protected:
        void Changed() override;

    private:
        TListItem& item_;
    };
    TSubItems& List() const;

    TListItems* owner_;
    std::string caption_;
    mutable std::unique_ptr<TSubItems> subItems_; // null while the texts are plain
    std::string subTexts_;                        // packed, while subItems_ is null
    int subTextCount_ = 0;
    int imageIndex_ = -1;
    int stateIndex_ = -1;
    bool selected_ = false;
    bool focused_ = false;
    bool checked_ = false;
    void* data_ = nullptr;
    mutable int indexHint_ = 0;
    bool deleting_ = false;
    std::uint8_t foldedLength_ = 16; // of foldedKey_, as the empty caption has it
    std::uint64_t foldedKey_[2] = {0, 0};
};

// Told of every change; the list view forwards these to its events and peer.
class KV_EXPORT TListItemsObserver {
public:
    virtual ~TListItemsObserver() = default;
    virtual void ItemInserted(TListItem& item) {}
    virtual void ItemDeleting(TListItem& item) {}
    // Returning false refuses the change.
    virtual bool ItemChanging(TListItem& item, TItemChange change) { return true; }
    virtual void ItemChanged(TListItem& item, TItemChange change) {}
    // The caption was set (before ItemChanged): sorted lists place the item anew.
    virtual void CaptionChanged(TListItem& item) {}
    virtual void ItemSelected(TListItem& item, bool selected) {}
    virtual void ItemsReordered() {}
    virtual void ItemsCleared() {}
    // Called at the end of BeginUpdate/EndUpdate, when anything happened.
    virtual void ItemsUpdated() {}
};

// Negative: a before b.
using TListItemCompare = std::function<int(const TListItem& a, const TListItem& b)>;

class KV_EXPORT TListItems {
public:
    explicit TListItems(TListItemsObserver* observer = nullptr);
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;
    ~TListItems();

    // The control the items belong to (the list view), if any.
    TObject* OwnerObject() const { return ownerObject_; }
    void SetOwnerObject(TObject* o) { ownerObject_ = o; }

    int Count() const { return static_cast<int>(items_.size()); }
    // An index outside 0..Count-1 raises EListError.
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    TListItem* Add();
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;
    // Replaces the items by copies of other's.
    void Assign(const TListItems& other);

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

    // Selection rule: without multi-select, selecting an item unselects
    // the one selected before.
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    int SelectedCount() const { return selectedCount_; }
    TListItem* FirstSelected() const;
    TListItem* NextSelected(const TListItem* after) const;
    TListItem* FocusedItem() const { return focused_; }
    void ClearSelection();

    // Stable sort by compare.
    void Sort(const TListItemCompare& compare);
    // Moves item to its place in a list already sorted by compare; equal
    // items keep it after them.
    void Reposition(TListItem& item, const TListItemCompare& compare);

    template <class F> void ForEach(F&& fn) const {
        items_.for_each([&](TListItem* p) { fn(*p); });
    }

private:
    friend class TListItem;
    void CheckIndex(int index) const;
    void Remove(TListItem* item);
    void Detach(TListItem* item);
    void Touch();
    void ItemSelectionChanged(TListItem& item);
    void ItemFocusChanged(TListItem& item);

    TListItemsObserver* observer_;
    TObject* ownerObject_ = nullptr;
    ChunkedList<TListItem*> items_; // owned
    int updateCount_ = 0;
    bool touched_ = false;
    bool multiSelect_ = false;
    int selectedCount_ = 0;
    TListItem* focused_ = nullptr;
};

} // namespace kv
