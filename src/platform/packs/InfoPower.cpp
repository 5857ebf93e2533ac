/*
 * Lets a combo box show one text and store another, both taken from an item split at its first
 * tab. DisplayOf and ValueOf translate between the two by searching the items, while GetText and
 * SetText do the same for the visible text. Without MapList, texts and values pass through
 * unchanged.
 */
#include "platform/packs/InfoPower.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

KV_IMPLEMENT_CLASS(TwwClientDataSet, {})
KV_IMPLEMENT_CLASS(TwwDBComboBox, {
    r.Bool("AllowClearKey", &TwwDBComboBox::AllowClearKey, &TwwDBComboBox::SetAllowClearKey);
    r.Bool("MapList", &TwwDBComboBox::MapList, &TwwDBComboBox::SetMapList);
    r.Integer("ItemIndex", &TwwDBComboBox::ItemIndex, &TwwDBComboBox::SetItemIndex);
    r.String("Text", &TwwDBComboBox::Text, &TwwDBComboBox::SetText);
})

TwwDBComboBox::TwwDBComboBox(TComponent* owner) : TDBComboBox(owner) {}

std::string TwwDBComboBox::ItemDisplay(int index) const {
    std::string item = Items()->Get(index);
    auto tab = item.find('\t');
    // The item "Red<TAB>R" shows Red; under MapList its value is R.
    return tab == std::string::npos ? item : item.substr(0, tab);
}

std::string TwwDBComboBox::ItemValue(int index) const {
    std::string item = Items()->Get(index);
    auto tab = item.find('\t');
    return !mapList_ || tab == std::string::npos ? item : item.substr(tab + 1);
}

std::string TwwDBComboBox::GetText() const {
    std::string t = TDBComboBox::GetText();
    // The text is shortened when it is the whole selected item, tab included; typed text is
    // returned as it is.
    if (mapList_ && ItemIndex() >= 0 && ItemIndex() < Items()->Count() &&
        t == Items()->Get(ItemIndex()))
        return ItemDisplay(ItemIndex());
    return t;
}

std::string TwwDBComboBox::DisplayOf(const std::string& value) const {
    if (!mapList_) return value;
    // The first match wins among duplicates, and a value that no item has is shown itself.
    for (int i = 0; i < Items()->Count(); ++i)
        if (ItemValue(i) == value) return ItemDisplay(i);
    return value;
}

std::string TwwDBComboBox::ValueOf(const std::string& shown) const {
    if (!mapList_) return shown;
    for (int i = 0; i < Items()->Count(); ++i)
        if (ItemDisplay(i) == shown) return ItemValue(i);
    return shown;
}

void TwwDBComboBox::SetText(const std::string& s) {
    if (!mapList_) {
        TDBComboBox::SetText(s);
        return;
    }
    int index = -1;
    for (int i = 0; i < Items()->Count() && index < 0; ++i)
        if (ItemDisplay(i) == s) index = i;
    if (Style() == csDropDownList) {
        // A drop-down list holds no free text, so an unmatched s passes -1 as the index.
        SetItemIndex(index);
        return;
    }
    TWinControl::SetText(s);
    if (index >= 0) {
        // The item stays selected while its shown part is the text.
        SetItemIndex(index);
        // Set again, so that the text ends as s whatever the selection put there.
        TWinControl::SetText(s);
    }
}

} // namespace kv
