/*
 * Implements the editing behaviour of single-line and multi-line text controls without relying on
 * a native widget. The text is held by TWinControl, while the selection is kept here and counted
 * in code points, not bytes. Typed characters and deletions pass through UserEdit, which marks the
 * control modified and places the caret; SetText is the program's way in and clears both the mark
 * and the selection. When a peer exists, changes are passed on to it at once, and otherwise
 * ReplayToPeer delivers them later. The memo additionally keeps a string list and the text in
 * step, with a flag that stops each from echoing the other.
 */
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/MaskUtils.h"
#include <algorithm>

namespace kv {

namespace {

// Properties that every edit class publishes.
template <class C> void PublishEditProperties(TClassBuilder<C>& r) {
    r.Bool("AutoSelect", &C::AutoSelect, &C::SetAutoSelect);
    r.Enum("BorderStyle", &C::BorderStyle, &C::SetBorderStyle);
    r.Enum("CharCase", &C::CharCase, &C::SetCharCase);
    r.Bool("HideSelection", &C::HideSelection, &C::SetHideSelection);
    r.String("ImeName", &C::ImeName, &C::SetImeName);
    r.Integer("MaxLength", &C::MaxLength, &C::SetMaxLength);
    r.Char("PasswordChar", &C::PasswordChar, &C::SetPasswordChar);
    r.Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly);
    r.Event("OnChange", &C::OnChange);
}

} // namespace

