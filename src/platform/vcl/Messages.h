// Window messages, key codes and input states. The numbers of the window
// messages and keys are the original platform's, because module code posts
// and compares them (WM_CLOSE, WM_USER + 10, VK_F2 ...).
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/TypInfo.h"
#include <cstdint>

namespace kv {

// A window handle: an integer the application hands out to windowed controls.
using HWND = std::intptr_t;

struct KV_EXPORT TMessage {
    std::uint32_t Msg = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

constexpr std::uint32_t WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
                        WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007,
                        WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A, WM_SETTEXT = 0x000C,
                        WM_GETTEXT = 0x000D, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012,
                        WM_SHOWWINDOW = 0x0018, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101,
                        WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
                        WM_SYSCHAR = 0x0106, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112,
                        WM_TIMER = 0x0113, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
                        WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204,
                        WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
                        WM_MBUTTONUP = 0x0208, WM_USER = 0x0400;

// The component model's own notifications (numbers of our own choosing).
constexpr std::uint32_t CM_BASE = 0xB000;
constexpr std::uint32_t CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1,
                        CM_ENTER = CM_BASE + 2, CM_EXIT = CM_BASE + 3,
                        CM_FOCUSCHANGED = CM_BASE + 4, CM_RELEASE = CM_BASE + 5,
                        CM_TEXTCHANGED = CM_BASE + 6, CM_VISIBLECHANGED = CM_BASE + 7,
                        CM_ENABLEDCHANGED = CM_BASE + 8, CM_COLORCHANGED = CM_BASE + 9,
                        CM_FONTCHANGED = CM_BASE + 10, CM_PARENTFONTCHANGED = CM_BASE + 11,
                        CM_PARENTCOLORCHANGED = CM_BASE + 12, CM_SHOWHINTCHANGED = CM_BASE + 13,
                        CM_PARENTSHOWHINTCHANGED = CM_BASE + 14, CM_DIALOGKEY = CM_BASE + 15,
                        CM_DIALOGCHAR = CM_BASE + 16, CM_MOUSEENTER = CM_BASE + 17,
                        CM_MOUSELEAVE = CM_BASE + 18, CM_CANCELMODE = CM_BASE + 19,
                        CM_SHOWINGCHANGED = CM_BASE + 20, CM_CURSORCHANGED = CM_BASE + 21;

// Virtual key codes.
constexpr std::uint16_t VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_BACK = 0x08,
                        VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
                        VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
                        VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
                        VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
                        VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
                        VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74,
                        VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79,
                        VK_F11 = 0x7A, VK_F12 = 0x7B;

KV_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = TSet<TShiftStateItem>;
KV_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)

// Shift state and key flags travel in LParam of key messages as a TShiftState's bits.
inline TShiftState ShiftFromLParam(std::intptr_t l) {
    return TShiftState::FromBits(static_cast<std::uint64_t>(l) & 0x7F);
}

// Mouse messages carry the position in LParam (x low word, y high word) and
// the shift state in WParam, as the original did.
inline std::intptr_t MakeMousePos(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}
inline int MouseX(std::intptr_t l) {
    return static_cast<std::int16_t>(l & 0xFFFF);
}
inline int MouseY(std::intptr_t l) {
    return static_cast<std::int16_t>((l >> 16) & 0xFFFF);
}

} // namespace kv
