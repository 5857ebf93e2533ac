/*
 * Keeps an ordered list of pages with at most one active, and moves visibility and focus when the
 * active one changes. Pages join and leave through TTabSheet::SetParent, which calls InsertPage
 * and RemovePage; these keep the list and each page's back pointer in step. Switches after loading
 * go through ShowPage, but only ClickTab and SelectNextPage ask OnChanging first and raise
 * OnChange afterwards. While the control is being read, the active page is merely remembered, and
 * Loaded shows it. Handlers may destroy the control in the middle of a switch, so the code checks
 * a life token after calling them.
 */
#include "platform/vcl/PageControl.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include <algorithm>

namespace kv {

KV_IMPLEMENT_CLASS(TTabSheet, {
    r.String("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption);
    r.Bool("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted);
    r.Integer("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex);
    r.Class("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl);
    r.Integer("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex);
    r.Bool("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible);
    r.Event("OnShow", &TTabSheet::OnShow);
    r.Event("OnHide", &TTabSheet::OnHide);
})
KV_IMPLEMENT_CLASS(TPageControl, {
    r.Class("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    r.Bool("HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack);
    r.Class("Images", &TPageControl::Images, &TPageControl::SetImages);
    r.Bool("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine);
    r.Bool("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw);
    r.Enum("Style", &TPageControl::Style, &TPageControl::SetStyle);
    r.Integer("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight);
    r.Integer("TabIndex", &TPageControl::TabIndex, &TPageControl::SetTabIndex);
    r.Enum("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition);
    r.Integer("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth);
    r.Event("OnChange", &TPageControl::OnChange);
    r.Event("OnChanging", &TPageControl::OnChanging);
})

// ------------------------------------------------------------------ TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(ControlStyle() + csAcceptsControls);
    // Hidden until it becomes the active page.
    SetVisible(false);
    SetAlign(alClient);
}

// The base destructor can no longer reach this class's SetParent, so the page has to leave the
// list here.
TTabSheet::~TTabSheet() {
    if (pageControl_) pageControl_->RemovePage(this);
}

// A parent that is not a page control gives a null pc, so the page just leaves its old control.
// The early return keeps a page from being listed twice when its parent is set again.
void TTabSheet::SetParent(TWinControl* parent) {
    TWinControl::SetParent(parent);
    auto* pc = dynamic_cast<TPageControl*>(parent);
    if (pc == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    if (pc) pc->InsertPage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
    SetParent(pc);
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    auto& p = pageControl_->pages_;
    return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

// The index is the final position among all pages, hidden tabs included, and is clamped: 9 among
// three pages becomes 2. The active page stays active, but its tab number may change, so the peer
// is told.
void TTabSheet::SetPageIndex(int index) {
    if (!pageControl_) return;
    auto& p = pageControl_->pages_;
    index = std::clamp(index, 0, static_cast<int>(p.size()) - 1);
    int cur = PageIndex();
    if (index == cur) return;
    p.erase(p.begin() + cur);
    p.insert(p.begin() + index, this);
    pageControl_->TabsChanged();
}

// Counts the visible tabs ahead of this page. With pages A, B, C and B's tab hidden, C has page
// index 2 but tab index 1.
int TTabSheet::TabIndex() const {
    if (!pageControl_ || !tabVisible_) return -1;
    int n = 0;
    for (TTabSheet* p : pageControl_->pages_) {
        if (p == this) return n;
        if (p->tabVisible_) ++n;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool v) {
    if (v == tabVisible_) return;
    tabVisible_ = v;
    if (!pageControl_) return;
    // A page whose tab goes away stops being the active one.
    if (!v && pageControl_->active_ == this && !IsLoading()) {
        // tabVisible_ is already false, so the search passes over this page. It wraps round:
        // hiding the last tab of A B C activates A. With no visible tab left, no page is active.
        TTabSheet* next = pageControl_->FindNextPage(this, true, true);
        pageControl_->ShowPage(next == this ? nullptr : next);
    }
    pageControl_->TabsChanged();
}

void TTabSheet::SetImageIndex(int i) {
    if (i == imageIndex_) return;
    imageIndex_ = i;
    if (pageControl_) pageControl_->TabsChanged();
}

void TTabSheet::TextChanged() {
    TWinControl::TextChanged();
    if (pageControl_) pageControl_->TabsChanged();
}

// --------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

// The pages are not freed here. Their back pointers are cut so that a page destroyed later does
// not call RemovePage on a dead control.
TPageControl::~TPageControl() {
    for (TTabSheet* p : pages_)
        p->pageControl_ = nullptr;
    pages_.clear();
    active_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        throw EListError("Page index out of bounds (" + std::to_string(index) + ")");
    return pages_[static_cast<std::size_t>(index)];
}

// Does not look for duplicates; SetParent calls it only for a page that is not yet in this
// control.
void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    page->SetVisible(false);
    // The first page of a control read from a description waits for ActivePage.
    if (!active_ && !IsLoading() && !page->IsLoading()) ShowPage(page);
    TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    // Must be found before the erase, because the search starts from the page's own place:
    // removing active B from A B C gives C.
    TTabSheet* next = active_ == page ? FindNextPage(page, true, true) : nullptr;
    pages_.erase(it);
    page->pageControl_ = nullptr;
    if (active_ == page) {
        // Cleared before ShowPage, so the removed page is not treated as the old one and gets no
        // OnHide. next equals page when no other page has a visible tab; then nothing becomes
        // active.
        active_ = nullptr;
        if (next != page && !IsDestroying()) ShowPage(next);
    }
    TabsChanged();
}

int TPageControl::TabCount() const {
    return static_cast<int>(std::count_if(pages_.begin(), pages_.end(),
                                          [](const TTabSheet* p) { return p->tabVisible_; }));
}

// The index is counted down on visible tabs only, the reverse of TTabSheet::TabIndex.
TTabSheet* TPageControl::TabPage(int tabIndex) const {
    if (tabIndex < 0) return nullptr;
    for (TTabSheet* p : pages_)
        if (p->tabVisible_ && tabIndex-- == 0) return p;
    return nullptr;
}

// True when page is, or already was, the active one; false when a focus exit was refused or a
// handler destroyed the control. A null page leaves none active. After a false result the caller
// must not assume that the control still exists.
bool TPageControl::ShowPage(TTabSheet* page) {
    if (page == active_) return true;
    std::weak_ptr<void> life = LifeToken();
    TCustomForm* form = GetParentForm(this);
    TTabSheet* old = active_;
    bool focusWasOnOld =
        form && old && form->ActiveControl() && old->ContainsControl(form->ActiveControl());
    if (focusWasOnOld && old->CanFocus()) {
        // Leaving the focused control runs its exit checks; one that fails keeps the page.
        old->SetFocus();
        if (life.expired()) return false;
        // The focus did not move, so the switch stops before anything has changed.
        if (form->ActiveControl() != old) return false;
    }
    // Set before the handlers run, so OnShow already sees the new page as ActivePage.
    active_ = page;
    if (page) {
        page->SetVisible(true);
        page->BringToFront();
        page->OnShow(page);
        if (life.expired()) return false;
    }
    // The focus goes to the new page before the old one is hidden.
    bool focusPage = focusWasOnOld && form->ActiveControl() == old;
    if (focusPage) {
        // When the new page cannot take the focus, the page control takes it, so that it does not
        // stay inside a page about to be hidden.
        if (page && page->CanFocus())
            page->SetFocus();
        else if (CanFocus())
            SetFocus();
        if (life.expired()) return false;
    }
    if (old) {
        old->SetVisible(false);
        old->OnHide(old);
        if (life.expired()) return false;
    }
    if (auto* p = PeerAs<TPageControlPeer>()) p->SetTabIndex(TabIndex());
    // Passes the focus on from the page to a control inside it, unless OnHide has moved it
    // elsewhere.
    if (focusPage && page && form->ActiveControl() == page) page->SelectNext(nullptr, true, true);
    return true;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->pageControl_ != this)
        throw EInvalidOperation("Page '" + page->Name() + "' is not a page of '" + Name() + "'");
    if (IsLoading()) {
        // Applied once every page is there.
        active_ = page;
        return;
    }
    ShowPage(page);
}

// Any negative index means no active page, while one past the end raises EListError.
void TPageControl::SetActivePageIndex(int index) {
    SetActivePage(index < 0 ? nullptr : Pages(index));
}

// Ignored while loading, when the tabs may not all be there yet; ActivePage decides then. An index
// without a tab changes nothing.
void TPageControl::SetTabIndex(int index) {
    if (IsLoading()) return;
    if (TTabSheet* p = TabPage(index)) ShowPage(p);
}

// Goes round the list once and tests cur last, so it can return cur itself when no other page
// qualifies.
TTabSheet* TPageControl::FindNextPage(TTabSheet* cur, bool goForward, bool checkTabVisible) const {
    int n = PageCount();
    if (n == 0) return nullptr;
    int i = static_cast<int>(std::find(pages_.begin(), pages_.end(), cur) - pages_.begin());
    // For a null or unlisted cur, starts one step before the wanted end: with three pages, forward
    // starts at 2 and tests 0 first, backward starts at 0 and tests 2 first.
    if (i == n) i = goForward ? n - 1 : 0;
    int start = i;
    do {
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        TTabSheet* p = pages_[static_cast<std::size_t>(i)];
        if (!checkTabVisible || p->tabVisible_) return p;
    } while (i != start);
    return nullptr;
}

// Without a handler, allow stays true and the change goes ahead.
bool TPageControl::CanChange() {
    bool allow = true;
    OnChanging(this, allow);
    return allow;
}

void TPageControl::Change() {
    OnChange(this);
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
    TTabSheet* p = FindNextPage(active_, goForward, checkTabVisible);
    if (!p || p == active_) return;
    std::weak_ptr<void> life = LifeToken();
    if (!CanChange() || life.expired()) return;
    // OnChange is raised only after a completed switch, and not on a control that a handler has
    // destroyed.
    if (ShowPage(p) && !life.expired()) Change();
}

// A click on the active tab, on a missing tab or on a disabled control raises no events.
void TPageControl::ClickTab(int tabIndex) {
    TTabSheet* p = TabPage(tabIndex);
    if (!p || p == active_ || !Enabled()) return;
    std::weak_ptr<void> life = LifeToken();
    if (!CanChange() || life.expired()) return;
    if (ShowPage(p) && !life.expired()) Change();
}

void TPageControl::SetImages(TCustomImageList* il) {
    if (il == images_) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = il;
    if (il) il->FreeNotification(this);
}

void TPageControl::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    if (op == opRemove && c == images_) images_ = nullptr;
}

void TPageControl::Loaded() {
    TWinControl::Loaded();
    // ActivePage was only remembered while reading; show it now.
    TTabSheet* want = active_;
    if (want && want->pageControl_ != this) want = nullptr;
    // A null start makes this the first page with a visible tab.
    if (!want && !pages_.empty()) want = FindNextPage(nullptr, true, true);
    active_ = nullptr;
    // Hides every page, as reading may have set some visible. The wanted one is then shown
    // directly instead of through ShowPage, so loading raises no OnShow or OnHide and moves no
    // focus.
    for (TTabSheet* p : pages_)
        p->SetVisible(false);
    if (want) {
        active_ = want;
        want->SetVisible(true);
    }
    TabsChanged();
}

// Without a peer nothing is sent; ReplayToPeer makes up for it later. The captions go before the
// index, which counts within the list just sent.
void TPageControl::TabsChanged() {
    auto* p = PeerAs<TPageControlPeer>();
    if (!p) return;
    std::vector<std::string> captions;
    for (TTabSheet* s : pages_)
        if (s->tabVisible_) captions.push_back(s->Caption());
    p->SetTabs(captions);
    p->SetTabIndex(TabIndex());
}

// TabsChanged writes to the control's own peer, not to the argument, so the peer must already be
// attached here.
void TPageControl::ReplayToPeer(TControlPeer& peer) {
    TWinControl::ReplayToPeer(peer);
    TabsChanged();
}

} // namespace kv
