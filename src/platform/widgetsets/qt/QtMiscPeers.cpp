/*
 * Connects three models to Qt: a status bar painted by hand, a tab set on a QTabBar and a tree
 * view on a QTreeWidget. The status bar keeps no copy and reads its panels at each paint, while
 * the other two load the model's content in their constructors and again when told of a change.
 * For tabs and nodes the model decides: a left press goes to it first, and the widget is then set
 * to what it holds. Only the expand marks of the tree work the other way, with Qt acting first and
 * the model following.
 */
#include "QtMiscPeers.h"
#include "QtCanvas.h"
#include "QtFonts.h"
#include "QtPeer.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/Tabs.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/UserInput.h"
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTreeWidget>
#include <unordered_map>

namespace kv::qt {

namespace {

// ---- status bars -----------------------------------------------------------------

class StatusWidget : public QWidget, public PaintTarget {
protected:
    void paintEvent(QPaintEvent*) override {
        // Without a peer behind the widget there is nothing to read, so nothing is painted.
        PeerCore* core = bridge ? bridge->core : nullptr;
        if (!core) return;
        auto& bar = static_cast<TStatusBar&>(core->Control());
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        // A bar that has no panels shows its simple text even when SimplePanel is off.
        if (bar.SimplePanel() || bar.Panels()->Count() == 0) {
            p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       ToQString(bar.SimpleText()));
            return;
        }
        int x = 0, n = bar.Panels()->Count();
        for (int i = 0; i < n; ++i) {
            const TStatusPanel* panel = bar.Panel(i);
            // The last panel takes the rest of the bar.
            int w = i == n - 1 ? std::max(0, width() - x) : panel->Width();
            // Two pixels stay free between panels. In a bar 300 wide with panels of 100, 80 and
            // 50, the last one gets 300 - 180 = 120; the first frame covers 0 to 97 and the second
            // starts at 100.
            QRect r(x, 1, w - 2, height() - 2);
            p.setPen(palette().color(QPalette::Mid));
            // drawRect paints one pixel beyond the given width and height, hence the smaller
            // rectangle.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::WindowText));
            Qt::Alignment a = panel->Alignment() == taCenter         ? Qt::AlignHCenter
                              : panel->Alignment() == taRightJustify ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
            p.drawText(r.adjusted(3, 0, -3, 0), int(a | Qt::AlignVCenter),
                       ToQString(panel->Text()));
            x += w;
        }
    }
};

class StatusBarPeer : public Peer<TStatusBarPeer> {
public:
    explicit StatusBarPeer(TStatusBar& b) : Peer<TStatusBarPeer>(b, new StatusWidget()) {
        // paintEvent finds the control through this bridge.
        static_cast<StatusWidget*>(widget_.data())->bridge = bridge_;
    }
    // A repaint is enough, as paintEvent reads the panels afresh; the same goes for the text
    // below.
    void PanelsChanged() override { DoInvalidate(); }

protected:
    void ApplyText(const std::string&) override { DoInvalidate(); }
};

// ---- tab sets --------------------------------------------------------------------

class TabSetPeer : public Peer<TTabSetPeer> {
public:
    explicit TabSetPeer(TTabSet& t) : Peer<TTabSetPeer>(t, new QTabBar()), tabs_(t) {
        Bar()->setShape(QTabBar::RoundedSouth);
        Bar()->setDrawBase(false);
        // The tab set replays nothing of its own to a new peer: take what it holds.
        SetTabs(*t.Tabs());
    }
    void SetTabs(const TStrings& tabs) override {
        if (!widget_) return;
        Push push(*this);
        // Qt makes the first added tab current by itself and would report that as a change.
        QSignalBlocker block(Bar());
        while (Bar()->count() > 0)
            Bar()->removeTab(Bar()->count() - 1);
        for (int i = 0; i < tabs.Count(); ++i)
            Bar()->addTab(ToQString(tabs.Get(i)));
        // Filling leaves Qt's own choice of current tab, so the model's index is put back at the
        // end.
        SetTabIndex(tabs_.TabIndex());
    }
    void SetTabIndex(int index) override {
        if (!widget_) return;
        QSignalBlocker block(Bar());
        // An index outside the tabs, such as -1, leaves the current tab as it is.
        if (index >= 0 && index < Bar()->count()) Bar()->setCurrentIndex(index);
    }
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        // Only a left press selects a tab; other mouse events take the common path.
        if (e->type() != QEvent::MouseButtonPress || e->button() != Qt::LeftButton)
            return PeerCore::MouseEvent(target, e);
        int index = Bar()->tabAt(e->position().toPoint());
        Guarded([&] {
            // A press beside the tabs has index -1: it still moves the focus but clicks nothing.
            // If the focus is refused, the tab is not clicked either.
            if (FocusOnPress(&tabs_) && index >= 0) tabs_.ClickTab(index);
        });
        // The model may have kept its old tab, and a handler may have removed the widget.
        if (widget_) SetTabIndex(tabs_.TabIndex());
        return true;
    }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget_.data()); }
    TTabSet& tabs_;
};

// ---- tree views ------------------------------------------------------------------

