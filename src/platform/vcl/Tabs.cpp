/*
 * Keeps a selected tab index in step with a list of tab names and passes both on to the native
 * peer when there is one. Edits to the list arrive through its change event, selections through
 * SetTabIndex.
 */
#include "platform/vcl/Tabs.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

KV_IMPLEMENT_CLASS(TTabSet, {
    r.Class("Tabs", &TTabSet::Tabs, &TTabSet::SetTabs);
    r.Integer("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex);
    r.Event("OnChange", &TTabSet::OnChange);
})

TTabSet::TTabSet(TComponent* owner)
    : TCustomControl(owner), tabs_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 185, 21);
    tabs_->OnChange = [this](TObject*) { TabsChanged(); };
}

void TTabSet::TabsChanged() {
    // Removing tabs moves the selection to the last one left; an empty list gives 0 - 1 = -1, no
    // selection.
    if (tabIndex_ >= tabs_->Count()) tabIndex_ = tabs_->Count() - 1;
    if (auto* p = PeerAs<TTabSetPeer>()) {
        p->SetTabs(*tabs_);
        p->SetTabIndex(tabIndex_);
    }
}

void TTabSet::SetTabIndex(int index) {
    // While loading, the index is stored unchecked, since the tabs may not be there yet; Loaded
    // drops it if it is out of reach.
    if (IsLoading()) {
        tabIndex_ = index;
        return;
    }
    if (index < -1 || index >= tabs_->Count())
        throw EListError("Tab index out of bounds (" + std::to_string(index) + ")");
    if (index == tabIndex_) return;
    bool allow = true;
    // The handler runs while TabIndex still returns the old tab.
    OnChange(this, index, allow);
    if (!allow) return;
    tabIndex_ = index;
    if (auto* p = PeerAs<TTabSetPeer>()) p->SetTabIndex(index);
}

void TTabSet::ClickTab(int index) {
    if (index < 0 || index >= tabs_->Count() || !Enabled()) return;
    SetTabIndex(index);
    Click();
}

void TTabSet::Loaded() {
    TCustomControl::Loaded();
    if (tabIndex_ >= tabs_->Count()) tabIndex_ = -1;
}

} // namespace kv
