/*
 * Keeps one radio button per line of a string list and lays the buttons out in columns. A change
 * to the list resizes the button set, renews the captions and checks the current button; a click
 * travels back from the button to the group, which records the index and raises its own click.
 * While the group is loading, values are only stored, and Loaded brings them together. The order
 * of the button vector is the item order, so a position in it is the ItemIndex.
 */
#include "controls/KvRadioGroup.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TextMetrics.h"
#include <algorithm>

namespace kelm44 {

using namespace kv;

KV_IMPLEMENT_CLASS(TKvGroupButton, {})
KV_IMPLEMENT_CLASS(TKvRadioGroup, {
    r.String("Caption", &TKvRadioGroup::Caption, &TKvRadioGroup::SetCaption);
    r.Integer("Columns", &TKvRadioGroup::Columns, &TKvRadioGroup::SetColumns);
    r.Integer("ItemIndex", &TKvRadioGroup::ItemIndex, &TKvRadioGroup::SetItemIndex);
    r.Class("Items", &TKvRadioGroup::Items, &TKvRadioGroup::SetItems);
})

// ------------------------------------------------------------- group button

TKvGroupButton::TKvGroupButton(TComponent* owner) : TKvRadioButton(owner) {}

TKvRadioGroup* TKvGroupButton::Group() const {
    return dynamic_cast<TKvRadioGroup*>(Parent());
}

void TKvGroupButton::Click() {
    // Stops a click that arrives while this button's handler is still running.
    if (inClick_) return;
    inClick_ = true;
    std::weak_ptr<void> life = LifeToken();
    try {
        TKvRadioButton::Click();
    } catch (const std::exception&) {
        // The exception ends here, so the flag below is reset and later clicks still work. The
        // button is named as sender only if it still exists.
        Application->HandleException(life.expired() ? nullptr : this);
    }
    if (!life.expired()) inClick_ = false;
}

void TKvGroupButton::KeyDown(Word& key, TShiftState shift) {
    std::weak_ptr<void> life = LifeToken();
    TKvRadioButton::KeyDown(key, shift);
    // The inherited handler may have freed the button, and Group() reads its parent.
    if (!life.expired())
        if (TKvRadioGroup* g = Group()) g->ButtonKeyDown(key, shift);
}

void TKvGroupButton::KeyPress(char& key) {
    std::weak_ptr<void> life = LifeToken();
    TKvRadioButton::KeyPress(key);
    if (!life.expired())
        if (TKvRadioGroup* g = Group()) g->ButtonKeyPress(key);
}

// -------------------------------------------------------------- radio group

TKvRadioGroup::TKvRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), items_(std::make_unique<TStringList>()) {
    items_->OnChange = [this](TObject*) { ItemsChange(); };
}

TKvRadioGroup::~TKvRadioGroup() {
    // Disconnected first, so that the list cannot call back into a group that is being destroyed.
    items_->OnChange.Clear();
    // The buttons go with the group as its children; forget them first.
    buttons_.clear();
}

TKvGroupButton* TKvRadioGroup::Buttons(int index) const {
    if (index < 0 || index >= ButtonCount())
        throw EListError("Radio button index out of bounds (" + std::to_string(index) + ")");
    return buttons_[static_cast<std::size_t>(index)];
}

void TKvRadioGroup::ItemsChange() {
    if (IsLoading()) return;
    // Shortening the list moves the selection to the last item: index 4 with three items left
    // becomes 2, and an empty list gives -1.
    if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
    UpdateButtons();
}

void TKvRadioGroup::UpdateButtons() {
    SetButtonCount(items_->Count());
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[static_cast<std::size_t>(i)]->SetCaption(items_->Get(i));
    if (itemIndex_ >= 0) {
        // Checking the button raises its OnClick; the flag makes ButtonClick ignore it, so
        // rebuilding the buttons does not look like a user's choice.
        updating_ = true;
        buttons_[static_cast<std::size_t>(itemIndex_)]->SetChecked(true);
        updating_ = false;
    }
    ArrangeButtons();
    Invalidate();
}

