#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"

namespace kv {

namespace {

// Serves both button classes because their accessors share the same names. The limits 1 and 4
// match the range outside which SetNumGlyphs throws.
template <class C> void PublishGlyph(TClassBuilder<C>& r) {
    r.Class("Glyph", &C::Glyph, &C::SetGlyph);
    r.Enum("Layout", &C::Layout, &C::SetLayout);
    r.Integer("Margin", &C::Margin, &C::SetMargin);
    TPropInfo& n = r.Integer("NumGlyphs", &C::NumGlyphs, &C::SetNumGlyphs);
    n.MinValue = 1;
    n.MaxValue = 4;
    r.Integer("Spacing", &C::Spacing, &C::SetSpacing);
}

// One row per kind, indexed by the enum value in SetKind, so a new kind needs its row at the same
// position. bkClose is 6 and finds "&Close" with mrNone; TBitBtn::Click closes the form itself.
struct KindInfo {
    const char* caption;
    TModalResult result;
};
// Captions and results of the standard kinds, in the order of TBitBtnKind.
constexpr KindInfo kKinds[] = {
    {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
};

} // namespace

KV_IMPLEMENT_CLASS(TBitBtn, {
    PublishGlyph(r);
    r.Enum("Kind", &TBitBtn::Kind, &TBitBtn::SetKind);
})
KV_IMPLEMENT_CLASS(TSpeedButton, {
    PublishGlyph(r);
    r.Bool("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp);
    r.String("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption);
    r.Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown);
    r.Bool("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat);
    r.Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex);
    r.Bool("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent);
})

// -------------------------------------------------------------- TButtonGlyph

TButtonGlyph::TButtonGlyph(TControl& owner) : owner_(owner), glyph_(std::make_unique<TBitmap>()) {
    // Edits made directly on the bitmap reach the peer this way. The handler captures this, so the
    // object must stay where it was constructed.
    glyph_->OnChange = [this](TObject*) { Changed(); };
}

void TButtonGlyph::Changed() {
    if (auto* p = owner_.PeerAs<TGlyphPeer>()) p->SetGlyph(*glyph_, numGlyphs_);
    owner_.Invalidate();
}

void TButtonGlyph::SetGlyph(const TBitmap* b) {
    // Setting the button its own bitmap must not recompute the image count, which may have been
    // set by hand.
    if (b == glyph_.get()) return;
    if (b)
        glyph_->Assign(*b);
    else
        glyph_->Clear();
    // A 64x16 bitmap gives 4 images; 80x16 would give 5 and counts as one; 20x16 is no multiple
    // and leaves the count alone. The height test comes first because it guards the modulo against
    // zero.
    if (b && b->Height() > 0 && b->Width() % b->Height() == 0) {
        int n = b->Width() / b->Height();
        SetNumGlyphs(n > 4 ? 1 : std::max(n, 1));
    }
}

void TButtonGlyph::SetNumGlyphs(int n) {
    if (n < 1 || n > 4) throw EPropertyError("NumGlyphs must be 1 to 4, not " + std::to_string(n));
    if (n == numGlyphs_) return;
    numGlyphs_ = n;
    // The peer takes the count together with the bitmap, so both are sent again.
    Changed();
}

void TButtonGlyph::SetLayout(TButtonLayout l) {
    if (l == layout_) return;
    layout_ = l;
    if (auto* p = owner_.PeerAs<TGlyphPeer>()) p->SetGlyphLayout(layout_, margin_, spacing_);
}

void TButtonGlyph::SetMargin(int m) {
    // Values below -1 become -1 before the comparison, so setting -5 over the default -1 changes
    // nothing.
    if (m < -1) m = -1;
    if (m == margin_) return;
    margin_ = m;
    if (auto* p = owner_.PeerAs<TGlyphPeer>()) p->SetGlyphLayout(layout_, margin_, spacing_);
}

void TButtonGlyph::SetSpacing(int s) {
    if (s == spacing_) return;
    spacing_ = s;
    if (auto* p = owner_.PeerAs<TGlyphPeer>()) p->SetGlyphLayout(layout_, margin_, spacing_);
}

void TButtonGlyph::Replay(TGlyphPeer& peer) const {
    peer.SetGlyph(*glyph_, numGlyphs_);
    peer.SetGlyphLayout(layout_, margin_, spacing_);
}

// -------------------------------------------------------------------- TBitBtn

TBitBtn::TBitBtn(TComponent* owner) : TGlyphButtonOf(owner) {}

void TBitBtn::SetKind(TBitBtnKind k) {
    if (k == kind_) return;
    // Going back to bkCustom keeps the caption, result and flags of the previous kind.
    if (k != bkCustom) {
        // Both flags are assigned either way, so changing from bkOK to bkHelp also takes the
        // default role away.
        SetDefault(k == bkOK || k == bkYes);
        SetCancel(k == bkCancel || k == bkNo);
        // A caption read before the kind is the form's own and stays.
        if (!IsLoading() || Caption().empty() || Caption() == Name()) SetCaption(kKinds[k].caption);
        SetModalResult(kKinds[k].result);
    }
    kind_ = k;
}

void TBitBtn::Click() {
    // The inherited click may run a handler that destroys this button. The token is taken
    // beforehand and tested before kind_ is read.
    std::weak_ptr<void> life = LifeToken();
    TButton::Click();
    if (life.expired() || kind_ != bkClose) return;
    if (TCustomForm* f = GetParentForm(this)) f->Close();
}

void TBitBtn::ReplayToPeer(TControlPeer& peer) {
    TButton::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TGlyphPeer*>(&peer)) glyph_.Replay(*p);
}

// --------------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(TComponent* owner) : TGlyphButtonOf(owner) {
    SetBounds(0, 0, 23, 22);
    SetControlStyle(ControlStyle() - csSetCaption);
}

// Runs fn on the other speed buttons with the same parent and group index, never on this one. It
// loops over a copy of the child list, so fn may change the parent's children. Group 0 has no
// members.
template <class F> void TSpeedButton::ForGroup(F&& fn) {
    TWinControl* parent = Parent();
    if (!parent || groupIndex_ == 0) return;
    std::vector<TControl*> siblings = parent->ControlList();
    for (TControl* c : siblings)
        if (auto* b = dynamic_cast<TSpeedButton*>(c);
            b && b != this && b->groupIndex_ == groupIndex_)
            fn(*b);
}

void TSpeedButton::SetFlat(bool v) {
    if (v == flat_) return;
    flat_ = v;
    if (auto* p = PeerAs<TGlyphPeer>()) p->SetFlat(v);
}

void TSpeedButton::SetGroupIndex(int g) {
    if (g == groupIndex_) return;
    groupIndex_ = g;
    if (g == 0) SetDown(false);
}

void TSpeedButton::SetDown(bool v) {
    // A button outside a group cannot be held down.
    if (groupIndex_ == 0) v = false;
    if (v == down_) return;
    // The last button down of a group without AllowAllUp stays down.
    if (down_ && !allowAllUp_) return;
    down_ = v;
    if (auto* p = PeerAs<TGlyphPeer>()) p->SetDown(v);
    Invalidate();
    if (v)
        ForGroup([](TSpeedButton& b) {
            // The field is written directly because SetDown(false) would refuse to release a
            // button without AllowAllUp.
            if (b.down_) {
                b.down_ = false;
                if (auto* p = b.PeerAs<TGlyphPeer>()) p->SetDown(false);
                b.Invalidate();
            }
        });
}

void TSpeedButton::SetAllowAllUp(bool v) {
    if (v == allowAllUp_) return;
    allowAllUp_ = v;
    // The setting belongs to the whole group.
    ForGroup([v](TSpeedButton& b) { b.allowAllUp_ = v; });
}

// The state changes before the inherited click, so a handler sees the new Down. Clicking the
// button that is down without AllowAllUp leaves it down, but the click still goes through.
void TSpeedButton::Click() {
    if (groupIndex_ != 0) SetDown(!down_);
    TGraphicControl::Click();
}

void TSpeedButton::ReplayToPeer(TControlPeer& peer) {
    TGraphicControl::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TGlyphPeer*>(&peer)) {
        glyph_.Replay(*p);
        p->SetDown(down_);
        p->SetFlat(flat_);
    }
}

} // namespace kv
