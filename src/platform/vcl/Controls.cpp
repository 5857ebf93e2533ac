#include "platform/vcl/Controls.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include <algorithm>

namespace kv {

// Properties are bound to getters and setters rather than to fields, so a value set by name has
// the setter's side effects: setting Color, for example, also turns ParentColor off.
KV_IMPLEMENT_CLASS(TControl, {
    r.Integer("Left", &TControl::Left, &TControl::SetLeft);
    r.Integer("Top", &TControl::Top, &TControl::SetTop);
    r.Integer("Width", &TControl::Width, &TControl::SetWidth);
    r.Integer("Height", &TControl::Height, &TControl::SetHeight);
    r.Enum("Align", &TControl::Align, &TControl::SetAlign);
    r.Set("Anchors", &TControl::Anchors, &TControl::SetAnchors);
    r.Bool("Visible", &TControl::Visible, &TControl::SetVisible);
    r.Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled);
    r.Integer("Color", &TControl::Color, &TControl::SetColor, &ColorIdents());
    r.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
    r.Class("Font", &TControl::Font, [](TControl& c, TFont* f) { c.SetFont(f); });
    r.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
    r.String("Hint", &TControl::Hint, &TControl::SetHint);
    r.Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
    r.Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint);
    r.Integer("Cursor", &TControl::Cursor, &TControl::SetCursor, &CursorIdents());
    r.Class("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    r.Integer("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext);
    r.Event("OnClick", &TControl::OnClick);
    r.Event("OnDblClick", &TControl::OnDblClick);
    r.Event("OnMouseDown", &TControl::OnMouseDown);
    r.Event("OnMouseUp", &TControl::OnMouseUp);
    r.Event("OnMouseMove", &TControl::OnMouseMove);
})

