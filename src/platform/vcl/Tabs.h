// The tab set: a row of tabs named by a string list, one of them selected.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/TabPeers.h"

namespace kv {

using TTabChangeEvent = TEvent<TObject*, int, bool&>;

class KV_EXPORT TTabSet : public TCustomControl {
    KV_CLASS(TTabSet, TCustomControl)
public:
    explicit TTabSet(TComponent* owner);

    TStrings* Tabs() const { return tabs_.get(); }
    void SetTabs(const TStrings* t) { tabs_->Assign(t); }
    int TabIndex() const { return tabIndex_; }
    // -1 selects none; outside the tabs raises EListError. OnChange may refuse.
    void SetTabIndex(int index);
    // The user chose a tab: OnChange, then OnClick.
    void ClickTab(int index);
    void Loaded() override;

    TTabChangeEvent OnChange;

private:
    void TabsChanged();
    std::unique_ptr<TStringList> tabs_;
    int tabIndex_ = -1;
};

} // namespace kv
