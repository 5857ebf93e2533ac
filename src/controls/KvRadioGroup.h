// A radio group made of the module's radio buttons: one button per line of
// Items, arranged in columns.
#pragma once
#include "controls/KvRadioButton.h"
#include <vector>

namespace kelm44 {

class TKvRadioGroup;

// One button of a TKvRadioGroup, made and placed by the group.
class TKvGroupButton : public TKvRadioButton {
    KV_CLASS(TKvGroupButton, TKvRadioButton)
public:
    explicit TKvGroupButton(kv::TComponent* owner);
    // Ignores a click that arrives while one is handled; an error raised while
    // handling it goes to the application's error handler.
    void Click() override;

protected:
    // Key presses and key downs go on to the group's own handlers.
    void KeyDown(kv::Word& key, kv::TShiftState shift) override;
    void KeyPress(char& key) override;

private:
    TKvRadioGroup* Group() const;
    bool inClick_ = false;
};

class TKvRadioGroup : public kv::TCustomGroupBox {
    KV_CLASS(TKvRadioGroup, kv::TCustomGroupBox)
public:
    explicit TKvRadioGroup(kv::TComponent* owner);
    ~TKvRadioGroup() override;

    // One button per line, captioned with it. While the group is loaded from a
    // description the buttons wait until loading ends.
    kv::TStrings* Items() const { return items_.get(); }
    void SetItems(const kv::TStrings* s) { items_->Assign(s); }
    // -1 (none) .. number of buttons - 1; values outside are clamped. Checking
    // the button raises the group's OnClick.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int i);
    // 1 .. 16; values outside are clamped.
    int Columns() const { return columns_; }
    void SetColumns(int c);

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TKvGroupButton* Buttons(int index) const;

    void Loaded() override;

protected:
    void Resize() override;
    void FontChanged() override;
    void EnabledChanged() override;

private:
    friend class TKvGroupButton;
    void ItemsChange();
    void UpdateButtons();
    void SetButtonCount(int n);
    void ArrangeButtons();
    void ButtonClick(kv::TObject* sender);
    void ButtonKeyDown(kv::Word& key, kv::TShiftState shift) { KeyDown(key, shift); }
    void ButtonKeyPress(char& key) { KeyPress(key); }

    std::unique_ptr<kv::TStringList> items_;
    std::vector<TKvGroupButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
};

} // namespace kelm44