KV_IMPLEMENT_CLASS(TWinControl, {
    r.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    r.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
    r.Bool("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D);
    r.Bool("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D);
    r.Event("OnEnter", &TWinControl::OnEnter);
    r.Event("OnExit", &TWinControl::OnExit);
    r.Event("OnKeyDown", &TWinControl::OnKeyDown);
    r.Event("OnKeyPress", &TWinControl::OnKeyPress);
    r.Event("OnKeyUp", &TWinControl::OnKeyUp);
})

KV_IMPLEMENT_CLASS(TGraphicControl, {})
KV_IMPLEMENT_CLASS(TCustomControl, {})

namespace {
TControl* captureControl = nullptr;
} // namespace

TControl* GetCaptureControl() {
    return captureControl;
}
void SetCaptureControl(TControl* c) {
    captureControl = c;
}

TCustomForm* GetParentForm(const TControl* c) {
    if (!c) return nullptr;
    const TControl* top = c;
    while (top->Parent())
        top = top->Parent();
    // The class registry answers without walking the type information.
    if (!top->InheritsFrom(TCustomForm::StaticClass())) return nullptr;
    return static_cast<TCustomForm*>(const_cast<TControl*>(top));
}

TWinControl* FindControl(HWND handle) {
    return Application ? Application->FindControl(handle) : nullptr;
}

// ---- TControl ----------------------------------------------------------------

TControl::TControl(TComponent* owner)
    : TComponent(owner), font_(std::make_unique<TFont>()), life_(std::make_shared<int>(0)) {
    // Any change to the font object, whether edited in place or assigned, comes back through this
    // event. That is how FontChanged learns of changes that bypass the control's own setters.
    font_->OnChange = TNotifyEvent([this](TObject*) { FontChanged(); });
}

TControl::~TControl() {
    Destroying();
    if (captureControl == this) captureControl = nullptr;
    if (parent_) parent_->RemoveControl(this);
    // Expires the weak tokens taken by the message handlers, which then return without touching
    // the freed control.
    life_.reset();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (auto* w = AsWinControl(); w && parent && w->ContainsControl(parent))
        throw EInvalidOperation("A control cannot be placed inside its own child");
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

// Negative sizes become 0. The early return for unchanged bounds keeps repeated layout passes from
// firing resize events and further aligning. Whether the size changed must be worked out before
// the fields are overwritten.
void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (peer_) peer_->SetBounds(left_, top_, width_, height_);
    if (resized) Resize();
    RequestAlign();
}

void TControl::SetClientWidth(int v) {
    // Keeps the difference between outer and client width. With a width of 200, a client width of
    // 192 and v = 300, the new width is 308.
    SetWidth(width_ - ClientWidth() + v);
}
void TControl::SetClientHeight(int v) {
    SetHeight(height_ - ClientHeight() + v);
}

void TControl::SetAlign(TAlign a) {
    if (a == align_) return;
    align_ = a;
    // Calls Realign directly because RequestAlign ignores alNone: a control that stops being
    // aligned must still give its strip back to its siblings.
    if (parent_) parent_->Realign();
}

void TControl::RequestAlign() {
    // While the parent is placing its children, each SetBounds it makes ends up here. The
    // aligning_ test keeps that from starting another pass.
    if (parent_ && align_ != alNone && !parent_->aligning_) parent_->Realign();
}

void TControl::Resize() {
    if (!IsLoading()) OnResize(this);
}

bool TControl::Showing() const {
    // The answer depends on the whole chain of parents: one hidden ancestor is enough for false,
    // and so is having no parent in this implementation.
    return visible_ && parent_ && parent_->Showing();
}

void TControl::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (peer_) peer_->SetVisible(v);
    VisibleChanged();
}

void TControl::VisibleChanged() {
    Perform(CM_VISIBLECHANGED, visible_);
    if (!visible_)
        if (auto* w = AsWinControl())
            if (auto* f = GetParentForm(this); f && f != this) f->DefocusControl(w, false);
    if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    if (peer_) peer_->SetEnabled(v);
    EnabledChanged();
}

void TControl::EnabledChanged() {
    Perform(CM_ENABLEDCHANGED, enabled_);
    if (!enabled_)
        if (auto* w = AsWinControl())
            if (auto* f = GetParentForm(this); f && f != this) f->DefocusControl(w, false);
}

void TControl::SetColor(TColor c) {
    parentColor_ = false;
    if (c == color_) return;
    color_ = c;
    if (peer_) peer_->SetColor(c);
    Perform(CM_COLORCHANGED);
    if (auto* w = AsWinControl())
        for (TControl* child : w->controls_)
            child->ParentColorChanged();
}

void TControl::SetParentColor(bool v) {
    parentColor_ = v;
    if (v) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!parentColor_ || !parent_) return;
    TColor c = parent_->color_;
    SetColor(c);
    // SetColor has just turned the flag off, as for an explicit colour. It is set again because
    // this colour came from the parent.
    parentColor_ = true;
}

void TControl::SetParentFont(bool v) {
    parentFont_ = v;
    if (v) ParentFontChanged();
}

void TControl::FontChanged() {
    // A font change made from outside ends the link to the parent's font. One made by
    // ParentFontChanged must not, and takingParentFont_ tells the two apart.
    if (!takingParentFont_) parentFont_ = false;
    if (peer_) peer_->SetFont(*font_);
    Perform(CM_FONTCHANGED);
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || !parent_) return;
    // Assign reports back through OnChange to FontChanged while it runs. The flag has to cover
    // exactly that span and be reset on an exception too, or later explicit font changes would
    // leave ParentFont on.
    takingParentFont_ = true;
    try {
        font_->Assign(parent_->font_.get());
    } catch (...) {
        takingParentFont_ = false;
        throw;
    }
    takingParentFont_ = false;
}

void TControl::SetHint(const std::string& h) {
    if (h == hint_) return;
    hint_ = h;
    if (peer_) peer_->SetHint(hint_, showHint_);
}

void TControl::SetShowHint(bool v) {
    parentShowHint_ = false;
    if (v == showHint_) return;
    showHint_ = v;
    if (peer_) peer_->SetHint(hint_, showHint_);
    if (auto* w = AsWinControl())
        for (TControl* child : w->controls_)
            child->ParentShowHintChanged();
}

void TControl::SetParentShowHint(bool v) {
    parentShowHint_ = v;
    if (v) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
    if (!parentShowHint_ || !parent_) return;
    SetShowHint(parent_->showHint_);
    // SetShowHint turns the flag off even when the value is unchanged, so it is restored here to
    // keep the control following its parent.
    parentShowHint_ = true;
}

