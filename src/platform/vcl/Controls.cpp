/*
 * Implements the behaviour shared by visual controls: geometry and layout, visibility, inherited
 * colour, font and hint settings, focus and tab order, and mouse and keyboard handling. Setters
 * store the value in the control first and forward it to the peer when there is one, so a control
 * works without a peer and CreatePeers can replay its state later. Input arrives through WndProc,
 * which sends it to the Handle methods, and these call the overridable methods that fire the
 * events. A parent holds its children in controls_, and its windowed ones also in tabList_;
 * InsertControl and RemoveControl keep both lists and the child's parent_ in step. Event code may
 * free the control it runs for, so the handlers hold a weak token of life_ and test it before
 * touching members again.
 */
#include "platform/vcl/Controls.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include <algorithm>
#include <tuple>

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
// The one control holding the mouse, shared by all controls here and not owned. ~TControl clears
// it when the holder goes, so it does not dangle.
TControl* captureControl = nullptr;

// Children usually leave in reverse order (a parent freeing them): search from the back.
template <class T> void EraseFromBack(std::vector<T*>& v, T* x) {
    auto it = std::find(v.rbegin(), v.rend(), x);
    // A reverse iterator's base() lies one element after the one it refers to, so it is advanced
    // first. For {a, b, c} and x = c, std::next(it).base() points at c itself.
    if (it != v.rend()) v.erase(std::next(it).base());
}
} // namespace

TControl* GetCaptureControl() {
    return captureControl;
}
void SetCaptureControl(TControl* c) {
    captureControl = c;
}

// Climbs to the topmost ancestor, which may be c itself. The result is nullptr when that is no
// form, as for a control not yet placed. For a parentless form it is the form itself, which is why
// callers test f != this.
TCustomForm* GetParentForm(const TControl* c) {
    if (!c) return nullptr;
    const TControl* top = c;
    while (top->Parent())
        top = top->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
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
    // Refuses a parent that lies below this control. Such a link would close a ring, and loops
    // that climb Parent(), such as GetParentForm, would never end.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && parent && w->ContainsControl(parent))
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
    // A hidden control may not keep the focus, so the form is asked to take it away. The form
    // itself is left out, as it cannot defocus itself through its own parent chain.
    if (!visible_)
        if (auto* w = dynamic_cast<TWinControl*>(this))
            if (auto* f = GetParentForm(this); f && f != this) f->DefocusControl(w, false);
    // AlignControls skips hidden children, so showing or hiding an aligned one changes the room
    // left for the others.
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
        if (auto* w = dynamic_cast<TWinControl*>(this))
            if (auto* f = GetParentForm(this); f && f != this) f->DefocusControl(w, false);
}

void TControl::SetColor(TColor c) {
    // Cleared before the equality test, so that explicitly setting the colour the control already
    // has still detaches it from its parent.
    parentColor_ = false;
    if (c == color_) return;
    color_ = c;
    if (peer_) peer_->SetColor(c);
    Perform(CM_COLORCHANGED);
    // Each child that follows its parent calls SetColor in turn, so the colour travels down the
    // tree and stops at a child whose ParentColor is off.
    if (auto* w = dynamic_cast<TWinControl*>(this))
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
    if (auto* w = dynamic_cast<TWinControl*>(this))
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
    auto* w = dynamic_cast<TWinControl*>(parent);
    if (!w) throw EReadError("Control " + Name() + " cannot be placed in a " + parent->ClassName());
    SetParent(w);
}

// Takes the inherited values once more after reading, for those flags that are still on. Values
// the description set explicitly have turned their flag off and are left alone.
void TControl::Loaded() {
    TComponent::Loaded();
    if (parentFont_) ParentFontChanged();
    if (parentColor_) ParentColorChanged();
    if (parentShowHint_) ParentShowHintChanged();
}

// Runs the message synchronously and returns Result, which is 0 unless a handler sets it. The
// message is a local, so the result can be read even if the handler freed the control.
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
    // Every event below may free this control. Wherever code follows an event, the token is tested
    // first.
    std::weak_ptr<void> life = life_;
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
        // A click is a press and a release on the same control: the press sets csClicked, and the
        // release uses it up.
        if (controlStyle_.Contains(csClickEvents)) controlState_.Include(csClicked);
        if (m.Msg == WM_LBUTTONDBLCLK && controlStyle_.Contains(csDoubleClicks)) {
            DblClick();
            if (life.expired()) return;
        }
        // The pressed button is added to the shift state on the way down but not on the way up, so
        // OnMouseUp does not report the released button as held.
        MouseDown(mbLeft, shift + ssLeft, x, y);
        return;
    case WM_LBUTTONUP: {
        // The button coming up ends any capture, even one begun before a dialog.
        bool clicked = controlState_.Contains(csClicked);
        // The flag and the capture are dropped before Click runs, because Click may open a dialog
        // or free the control, and neither may find a press still in progress.
        controlState_.Exclude(csClicked);
        if (MouseCapture()) SetMouseCapture(false);
        // Only a release inside the control clicks. For a control 80 wide, x = 79 counts and x =
        // 80 does not; MouseUp follows in both cases.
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
    return captureControl == this;
}

