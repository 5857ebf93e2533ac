// Mouse and window input as a window reports it. A widgetset turns its native
// events into these calls, and a test can drive the very same path headless;
// keys and typed characters use TWinControl::KeyInput and CharInput.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Forms.h"

namespace kv {

// A mouse button went down or up at (x, y) in the control's coordinates. On
// the left button going down, a windowed tab stop that can take the focus
// takes it first, as a native window does; when a handler keeps the focus
// elsewhere (an entry that failed its check) the press is not delivered.
KV_EXPORT void MouseButtonInput(TControl* c, TMouseButton button, bool down, int x, int y,
                                TShiftState shift = {}, bool doubleClick = false);
// The focus rule of a left button going down, alone: false when the control
// should not get the press (it is gone, or a handler kept the focus elsewhere).
KV_EXPORT bool FocusOnPress(TControl* c);
KV_EXPORT void MouseMoveInput(TControl* c, int x, int y, TShiftState shift = {});
// A whole click: the button down and up at (x, y).
KV_EXPORT void MouseClickInput(TControl* c, int x, int y, TShiftState shift = {});
// The context menu asked for at (x, y) in the control's coordinates: the
// control's popup menu, else the nearest parent's, pops up there (when it
// pops up by itself). False when none has one.
KV_EXPORT bool ContextMenuInput(TControl* c, int x, int y);
// The close box of the window: the form decides (OnCloseQuery, OnClose).
KV_EXPORT void CloseRequest(TCustomForm& form);

} // namespace kv
