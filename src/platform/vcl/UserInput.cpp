/*
 * Turns reported mouse and window input into messages that a control handles through Perform. A
 * click runs as a press followed by a release, and a left press must pass the focus rule before
 * its message goes out. Handlers may destroy the control on the way, so a life token is tested
 * before it is used again.
 */
#include "platform/vcl/UserInput.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolBar.h"

namespace kv {

namespace {
std::intptr_t Bits(TShiftState s) {
    return static_cast<std::intptr_t>(s.Bits());
}
} // namespace

bool FocusOnPress(TControl* c) {
    if (!c || !c->Enabled()) return false;
    auto* w = dynamic_cast<TWinControl*>(c);
    // A control that is no tab stop, cannot take the focus or already has it gets its press
    // without a focus change.
    if (!w || !w->TabStop() || !w->CanFocus() || w->Focused()) return true;
    std::weak_ptr<void> life = c->LifeToken();
    w->SetFocus();
    return !life.expired() && w->Focused();
}

void MouseButtonInput(TControl* c, TMouseButton button, bool down, int x, int y, TShiftState shift,
                      bool doubleClick) {
    if (!c || !c->Enabled()) return;
    if (down && button == mbLeft && !FocusOnPress(c)) return;
    std::uint32_t msg = 0;
    switch (button) {
    case mbLeft:
        msg = down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        break;
    case mbRight:
        msg = down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        break;
    // A middle double click goes out as a plain button-down.
    default:
        msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    }
    c->Perform(msg, Bits(shift), MakeMousePos(x, y));
}

void MouseMoveInput(TControl* c, int x, int y, TShiftState shift) {
    if (c && c->Enabled()) c->Perform(WM_MOUSEMOVE, Bits(shift), MakeMousePos(x, y));
}

void MouseClickInput(TControl* c, int x, int y, TShiftState shift) {
    if (!c) return;
    std::weak_ptr<void> life = c->LifeToken();
    MouseButtonInput(c, mbLeft, true, x, y, shift);
    if (!life.expired()) MouseButtonInput(c, mbLeft, false, x, y, shift);
}

bool ContextMenuInput(TControl* c, int x, int y) {
    for (TControl* p = c; p; p = p->Parent()) {
        auto* menu = dynamic_cast<TPopupMenu*>(p->PopupMenu());
        if (!menu) continue;
        // The nearest menu decides alone: with AutoPopup off, no parent further up is asked.
        if (!menu->AutoPopup()) return false;
        // Converted from c, not p, since the point is in c's coordinates even for a parent's menu.
        ControlToScreen(c, x, y);
        menu->SetPopupComponent(c);
        menu->Popup(x, y);
        return true;
    }
    return false;
}

void CloseRequest(TCustomForm& form) {
    form.Perform(WM_CLOSE);
}

} // namespace kv
