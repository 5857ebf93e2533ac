// A form's peer: the window around the controls.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Messages.h"
#include "platform/widgetset/ControlPeer.h"

namespace kv {

// Carries a form's border style, border icons, window state, parent window and request for the
// foreground to the widgetset, on top of the calls common to controls. The border icons travel as
// a set, so several can be on together.
KV_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
KV_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
KV_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = TSet<TBorderIcon>;

class KV_EXPORT TFormPeer : public TControlPeer {
public:
    virtual void SetBorderStyle(TFormBorderStyle style) {}
    virtual void SetBorderIcons(TBorderIcons icons) {}
    virtual void SetWindowState(TWindowState state) {}
    virtual void SetParentWindow(HWND parent) {}
    virtual void SetForeground() {}
};

KV_INTERFACE_VERSION(TFormPeer, 1)

} // namespace kv