// Releasing has an effect only for the control that holds the capture, so one control cannot end
// another's. Taking it simply replaces the previous holder.
void TControl::SetMouseCapture(bool v) {
    if (v)
        captureControl = this;
    else if (captureControl == this)
        captureControl = nullptr;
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

// ---- TWinControl -------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Marked first so that removing the children below does not realign a parent that is going
    // away.
    Destroying();
    if (auto* f = GetParentForm(this); f && f != this) f->DefocusControl(this, true);
    // Children go with their parent, whoever owns them.
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        // The child is unlinked before it is freed, so its destructor finds no parent to call back
        // into. This also shortens controls_ on each pass, which is what ends the loop.
        RemoveControl(c);
        c->Free();
    }
    if (handle_ && Application) Application->ReleaseHandle(handle_);
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
    return controls_[static_cast<std::size_t>(index)];
}

void TWinControl::InsertControl(TControl* c) {
    if (!c || c->parent_ == this) return;
    if (c->parent_) c->parent_->RemoveControl(c);
    c->parent_ = this;
    controls_.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
        tabList_.push_back(w);
        // A tab order asked for before there was a parent can be applied now. If either side is
        // still loading, the request is kept for SortTabListAfterLoading or Loaded, when the
        // siblings are known.
        if (w->tabOrderRequest_ >= 0 && !w->IsLoading() && !IsLoading()) {
            int order = w->tabOrderRequest_;
            w->tabOrderRequest_ = -1;
            w->SetTabOrder(order);
        }
    }
    // Inherited settings are taken once parent_ is set and before a peer is created, so a new peer
    // starts with the final values. Each call does nothing when its flag is off.
    c->ParentFontChanged();
    c->ParentColorChanged();
    c->ParentShowHintChanged();
    // Peers follow the parent's state: under a parent with a peer the child gets one or moves its
    // own over, and under a parent without one an existing peer is detached.
    if (peer_)
        c->CreatePeers();
    else if (c->peer_)
        c->peer_->SetParent(nullptr);
    if (c->align_ != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* c) {
    if (!c || c->parent_ != this) return;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
        // Done while the control is still linked, so the form can still trace it through its
        // parents when it moves the focus.
        if (auto* f = GetParentForm(this); f && !f->IsDestroying()) f->DefocusControl(w, true);
        EraseFromBack(tabList_, w);
    }
    EraseFromBack(controls_, c);
    c->parent_ = nullptr;
    if (c->peer_) c->peer_->SetParent(nullptr);
    if (c->align_ != alNone && !IsDestroying()) Realign();
}

