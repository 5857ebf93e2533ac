/*
 * Keeps the nodes of a tree and tells the view's peer and event handlers when they change. Nodes
 * go in through Place and come out through Detach, which a node's destructor calls; both end in
 * TTreeNodes::Changed, which passes the news to the peer unless an update block is open or the
 * node list is being destroyed. Top-level nodes sit in roots_, the others in their parent's
 * children_, and indexes are worked out from these lists on demand. The view holds the selection
 * and drops it when that node is deleted.
 */
#include "platform/vcl/TreeView.h"
#include "platform/vcl/ClassBuilder.h"
#include <algorithm>

namespace kv {

KV_IMPLEMENT_CLASS(TTreeNode, {
    r.String("Text", &TTreeNode::Text, &TTreeNode::SetText);
    r.Integer("ImageIndex", &TTreeNode::ImageIndex, &TTreeNode::SetImageIndex);
    r.Integer("SelectedIndex", &TTreeNode::SelectedIndex, &TTreeNode::SetSelectedIndex);
})
KV_IMPLEMENT_CLASS(TCustomTreeView, {})
KV_IMPLEMENT_CLASS(TTreeView, {
    r.Bool("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection);
    r.Class("Images", &TTreeView::Images, &TTreeView::SetImages);
    r.Bool("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly);
    r.Bool("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons);
    r.Bool("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines);
    r.Bool("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot);
    r.Event("OnChange", &TTreeView::OnChange);
    r.Event("OnChanging", &TTreeView::OnChanging);
    r.Event("OnDeletion", &TTreeView::OnDeletion);
})

// ------------------------------------------------------------------ TTreeNode

TTreeNode::TTreeNode(TTreeNodes* owner) : owner_(owner) {}

TTreeNode::~TTreeNode() {
    // Each deleted child takes itself out of children_ through Detach, which is what ends this
    // loop. Children go before their parent, so parent_ is still valid while they detach, and
    // OnDeletion comes for them first.
    while (!children_.empty())
        delete children_.back();
    if (owner_) owner_->Detach(this);
}

void TTreeNode::SetText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    if (owner_) owner_->Changed();
}

void TTreeNode::Expand(bool recurse) {
    expanded_ = true;
    if (recurse)
        for (TTreeNode* c : children_)
            c->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    expanded_ = false;
    if (recurse)
        for (TTreeNode* c : children_)
            c->Collapse(true);
}

bool TTreeNode::Selected() const {
    return owner_ && owner_->Owner() && owner_->Owner()->Selected() == this;
}

// Deselecting a node that is not the selected one leaves the current selection alone.
void TTreeNode::SetSelected(bool v) {
    if (!owner_ || !owner_->Owner()) return;
    if (v)
        owner_->Owner()->SetSelected(this);
    else if (Selected())
        owner_->Owner()->SetSelected(nullptr);
}

TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count())
        throw ETreeViewError("Tree node index out of range (" + std::to_string(index) + ")");
    return children_[static_cast<std::size_t>(index)];
}

int TTreeNode::Index() const {
    if (!owner_) return -1;
    const auto& s = parent_ ? parent_->children_ : owner_->roots_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

int TTreeNode::Level() const {
    int l = 0;
    for (TTreeNode* p = parent_; p; p = p->parent_)
        ++l;
    return l;
}

// Counts by walking from the first root, so the cost grows with the node's position in the tree.
int TTreeNode::AbsoluteIndex() const {
    int i = 0;
    for (TTreeNode* n = owner_ ? owner_->GetFirstNode() : nullptr; n; n = n->GetNext(), ++i)
        if (n == this) return i;
    return -1;
}

TTreeNode* TTreeNode::GetNextSibling() const {
    if (!owner_) return nullptr;
    const auto& s = parent_ ? parent_->children_ : owner_->roots_;
    int i = Index();
    return i + 1 < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(i + 1)] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    if (!owner_) return nullptr;
    const auto& s = parent_ ? parent_->children_ : owner_->roots_;
    int i = Index();
    return i > 0 ? s[static_cast<std::size_t>(i - 1)] : nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty()) return children_.front();
    // Without children the walk climbs until some level has a next sibling. With roots A and C and
    // B under A, the order is A, B, C: B has no sibling, so its parent A is asked and gives C.
    for (const TTreeNode* n = this; n; n = n->parent_)
        if (TTreeNode* s = n->GetNextSibling()) return s;
    return nullptr;
}

void TTreeNode::Delete() {
    delete this;
}

void TTreeNode::DeleteChildren() {
    while (!children_.empty())
        delete children_.back();
}

// ----------------------------------------------------------------- TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView* owner) : owner_(owner) {}

TTreeNodes::~TTreeNodes() {
    // With owner_ cleared, the Detach calls made by the nodes below no longer reach the view,
    // which may be half destroyed by now.
    clearing_ = true;
    owner_ = nullptr;
    while (!roots_.empty())
        delete roots_.back();
}

int TTreeNodes::Count() const {
    int n = 0;
    ForEach([&](const TTreeNode&) { ++n; });
    return n;
}

TTreeNode* TTreeNodes::Item(int index) const {
    int i = 0;
    for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext(), ++i)
        if (i == index) return n;
    throw ETreeViewError("Tree node index out of range (" + std::to_string(index) + ")");
}

TTreeNode* TTreeNodes::Place(TTreeNode* parent, int index, const std::string& text) {
    auto* node = new TTreeNode(this);
    node->parent_ = parent;
    // The text is set directly and not through SetText, so the peer hears of the new node once,
    // when it is complete and in its list.
    node->text_ = text;
    auto& s = Siblings(parent);
    // An index past either end is clamped: 9 in a list of three nodes appends at 3.
    s.insert(s.begin() + std::clamp(index, 0, static_cast<int>(s.size())), node);
    Changed();
    return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& text) {
    TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
    return Place(parent, static_cast<int>(Siblings(parent).size()), text);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const std::string& text) {
    return Place(sibling ? sibling->parent_ : nullptr, 0, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& text) {
    return Place(parent, static_cast<int>(Siblings(parent).size()), text);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const std::string& text) {
    return Place(parent, 0, text);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const std::string& text) {
    if (!sibling) return Add(nullptr, text);
    // The new node takes the sibling's index and pushes it one further: before a sibling at 2, the
    // new node gets 2 and the sibling 3.
    return Place(sibling->parent_, sibling->Index(), text);
}

// A null node or one from another tree is ignored.
void TTreeNodes::Delete(TTreeNode* node) {
    if (node && node->owner_ == this) delete node;
}

void TTreeNodes::Clear() {
    // The update block folds the notice of every removed node into one at EndUpdate; OnDeletion
    // still fires for each node.
    BeginUpdate();
    while (!roots_.empty())
        delete roots_.back();
    EndUpdate();
}

void TTreeNodes::Detach(TTreeNode* node) {
    // The view is told while the node is still linked, so an OnDeletion handler can read its
    // parent and siblings; its own children are already gone.
    if (owner_ && !clearing_) owner_->NodeDeleting(node);
    auto& s = Siblings(node->parent_);
    s.erase(std::remove(s.begin(), s.end(), node), s.end());
    node->owner_ = nullptr;
    Changed();
}

void TTreeNodes::EndUpdate() {
    // Blocks nest, and the outermost end sends the notice. A surplus call is ignored, so the count
    // stays at zero or above.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TTreeNodes::Changed() {
    if (updateCount_ == 0 && owner_ && !clearing_) owner_->NodesChanged();
}

// ---------------------------------------------------------------- tree view

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TTreeNodes>(this)) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    SetParentColor(false);
    SetColor(clWindow);
}

