#include "platform/vcl/Mask.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomMaskEdit, {})
KV_IMPLEMENT_CLASS(TMaskEdit, {
    r.Bool("AutoSelect", &TMaskEdit::AutoSelect, &TMaskEdit::SetAutoSelect);
    r.Enum("BorderStyle", &TMaskEdit::BorderStyle, &TMaskEdit::SetBorderStyle);
    r.Enum("CharCase", &TMaskEdit::CharCase, &TMaskEdit::SetCharCase);
    r.String("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
    r.String("ImeName", &TMaskEdit::ImeName, &TMaskEdit::SetImeName);
    r.Integer("MaxLength", &TMaskEdit::MaxLength, &TMaskEdit::SetMaxLength);
    r.Char("PasswordChar", &TMaskEdit::PasswordChar, &TMaskEdit::SetPasswordChar);
    r.Bool("ReadOnly", &TMaskEdit::ReadOnly, &TMaskEdit::SetReadOnly);
    r.String("Text", &TMaskEdit::Text, &TMaskEdit::SetText);
    r.Event("OnChange", &TMaskEdit::OnChange);
})

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

std::string TCustomMaskEdit::GetText() const {
    std::string edit = TCustomEdit::GetText();
    if (!IsMasked()) return edit;
    return FromCodePoints(mask_.TextOf(ToCodePoints(edit)));
}

std::string TCustomMaskEdit::EditText() const {
    return TCustomEdit::GetText();
}

// The strict layout runs before anything is stored, so a text that does not fit throws while the
// old contents are still in place.
void TCustomMaskEdit::SetText(const std::string& s) {
    if (!IsMasked()) {
        TCustomEdit::SetText(s);
        return;
    }
    TCustomEdit::SetText(FromCodePoints(mask_.Layout(ToCodePoints(s), true)));
}

void TCustomMaskEdit::SetEditText(const std::string& s) {
    SetText(s);
}

// The order matters: the entry must be read with the old mask before mask_ is replaced. Between
// two masks only the data characters travel: "12-34" under "00-00" gives "1234", which the new
// mask lays out afresh.
void TCustomMaskEdit::SetEditMask(const std::string& mask) {
    if (mask == editMask_) return;
    std::u32string old = Chars();
    ParsedMask next(mask);
    std::u32string data = IsMasked() ? mask_.DataOf(old) : old;
    std::u32string shown = next.IsMasked() ? next.Layout(data, false)
                           : IsMasked()    ? mask_.TextOf(old)
                                           : old;
    editMask_ = mask;
    mask_ = std::move(next);
    // Modified is put back after the text is stored, so changing the mask neither marks the entry
    // as edited nor hides an earlier edit. The TWinControl setter is called directly because shown
    // is already laid out and must not pass through SetText again.
    bool modified = Modified();
    TWinControl::SetText(FromCodePoints(shown));
    SetModified(modified);
    SetSelection(0, 0);
    if (auto* p = PeerAs<TEditPeer>()) p->SetMaxLength(IsMasked() ? mask_.Length() : MaxLength());
}

// The caret counts only for user edits, where UserEdit takes it along with the text.
void TCustomMaskEdit::StoreEdit(const std::u32string& edit, bool byUser, int caret) {
    if (byUser)
        UserEdit(edit, caret);
    else
        TWinControl::SetText(FromCodePoints(edit));
}

// Blanks the input positions in the half-open range from..to and leaves literals standing, so the
// string keeps its length. The range is clipped to the mask, and edit must be long enough to cover
// it.
void TCustomMaskEdit::ClearRange(std::u32string& edit, int from, int to) const {
    for (int i = std::max(from, 0); i < to && i < mask_.Length(); ++i)
        if (!mask_.IsLiteral(i)) edit[static_cast<std::size_t>(i)] = mask_.Blank();
}

void TCustomMaskEdit::TypeChar(char32_t c) {
    if (!IsMasked()) {
        TCustomEdit::TypeChar(c);
        return;
    }
    if (c < U' ') return;
    std::u32string edit = Chars();
    // Guarantees one character per mask position, so the indexing below stays in range.
    edit.resize(static_cast<std::size_t>(mask_.Length()), mask_.Blank());
    int caret = SelStart();
    if (SelLength() > 0) ClearRange(edit, caret, caret + SelLength());
    // The separator just skipped over when typing up to it is taken as typed.
    if (SelLength() == 0 && caret > 0 && mask_.IsLiteral(caret - 1) &&
        mask_.At(caret - 1).literal == c && !mask_.Accepts(mask_.NextInput(caret), c))
        return;
    // Under "00-00" a digit typed at caret 2 lands in position 3, behind the literal, and the
    // caret moves on to 4. The case is applied twice: first the control's CharCase, then the
    // mask's own case for that position.
    int p = mask_.NextInput(caret);
    if (p < mask_.Length() && mask_.Accepts(p, ApplyCharCase(c))) {
        edit[static_cast<std::size_t>(p)] = mask_.Convert(p, ApplyCharCase(c));
        StoreEdit(edit, true, mask_.NextInput(p + 1));
        return;
    }
    // A separator typed early jumps past the blanks before it.
    if (int q = mask_.LiteralAhead(caret, c); q >= 0) {
        // Up to here a selection was blanked only in the local copy. It is stored when the jump
        // succeeds; a refused character drops the copy and the selected text stays.
        if (SelLength() > 0) StoreEdit(edit, true, q + 1);
        SetSelection(q + 1, 0);
    }
    // Anything else does not fit its position and is refused.
}

void TCustomMaskEdit::DeleteMasked(bool forward) {
    std::u32string edit = Chars();
    int caret = SelStart();
    if (SelLength() > 0) {
        ClearRange(edit, caret, caret + SelLength());
        StoreEdit(edit, true, caret);
        return;
    }
    int p = forward ? mask_.NextInput(caret) : mask_.PrevInput(caret);
    if (forward ? p >= mask_.Length() : p < 0) return;
    edit[static_cast<std::size_t>(p)] = mask_.Blank();
    StoreEdit(edit, true, p);
}

void TCustomMaskEdit::DeleteBackward() {
    if (IsMasked())
        DeleteMasked(false);
    else
        TCustomEdit::DeleteBackward();
}

void TCustomMaskEdit::DeleteForward() {
    if (IsMasked())
        DeleteMasked(true);
    else
        TCustomEdit::DeleteForward();
}

bool TCustomMaskEdit::WantsKey(Word key, TShiftState shift) const {
    // Esc first abandons a change in progress, as the original's message says.
    return key == VK_ESCAPE && IsMasked() && Modified();
}

// The Esc condition must stay the same as in WantsKey, which claims the key for this branch.
// entered_ is in laid-out form already, so it is stored without another layout.
void TCustomMaskEdit::EditKey(Word key, TShiftState shift) {
    if (key == VK_ESCAPE && IsMasked() && Modified()) {
        TWinControl::SetText(entered_);
        SetModified(false);
        SetSelection(0, 0);
        return;
    }
    TCustomEdit::EditKey(key, shift);
}

void TCustomMaskEdit::ClickCaret(int at) {
    if (!IsMasked()) return TCustomEdit::ClickCaret(at);
    const std::u32string edit = Chars();
    // The input position after the last one that holds a character.
    int end = 0;
    for (int p = 0; p < mask_.Length(); ++p)
        if (!mask_.IsLiteral(p) && p < static_cast<int>(edit.size()) &&
            edit[static_cast<std::size_t>(p)] != mask_.Blank())
            end = p + 1;
    end = mask_.NextInput(end);
    TCustomEdit::ClickCaret(std::min(at, end));
}

// While DoExit takes the focus back, entered_ must not be refreshed; otherwise Esc would restore
// the incomplete entry instead of the text from the real entry.
void TCustomMaskEdit::DoEnter() {
    if (refocusing_) return; // the focus never really left
    entered_ = EditText();
    TCustomEdit::DoEnter();
}

// A wholly blank entry passes, since FirstIncomplete reports a gap only when something is filled
// in.
void TCustomMaskEdit::ValidateEdit() {
    if (!IsMasked()) return;
    int pos = mask_.FirstIncomplete(Chars());
    if (pos < 0) return;
    SetSelection(pos, 0);
    throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

// The base DoExit runs only when the focus may really leave. The validation error is shown through
// Application here and does not propagate to the caller.
void TCustomMaskEdit::DoExit() {
    int pos = IsMasked() && Modified() ? mask_.FirstIncomplete(Chars()) : -1;
    if (pos < 0) {
        TCustomEdit::DoExit();
        return;
    }
    try {
        ValidateEdit();
    } catch (const Exception&) {
        if (Application) Application->HandleException(this);
    }
    // The entry keeps the focus until it is complete or abandoned.
    if (CanFocus()) {
        // The flag is cleared on both paths: left set after an exception, it would make DoEnter
        // ignore the next real entry.
        refocusing_ = true;
        try {
            SetFocus();
        } catch (...) {
            refocusing_ = false;
            throw;
        }
        refocusing_ = false;
    }
    // Placed last, so the caret ends at the gap whatever taking the focus did to the selection.
    SetSelection(pos, 0);
}

// Runs after the base replay so that the laid-out text and the mask's length have the last word in
// the peer.
void TCustomMaskEdit::ReplayToPeer(TControlPeer& peer) {
    TCustomEdit::ReplayToPeer(peer);
    peer.SetText(EditText());
    if (auto* p = dynamic_cast<TEditPeer*>(&peer); p && IsMasked()) p->SetMaxLength(mask_.Length());
}

TMaskEdit::TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}

} // namespace kv
