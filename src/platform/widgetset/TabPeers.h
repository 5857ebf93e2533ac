// The peers of tabs: page controls and tab sets.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Classes.h"
#include "platform/widgetset/ControlPeer.h"
#include <string>
#include <vector>

namespace kv {

class KV_EXPORT TPageControlPeer : public TControlPeer {
public:
    // Captions of the visible tabs, in order.
    virtual void SetTabs(const std::vector<std::string>& captions) {}
    virtual void SetTabIndex(int index) {}
};

KV_INTERFACE_VERSION(TPageControlPeer, 1)

class KV_EXPORT TTabSetPeer : public TControlPeer {
public:
    virtual void SetTabs(const TStrings& tabs) {}
    virtual void SetTabIndex(int index) {}
};

KV_INTERFACE_VERSION(TTabSetPeer, 1)

} // namespace kv
