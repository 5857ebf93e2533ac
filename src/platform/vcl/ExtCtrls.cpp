/*
 * Connects the panel and splitter classes to named properties and events, and holds the behaviour
 * behind them. A panel keeps its look in its own fields; a setter that changes a value passes it
 * to the peer if there is one, and ReplayToPeer sends the stored values again. The splitter works
 * on its neighbour: ResizedControl finds it by alignment and touching edges, then DragBy computes
 * a new size, lets a handler adjust or refuse it and has the parent lay out again.
 */
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomPanel, {})
KV_IMPLEMENT_CLASS(TPanel, {
    r.Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment);
    r.Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner);
    r.Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter);
    r.Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth);
    r.Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth);
    r.Enum("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle);
    r.String("Caption", &TPanel::Caption, &TPanel::SetCaption);
    r.Bool("FullRepaint", &TPanel::FullRepaint, &TPanel::SetFullRepaint);
})
KV_IMPLEMENT_CLASS(TSplitter, {
    r.Bool("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap);
    r.Bool("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled);
    r.Integer("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize);
    r.Enum("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle);
    r.Event("OnCanResize", &TSplitter::OnCanResize);
    r.Event("OnMoved", &TSplitter::OnMoved);
})

// --------------------------------------------------------------------- panel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    SetControlStyle(ControlStyle() + csAcceptsControls);
    SetBounds(0, 0, 185, 41);
    SetParentColor(false);
    SetColor(clBtnFace);
}

void TCustomPanel::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    if (auto* p = PeerAs<TPanelPeer>()) p->SetAlignment(a);
}

// The peer takes both bevels and the width in one call, so a change to one of them sends all
// three.
void TCustomPanel::BevelsChanged() {
    if (auto* p = PeerAs<TPanelPeer>()) p->SetBevels(bevelOuter_, bevelInner_, bevelWidth_);
}

void TCustomPanel::SetBevelOuter(TPanelBevel b) {
    if (b == bevelOuter_) return;
    bevelOuter_ = b;
    BevelsChanged();
}

void TCustomPanel::SetBevelInner(TPanelBevel b) {
    if (b == bevelInner_) return;
    bevelInner_ = b;
    BevelsChanged();
}

void TCustomPanel::SetBevelWidth(int w) {
    // Clamping comes before the comparison, so setting 0 on a panel of width 1 counts as no
    // change.
    if (w < 1) w = 1;
    if (w == bevelWidth_) return;
    bevelWidth_ = w;
    BevelsChanged();
}

// Setters skip unchanged values, so a peer that arrives later learns the current ones only here. A
// peer of another type gets just the base part.
void TCustomPanel::ReplayToPeer(TControlPeer& peer) {
    TCustomControl::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TPanelPeer*>(&peer)) {
        p->SetAlignment(alignment_);
        p->SetBevels(bevelOuter_, bevelInner_, bevelWidth_);
    }
}

TPanel::TPanel(TComponent* owner) : TCustomPanel(owner) {}

// ------------------------------------------------------------------ splitter

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

TControl* TSplitter::ResizedControl() const {
    TWinControl* parent = Parent();
    if (!parent ||
        (Align() != alLeft && Align() != alRight && Align() != alTop && Align() != alBottom))
        return nullptr;
    // The edges must meet exactly: with alLeft, a control at Left 0 and Width 150 matches a
    // splitter at Left 150. The first match in list order wins.
    for (TControl* c : parent->ControlList()) {
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        bool touches = false;
        switch (Align()) {
        case alLeft:
            touches = c->Left() + c->Width() == Left();
            break;
        case alRight:
            touches = c->Left() == Left() + Width();
            break;
        case alTop:
            touches = c->Top() + c->Height() == Top();
            break;
        case alBottom:
            touches = c->Top() == Top() + Height();
            break;
        default:
            break;
        }
        if (touches) return c;
    }
    return nullptr;
}

void TSplitter::DragBy(int delta) {
    TControl* c = ResizedControl();
    if (!c || delta == 0) return;
    bool horizontal = Align() == alLeft || Align() == alRight;
    // Left and top controls grow with a positive delta, right and bottom ones shrink. With alLeft,
    // MinSize 30 and width 100, a delta of -80 gives 20, which is raised to 30.
    bool grows = Align() == alLeft || Align() == alTop;
    int size = (horizontal ? c->Width() : c->Height()) + (grows ? delta : -delta);
    if (size < minSize_) size = minSize_;
    bool accept = true;
    // The size goes by reference, so the handler can change it as well as refuse the drag.
    OnCanResize(this, size, accept);
    if (!accept) return;
    if (horizontal)
        c->SetWidth(size);
    else
        c->SetHeight(size);
    if (TWinControl* parent = Parent()) parent->Realign();
    OnMoved(this);
}

} // namespace kv
