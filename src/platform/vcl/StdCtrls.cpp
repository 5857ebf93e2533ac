/*
 * Implements push buttons and labels that size themselves. Keys and the space character reach a
 * button through TButton::Click, which hands the modal result to the parent form before the
 * inherited click. Setters for what a peer shows keep the value here and pass it on if a peer
 * exists; ReplayToPeer sends the kept values to a given peer. Changes of caption, font, word wrap
 * or auto-size end in AdjustBounds, which measures the caption and sets the bounds.
 */
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TextMetrics.h"

namespace kv {

KV_IMPLEMENT_CLASS(TButtonControl, {})
KV_IMPLEMENT_CLASS(TButton, {
    r.String("Caption", &TButton::Caption, &TButton::SetCaption);
    r.Bool("Default", &TButton::Default, &TButton::SetDefault);
    r.Bool("Cancel", &TButton::Cancel, &TButton::SetCancel);
    r.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult);
})
KV_IMPLEMENT_CLASS(TCustomLabel, {})
KV_IMPLEMENT_CLASS(TLabel, {
    r.String("Caption", &TLabel::Caption, &TLabel::SetCaption);
    r.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment);
    r.Enum("Layout", &TLabel::Layout, &TLabel::SetLayout);
    r.Bool("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
    r.Bool("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
    r.Bool("Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
    r.Bool("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar);
    r.Class("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
})

// ---- buttons -------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool v) {
    if (v == default_) return;
    default_ = v;
    if (auto* p = PeerAs<TButtonPeer>()) p->SetDefault(v);
}

// The modal result is set first, so code run by the inherited Click finds it in place. If setting
// it led to this button being freed, the life token has expired and the inherited Click is
// skipped.
void TButton::Click() {
    std::weak_ptr<void> life = LifeToken();
    if (TCustomForm* f = GetParentForm(this); f && modalResult_ != mrNone)
        f->SetModalResult(modalResult_);
    if (!life.expired()) TButtonControl::Click();
}

// True means the key was used. Escape needs only Cancel, wherever the focus is. Enter clicks the
// focused button; the default button gives way to another focused TButton, but is clicked when the
// focus is on some other control or nowhere.
bool TButton::HandleDialogKey(Word key, TShiftState) {
    TCustomForm* f = GetParentForm(this);
    if (key == VK_ESCAPE && cancel_) {
        Click();
        return true;
    }
    if (key != VK_RETURN || !f) return false;
    auto* focused = dynamic_cast<TButton*>(f->ActiveControl());
    if (focused == this || (default_ && !focused)) {
        Click();
        return true;
    }
    return false;
}

bool TButton::WantsKey(Word key, TShiftState) const {
    return false;
}

void TButton::DefaultHandler(TMessage& m) {
    // Space on a focused button presses it.
    if (m.Msg == WM_CHAR && m.WParam == ' ') Click();
}

void TButton::ReplayToPeer(TControlPeer& peer) {
    TButtonControl::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TButtonPeer*>(&peer)) p->SetDefault(default_);
}

// ---- labels --------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    SetAutoSize(true);
    // Comes after SetAutoSize, which already measures the caption, so that a new label starts at
    // 65 by 17.
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    if (auto* p = PeerAs<TLabelPeer>()) p->SetAlignment(a);
}

void TCustomLabel::SetLayout(TTextLayout l) {
    if (l == layout_) return;
    layout_ = l;
    if (auto* p = PeerAs<TLabelPeer>()) p->SetLayout(l);
}

void TCustomLabel::SetAutoSize(bool v) {
    TGraphicControl::SetAutoSize(v);
    AdjustBounds();
}

void TCustomLabel::Loaded() {
    // AdjustBounds does nothing while the label is loading, so the size is taken here, after the
    // inherited Loaded.
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TCustomLabel::TextChanged() {
    TGraphicControl::TextChanged();
    AdjustBounds();
}

void TCustomLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TCustomLabel::AdjustBounds() {
    if (!AutoSize() || IsLoading()) return;
    // The caption as shown: "&&" is one ampersand, a single "&" marks the accelerator.
    std::string shown;
    const std::string text = Caption();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "&File" is measured as "File" and "A&&B" as "A&B"; a lone "&" at the end is dropped too.
        if (showAccelChar_ && text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                shown += '&';
                ++i;
            }
            continue;
        }
        shown += text[i];
    }
    int lines = 1, widest = 0;
    std::size_t start = 0;
    // Splits at LF and drops a CR before it. Empty text still counts as one line, and a trailing
    // LF adds an empty last line.
    for (;;) {
        std::size_t nl = shown.find('\n', start);
        std::string_view line = std::string_view(shown).substr(
            start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        widest = std::max(widest, TextWidth(*Font(), line));
        if (nl == std::string::npos) break;
        ++lines;
        start = nl + 1;
    }
    // A line as tall as the widgetset draws it: a face with a taller line than
    // its size would otherwise lose the tops or feet of its glyphs.
    const int line = LineHeight(*Font());
    int w = wordWrap_ ? Width() : widest;
    int h = lines * line;
    // Estimates the wrapped height from the widest line, rounding up: 250 pixels in a width of 100
    // give (250 + 99) / 100 = 3 lines. The test for a positive width also prevents a division by
    // zero.
    if (wordWrap_ && Width() > 0) h = std::max(h, (widest + Width() - 1) / Width() * line);
    // Keeps the right edge in place: at left 100, a width shrinking from 65 to 40 moves left to
    // 125.
    int left = alignment_ == taRightJustify ? Left() + Width() - w : Left();
    SetBounds(left, Top(), w, h);
}

void TCustomLabel::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    if (auto* p = PeerAs<TLabelPeer>()) p->SetWordWrap(v);
    AdjustBounds();
}

void TCustomLabel::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    if (auto* p = PeerAs<TLabelPeer>()) p->SetTransparent(v);
}

void TCustomLabel::SetFocusControl(TWinControl* c) {
    if (c == focusControl_) return;
    // The old control's notification is withdrawn before the new one is asked for; Notification
    // clears the pointer when the control is removed, so it does not dangle.
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = c;
    if (c) c->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* c, TOperation op) {
    TGraphicControl::Notification(c, op);
    if (op == opRemove && c == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::ReplayToPeer(TControlPeer& peer) {
    TGraphicControl::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TLabelPeer*>(&peer)) {
        p->SetAlignment(alignment_);
        p->SetLayout(layout_);
        p->SetWordWrap(wordWrap_);
        p->SetTransparent(transparent_);
    }
}

TLabel::TLabel(TComponent* owner) : TCustomLabel(owner) {}

} // namespace kv
