// Messages, mouse and keys: how input reaches a control, whether from a
// widgetset's window or from a test.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace kv {

// ---- TControl ----------------------------------------------------------------

std::intptr_t TControl::Perform(std::uint32_t msg, std::intptr_t wparam, std::intptr_t lparam) {
    TMessage m{msg, wparam, lparam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
        HandleMouse(m);
        return;
    default:
        DefaultHandler(m);
    }
}

void TControl::HandleMouse(TMessage& m) {
    TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(m.WParam) & 0x7F);
    int x = MouseX(m.LParam), y = MouseY(m.LParam);
    std::weak_ptr<void> life = life_;
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
        if (controlStyle_.Contains(csClickEvents)) controlState_.Include(csClicked);
        if (m.Msg == WM_LBUTTONDBLCLK && controlStyle_.Contains(csDoubleClicks)) {
            DblClick();
            if (life.expired()) return;
        }
        MouseDown(mbLeft, shift + ssLeft, x, y);
        return;
    case WM_LBUTTONUP: {
        // The button coming up ends any capture, even one begun before a dialog.
        bool clicked = controlState_.Contains(csClicked);
        controlState_.Exclude(csClicked);
        if (MouseCapture()) SetMouseCapture(false);
        if (clicked && x >= 0 && y >= 0 && x < width_ && y < height_) {
            Click();
            if (life.expired()) return;
        }
        MouseUp(mbLeft, shift, x, y);
        return;
    }
    case WM_RBUTTONDOWN:
        MouseDown(mbRight, shift + ssRight, x, y);
        return;
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        return;
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        return;
    }
}

void TControl::Click() {
    OnClick(this);
}
void TControl::DblClick() {
    OnDblClick(this);
}

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    OnMouseDown(this, b, s, x, y);
}
void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    OnMouseUp(this, b, s, x, y);
}
void TControl::MouseMove(TShiftState s, int x, int y) {
    OnMouseMove(this, s, x, y);
}

bool TControl::MouseCapture() const {
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool v) {
    if (v)
        SetCaptureControl(this);
    else if (GetCaptureControl() == this)
        SetCaptureControl(nullptr);
}

// ---- TWinControl -------------------------------------------------------------

void TWinControl::DoEnter() {
    OnEnter(this);
}
void TWinControl::DoExit() {
    OnExit(this);
}
void TWinControl::KeyDown(Word& key, TShiftState shift) {
    OnKeyDown(this, key, shift);
}
void TWinControl::KeyPress(char& key) {
    OnKeyPress(this, key);
}
void TWinControl::KeyUp(Word& key, TShiftState shift) {
    OnKeyUp(this, key, shift);
}

void TWinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case CM_ENTER:
        DoEnter();
        return;
    case CM_EXIT:
        DoExit();
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HandleKeyDown(m);
        return;
    case WM_CHAR:
    case WM_SYSCHAR:
        HandleChar(m);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        HandleKeyUp(m);
        return;
    default:
        TControl::WndProc(m);
    }
}

void TWinControl::HandleKeyDown(TMessage& m) {
    Word key = static_cast<Word>(m.WParam);
    TShiftState shift = ShiftFromLParam(m.LParam);
    std::weak_ptr<void> life = LifeToken();
    TCustomForm* f = GetParentForm(this);
    if (f && f != this && f->KeyPreview()) {
        f->KeyDown(key, shift);
        if (life.expired()) return;
        if (key == 0) {
            m.Result = 1;
            return;
        }
    }
    KeyDown(key, shift);
    if (life.expired()) return;
    if (key == 0) {
        m.Result = 1;
        return;
    }
    m.WParam = key;
    DefaultHandler(m);
}

void TWinControl::HandleChar(TMessage& m) {
    auto ch = static_cast<char32_t>(m.WParam);
    if (ch < 0x80) {
        char key = static_cast<char>(ch);
        std::weak_ptr<void> life = LifeToken();
        TCustomForm* f = GetParentForm(this);
        if (f && f != this && f->KeyPreview()) {
            f->KeyPress(key);
            if (life.expired()) return;
            if (key == 0) {
                m.Result = 1;
                return;
            }
        }
        KeyPress(key);
        if (life.expired()) return;
        if (key == 0) {
            m.Result = 1;
            return;
        }
        m.WParam = static_cast<unsigned char>(key);
    }
    DefaultHandler(m);
}

void TWinControl::HandleKeyUp(TMessage& m) {
    Word key = static_cast<Word>(m.WParam);
    TShiftState shift = ShiftFromLParam(m.LParam);
    std::weak_ptr<void> life = LifeToken();
    TCustomForm* f = GetParentForm(this);
    if (f && f != this && f->KeyPreview()) {
        f->KeyUp(key, shift);
        if (life.expired() || key == 0) return;
    }
    KeyUp(key, shift);
    if (life.expired() || key == 0) return;
    m.WParam = key;
    DefaultHandler(m);
}

namespace {
bool IsDialogKey(Word key, TShiftState shift) {
    if (key == VK_TAB) return !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    return key == VK_RETURN || key == VK_ESCAPE;
}

// The character a key makes, 0 for none (keys with Ctrl or Alt make none here).
char CharOfKey(Word key, TShiftState shift) {
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return 0;
    bool up = shift.Contains(ssShift);
    switch (key) {
    case VK_RETURN:
        return '\r';
    case VK_ESCAPE:
        return 27;
    case VK_TAB:
        return '\t';
    case VK_BACK:
        return '\b';
    case VK_SPACE:
        return ' ';
    }
    if (key >= '0' && key <= '9') return up ? ")!@#$%^&*("[key - '0'] : static_cast<char>(key);
    if (key >= 'A' && key <= 'Z') return up ? static_cast<char>(key) : static_cast<char>(key + 32);
    return 0;
}
} // namespace

void TWinControl::KeyInput(Word key, TShiftState shift) {
    std::weak_ptr<void> life = LifeToken();
    auto bits = static_cast<std::intptr_t>(shift.Bits());
    if (TCustomForm* f = GetParentForm(this);
        f && IsDialogKey(key, shift) && !WantsKey(key, shift)) {
        if (f->DialogKey(key, shift)) {
            if (!life.expired()) Perform(WM_KEYUP, key, bits);
            return;
        }
        if (life.expired()) return;
    }
    Perform(WM_KEYDOWN, key, bits);
    if (life.expired()) return;
    if (char c = CharOfKey(key, shift)) {
        Perform(WM_CHAR, static_cast<unsigned char>(c), bits);
        if (life.expired()) return;
    }
    Perform(WM_KEYUP, key, bits);
}

void TWinControl::CharInput(char32_t ch) {
    std::weak_ptr<void> life = LifeToken();
    Word key = 0;
    TShiftState shift;
    if (ch >= 'a' && ch <= 'z') key = static_cast<Word>(ch - 32);
    if (ch >= 'A' && ch <= 'Z') {
        key = static_cast<Word>(ch);
        shift = {ssShift};
    }
    if (ch >= '0' && ch <= '9') key = static_cast<Word>(ch);
    if (ch == ' ') key = VK_SPACE;
    auto bits = static_cast<std::intptr_t>(shift.Bits());
    if (key) Perform(WM_KEYDOWN, key, bits);
    if (life.expired()) return;
    Perform(WM_CHAR, static_cast<std::intptr_t>(ch), bits);
    if (life.expired()) return;
    if (key) Perform(WM_KEYUP, key, bits);
}

} // namespace kv