// The custom classes register no properties themselves. TMemo lists its own instead of using
// PublishEditProperties, because it publishes Lines rather than Text and leaves out AutoSelect,
// CharCase and PasswordChar.
KV_IMPLEMENT_CLASS(TCustomEdit, {})
KV_IMPLEMENT_CLASS(TEdit, {
    PublishEditProperties(r);
    r.String("Text", &TEdit::Text, &TEdit::SetText);
})
KV_IMPLEMENT_CLASS(TCustomMemo, {})
KV_IMPLEMENT_CLASS(TMemo, {
    r.Enum("Alignment", &TMemo::Alignment, &TMemo::SetAlignment);
    r.Enum("BorderStyle", &TMemo::BorderStyle, &TMemo::SetBorderStyle);
    r.Bool("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection);
    r.String("ImeName", &TMemo::ImeName, &TMemo::SetImeName);
    r.Class("Lines", &TMemo::Lines, [](TMemo& m, TStrings* l) { m.SetLines(l); });
    r.Integer("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength);
    r.Bool("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly);
    r.Enum("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars);
    r.Bool("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns);
    r.Bool("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs);
    r.Bool("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap);
    r.Event("OnChange", &TMemo::OnChange);
})

// ---------------------------------------------------------------- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
    SetParentColor(false);
    SetColor(clWindow);
    // As in the VCL, removing csSetCaption keeps the control's Name from becoming its text.
    SetControlStyle(ControlStyle() - csSetCaption);
}

void TCustomEdit::SetMaxLength(int v) {
    // Zero means no limit, and negative values are folded into it before the comparison, so
    // setting -1 on an unlimited edit changes nothing.
    if (v < 0) v = 0;
    if (v == maxLength_) return;
    maxLength_ = v;
    if (auto* p = PeerAs<TEditPeer>()) p->SetMaxLength(v);
}

void TCustomEdit::SetReadOnly(bool v) {
    if (v == readOnly_) return;
    readOnly_ = v;
    if (auto* p = PeerAs<TEditPeer>()) p->SetReadOnly(v);
}

void TCustomEdit::SetPasswordChar(char c) {
    if (c == passwordChar_) return;
    passwordChar_ = c;
    if (auto* p = PeerAs<TEditPeer>()) p->SetPasswordChar(c);
}

// Only ASCII letters change, by the fixed distance of 32 between the cases: q (113) becomes Q
// (81). One code point always yields one, so selection positions stay valid.
char32_t TCustomEdit::ApplyCharCase(char32_t c) const {
    if (charCase_ == ecUpperCase && c >= U'a' && c <= U'z') return c - 32;
    if (charCase_ == ecLowerCase && c >= U'A' && c <= U'Z') return c + 32;
    return c;
}

void TCustomEdit::SetCharCase(TEditCharCase c) {
    if (c == charCase_) return;
    charCase_ = c;
    if (c != ecNormal) {
        std::u32string t = Chars();
        for (auto& ch : t)
            ch = ApplyCharCase(ch);
        // Calls the base directly because the SetText of this class would clear the modified mark
        // and the selection. Going back to ecNormal leaves the text as it is.
        TWinControl::SetText(FromCodePoints(t));
    }
}

// The window text: under a mask the edit text, not the Text derived from it.
std::u32string TCustomEdit::Chars() const {
    return ToCodePoints(TWinControl::GetText());
}

// Out-of-range values are trimmed, not rejected: on "hello", a start of 3 with length 10 selects
// the last two characters. The start is clamped first because the permitted length depends on it.
void TCustomEdit::SetSelection(int start, int length) {
    int n = static_cast<int>(Chars().size());
    start = std::clamp(start, 0, n);
    length = std::clamp(length, 0, n - start);
    selStart_ = start;
    selLength_ = length;
    if (auto* p = PeerAs<TEditPeer>()) p->SetSelection(start, length);
}

void TCustomEdit::SetSelStart(int v) {
    SetSelection(v, 0);
}
void TCustomEdit::SetSelLength(int v) {
    SetSelection(selStart_, v);
}
void TCustomEdit::SelectAll() {
    SetSelection(0, static_cast<int>(Chars().size()));
}

std::string TCustomEdit::SelText() const {
    std::u32string t = Chars();
    return FromCodePoints(
        t.substr(std::min<std::size_t>(selStart_, t.size()), static_cast<std::size_t>(selLength_)));
}

// Replaces the selection, or inserts at the caret when it is empty. On "hello" with "ell"
// selected, "ipp" gives "hippo" with the caret at 4.
void TCustomEdit::SetSelText(const std::string& s) {
    std::u32string t = Chars();
    std::u32string ins = ToCodePoints(s);
    auto at = std::min<std::size_t>(selStart_, t.size());
    t.replace(at, std::min<std::size_t>(selLength_, t.size() - at), ins);
    UserEdit(t, static_cast<int>(at + ins.size()));
}

void TCustomEdit::ClearSelection() {
    if (selLength_ > 0) SetSelText("");
}

void TCustomEdit::SetText(const std::string& s) {
    // Reset before the text goes in, so code that runs during the change already sees an
    // unmodified control with no selection.
    modified_ = false;
    selStart_ = selLength_ = 0;
    if (charCase_ == ecNormal) {
        TWinControl::SetText(s);
        return;
    }
    std::u32string t = ToCodePoints(s);
    for (auto& ch : t)
        ch = ApplyCharCase(ch);
    TWinControl::SetText(FromCodePoints(t));
}

void TCustomEdit::PeerTextChanged(const std::string& text) {
    // Goes through UserEdit because SetText would clear the modified mark.
    std::u32string t = ToCodePoints(text);
    UserEdit(t, static_cast<int>(t.size()));
}

void TCustomEdit::UserEdit(const std::u32string& text, int caret) {
    modified_ = true;
    // The caret is stored before the text changes, so code reacting to the change reads the new
    // position. The SetSelection afterwards clamps it against the final text and passes it to the
    // peer.
    selStart_ = caret;
    selLength_ = 0;
    TWinControl::SetText(FromCodePoints(text));
    SetSelection(caret, 0);
}

void TCustomEdit::Change() {
    OnChange(this);
}
void TCustomEdit::TextChanged() {
    Change();
}

void TCustomEdit::DoEnter() {
    // Selecting comes before the inherited handling, so whatever runs there can still choose
    // another selection.
    if (autoSelect_ && !IsMultiLine()) SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::TypeChar(char32_t c) {
    // Control characters are dropped here; the memo handles Return and Tab before calling this.
    if (c < U' ') return;
    std::u32string t = Chars();
    std::size_t at = std::min<std::size_t>(selStart_, t.size());
    std::size_t len = std::min<std::size_t>(selLength_, t.size() - at);
    // The selected characters are about to be replaced and do not count. With a limit of 5,
    // "hello" refuses another character, but with two selected 5 - 2 = 3 leaves room.
    if (maxLength_ > 0 && t.size() - len >= static_cast<std::size_t>(maxLength_)) return;
    t.replace(at, len, 1, ApplyCharCase(c));
    UserEdit(t, static_cast<int>(at + 1));
}

void TCustomEdit::DeleteBackward() {
    if (selLength_ > 0) {
        ClearSelection();
        return;
    }
    if (selStart_ == 0) return;
    std::u32string t = Chars();
    std::size_t at = std::min<std::size_t>(selStart_, t.size());
    // A line break goes as a whole.
    std::size_t n = at >= 2 && t[at - 2] == U'\r' && t[at - 1] == U'\n' ? 2 : 1;
    // On "ab\r\n" with the caret at 4, two code points go and the caret lands at 2.
    t.erase(at - n, n);
    UserEdit(t, static_cast<int>(at - n));
}

void TCustomEdit::DeleteForward() {
    if (selLength_ > 0) {
        ClearSelection();
        return;
    }
    std::u32string t = Chars();
    std::size_t at = static_cast<std::size_t>(selStart_);
    if (at >= t.size()) return;
    std::size_t n = at + 1 < t.size() && t[at] == U'\r' && t[at + 1] == U'\n' ? 2 : 1;
    t.erase(at, n);
    UserEdit(t, static_cast<int>(at));
}

void TCustomEdit::EditKey(Word key, TShiftState shift) {
    int n = static_cast<int>(Chars().size());
    int caret = selStart_ + selLength_;
    int target;
    switch (key) {
    case VK_DELETE:
        if (!readOnly_) DeleteForward();
        return;
    case VK_LEFT:
        // Without Shift, an existing selection collapses to the side of the arrow: with 1 to 4
        // selected, Left goes to 1 and Right to 4, not one step beyond.
        target = (selLength_ && !shift.Contains(ssShift)) ? selStart_ : caret - 1;
        break;
    case VK_RIGHT:
        target = (selLength_ && !shift.Contains(ssShift)) ? caret : caret + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = n;
        break;
    default:
        return;
    }
    target = std::clamp(target, 0, n);
    if (shift.Contains(ssShift)) {
        int anchor = selStart_;
        SetSelection(std::min(anchor, target), std::abs(target - anchor));
    } else {
        SetSelection(target, 0);
    }
}

void TCustomEdit::DefaultHandler(TMessage& m) {
    if (m.Msg == WM_CHAR) {
        auto c = static_cast<char32_t>(m.WParam);
        // Backspace arrives as a character and Delete as a key, so read-only is tested here and
        // again in EditKey. Arrow keys still work in a read-only edit.
        if (readOnly_) return;
        if (c == U'\b')
            DeleteBackward();
        else
            TypeChar(c);
        return;
    }
    if (m.Msg == WM_KEYDOWN) {
        EditKey(static_cast<Word>(m.WParam), ShiftFromLParam(m.LParam));
        return;
    }
    TWinControl::DefaultHandler(m);
}

void TCustomEdit::ReplayToPeer(TControlPeer& peer) {
    TWinControl::ReplayToPeer(peer);
    // A peer of another kind gets only the inherited replay.
    if (auto* p = dynamic_cast<TEditPeer*>(&peer)) {
        p->SetReadOnly(readOnly_);
        p->SetMaxLength(maxLength_);
        p->SetPasswordChar(passwordChar_);
        p->SetSelection(selStart_, selLength_);
    }
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {}

// ---------------------------------------------------------------- TCustomMemo

TCustomMemo::TCustomMemo(TComponent* owner)
    : TCustomEdit(owner), lines_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 185, 89);
    // Capturing this is sound because the memo owns the list, which therefore cannot outlive it.
    lines_->OnChange = [this](TObject*) { LinesChanged(); };
}

void TCustomMemo::LinesChanged() {
    // Set while TextChanged fills the list. Without this test the text "a\r\n" would come back
    // from the list as "a", losing its final break.
    if (syncing_) return;
    syncing_ = true;
    std::string text = lines_->Text();
    // The list ends each line with \r\n, so "a" and "b" arrive as "a\r\nb\r\n" and are stored as
    // "a\r\nb". An empty list gives an empty text with nothing to cut.
    if (text.size() >= 2) text.resize(text.size() - 2); // no break after the last line
    try {
        TWinControl::SetText(text);
    } catch (...) {
        // A flag left set after an exception would stop all later synchronisation.
        syncing_ = false;
        throw;
    }
    syncing_ = false;
}

void TCustomMemo::TextChanged() {
    if (!syncing_) {
        syncing_ = true;
        try {
            lines_->SetText(GetText());
        } catch (...) {
            syncing_ = false;
            throw;
        }
        syncing_ = false;
    }
    // Runs in both directions, so a change made through Lines also raises OnChange.
    TCustomEdit::TextChanged();
}

// Lines count from zero, as the number of \n before the caret. In "ab\r\ncd" with the caret at 5,
// the line is 1 and CaretColumn gives 5 - 4 = 1.
int TCustomMemo::CaretLine() const {
    std::u32string t = Chars();
    std::size_t at = std::min<std::size_t>(SelStart(), t.size());
    return static_cast<int>(
        std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(at), U'\n'));
}

int TCustomMemo::CaretColumn() const {
    std::u32string t = Chars();
    std::size_t at = std::min<std::size_t>(SelStart(), t.size());
    std::size_t lineStart = at;
    while (lineStart > 0 && t[lineStart - 1] != U'\n')
        --lineStart;
    return static_cast<int>(at - lineStart);
}

// A line past the end puts the caret at the end of the text, and a negative one at the start.
void TCustomMemo::SetCaretLine(int line) {
    std::u32string t = Chars();
    std::size_t at = 0;
    for (int l = 0; l < line && at < t.size(); ++l) {
        std::size_t nl = t.find(U'\n', at);
        if (nl == std::u32string::npos) {
            at = t.size();
            break;
        }
        at = nl + 1;
    }
    SetSelection(static_cast<int>(at), 0);
}

void TCustomMemo::TypeChar(char32_t c) {
    if (c == U'\r') {
        if (!wantReturns_) return;
        // A single Return character becomes the two-character break that the list and the delete
        // methods expect.
        SetSelText("\r\n");
        return;
    }
    if (c == U'\t') {
        if (wantTabs_) SetSelText("\t");
        return;
    }
    TCustomEdit::TypeChar(c);
}

// Claims Return and Tab under the same settings by which TypeChar inserts them; the two must
// agree.
bool TCustomMemo::WantsKey(Word key, TShiftState shift) const {
    if (key == VK_RETURN) return wantReturns_;
    if (key == VK_TAB) return wantTabs_;
    return false;
}

TMemo::TMemo(TComponent* owner) : TCustomMemo(owner) {}

} // namespace kv
