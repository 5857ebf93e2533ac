// The InfoPower pack's pieces the forms use: its client dataset and its
// data-aware combo box. With MapList, each item is "shown text<TAB>stored
// value": the combo shows the first part and stores the second.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/DBClient.h"
#include "platform/vcl/DBCtrls.h"

namespace kv {

class KV_EXPORT TwwClientDataSet : public TClientDataSet {
    KV_CLASS(TwwClientDataSet, TClientDataSet)
public:
    explicit TwwClientDataSet(TComponent* owner) : TClientDataSet(owner) {}
};

class KV_EXPORT TwwDBComboBox : public TDBComboBox {
    KV_CLASS(TwwDBComboBox, TDBComboBox)
public:
    explicit TwwDBComboBox(TComponent* owner);

    bool MapList() const { return mapList_; }
    void SetMapList(bool v) { mapList_ = v; }
    bool AllowClearKey() const { return allowClearKey_; }
    void SetAllowClearKey(bool v) { allowClearKey_ = v; }
    // The shown part of item index (before the tab), or the item itself.
    std::string ItemDisplay(int index) const;
    std::string ItemValue(int index) const;
    // Under MapList a shown text selects the item it is the shown part of.
    void SetText(const std::string& s) override;
    // A selected item shows its shown part.
    std::string GetText() const override;

protected:
    std::string DisplayOf(const std::string& value) const override;
    std::string ValueOf(const std::string& shown) const override;

private:
    bool mapList_ = false;
    bool allowClearKey_ = false;
};

} // namespace kv
