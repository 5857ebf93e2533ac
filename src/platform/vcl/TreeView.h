// Tree views: nodes with texts and images in a tree. Indexes over all nodes
// count them in display order (a node, then its children, then its next
// sibling).
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/widgetset/ListPeers.h"

namespace kv {

class TTreeNodes;
class TCustomTreeView;

class KV_EXPORT TTreeNode : public TPersistent {
    KV_CLASS(TTreeNode, TPersistent)
public:
    // Freeing a node removes it and its children from the tree.
    ~TTreeNode() override;

    TTreeNodes* Owner() const { return owner_; }
    const std::string& Text() const { return text_; }
    void SetText(const std::string& t);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i) { imageIndex_ = i; }
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int i) { selectedIndex_ = i; }
    // A value kept for the caller; the node neither reads nor frees it.
    void* Data() const { return data_; }
    void SetData(void* d) { data_ = d; }
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool v) { expanded_ = v; }
    // With recurse the flag is set on the whole subtree, including nodes without children.
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool v);

    TTreeNode* Parent() const { return parent_; }
    // Counts direct children, not the whole subtree; TTreeNodes::Count covers all nodes.
    int Count() const { return static_cast<int>(children_.size()); }
    bool HasChildren() const { return !children_.empty(); }
    // An index outside 0..Count-1 raises ETreeViewError.
    TTreeNode* Item(int index) const;
    // The position among the siblings, found by a linear search; -1 for a node without an owner.
    int Index() const;
    // 0 for a root, 1 for its children, and so on.
    int Level() const;
    int AbsoluteIndex() const;
    TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // The next node in display order, nullptr after the last.
    TTreeNode* GetNext() const;
    // The node is gone after this call, so the pointer must not be used again.
    void Delete();
    void DeleteChildren();

private:
    friend class TTreeNodes;
    friend class TCustomTreeView;
    // Private, because a node has to be linked into a list as well; TTreeNodes::Place does both.
    explicit TTreeNode(TTreeNodes* owner);
    // Set to nullptr by Detach, after which the index and sibling methods answer -1 or nullptr.
    TTreeNodes* owner_;
    TTreeNode* parent_ = nullptr;
    std::vector<TTreeNode*> children_;
    std::string text_;
    int imageIndex_ = -1, selectedIndex_ = -1;
    void* data_ = nullptr;
    bool expanded_ = false;
};

KV_EXCEPTION_CLASS(ETreeViewError, Exception);

class KV_EXPORT TTreeNodes {
public:
    explicit TTreeNodes(TCustomTreeView* owner);
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;
    ~TTreeNodes();

    TCustomTreeView* Owner() const { return owner_; }
    // All nodes, in display order; an index outside raises ETreeViewError.
    int Count() const;
    // Walks from the first node, so a loop over all indexes takes quadratic time; ForEach visits
    // them in one pass.
    TTreeNode* Item(int index) const;
    TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }

    // A node after the last sibling of sibling (a root when sibling is nullptr).
    TTreeNode* Add(TTreeNode* sibling, const std::string& text);
    TTreeNode* AddFirst(TTreeNode* sibling, const std::string& text);
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    TTreeNode* AddChildFirst(TTreeNode* parent, const std::string& text);
    // A node before sibling.
    TTreeNode* Insert(TTreeNode* sibling, const std::string& text);
    void Delete(TTreeNode* node);
    void Clear();
    // Pairs with EndUpdate; while the count is above zero, the peer is not told of changes.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    template <class F> void ForEach(F&& fn) const {
        // The next node is read from n after fn returns, so fn must not delete the node it is
        // given.
        for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext())
            fn(*n);
    }

private:
    friend class TTreeNode;
    TTreeNode* Place(TTreeNode* parent, int index, const std::string& text);
    // The list that holds the children of parent, or the roots for nullptr. This lets insertion
    // and removal treat both cases alike.
    std::vector<TTreeNode*>& Siblings(TTreeNode* parent) {
        return parent ? parent->children_ : roots_;
    }
    void Detach(TTreeNode* node);
    void Changed();

    TCustomTreeView* owner_;
    std::vector<TTreeNode*> roots_;
    int updateCount_ = 0;
    // Set by the destructor to silence notices to the view; Clear uses an update block instead.
    bool clearing_ = false;
};

using TTVChangedEvent = TEvent<TObject*, TTreeNode*>;
using TTVChangingEvent = TEvent<TObject*, TTreeNode*, bool&>;

class KV_EXPORT TCustomTreeView : public TWinControl {
    KV_CLASS(TCustomTreeView, TWinControl)
public:
    explicit TCustomTreeView(TComponent* owner);
    ~TCustomTreeView() override;

    TTreeNodes* Items() const { return items_.get(); }
    TTreeNode* Selected() const { return selected_; }
    // The user's or the code's choice; OnChanging may refuse.
    void SetSelected(TTreeNode* node);
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* il);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool v) { showLines_ = v; }
    bool ShowRoot() const { return showRoot_; }
    void SetShowRoot(bool v) { showRoot_ = v; }
    bool ShowButtons() const { return showButtons_; }
    void SetShowButtons(bool v) { showButtons_ = v; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v) { hideSelection_ = v; }

    void Notification(TComponent* c, TOperation op) override;

    TTVChangedEvent OnChange;
    TTVChangingEvent OnChanging;
    TTVChangedEvent OnDeletion;

private:
    friend class TTreeNodes;
    friend class TTreeNode;
    // Called by TTreeNodes::Detach before the node leaves its list.
    void NodeDeleting(TTreeNode* node);
    void NodesChanged();

    std::unique_ptr<TTreeNodes> items_;
    // Not owned; either nullptr or a node of items_, which SetSelected and NodeDeleting ensure.
    TTreeNode* selected_ = nullptr;
    // Not owned; cleared by Notification when the list is freed.
    TCustomImageList* images_ = nullptr;
    bool readOnly_ = false, showLines_ = true, showRoot_ = true, showButtons_ = true,
         hideSelection_ = true;
};

class KV_EXPORT TTreeView : public TCustomTreeView {
    KV_CLASS(TTreeView, TCustomTreeView)
public:
    explicit TTreeView(TComponent* owner);
};

} // namespace kv