// The walk starts at c itself, so a control counts as containing itself, and a null c gives false.
bool TWinControl::ContainsControl(const TControl* c) const {
    for (; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

// The order is not stored but is the position in the parent's tabList_. Without a parent, the
// pending request is returned instead.
int TWinControl::TabOrder() const {
    if (!Parent()) return tabOrderRequest_;
    auto& l = Parent()->tabList_;
    auto it = std::find(l.begin(), l.end(), this);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent() || IsLoading() || Parent()->IsLoading()) {
        tabOrderRequest_ = order;
        return;
    }
    auto& l = Parent()->tabList_;
    auto it = std::find(l.begin(), l.end(), this);
    if (it == l.end()) return;
    l.erase(it);
    // The control has already been taken out, so the list size is the last valid position. Among
    // three siblings a request for 9 becomes 2, and a negative one becomes 0.
    order = std::clamp(order, 0, static_cast<int>(l.size()));
    l.insert(l.begin() + order, this);
    if (Peer()) Peer()->SetTabOrder(order);
}

void TWinControl::SortTabListAfterLoading() {
    // Tab orders read from a description come in any order: once all are known,
    // each read one takes its place; the others keep theirs and make way.
    struct Entry {
        TWinControl* w;
        int key, requested, index;
    };
    std::vector<Entry> entries;
    entries.reserve(tabList_.size());
    for (std::size_t i = 0; i < tabList_.size(); ++i) {
        TWinControl* w = tabList_[i];
        int req = w->tabOrderRequest_;
        // Entries without a request use their present position as key and rank after a request for
        // the same place. With A, B, C in the list and C asking for 0, A has key 0, B has 1 and C
        // has 0 with priority, giving C, A, B.
        entries.push_back(
            {w, req >= 0 ? req : static_cast<int>(i), req >= 0 ? 0 : 1, static_cast<int>(i)});
        // Cleared so that the child's own Loaded does not apply the same request a second time.
        w->tabOrderRequest_ = -1;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The index comes last as a tie-breaker, so two requests for the same place keep their
        // list order although std::sort is not stable.
        return std::tie(a.key, a.requested, a.index) < std::tie(b.key, b.requested, b.index);
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        tabList_[i] = entries[i].w;
}

// Lists each control ahead of its own children, so tabbing enters a container's contents before
// going on to its next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* w : tabList_) {
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), cur);
    // When cur is not in the list, the start is chosen so that the first step wraps round: forward
    // begins at entry 0, backward at n - 1. The start entry is examined last, and cur itself is
    // never returned.
    int start = it == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    do {
        if (goForward) {
            if (++i == n) i = 0;
        } else {
            if (i == 0) i = n;
            --i;
        }
        TWinControl* c = list[static_cast<std::size_t>(i)];
        if (c != cur && c->CanFocus() && (!checkTabStop || c->TabStop()) &&
            (!checkParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* cur, bool goForward, bool checkTabStop) {
    // Without the tab stop test the search is limited to direct children of this control; with it,
    // all nested controls take part.
    if (TWinControl* next = FindNextControl(cur, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

HWND TWinControl::Handle() {
    // The handle is allocated on first use. With no Application it stays unset and the next call
    // tries again.
    if (!handle_ && Application) handle_ = Application->AllocateHandle(this);
    return handle_;
}

bool TWinControl::CanFocus() const {
    TCustomForm* f = GetParentForm(this);
    if (!f) return false;
    // Every control from this one up to the form must be visible and enabled. The form's own state
    // is not looked at, so a form passes this test even while hidden.
    for (const TControl* c = this; c && c != f; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() {
    TCustomForm* f = GetParentForm(this);
    if (!f) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    f->FocusControl(this);
}

bool TWinControl::Focused() const {
    TCustomForm* f = GetParentForm(this);
    return f && f->Active() && f->focusedControl_ == this;
}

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
    // With KeyPreview on, the form sees the key before the control. A handler that sets key to 0
    // consumes it: nothing later sees it, and Result becomes 1 to report it as handled.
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
    // Handlers may replace the key as well as clear it, so the default handling gets the value
    // they left.
    m.WParam = key;
    DefaultHandler(m);
}

void TWinControl::HandleChar(TMessage& m) {
    auto ch = static_cast<char32_t>(m.WParam);
    // KeyPress takes a single char, so only ASCII goes through the key events. A character such as
    // U+00E9 goes straight to the default handling.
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
        // Converted through unsigned char so that a replacement of 0x80 or more does not become
        // negative where char is signed: 0xE9 stays 233.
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
    // Shift+Tab still counts, as it moves backwards, but Ctrl+Tab and Alt+Tab do not. Return and
    // Escape count with any modifier.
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
    // Key codes of digits and letters equal their ASCII digits and capitals. Shift with '1' picks
    // index 1 of the string, '!', as on a US keyboard; 'A' without Shift becomes 65 + 32, 'a'.
    if (key >= '0' && key <= '9') return up ? ")!@#$%^&*("[key - '0'] : static_cast<char>(key);
    if (key >= 'A' && key <= 'Z') return up ? static_cast<char>(key) : static_cast<char>(key + 32);
    return 0;
}
} // namespace

// Plays one full key stroke: down, character if the key makes one, and up. The messages carry
// copies of key, so a handler that clears it in OnKeyDown does not hold back the character or the
// key up.
void TWinControl::KeyInput(Word key, TShiftState shift) {
    std::weak_ptr<void> life = LifeToken();
    auto bits = static_cast<std::intptr_t>(shift.Bits());
    // Tab, Return and Escape are offered to the form first unless the control wants them. If the
    // form takes the key, only the key up is sent; otherwise it goes on as an ordinary key.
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

// Works back from a character to a key stroke: 'a' gives key 'A' without Shift, and 'A' gives the
// same key with Shift. A character with no key here, such as '!', sends only WM_CHAR.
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

void TWinControl::CreatePeers() {
    // This control comes first, so that each child finds its parent's peer to attach to.
    TControl::CreatePeers();
    for (TControl* c : controls_)
        c->CreatePeers();
}

void TWinControl::ReplayToPeer(TControlPeer& p) {
    TControl::ReplayToPeer(p);
    p.SetTabOrder(TabOrder());
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    // A child that takes the font fires its own FontChanged, which carries the change on to its
    // children.
    for (TControl* c : controls_)
        c->ParentFontChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    // The old client size has to be read before the bounds change, since anchoring works on the
    // difference. During loading nothing is moved, because the children's bounds come from the
    // description.
    int ow = ClientWidth(), oh = ClientHeight();
    TControl::SetBounds(left, top, width, height);
    if ((ClientWidth() != ow || ClientHeight() != oh) && !IsLoading()) {
        AnchorChildren(ow, oh);
        Realign();
    }
}

void TWinControl::AnchorChildren(int oldWidth, int oldHeight) {
    int dx = ClientWidth() - oldWidth, dy = ClientHeight() - oldHeight;
    for (TControl* c : controls_) {
        if (c->align_ != alNone) continue;
        // With dx = 40, a child anchored left and right grows by 40, one anchored only right moves
        // by 40, one anchored only left stays, and one with neither moves by 20. The vertical
        // rules are the same. Aligned children are left to Realign.
        TAnchors a = c->anchors_;
        int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
        if (a.Contains(akRight)) {
            if (a.Contains(akLeft))
                w += dx;
            else
                l += dx;
        } else if (!a.Contains(akLeft)) {
            l += dx / 2;
        }
        if (a.Contains(akBottom)) {
            if (a.Contains(akTop))
                h += dy;
            else
                t += dy;
        } else if (!a.Contains(akTop)) {
            t += dy / 2;
        }
        c->SetBounds(l, t, w, h);
    }
}

void TWinControl::Realign() {
    // The flag stops a pass from being started inside another, as resize events during placement
    // can lead back here. It is reset on an exception too, or this parent would never align again.
    if (alignDisabled_ > 0 || aligning_ || IsLoading() || IsDestroying()) return;
    aligning_ = true;
    try {
        AlignControls();
    } catch (...) {
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

void TWinControl::EnableAlign() {
    // Disabling nests: only the call that brings the count back to 0 realigns, and a surplus call
    // does nothing.
    if (alignDisabled_ > 0 && --alignDisabled_ == 0) Realign();
}

void TWinControl::AlignControls() {
    int l = 0, t = 0, r = ClientWidth(), b = ClientHeight();
    std::vector<TControl*> row;
    // The order decides who gets the corners: top and bottom take the full width before left and
    // right share what remains. In a 300 by 200 client area, a top child 30 high and a left child
    // 50 wide leave alClient the rectangle at 50, 30 sized 250 by 170.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        row.clear();
        // Collected into a separate list so that sorting by position does not disturb controls_,
        // whose order is the front-to-back order.
        for (TControl* c : controls_)
            if (c->align_ == a && c->visible_) row.push_back(c);
        auto key = [a](const TControl* c) {
            switch (a) {
            case alTop:
                return c->top_;
            case alBottom:
                // Negated so that the child nearest the bottom edge comes first: lower edges at
                // 200 and 170 give keys -200 and -170. The alRight case does the same with right
                // edges.
                return -(c->top_ + c->height_);
            case alLeft:
                return c->left_;
            case alRight:
                return -(c->left_ + c->width_);
            default:
                return 0;
            }
        };
        // Children at equal positions keep their order in controls_, so repeated passes do not
        // swap them.
        std::stable_sort(row.begin(), row.end(),
                         [&](const TControl* x, const TControl* y) { return key(x) < key(y); });
        for (TControl* c : row) {
            int w = c->width_, h = c->height_;
            switch (a) {
            case alTop:
                c->SetBounds(l, t, std::max(r - l, 0), h);
                // Reads the height back after SetBounds instead of using h, so the edge moves by
                // the size the child really took.
                t += c->height_;
                break;
            case alBottom:
                c->SetBounds(l, b - h, std::max(r - l, 0), h);
                b -= c->height_;
                break;
            case alLeft:
                c->SetBounds(l, t, w, std::max(b - t, 0));
                l += c->width_;
                break;
            case alRight:
                c->SetBounds(r - w, t, w, std::max(b - t, 0));
                r -= c->width_;
                break;
            default:
                // No edge moves here, so several alClient children all get the same remaining
                // rectangle.
                c->SetBounds(l, t, std::max(r - l, 0), std::max(b - t, 0));
                break;
            }
        }
    }
}

void TWinControl::Loaded() {
    SortTabListAfterLoading();
    TControl::Loaded();
    // Handles a control loaded into a parent that is not loading itself. Otherwise the request
    // stays for the parent, whose own Loaded sorts all its children together.
    if (Parent() && !Parent()->IsLoading() && tabOrderRequest_ >= 0) {
        int order = tabOrderRequest_;
        tabOrderRequest_ = -1;
        SetTabOrder(order);
    }
    // Realign returns early while a control is loading, so the layout put off until then is done
    // here, last, once the other settings are in place.
    Realign();
}

// ---- graphic and custom controls -----------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

} // namespace kv
