// The peer of single-line and multi-line edits (and the spin edit).
#pragma once
#include "kelm44/Export.h"
#include "platform/widgetset/ControlPeer.h"

namespace kv {

class KV_EXPORT TEditPeer : public TControlPeer {
public:
    virtual void SetReadOnly(bool readOnly) {}
    virtual void SetMaxLength(int maxLength) {}
    virtual void SetPasswordChar(char passwordChar) {}
    virtual void SetSelection(int start, int length) {}
};

KV_INTERFACE_VERSION(TEditPeer, 1)

} // namespace kv
