#include "platform/vcl/ListCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/MaskUtils.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomComboBox, {})
KV_IMPLEMENT_CLASS(TComboBox, {
    r.Integer("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount);
    r.String("ImeName", &TComboBox::ImeName, &TComboBox::SetImeName);
    r.Integer("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight);
    r.Class("Items", &TComboBox::Items, &TComboBox::SetItems);
    r.Integer("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex);
    r.Integer("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength);
    r.Bool("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted);
    r.Enum("Style", &TComboBox::Style, &TComboBox::SetStyle);
    r.String("Text", &TComboBox::Text, &TComboBox::SetText);
    r.Event("OnChange", &TComboBox::OnChange);
    r.Event("OnDropDown", &TComboBox::OnDropDown);
})
KV_IMPLEMENT_CLASS(TCustomListBox, {})
KV_IMPLEMENT_CLASS(TListBox, {
    r.Integer("Columns", &TListBox::Columns, &TListBox::SetColumns);
    r.Bool("ExtendedSelect", &TListBox::ExtendedSelect, &TListBox::SetExtendedSelect);
    r.String("ImeName", &TListBox::ImeName, &TListBox::SetImeName);
    r.Integer("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight);
    r.Class("Items", &TListBox::Items, &TListBox::SetItems);
    r.Bool("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect);
    r.Bool("Sorted", &TListBox::Sorted, &TListBox::SetSorted);
    r.Enum("Style", &TListBox::Style, &TListBox::SetStyle);
})

// --------------------------------------------------------------- both lists

TListControl::TListControl(TComponent* owner, const char* what)
    : TWinControl(owner), items_(std::make_unique<TStringList>()), what_(what) {}

void TListControl::CheckIndex(int index, bool allowNone) const {
    if (index < (allowNone ? -1 : 0) || index >= items_->Count())
        throw EListError(std::string(what_) + " item index out of bounds (" +
                         std::to_string(index) + ")");
}

int TListControl::StepIndex(Word key) const {
    const int n = items_->Count();
    if ((key != VK_DOWN && key != VK_UP) || n <= 0) return -1;
    return itemIndex_ < 0 ? 0 : std::clamp(itemIndex_ + (key == VK_DOWN ? 1 : -1), 0, n - 1);
}

void TListControl::ShowItems(TListPeer* p) const {
    if (!p) return;
    p->SetItems(*items_);
    p->SetItemIndex(itemIndex_);
}

void TListControl::ReplayToPeer(TControlPeer& peer) {
    TWinControl::ReplayToPeer(peer);
    ShowItems(dynamic_cast<TListPeer*>(&peer));
}

// ------------------------------------------------------------------ combo box

TCustomComboBox::TCustomComboBox(TComponent* owner) : TListControl(owner, "Combo box") {
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    SetParentColor(false);
    SetColor(clWindow);
    SetControlStyle(ControlStyle() - csSetCaption);
    items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

void TCustomComboBox::ItemsChanged() {
    // The selection follows its line: gone when the line went or changed.
    if (itemIndex_ >= 0 && !IsLoading() &&
        (itemIndex_ >= items_->Count() || items_->Get(itemIndex_) != selectedText_)) {
        int i = items_->IndexOf(selectedText_);
        itemIndex_ = i >= 0 && items_->Get(i) == selectedText_ ? i : -1;
    }
    ShowItems(PeerAs<TListPeer>());
}

void TCustomComboBox::SetItemIndex(int index) {
    // While reading a description the items may come after the index.
    if (IsLoading() && index >= items_->Count()) {
        // The index is kept unchecked, and the text and selectedText_ stay as they are until
        // Loaded calls this method again.
        itemIndex_ = index;
        return;
    }
    CheckIndex(index);
    itemIndex_ = index;
    // This must change together with itemIndex_, because ItemsChanged uses it to find the line
    // again after an edit.
    selectedText_ = index >= 0 ? items_->Get(index) : std::string();
    // Index -1 empties the text of a drop-down list only; the other styles keep what is in the
    // edit.
    if (index >= 0)
        TWinControl::SetText(items_->Get(index));
    else if (style_ == csDropDownList)
        TWinControl::SetText("");
    if (auto* p = PeerAs<TListPeer>()) p->SetItemIndex(index);
}

std::string TCustomComboBox::GetText() const {
    // The upper bound matters while loading, when the index may lie past the last line. An
    // owner-drawn combo with nothing selected falls back to its edit text.
    if (style_ == csDropDownList || style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable)
        if (itemIndex_ >= 0 && itemIndex_ < items_->Count()) return items_->Get(itemIndex_);
    if (style_ == csDropDownList) return "";
    return TWinControl::GetText();
}

void TCustomComboBox::SetText(const std::string& s) {
    if (style_ == csDropDownList) {
        // A text found in no line gives -1, which clears the selection.
        SetItemIndex(items_->IndexOf(s));
        return;
    }
    TWinControl::SetText(s);
    // The list follows an exact match, as the window's own search did.
    int i = items_->IndexOf(s);
    itemIndex_ = i >= 0 && items_->Get(i) == s ? i : -1;
    selectedText_ = itemIndex_ >= 0 ? s : std::string();
    if (auto* p = PeerAs<TListPeer>()) p->SetItemIndex(itemIndex_);
}

void TCustomComboBox::SetStyle(TComboBoxStyle s) {
    if (s == style_) return;
    // GetText depends on the style, so the text is read before the style changes. Leaving
    // csDropDownList with "Red" selected thus puts "Red" into the edit.
    std::string shown = GetText();
    style_ = s;
    if (s != csDropDownList) TWinControl::SetText(shown);
    if (auto* p = PeerAs<TListPeer>()) p->SetItemIndex(itemIndex_);
}

void TCustomComboBox::SetSorted(bool v) {
    // The text is copied before sorting moves the lines, and the index is looked up from it
    // afterwards. A separate flag is needed since a selected line may itself be empty.
    std::string selected = itemIndex_ >= 0 ? items_->Get(itemIndex_) : std::string();
    bool had = itemIndex_ >= 0;
    items_->SetSorted(v);
    if (had) itemIndex_ = items_->IndexOf(selected);
}

void TCustomComboBox::SetDroppedDown(bool v) {
    if (v == droppedDown_) return;
    droppedDown_ = v;
    // Only opening raises the event, and the handler already finds DroppedDown true.
    if (v) OnDropDown(this);
}

void TCustomComboBox::Change() {
    OnChange(this);
}

void TCustomComboBox::SelectItem(int index) {
    CheckIndex(index);
    // A click handler may destroy this combo box. The token tells whether it still exists, and
    // Change is called only if it does.
    std::weak_ptr<void> life = LifeToken();
    SetItemIndex(index);
    droppedDown_ = false;
    Click();
    if (!life.expired()) Change();
}

void TCustomComboBox::DefaultHandler(TMessage& m) {
    if (m.Msg == WM_KEYDOWN) {
        auto key = static_cast<Word>(m.WParam);
        if (int i = StepIndex(key); i >= 0) {
            if (i != itemIndex_) SelectItem(i);
        } else if (key == VK_F4) {
            SetDroppedDown(!droppedDown_);
        }
        return;
    }
    if (m.Msg == WM_CHAR) {
        auto c = static_cast<char32_t>(m.WParam);
        if (style_ == csDropDownList || style_ == csOwnerDrawFixed ||
            style_ == csOwnerDrawVariable) {
            // A typed letter picks the next item that starts with it.
            std::string key = FromCodePoints(std::u32string(1, c));
            int n = items_->Count();
            for (int k = 1; k <= n; ++k) {
                int i = (itemIndex_ + k + n) % n;
                std::string_view item = items_->Get(i);
                if (SameText(item.substr(0, std::min(item.size(), key.size())), key)) {
                    if (i != itemIndex_) SelectItem(i);
                    break;
                }
            }
            return;
        }
        std::u32string t = ToCodePoints(TWinControl::GetText());
        if (c == U'\b') {
            if (t.empty()) return;
            t.pop_back();
        } else if (c >= U' ') {
            if (maxLength_ > 0 && static_cast<int>(t.size()) >= maxLength_) return;
            t.push_back(c);
        } else {
            return;
        }
        TWinControl::SetText(FromCodePoints(t));
        itemIndex_ = -1;
        selectedText_.clear();
        Change();
        return;
    }
    TWinControl::DefaultHandler(m);
}

void TCustomComboBox::Loaded() {
    TWinControl::Loaded();
    // An index read before the items applies now.
    if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
    // Selecting again fills in the text and selectedText_, which the early return in SetItemIndex
    // left alone.
    if (itemIndex_ >= 0) SetItemIndex(itemIndex_);
}

TComboBox::TComboBox(TComponent* owner) : TCustomComboBox(owner) {}

// ------------------------------------------------------------------- list box

TCustomListBox::TCustomListBox(TComponent* owner) : TListControl(owner, "List box") {
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    SetParentColor(false);
    SetColor(clWindow);
    items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

void TCustomListBox::ItemsChanged() {
    selected_.resize(static_cast<std::size_t>(items_->Count()), false);
    if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
    ShowItems(PeerAs<TListPeer>());
}

void TCustomListBox::SetItemIndex(int index) {
    if (IsLoading() && index >= items_->Count()) {
        itemIndex_ = index;
        return;
    }
    CheckIndex(index);
    // With multi-select only the focus moves and the flags stay as they are.
    if (!multiSelect_) {
        std::fill(selected_.begin(), selected_.end(), false);
        if (index >= 0) selected_[static_cast<std::size_t>(index)] = true;
    }
    itemIndex_ = index;
    if (auto* p = PeerAs<TListPeer>()) p->SetItemIndex(index);
}

void TCustomListBox::SetMultiSelect(bool v) {
    if (v == multiSelect_) return;
    multiSelect_ = v;
    // The mode is already off, so SetItemIndex clears the flags and leaves at most the focused
    // line selected.
    if (!v) SetItemIndex(itemIndex_ < items_->Count() ? itemIndex_ : -1);
}

bool TCustomListBox::Selected(int index) const {
    CheckIndex(index, false);
    return selected_[static_cast<std::size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool v) {
    CheckIndex(index, false);
    if (!multiSelect_) {
        SetItemIndex(v ? index : (itemIndex_ == index ? -1 : itemIndex_));
        return;
    }
    selected_[static_cast<std::size_t>(index)] = v;
    if (auto* p = PeerAs<TListPeer>()) p->SetItemSelected(index, v);
}

int TCustomListBox::SelCount() const {
    if (!multiSelect_) return -1; // as the original answered without multi-select
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TCustomListBox::ClearSelection() {
    std::fill(selected_.begin(), selected_.end(), false);
    // With multi-select the focused line stays focused though nothing is selected.
    if (!multiSelect_) itemIndex_ = -1;
    if (auto* p = PeerAs<TListPeer>()) p->SetItems(*items_);
}

void TCustomListBox::SetSorted(bool v) {
    std::string cur = itemIndex_ >= 0 ? items_->Get(itemIndex_) : std::string();
    bool had = itemIndex_ >= 0;
    items_->SetSorted(v);
    // The flags belong to the old positions, so a multiple selection does not survive sorting;
    // only the focused line is selected afterwards.
    std::fill(selected_.begin(), selected_.end(), false);
    itemIndex_ = had ? items_->IndexOf(cur) : -1;
    if (itemIndex_ >= 0) selected_[static_cast<std::size_t>(itemIndex_)] = true;
    // A change notice during sorting would have carried the old index; this call gives the peer
    // the final one.
    ItemsChanged();
}

void TCustomListBox::ClickItem(int index, TShiftState shift) {
    // A click outside the lines is ignored, where SetSelected would raise.
    if (index < 0 || index >= items_->Count()) return;
    if (multiSelect_ && shift.Contains(ssCtrl)) {
        SetSelected(index, !Selected(index));
        itemIndex_ = index;
    } else if (multiSelect_ && extendedSelect_ && shift.Contains(ssShift) && itemIndex_ >= 0) {
        // The range runs from the focused line in either direction: focus 1 and a Shift click on 3
        // select 1 to 3. The focus then moves to 3, so a further Shift click on 5 selects 3 to 5.
        int a = std::min(itemIndex_, index), b = std::max(itemIndex_, index);
        std::fill(selected_.begin(), selected_.end(), false);
        for (int i = a; i <= b; ++i)
            selected_[static_cast<std::size_t>(i)] = true;
        itemIndex_ = index;
    } else {
        std::fill(selected_.begin(), selected_.end(), false);
        selected_[static_cast<std::size_t>(index)] = true;
        itemIndex_ = index;
    }
    if (auto* p = PeerAs<TListPeer>()) p->SetItemIndex(itemIndex_);
    // The click comes last, after the flags, focus and peer agree, since a handler may read them.
    Click();
}

void TCustomListBox::DefaultHandler(TMessage& m) {
    if (m.Msg == WM_KEYDOWN) {
        if (int i = StepIndex(static_cast<Word>(m.WParam)); i >= 0) ClickItem(i);
        return;
    }
    TWinControl::DefaultHandler(m);
}

void TCustomListBox::Loaded() {
    TWinControl::Loaded();
    if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
    // This also runs for -1, which clears the flags of a list box without multi-select.
    SetItemIndex(itemIndex_);
}

TListBox::TListBox(TComponent* owner) : TCustomListBox(owner) {}

} // namespace kv
