// Windowed controls: children, tab order, focus, window handles and alignment.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include <algorithm>
#include <tuple>

namespace kv {

namespace {
// Children usually leave in reverse order (a parent freeing them): search from the back.
template <class T> void EraseFromBack(std::vector<T*>& v, T* x) {
    auto it = std::find(v.rbegin(), v.rend(), x);
    if (it != v.rend()) v.erase(std::next(it).base());
}
} // namespace

// ---- TWinControl -------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    Destroying();
    if (auto* f = GetParentForm(this); f && f != this) f->DefocusControl(this, true);
    // Children go with their parent, whoever owns them.
    while (!controls_.empty()) {
        TControl* c = controls_.back();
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
    if (auto* w = c->AsWinControl()) {
        tabList_.push_back(w);
        if (w->tabOrderRequest_ >= 0 && !w->IsLoading() && !IsLoading()) {
            int order = w->tabOrderRequest_;
            w->tabOrderRequest_ = -1;
            w->SetTabOrder(order);
        }
    }
    c->ParentFontChanged();
    c->ParentColorChanged();
    c->ParentShowHintChanged();
    if (peer_)
        c->CreatePeers();
    else if (c->peer_)
        c->peer_->SetParent(nullptr);
    if (c->align_ != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* c) {
    if (!c || c->parent_ != this) return;
    if (auto* w = c->AsWinControl()) {
        if (auto* f = GetParentForm(this); f && !f->IsDestroying()) f->DefocusControl(w, true);
        EraseFromBack(tabList_, w);
    }
    EraseFromBack(controls_, c);
    c->parent_ = nullptr;
    if (c->peer_) c->peer_->SetParent(nullptr);
    if (c->align_ != alNone && !IsDestroying()) Realign();
}

bool TWinControl::ContainsControl(const TControl* c) const {
    for (; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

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
        entries.push_back(
            {w, req >= 0 ? req : static_cast<int>(i), req >= 0 ? 0 : 1, static_cast<int>(i)});
        w->tabOrderRequest_ = -1;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.key, a.requested, a.index) < std::tie(b.key, b.requested, b.index);
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        tabList_[i] = entries[i].w;
}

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
    if (TWinControl* next = FindNextControl(cur, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

HWND TWinControl::Handle() {
    if (!handle_ && Application) handle_ = Application->AllocateHandle(this);
    return handle_;
}

bool TWinControl::CanFocus() const {
    TCustomForm* f = GetParentForm(this);
    if (!f) return false;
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

void TWinControl::CreatePeers() {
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
    for (TControl* c : controls_)
        c->ParentFontChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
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
    if (alignDisabled_ > 0 && --alignDisabled_ == 0) Realign();
}

void TWinControl::AlignControls() {
    int l = 0, t = 0, r = ClientWidth(), b = ClientHeight();
    std::vector<TControl*> row;
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        row.clear();
        for (TControl* c : controls_)
            if (c->align_ == a && c->visible_) row.push_back(c);
        auto key = [a](const TControl* c) {
            switch (a) {
            case alTop:
                return c->top_;
            case alBottom:
                return -(c->top_ + c->height_);
            case alLeft:
                return c->left_;
            case alRight:
                return -(c->left_ + c->width_);
            default:
                return 0;
            }
        };
        std::stable_sort(row.begin(), row.end(),
                         [&](const TControl* x, const TControl* y) { return key(x) < key(y); });
        for (TControl* c : row) {
            int w = c->width_, h = c->height_;
            switch (a) {
            case alTop:
                c->SetBounds(l, t, std::max(r - l, 0), h);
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
                c->SetBounds(l, t, std::max(r - l, 0), std::max(b - t, 0));
                break;
            }
        }
    }
}

void TWinControl::Loaded() {
    SortTabListAfterLoading();
    TControl::Loaded();
    if (Parent() && !Parent()->IsLoading() && tabOrderRequest_ >= 0) {
        int order = tabOrderRequest_;
        tabOrderRequest_ = -1;
        SetTabOrder(order);
    }
    Realign();
}

} // namespace kv