void TKvRadioGroup::SetButtonCount(int n) {
    while (ButtonCount() < n) {
        auto* b = New<TKvGroupButton>(this);
        // Hidden until ArrangeButtons has given it a place, so it does not show at its default
        // position.
        b->SetVisible(false);
        b->SetEnabled(Enabled());
        b->SetParentShowHint(false);
        b->OnClick = TNotifyEvent(this, &TKvRadioGroup::ButtonClick);
        buttons_.push_back(b);
        b->SetParent(this);
    }
    while (ButtonCount() > n) {
        TKvGroupButton* b = buttons_.back();
        // Taken out of the vector before it is freed, so the vector never holds a dead button.
        buttons_.pop_back();
        b->Free();
    }
}

void TKvRadioGroup::ArrangeButtons() {
    if (buttons_.empty() || IsLoading()) return;
    const int n = ButtonCount();
    // Rounded up, and columns are filled from top to bottom: 5 items in 2 columns give 3 per
    // column, so item 3 starts the second column.
    const int perColumn = (n + columns_ - 1) / columns_;
    const int buttonWidth = (Width() - 10) / columns_;
    const int textHeight = TextHeight(*Font());
    const int usable = Height() - textHeight - 5;
    const int buttonHeight = usable / perColumn;
    // Half of the height left over by the division goes above the first row. With Height 107, text
    // height 13 and 3 rows, 89 usable pixels give rows of 29 and a top margin of 14 + 1 = 15.
    const int topMargin = textHeight + 1 + (usable % perColumn) / 2;
    for (int k = 0; k < n; ++k) {
        TKvGroupButton* b = buttons_[static_cast<std::size_t>(k)];
        b->SetBounds((k / perColumn) * buttonWidth + 8, (k % perColumn) * buttonHeight + topMargin,
                     buttonWidth, buttonHeight);
        b->SetVisible(true);
    }
}

void TKvRadioGroup::SetItemIndex(int i) {
    // The items may not have been read yet, so the index is kept unclamped until Loaded.
    if (IsLoading()) {
        itemIndex_ = i;
        return;
    }
    i = std::clamp(i, -1, ButtonCount() - 1);
    if (i == itemIndex_) return;
    if (itemIndex_ >= 0) buttons_[static_cast<std::size_t>(itemIndex_)]->SetChecked(false);
    // Stored before the new button is checked, because that raises the group's click and its
    // handler must already read the new index. Setting -1 only unchecks the old button and raises
    // no click.
    itemIndex_ = i;
    if (itemIndex_ >= 0) buttons_[static_cast<std::size_t>(itemIndex_)]->SetChecked(true);
}

void TKvRadioGroup::SetColumns(int c) {
    // The lower limit of 1 also keeps ArrangeButtons from dividing by zero.
    c = std::clamp(c, 1, 16);
    if (c == columns_) return;
    columns_ = c;
    ArrangeButtons();
    Invalidate();
}

void TKvRadioGroup::ButtonClick(TObject* sender) {
    if (updating_) return;
    auto it = std::find(buttons_.begin(), buttons_.end(), sender);
    if (it == buttons_.end()) return;
    itemIndex_ = static_cast<int>(it - buttons_.begin());
    Click();
}

void TKvRadioGroup::Loaded() {
    TCustomGroupBox::Loaded();
    // Values read in any order meet here; an index beyond the items is cut back.
    itemIndex_ = std::clamp(itemIndex_, -1, items_->Count() - 1);
    // List changes during loading made no buttons, so they are created, captioned and checked
    // here, after the index has been brought into range.
    UpdateButtons();
}

void TKvRadioGroup::Resize() {
    TCustomGroupBox::Resize();
    ArrangeButtons();
}

void TKvRadioGroup::FontChanged() {
    TCustomGroupBox::FontChanged();
    ArrangeButtons();
}

void TKvRadioGroup::EnabledChanged() {
    TCustomGroupBox::EnabledChanged();
    // Buttons take the group's state when they are created; this keeps the existing ones in step
    // afterwards.
    for (TKvGroupButton* b : buttons_)
        b->SetEnabled(Enabled());
}

} // namespace kelm44