class TreeViewPeer : public Peer<TTreeViewPeer> {
public:
    explicit TreeViewPeer(TCustomTreeView& tv)
        : Peer<TTreeViewPeer>(tv, new QTreeWidget()), tv_(tv) {
        Tree()->setHeaderHidden(true);
        Tree()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Clicks on the items arrive at the viewport, which is the target MouseEvent tests for.
        Watch(Tree()->viewport());
        auto expand = [this](QTreeWidgetItem* it, bool v) {
            // NodesChanged expands items as well; those signals come from the model and must not
            // be written back to it.
            if (Pushing()) return;
            if (TTreeNode* n = NodeOf(it)) Guarded([&] { n->SetExpanded(v); });
        };
        QObject::connect(Tree(), &QTreeWidget::itemExpanded, Tree(),
                         [expand](QTreeWidgetItem* it) { expand(it, true); });
        QObject::connect(Tree(), &QTreeWidget::itemCollapsed, Tree(),
                         [expand](QTreeWidgetItem* it) { expand(it, false); });
        // The tree view replays nothing of its own to a new peer: take what it holds.
        NodesChanged();
    }
    void NodesChanged() override {
        if (!widget_) return;
        // The tree is built anew on every change. Clearing it deletes all items, so both lists
        // that point to them are emptied with it.
        Push push(*this);
        Tree()->clear();
        nodes_.clear();
        items_.clear();
        Tree()->setRootIsDecorated(tv_.ShowRoot());
        // Parents come before their children in this walk.
        std::unordered_map<const TTreeNode*, QTreeWidgetItem*> itemOf;
        for (TTreeNode* n = tv_.Items()->GetFirstNode(); n; n = n->GetNext()) {
            // A parent not yet in the map would come out null and its child would land at the top
            // level.
            QTreeWidgetItem* parent = n->Parent() ? itemOf[n->Parent()] : nullptr;
            auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree());
            it->setText(0, ToQString(n->Text()));
            // The number stored is the position the node is about to take in nodes_, so it must be
            // set before the push_back below. NodeOf uses it to get back to the node.
            it->setData(0, Qt::UserRole, static_cast<int>(nodes_.size()));
            const TCustomImageList* il = tv_.Images();
            if (il && n->ImageIndex() >= 0 && n->ImageIndex() < il->Count())
                it->setIcon(0, QIcon(QPixmap::fromImage(ToQImage(il->Image(n->ImageIndex())))));
            nodes_.push_back(n);
            items_.push_back(it);
            itemOf[n] = it;
        }
        // Expansion is set in a second pass, when the whole tree stands.
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            items_[i]->setExpanded(nodes_[i]->Expanded());
        // AbsoluteIndex serves as a position in items_, so the walk above has to visit the nodes
        // in that order.
        SetSelectedNode(tv_.Selected() ? tv_.Selected()->AbsoluteIndex() : -1);
    }
    void SetSelectedNode(int index) override {
        if (!widget_) return;
        Push push(*this);
        QSignalBlocker block(Tree());
        // The old selection goes first, so that -1 shows no node selected.
        Tree()->clearSelection();
        if (index >= 0 && index < static_cast<int>(items_.size())) {
            Tree()->setCurrentItem(items_[static_cast<std::size_t>(index)]);
            items_[static_cast<std::size_t>(index)]->setSelected(true);
        }
    }
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        // A move carries no button, so it takes the common path along with releases and the other
        // buttons.
        if (target != Tree()->viewport() || e->button() != Qt::LeftButton ||
            e->type() == QEvent::MouseButtonRelease)
            return PeerCore::MouseEvent(target, e);
        QTreeWidgetItem* it = Tree()->itemAt(e->position().toPoint());
        // The expand marks left of an item are Qt's; they report back through the signals.
        if (!it || e->position().x() < Tree()->visualItemRect(it).left()) return false;
        TTreeNode* n = NodeOf(it);
        Guarded([&] {
            if (!FocusOnPress(&tv_) || !n) return;
            // A double click raises only the event; the selection is left to the press that came
            // before it.
            if (e->type() == QEvent::MouseButtonDblClick)
                tv_.DblClick();
            else
                tv_.SetSelected(n);
        });
        // Shows the selection the model settled on, which may not be the node that was clicked.
        if (widget_) SetSelectedNode(tv_.Selected() ? tv_.Selected()->AbsoluteIndex() : -1);
        return true;
    }

private:
    QTreeWidget* Tree() const { return static_cast<QTreeWidget*>(widget_.data()); }
    TTreeNode* NodeOf(QTreeWidgetItem* it) const {
        // A null item or a number outside nodes_ gives no node.
        int i = it ? it->data(0, Qt::UserRole).toInt() : -1;
        return i >= 0 && i < static_cast<int>(nodes_.size()) ? nodes_[static_cast<std::size_t>(i)]
                                                             : nullptr;
    }
    TCustomTreeView& tv_;
    // Valid until the model's next NodesChanged, which every change of the nodes sends.
    std::vector<TTreeNode*> nodes_;
    // Runs parallel to nodes_, with the same order and length; the tree owns the items.
    std::vector<QTreeWidgetItem*> items_;
};

} // namespace

void RegisterMiscPeers(TWidgetset& ws) {
    // Each factory casts without a check and so depends on the class it is registered for.
    ws.RegisterPeer(TStatusBar::StaticClass(), [](TControl& c) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<StatusBarPeer>(static_cast<TStatusBar&>(c));
    });
    ws.RegisterPeer(TTabSet::StaticClass(), [](TControl& c) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<TabSetPeer>(static_cast<TTabSet&>(c));
    });
    ws.RegisterPeer(TCustomTreeView::StaticClass(),
                    [](TControl& c) -> std::unique_ptr<TControlPeer> {
                        return std::make_unique<TreeViewPeer>(static_cast<TCustomTreeView&>(c));
                    });
}

} // namespace kv::qt
