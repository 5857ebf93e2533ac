/*
 * A panel setter stores its value and calls Changed, which leads to TStatusPanels::Update, then to
 * TStatusBar::PanelsChanged and the peer. The bar's simple text and mode use the same peer call.
 * It carries no details, so a peer must read the bar to learn the new state.
 */
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

KV_IMPLEMENT_CLASS(TStatusPanel, {
    r.Enum("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment);
    r.Enum("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel);
    r.Enum("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle);
    r.String("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
    r.Integer("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
})
KV_IMPLEMENT_CLASS(TStatusBar, {
    r.Class("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
    r.Bool("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel);
    r.String("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    r.Bool("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip);
})

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::SetText(const std::string& t) {
    // Assigning the same text again, as status code often does, causes no notification.
    if (t == text_) return;
    text_ = t;
    Changed(false);
}

void TStatusPanel::SetWidth(int w) {
    if (w == width_) return;
    width_ = w;
    // True reports the whole collection as changed, since a new width moves the panels after this
    // one; the other setters report only their own item.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel b) {
    if (b == bevel_) return;
    bevel_ = b;
    Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle s) {
    if (s == style_) return;
    style_ = s;
    Changed(false);
}

TStatusPanels::TStatusPanels(TStatusBar* owner)
    : TOwnedCollection<TStatusPanel>(owner), owner_(owner) {}

void TStatusPanels::Update(TCollectionItem* item) {
    TOwnedCollection<TStatusPanel>::Update(item);
    // One changed panel and a changed collection are passed on alike; item is not forwarded.
    if (owner_) owner_->PanelsChanged();
}

TStatusBar::TStatusBar(TComponent* owner)
    : TWinControl(owner), panels_(std::make_unique<TStatusPanels>(this)) {
    // The width can start at 0 because alBottom stretches the bar across its parent; the height of
    // 19 is kept.
    SetBounds(0, 0, 0, 19);
    SetAlign(alBottom);
    SetParentColor(false);
    SetColor(clBtnFace);
}

void TStatusBar::PanelsChanged() {
    if (auto* p = PeerAs<TStatusBarPeer>()) p->PanelsChanged();
}

void TStatusBar::SetSimplePanel(bool v) {
    if (v == simplePanel_) return;
    simplePanel_ = v;
    PanelsChanged();
}

void TStatusBar::SetSimpleText(const std::string& t) {
    if (t == simpleText_) return;
    // The peer is told even while the panels are showing, so it must check SimplePanel itself.
    simpleText_ = t;
    PanelsChanged();
}

} // namespace kv