void TControl::SetText(const std::string& s) {
    if (s == text_) return;
    text_ = s;
    if (peer_) peer_->SetText(text_);
    TextChanged();
    Perform(CM_TEXTCHANGED);
}

void TControl::NameChanging(const std::string& oldName, const std::string& newName) {
    // A control whose caption is still its name follows a rename, as in the designer.
    if (!controlStyle_.Contains(csSetCaption) || IsLoading()) return;
    // While the owner is being read, names come from the description and must not turn into
    // captions.
    if (Owner() && Owner()->IsLoading()) return;
    // A caption "Button1" follows a rename from Button1 to OkButton, while a caption "Save" stays.
    // An empty caption on a control with no name also matches, so the first name becomes the
    // caption.
    if (GetText() == oldName) SetText(newName);
}

void TControl::SetCursor(TCursor c) {
    if (c == cursor_) return;
    cursor_ = c;
    if (peer_) peer_->SetCursor(c);
}

void TControl::SetPopupMenu(TComponent* menu) {
    if (menu == popupMenu_) return;
    // The parameter is a plain TComponent, so the class is checked by name at run time. The check
    // comes before any change, and a refused menu leaves the old one in place.
    if (menu && !menu->InheritsFrom("TPopupMenu"))
        throw EPropertyConvertError("A " + menu->ClassName() + " is not a popup menu");
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    // The menu may have another owner and go first. This request brings the opRemove notice on
    // which Notification clears popupMenu_.
    if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op == opRemove && c == popupMenu_) popupMenu_ = nullptr;
}

void TControl::SetParentComponent(TComponent* parent) {
    if (!parent) return;
    if (!parent->InheritsFrom(TWinControl::StaticClass()))
        throw EReadError("Control " + Name() + " cannot be placed in a " + parent->ClassName());
    SetParent(static_cast<TWinControl*>(parent));
}

// Takes the inherited values once more after reading, for those flags that are still on. Values
// the description set explicitly have turned their flag off and are left alone.
void TControl::Loaded() {
    TComponent::Loaded();
    if (parentFont_) ParentFontChanged();
    if (parentColor_) ParentColorChanged();
    if (parentShowHint_) ParentShowHintChanged();
}

void TControl::BringToFront() {
    if (!parent_) {
        if (peer_) peer_->BringToFront();
        return;
    }
    auto& l = parent_->controls_;
    auto it = std::find(l.begin(), l.end(), this);
    // The end of controls_ is the front. Rotating moves this control there and keeps the order of
    // the rest: {a, b, c} with a brought forward becomes {b, c, a}. The tab order is a separate
    // list and does not change.
    if (it != l.end()) std::rotate(it, it + 1, l.end());
    if (peer_) peer_->BringToFront();
}

void TControl::SendToBack() {
    if (!parent_) return;
    auto& l = parent_->controls_;
    auto it = std::find(l.begin(), l.end(), this);
    if (it != l.end()) std::rotate(l.begin(), it, it + 1);
}

void TControl::Invalidate() {
    if (peer_) peer_->Invalidate();
}

void TControl::CreatePeers() {
    if (peer_) {
        // A control that moved to another parent keeps its peer: it follows.
        if (parent_ && parent_->peer_) peer_->SetParent(parent_->peer_.get());
        return;
    }
    peer_ = Widgetset().CreatePeer(*this);
    // The widgetset may supply no peer for a control. The control then goes on without one, which
    // is why each use of peer_ is guarded.
    if (!peer_) return;
    if (parent_ && parent_->peer_) peer_->SetParent(parent_->peer_.get());
    ReplayToPeer(*peer_);
}

void TControl::DestroyPeer() {
    peer_.reset();
}

// Brings a new peer up to date with everything set before it existed. Visibility comes last here,
// so the peer already has its bounds, text and colours when it is shown.
void TControl::ReplayToPeer(TControlPeer& p) {
    p.SetBounds(left_, top_, width_, height_);
    p.SetText(GetText());
    p.SetColor(color_);
    p.SetFont(*font_);
    p.SetHint(hint_, showHint_);
    p.SetCursor(cursor_);
    p.SetEnabled(enabled_);
    p.SetVisible(visible_);
}

// ---- graphic and custom controls -----------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

} // namespace kv
