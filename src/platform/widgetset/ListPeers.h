// The peers of lists: combo and list boxes, list views and tree views. The
// list and tree view peers read items and nodes from the control itself and
// are told only what changed.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Classes.h"
#include "platform/widgetset/ControlPeer.h"
#include <string>

namespace kv {

class KV_EXPORT TListPeer : public TControlPeer {
public:
    virtual void SetItems(const TStrings& items) {}
    virtual void SetItemIndex(int index) {}
    virtual void SetItemSelected(int index, bool selected) {}
};

KV_INTERFACE_VERSION(TListPeer, 1)

KV_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)

class KV_EXPORT TListViewPeer : public TControlPeer {
public:
    virtual void SetViewStyle(TViewStyle style) {}
    virtual void ColumnsChanged() {}
    // All items anew (after an update, a sort or a clear).
    virtual void ItemsChanged() {}
    virtual void ItemInserted(int index) {}
    virtual void ItemDeleted(int index) {}
    virtual void ItemChanged(int index) {}
    virtual void BeginEdit(int index, const std::string& text) {}
    virtual void EndEdit() {}
};

KV_INTERFACE_VERSION(TListViewPeer, 1)

class KV_EXPORT TTreeViewPeer : public TControlPeer {
public:
    virtual void NodesChanged() {}
    virtual void SetSelectedNode(int absoluteIndex) {}
};

KV_INTERFACE_VERSION(TTreeViewPeer, 1)

} // namespace kv
