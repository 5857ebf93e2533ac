/*
 * Keeps each menu as a tree of items under a root item that the menu creates for itself, and
 * answers shortcuts and popups from that tree. An item enters the tree through Insert, which Add
 * and SetParentComponent also use, so the checks against double parents and cycles sit in one
 * place. A shortcut is looked up over the whole tree and ends in the item's Click. A popup runs
 * OnPopup, writes a record to a process-wide log and then calls the installed responder.
 */
#include "platform/vcl/Menus.h"
#include "platform/vcl/ClassBuilder.h"
#include <algorithm>

namespace kv {

KV_IMPLEMENT_CLASS(TMenuItem, {
    r.String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    r.Bool("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
    r.Bool("Default", &TMenuItem::Default, &TMenuItem::SetDefault);
    r.Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled);
    r.Integer("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex);
    r.String("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    r.Integer("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex);
    r.Bool("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem);
    r.Integer("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut);
    r.Bool("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible);
    r.Event("OnClick", &TMenuItem::OnClick);
})
KV_IMPLEMENT_CLASS(TMenu, {
    r.Class("Images", &TMenu::Images, &TMenu::SetImages);
    r.Bool("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw);
})
KV_IMPLEMENT_CLASS(TMainMenu, {})
KV_IMPLEMENT_CLASS(TPopupMenu, {
    r.Enum("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment);
    r.Bool("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup);
    r.Event("OnPopup", &TPopupMenu::OnPopup);
})

TShortCut ShortCut(Word key, TShiftState shift) {
    // The modifiers are flag bits above the key code: F1 (0x70) with Ctrl gives 0x4070. A key code
    // must stay below 0x2000, or it would run into them.
    TShortCut s = key;
    if (shift.Contains(ssShift)) s |= scShift;
    if (shift.Contains(ssCtrl)) s |= scCtrl;
    if (shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

// ------------------------------------------------------------------ TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Leaves the parent first, so that its list keeps no dead pointer. Each sub-item loses its parent_
// before it is freed; otherwise its own destructor would call Remove on this half-destroyed item.
TMenuItem::~TMenuItem() {
    Destroying();
    if (parent_) parent_->Remove(this);
    while (!items_.empty()) {
        TMenuItem* c = items_.back();
        items_.pop_back();
        c->parent_ = nullptr;
        c->Free();
    }
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EMenuError("Menu index out of range (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

// Null is ignored, and an index equal to Count() appends. An item that still has a parent must be
// removed there first.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) throw EMenuError("Menu inserted twice: " + item->Name());
    if (index < 0 || index > Count())
        throw EMenuError("Menu index out of range (" + std::to_string(index) + ")");
    // A cycle would make GetParentMenu climb forever. As item has no parent here, only the topmost
    // item of this tree can match.
    for (const TMenuItem* p = this; p; p = p->parent_)
        if (p == item) throw EMenuError("A menu item cannot hold itself: " + item->Name());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

// Only unlinks the item; unlike Clear, it does not free it. Items raises on a bad index before
// anything is changed.
void TMenuItem::Delete(int index) {
    TMenuItem* item = Items(index);
    items_.erase(items_.begin() + index);
    item->parent_ = nullptr;
}

void TMenuItem::Remove(TMenuItem* item) {
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
}

// The loop ends because each freed item takes itself out of items_ in its destructor.
void TMenuItem::Clear() {
    while (!items_.empty())
        items_.back()->Free();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// The index is the final position, clamped to the list: moving A to 2 in A B C first leaves B C,
// then gives B C A.
void TMenuItem::SetMenuIndex(int index) {
    if (!parent_) return;
    TMenuItem* p = parent_;
    int cur = MenuIndex();
    index = std::clamp(index, 0, p->Count() - 1);
    if (index == cur) return;
    p->items_.erase(p->items_.begin() + cur);
    p->items_.insert(p->items_.begin() + index, this);
}

namespace {
// Drops the accelerator mark and keeps the character after it, so "&Open" gives "Open"; a "&" at
// the very end is dropped too.
std::string StripAmpersand(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') out += '&';
            if (i + 1 < s.size())
                ++i;
            else
                continue;
        }
        out += s[i];
    }
    return out;
}
} // namespace

// Looks at direct sub-items only, ignoring case; the first match wins.
TMenuItem* TMenuItem::Find(std::string_view caption) const {
    std::string want = StripAmpersand(caption);
    for (TMenuItem* i : items_)
        if (SameText(StripAmpersand(i->caption_), want)) return i;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* i = this;
    while (i->parent_)
        i = i->parent_;
    return i->menu_;
}

void TMenuItem::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    // The siblings' checked_ is written directly. Turning a radio item off checks no other, so a
    // group can be left with none checked.
    if (v && radioItem_ && parent_)
        for (TMenuItem* s : parent_->items_)
            if (s != this && s->radioItem_ && s->groupIndex_ == groupIndex_) s->checked_ = false;
}

void TMenuItem::Click() {
    if (enabled_) OnClick(this);
}

// A null parent leaves the item where it is; a menu takes the item under its root.
void TMenuItem::SetParentComponent(TComponent* parent) {
    if (!parent) return;
    if (auto* m = dynamic_cast<TMenu*>(parent))
        m->Items()->Add(this);
    else if (auto* i = dynamic_cast<TMenuItem*>(parent))
        i->Add(this);
    else
        throw EReadError("Menu item " + Name() + " cannot be placed in a " + parent->ClassName());
}

// ---------------------------------------------------------------------- TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {
    // The root has no owner, so the destructor must free it, and the whole tree goes with it.
    items_->menu_ = this;
}

TMenu::~TMenu() {
    Destroying();
    items_->Free();
}

// The free notification lets Notification clear images_ when the list is destroyed before the
// menu.
void TMenu::SetImages(TCustomImageList* il) {
    if (il == images_) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = il;
    if (il) il->FreeNotification(this);
}

void TMenu::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op == opRemove && c == images_) images_ = nullptr;
}

// Depth-first with its own stack. A disabled or hidden item is passed over, but its sub-items are
// still searched; 0 means no shortcut and matches nothing.
TMenuItem* TMenu::FindShortCut(TShortCut s) const {
    if (s == 0) return nullptr;
    std::vector<TMenuItem*> stack{items_};
    while (!stack.empty()) {
        TMenuItem* i = stack.back();
        stack.pop_back();
        if (i != items_ && i->ShortCut() == s && i->Enabled() && i->Visible()) return i;
        // Pushed last to first, so that the first sub-item is popped first and the earliest match
        // in menu order wins.
        for (int k = i->Count() - 1; k >= 0; --k)
            stack.push_back(i->Items(k));
    }
    return nullptr;
}

bool TMenu::IsShortCut(Word key, TShiftState shift) {
    TMenuItem* i = FindShortCut(ShortCut(key, shift));
    if (!i) return false;
    i->Click();
    return true;
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

// -------------------------------------------------------------------- popups

namespace {
TPopupResponder& Responder() {
    static TPopupResponder r;
    return r;
}
std::vector<TPopupRecord>& Log() {
    static std::vector<TPopupRecord> log;
    return log;
}
} // namespace

// Hands back the previous responder so that the caller can put it back later.
TPopupResponder SetPopupResponder(TPopupResponder responder) {
    TPopupResponder old = std::move(Responder());
    Responder() = std::move(responder);
    return old;
}

const std::vector<TPopupRecord>& PopupLog() {
    return Log();
}
void ClearPopupLog() {
    Log().clear();
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

// OnPopup comes first, so items it shows, hides or renames are recorded as it left them. Only the
// top level is recorded.
void TPopupMenu::Popup(int x, int y) {
    OnPopup(this);
    TPopupRecord rec{Name(), x, y, {}};
    for (int i = 0; i < Items()->Count(); ++i)
        if (Items()->Items(i)->Visible()) rec.Items.push_back(Items()->Items(i)->Caption());
    Log().push_back(std::move(rec));
    // Calls a copy, so a responder that installs another one does not destroy itself while
    // running.
    if (TPopupResponder r = Responder()) r(*this, x, y);
}

} // namespace kv
