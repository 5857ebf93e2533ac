/*
 * Holds two process-wide stores, the modal responder and the dialog log, and offers helpers that
 * feed keys, text and clicks straight to controls. Text is decoded from UTF-8 and passed on one
 * code point at a time. Clicks by name first find the control on the form.
 */
#include "platform/vcl/Headless.h"

namespace kv {

namespace {
TModalResponder& Responder() {
    // Created on first use and never destroyed, so it stays usable while other static objects are
    // torn down at exit. The log below is held the same way.
    static auto* r = new TModalResponder;
    return *r;
}
std::vector<TDialogRecord>& Log() {
    static auto* l = new std::vector<TDialogRecord>;
    return *l;
}

// Decodes one UTF-8 sequence; malformed bytes come out one by one as U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    // A stray continuation byte or a sequence cut off by the end of the text costs only its first
    // byte, so the caller's loop still advances.
    if (n < 0 || i + static_cast<std::size_t>(n) > s.size()) return 0xFFFD;
    // The shift leaves just the payload bits of the lead byte. For E2 82 AC, n is 2 and the mask
    // 0x0F, giving 2, then 0x82, then 0x20AC.
    char32_t cp = b & (0x3F >> n);
    for (int k = 0; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i]);
        // The byte that breaks the sequence is not consumed: E2 82 41 gives one U+FFFD and then A.
        if ((c & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}
} // namespace

TModalResponder SetModalResponder(TModalResponder responder) {
    TModalResponder old = std::move(Responder());
    Responder() = std::move(responder);
    return old;
}

const TModalResponder& ModalResponder() {
    return Responder();
}

const std::vector<TDialogRecord>& DialogLog() {
    return Log();
}
void ClearDialogLog() {
    Log().clear();
}
void RecordDialog(TDialogRecord r) {
    Log().push_back(std::move(r));
}

void PressKey(TWinControl* c, Word key, TShiftState shift) {
    if (c) c->KeyInput(key, shift);
}

void TypeText(TWinControl* c, std::string_view utf8) {
    if (!c) return;
    // A typed character may run a handler that destroys the control, so typing stops once the
    // token expires.
    std::weak_ptr<void> life = c->LifeToken();
    for (std::size_t i = 0; i < utf8.size() && !life.expired();)
        c->CharInput(NextCodePoint(utf8, i));
}

void ClickControl(TControl* c) {
    if (c && c->Enabled()) c->Click();
}

TControl* FindFormControl(TCustomForm& form, std::string_view name) {
    // A component the form owns wins over a control of the same name found by the walk below.
    if (auto* c = dynamic_cast<TControl*>(form.FindComponent(name))) return c;
    // Controls made by other components (a dialog's buttons, a panel's parts).
    std::vector<const TWinControl*> stack{&form};
    while (!stack.empty()) {
        const TWinControl* w = stack.back();
        stack.pop_back();
        for (TControl* c : w->ControlList()) {
            if (SameText(c->Name(), name)) return c;
            if (auto* cw = dynamic_cast<const TWinControl*>(c)) stack.push_back(cw);
        }
    }
    return nullptr;
}

// Also returns false for a disabled control, and accepts a control of another kind than a button.
bool ClickButton(TCustomForm& form, std::string_view name) {
    TControl* c = FindFormControl(form, name);
    if (!c || !c->Enabled()) return false;
    c->Click();
    return true;
}

} // namespace kv
