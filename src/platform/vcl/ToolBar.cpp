/*
 * Lays out tool buttons in rows and manages their check groups, menus and image lists. The bar
 * holds plain pointers to its buttons in display order; a button enters and leaves that list
 * through SetParent and its destructor. Changes to size, style or membership lead to
 * ArrangeButtons, which recomputes every visible button's bounds. During loading, membership
 * changes leave the layout alone until Loaded has sorted the buttons. Menus and image lists are
 * referenced, not owned, and free notifications clear the pointers when they go away.
 */
#include "platform/vcl/ToolBar.h"
#include "platform/vcl/ClassBuilder.h"
#include <algorithm>

namespace kv {

KV_IMPLEMENT_CLASS(TToolButton, {
    r.Bool("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp);
    r.String("Caption", &TToolButton::Caption, &TToolButton::SetCaption);
    r.Bool("Down", &TToolButton::Down, &TToolButton::SetDown);
    r.Class("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
    r.Bool("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped);
    r.Integer("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex);
    r.Bool("Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate);
    r.Enum("Style", &TToolButton::Style, &TToolButton::SetStyle);
    r.Bool("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap);
})
KV_IMPLEMENT_CLASS(TToolBar, {
    r.Integer("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight);
    r.Integer("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth);
    r.Class("DisabledImages", &TToolBar::DisabledImages, &TToolBar::SetDisabledImages);
    r.Bool("Flat", &TToolBar::Flat, &TToolBar::SetFlat);
    r.Class("HotImages", &TToolBar::HotImages, &TToolBar::SetHotImages);
    r.Class("Images", &TToolBar::Images, &TToolBar::SetImages);
    r.Integer("Indent", &TToolBar::Indent, &TToolBar::SetIndent);
    r.Bool("List", &TToolBar::List, &TToolBar::SetList);
    r.Bool("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions);
    r.Bool("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable);
})

void ControlToScreen(const TControl* c, int& x, int& y) {
    // Each position is relative to its parent, so the offsets add up along the chain: a button at
    // 46 in a bar at 10 in a form at 100 gives 156.
    for (; c; c = c->Parent()) {
        x += c->Left();
        y += c->Top();
    }
}

// -------------------------------------------------------------- tool button

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 23, 22);
    SetControlStyle(ControlStyle() - csSetCaption);
}

TToolButton::~TToolButton() {
    // The bar keeps a raw pointer, which would dangle if the button were not taken out here.
    if (TToolBar* tb = ToolBar()) tb->RemoveButton(this);
}

TToolBar* TToolButton::ToolBar() const {
    return dynamic_cast<TToolBar*>(Parent());
}

// Gives the place in the bar's own list, or -1 without a bar or when the button isn't listed.
int TToolButton::Index() const {
    TToolBar* tb = ToolBar();
    if (!tb) return -1;
    auto it = std::find(tb->buttons_.begin(), tb->buttons_.end(), this);
    return it == tb->buttons_.end() ? -1 : static_cast<int>(it - tb->buttons_.begin());
}

void TToolButton::SetParent(TWinControl* parent) {
    // The old bar has to be looked up before the inherited call, because ToolBar() derives it from
    // the current parent.
    TToolBar* old = ToolBar();
    TGraphicControl::SetParent(parent);
    TToolBar* now = ToolBar();
    // Staying on the same bar must not remove and append the button, which would send it to the
    // end.
    if (old == now) return;
    if (old) old->RemoveButton(this);
    if (now) now->InsertButton(this);
}

void TToolButton::SetImageIndex(int i) {
    if (i == imageIndex_) return;
    imageIndex_ = i;
    Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle s) {
    if (s == style_) return;
    style_ = s;
    // Only check buttons can stay down, so any other style releases the button.
    if (s != tbsCheck) down_ = false;
    if (TToolBar* tb = ToolBar()) tb->ArrangeButtons();
}

void TToolButton::SetDropdownMenu(TPopupMenu* m) {
    if (m == dropdownMenu_) return;
    // The registration with the old menu is withdrawn before the pointer changes; the new menu
    // then reports its destruction to Notification.
    if (dropdownMenu_) dropdownMenu_->RemoveFreeNotification(this);
    dropdownMenu_ = m;
    if (m) m->FreeNotification(this);
}

void TToolButton::Notification(TComponent* c, TOperation op) {
    TGraphicControl::Notification(c, op);
    if (op == opRemove && c == dropdownMenu_) dropdownMenu_ = nullptr;
}

// Pressing a grouped button releases its neighbours in both directions up to the first button that
// is ungrouped or not a check button. With check buttons 0 and 1 grouped, a separator at 2 and a
// check button at 3, pressing 1 releases 0 and leaves 3 alone.
void TToolButton::SetDown(bool v) {
    if (v == down_) return;
    if (!v && grouped_ && !allowAllUp_) return; // the last of a group stays down
    down_ = v;
    if (v && grouped_)
        if (TToolBar* tb = ToolBar()) {
            // The group is the run of grouped check buttons around this one.
            int i = Index();
            auto release = [&](int k) {
                TToolButton* b = tb->buttons_[static_cast<std::size_t>(k)];
                if (!b->grouped_ || b->style_ != tbsCheck) return false;
                // The field is written directly because SetDown(false) would refuse a grouped
                // button that doesn't allow all up.
                b->down_ = false;
                b->Invalidate();
                return true;
            };
            for (int k = i - 1; k >= 0 && release(k);)
                --k;
            for (int k = i + 1; k < tb->ButtonCount() && release(k);)
                ++k;
        }
    Invalidate();
}

void TToolButton::Click() {
    // Toggling comes first, so code run by the inherited Click sees the new state.
    if (style_ == tbsCheck) SetDown(!down_);
    TGraphicControl::Click();
}

void TToolButton::ClickArrow() {
    if (!dropdownMenu_ || !Enabled()) return;
    // Starting from the button's own height places the menu at its lower left corner.
    int x = 0, y = Height();
    ControlToScreen(this, x, y);
    dropdownMenu_->SetPopupComponent(this);
    dropdownMenu_->Popup(x, y);
}

// ----------------------------------------------------------------- tool bar

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(ControlStyle() + csAcceptsControls);
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
    SetParentColor(false);
    SetColor(clBtnFace);
}

TToolButton* TToolBar::Buttons(int index) const {
    if (index < 0 || index >= ButtonCount())
        throw EListError("Tool button index out of bounds (" + std::to_string(index) + ")");
    return buttons_[static_cast<std::size_t>(index)];
}

void TToolBar::InsertButton(TToolButton* b) {
    buttons_.push_back(b);
    // While loading, positions must survive, as Loaded sorts by them; arranging now would
    // overwrite them.
    if (!IsLoading()) ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* b) {
    // A button that isn't in the list is no error: nothing is erased.
    buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), b), buttons_.end());
    // A bar being destroyed skips the layout, which would be wasted work on its remaining buttons.
    if (!IsLoading() && !IsDestroying()) ArrangeButtons();
}

// Places buttons from left to right in list order, starting each row at the indent. With indent 0,
// button width 50 and client width 120, the first two stand at 0 and 50; the third would end at
// 150, so it goes to 0 in the next row.
void TToolBar::ArrangeButtons() {
    int x = indent_, y = 0;
    for (TToolButton* b : buttons_) {
        if (!b->Visible()) continue;
        bool sep = b->Style() == tbsSeparator || b->Style() == tbsDivider;
        // Separators and dividers keep their own width, or get 8 if they have none; other buttons
        // share the bar's width.
        int w = sep ? (b->Width() > 0 ? b->Width() : 8) : buttonWidth_;
        // The test against the indent lets a button wider than the bar stay at the start of a row
        // instead of leaving an empty row above it. It also prevents a second row step right after
        // a forced wrap. A client width of zero turns wrapping off.
        if (wrapable_ && x > indent_ && x + w > ClientWidth() && ClientWidth() > 0) {
            x = indent_;
            y += buttonHeight_;
        }
        b->SetBounds(x, y, w, buttonHeight_);
        x += w;
        if (b->Wrap()) {
            x = indent_;
            y += buttonHeight_;
        }
    }
}

void TToolBar::SetButtonWidth(int w) {
    // Widths below 1 are ignored without an error, and the old value stays.
    if (w < 1 || w == buttonWidth_) return;
    buttonWidth_ = w;
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int h) {
    if (h < 1 || h == buttonHeight_) return;
    buttonHeight_ = h;
    ArrangeButtons();
}

void TToolBar::SetIndent(int v) {
    if (v == indent_) return;
    // Negative indents are stored as 0.
    indent_ = std::max(v, 0);
    ArrangeButtons();
}

// Takes the slot by reference so that the three image properties share one exchange of pointer and
// free notification.
void TToolBar::SetImageList(TCustomImageList*& slot, TCustomImageList* il) {
    if (il == slot) return;
    if (slot) slot->RemoveFreeNotification(this);
    slot = il;
    if (il) il->FreeNotification(this);
    Invalidate();
}

void TToolBar::SetImages(TCustomImageList* il) {
    SetImageList(images_, il);
}
void TToolBar::SetHotImages(TCustomImageList* il) {
    SetImageList(hotImages_, il);
}
void TToolBar::SetDisabledImages(TCustomImageList* il) {
    SetImageList(disabledImages_, il);
}

void TToolBar::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    if (op != opRemove) return;
    // One list may fill several slots, so each is tested separately.
    if (c == images_) images_ = nullptr;
    if (c == hotImages_) hotImages_ = nullptr;
    if (c == disabledImages_) disabledImages_ = nullptr;
}

void TToolBar::Loaded() {
    TWinControl::Loaded();
    // Described buttons stand in the order of their positions.
    std::stable_sort(buttons_.begin(), buttons_.end(), [](TToolButton* a, TToolButton* b) {
        // Rows come first, then columns: a button at top 0, left 46 precedes one at top 22, left
        // 0. Equal positions keep their insertion order. The sort must precede ArrangeButtons,
        // which replaces the loaded positions.
        return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
    });
    ArrangeButtons();
}

} // namespace kv
