// Combo boxes and list boxes: a list of lines with a selected index. An
// index outside the list raises EListError; -1 selects nothing.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/ListPeers.h"

namespace kv {

KV_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)
KV_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable)

// What combo boxes and list boxes share: the lines, the selected index and
// how both are shown by a peer. Not a published class of its own.
class KV_EXPORT TListControl : public TWinControl {
public:
    TStrings* Items() const { return items_.get(); }
    void SetItems(const TStrings* s) { items_->Assign(s); }
    int ItemIndex() const { return itemIndex_; }
    bool Sorted() const { return items_->Sorted(); }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int h) { itemHeight_ = h; }
    const std::string& ImeName() const { return imeName_; }
    void SetImeName(const std::string& v) { imeName_ = v; }

protected:
    TListControl(TComponent* owner, const char* what);
    // Raises EListError unless index is -1 or a line's (0..Count-1 with allowNone false).
    void CheckIndex(int index, bool allowNone = true) const;
    // The index that Up or Down moves the selection to; -1 for other keys or no lines.
    int StepIndex(Word key) const;
    // Hands the lines and the selection to the peer (nothing when p is nullptr).
    void ShowItems(TListPeer* p) const;
    void ReplayToPeer(TControlPeer& peer) override;

    std::unique_ptr<TStringList> items_;
    int itemIndex_ = -1;
    int itemHeight_ = 16;
    std::string imeName_;

private:
    const char* what_;
};

class KV_EXPORT TCustomComboBox : public TListControl {
    KV_CLASS(TCustomComboBox, TWinControl)
public:
    explicit TCustomComboBox(TComponent* owner);

    // From code: no OnChange.
    void SetItemIndex(int index);
    // A drop-down list shows its selected item; setting its text selects
    // the item of that text (or none). The other styles edit freely.
    std::string GetText() const override;
    void SetText(const std::string& s) override;
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s);
    void SetSorted(bool v);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int n) { dropDownCount_ = n; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
    bool DroppedDown() const { return droppedDown_; }
    void SetDroppedDown(bool v);

    // The user picked an item from the list: OnClick, then OnChange.
    void SelectItem(int index);
    void Loaded() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;

protected:
    virtual void Change();
    void DefaultHandler(TMessage& m) override;

private:
    void ItemsChanged();

    std::string selectedText_;
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
    int maxLength_ = 0;
    bool droppedDown_ = false;
};

class KV_EXPORT TComboBox : public TCustomComboBox {
    KV_CLASS(TComboBox, TCustomComboBox)
public:
    explicit TComboBox(TComponent* owner);
};

class KV_EXPORT TCustomListBox : public TListControl {
    KV_CLASS(TCustomListBox, TWinControl)
public:
    explicit TCustomListBox(TComponent* owner);

    // ItemIndex is the focused item (the selected one without multi-select).
    void SetItemIndex(int index);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool v) { extendedSelect_ = v; }
    bool Selected(int index) const;
    void SetSelected(int index, bool v);
    int SelCount() const;
    void ClearSelection();
    void SetSorted(bool v);
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle s) { style_ = s; }
    int Columns() const { return columns_; }
    void SetColumns(int n) { columns_ = n < 0 ? 0 : n; }
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int i) { topIndex_ = i; }

    // The user clicked item index: selects it (Ctrl toggles and Shift extends
    // with multi-select), then OnClick.
    void ClickItem(int index, TShiftState shift = {});
    void Loaded() override;

protected:
    void DefaultHandler(TMessage& m) override;

private:
    void ItemsChanged();

    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    TListBoxStyle style_ = lbStandard;
    int columns_ = 0;
    int topIndex_ = 0;
    std::vector<bool> selected_;
};

class KV_EXPORT TListBox : public TCustomListBox {
    KV_CLASS(TListBox, TCustomListBox)
public:
    explicit TListBox(TComponent* owner);
};

} // namespace kv