TCustomTreeView::~TCustomTreeView() {
    // The selection goes before the nodes do, so it does not point to a freed node while they are
    // deleted.
    selected_ = nullptr;
    items_.reset();
}

void TCustomTreeView::SetSelected(TTreeNode* node) {
    if (node == selected_) return;
    // A node of another tree is ignored without an event.
    if (node && node->owner_ != items_.get()) return;
    bool allow = true;
    OnChanging(this, node, allow);
    if (!allow) return;
    // Stored before the peer is told, so a peer that reports the same node back stops at the first
    // test, and OnChange handlers already see the new selection.
    selected_ = node;
    if (auto* p = PeerAs<TTreeViewPeer>()) p->SetSelectedNode(node ? node->AbsoluteIndex() : -1);
    OnChange(this, node);
}

void TCustomTreeView::NodeDeleting(TTreeNode* node) {
    // The selection is dropped without OnChanging or OnChange, as the deletion cannot be refused.
    if (selected_ == node) selected_ = nullptr;
    if (!IsDestroying()) OnDeletion(this, node);
}

void TCustomTreeView::NodesChanged() {
    if (auto* p = PeerAs<TTreeViewPeer>()) p->NodesChanged();
}

void TCustomTreeView::SetImages(TCustomImageList* il) {
    if (il == images_) return;
    // The free notification moves from the old list to the new one; Notification relies on it to
    // clear images_ when the list is freed.
    if (images_) images_->RemoveFreeNotification(this);
    images_ = il;
    if (il) il->FreeNotification(this);
}

void TCustomTreeView::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    if (op == opRemove && c == images_) images_ = nullptr;
}

TTreeView::TTreeView(TComponent* owner) : TCustomTreeView(owner) {}

} // namespace kv
