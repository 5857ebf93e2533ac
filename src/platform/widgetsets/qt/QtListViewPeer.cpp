/*
 * Shows a list view through one of two Qt views, a QTreeWidget for the report style and a
 * QListWidget for the other styles. A plain outer widget stays in place while Rebuild replaces the
 * view inside it on each SetViewStyle, so the peer's widget does not change with the style.
 * Content flows from the model to the view: FillItems makes empty rows and ItemChanged fills each
 * from lv_. Clicks flow the other way, as MouseEvent turns a point into a row and calls the model.
 * Both directions rely on row i of the view being item i of lv_.
 */
#include "QtListViewPeer.h"
#include "QtCanvas.h"
#include "QtFonts.h"
#include "QtPeer.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/UserInput.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTreeWidget>

namespace kv::qt {

namespace {

// No layout is used, so the outer widget passes its size on to whatever view it holds at the
// moment.
class ListViewWidget : public QWidget {
public:
    QAbstractItemView* view = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override {
        // The view is null before the first Rebuild and while one is replacing it.
        if (view) view->setGeometry(rect());
    }
};

class ListViewPeer : public Peer<TListViewPeer> {
public:
    explicit ListViewPeer(TCustomListView& lv)
        : Peer<TListViewPeer>(lv, new ListViewWidget()), lv_(lv) {}
    ~ListViewPeer() override = default;

    void SetViewStyle(TViewStyle style) override {
        if (!widget_) return;
        style_ = style;
        Rebuild();
    }
    void ColumnsChanged() override {
        // List styles show no columns; changes made meanwhile are picked up when Rebuild makes a
        // tree.
        if (tree_) ApplyColumns();
    }
    void ItemsChanged() override { FillItems(); }
    void ItemInserted(int index) override {
        // An index the model does not have says nothing about where the row belongs, so the whole
        // view is filled again.
        if (!widget_ || index < 0 || index >= lv_.Items()->Count()) return FillItems();
        Push push(*this);
        if (tree_) {
            // The row goes in empty and ItemChanged fills it. It must exist first, because
            // ItemChanged refills the whole view when the index is past the last row.
            auto* it = new QTreeWidgetItem();
            tree_->insertTopLevelItem(index, it);
        } else if (list_) {
            list_->insertItem(index, new QListWidgetItem());
        }
        ItemChanged(index);
    }
    void ItemDeleted(int index) override {
        if (!widget_) return;
        Push push(*this);
        // Taking an item out of a Qt view hands its ownership to the caller, so it is deleted
        // here. An index the view does not have is ignored.
        if (tree_ && index >= 0 && index < tree_->topLevelItemCount())
            delete tree_->takeTopLevelItem(index);
        else if (list_ && index >= 0 && index < list_->count())
            delete list_->takeItem(index);
    }
    void ItemChanged(int index) override {
        if (!widget_ || index < 0 || index >= lv_.Items()->Count()) return;
        Push push(*this);
        const TListItem& item = *lv_.Items()->Item(index);
        QIcon icon = IconOf(item.ImageIndex());
        if (tree_) {
            // Fewer rows than the model has means the two are out of step. FillItems makes all
            // rows before it calls back here, so this does not recurse again.
            if (index >= tree_->topLevelItemCount()) return FillItems();
            QTreeWidgetItem* it = tree_->topLevelItem(index);
            // A report without columns still shows captions: with a count of 0, cols is 1 and
            // column 0 is written.
            int cols = std::max(1, lv_.Columns()->Count());
            for (int c = 0; c < cols; ++c)
                it->setText(c, ToQString(item.ColumnText(c)));
            it->setIcon(0, icon);
            // Giving an item a check state is what makes Qt draw a box, so it is set only when the
            // list view has checkboxes.
            if (lv_.Checkboxes())
                it->setCheckState(0, item.Checked() ? Qt::Checked : Qt::Unchecked);
            it->setSelected(item.Selected());
        } else if (list_) {
            if (index >= list_->count()) return FillItems();
            QListWidgetItem* it = list_->item(index);
            it->setText(ToQString(item.Caption()));
            it->setIcon(icon);
            if (lv_.Checkboxes()) it->setCheckState(item.Checked() ? Qt::Checked : Qt::Unchecked);
            it->setSelected(item.Selected());
        }
    }
    void BeginEdit(int index, const std::string& text) override {
        if (!widget_ || !View()) return;
        if (!editor_) {
            // The editor is a child of the viewport, so it shares the coordinates of ItemRect. It
            // is made once per view and only hidden between edits.
            editor_ = new QLineEdit(View()->viewport());
            Watch(editor_);
        }
        QRect r = ItemRect(index);
        // A narrow caption still gets room to type: an item 30 wide and 20 high gets an editor of
        // 80 by 24.
        editor_->setGeometry(r.x(), r.y(), std::max(r.width(), 80), r.height() + 4);
        editor_->setText(ToQString(text));
        editor_->show();
        editor_->setFocus(Qt::OtherFocusReason);
    }
    void EndEdit() override {
        if (editor_) editor_->hide();
        if (View()) View()->setFocus(Qt::OtherFocusReason);
    }

    bool KeyEvent(QKeyEvent* e) override {
        // The model handles the key first, and its text then replaces the editor's. IsEditing is
        // asked afterwards because the key may have ended the edit, while editor_ stays set when
        // hidden.
        bool r = PeerCore::KeyEvent(e);
        // The model keeps the editor's text; show what typing made of it.
        if (editor_ && lv_.IsEditing()) editor_->setText(ToQString(lv_.EditorText()));
        return r;
    }
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        QAbstractItemView* v = View();
        // What passes this test is a left press, double click or release in the viewport; the rest
        // takes the common path.
        if (!v || target != v->viewport() || e->type() == QEvent::MouseMove ||
            e->button() != Qt::LeftButton)
            return PeerCore::MouseEvent(target, e);
        QModelIndex mi = v->indexAt(e->position().toPoint());
        // The row is -1 beside the items, and also for a row the model no longer has.
        int row = mi.isValid() && mi.row() < lv_.Items()->Count() ? mi.row() : -1;
        // A double click on an item is the item's (which raises OnDblClick once).
        if (e->type() == QEvent::MouseButtonDblClick && row >= 0) {
            Guarded([&] { lv_.DblClickItem(lv_.Items()->Item(row)); });
            return true;
        }
        bool press = e->type() == QEvent::MouseButtonPress;
        bool focused = true;
        // Focus moves before the item is clicked. If the control does not get it, the press is
        // dropped and the selection stays. Handlers run in between, so widget_ is tested again.
        if (press) Guarded([&] { focused = FocusOnPress(&lv_); });
        if (!focused || !widget_) return true;
        bool r = PeerCore::MouseEvent(target, e);
        // The modifier keys go along, so the model can work out the multi-selection itself.
        if (press && row >= 0)
            Guarded([&] { lv_.ClickItem(lv_.Items()->Item(row), ShiftOf(e->modifiers())); });
        return r;
    }

protected:
    void ApplyColor(const QColor& color) override {
        // Item views paint their background with the Base role. Without a view the colour is not
        // lost, since Rebuild applies the control's colour again.
        if (QAbstractItemView* v = View()) {
            QPalette pal = v->palette();
            pal.setColor(QPalette::Base, color);
            v->setPalette(pal);
        }
    }

private:
    ListViewWidget* Box() const { return static_cast<ListViewWidget*>(widget_.data()); }
    QAbstractItemView* View() const { return widget_ ? Box()->view : nullptr; }

    QRect ItemRect(int index) const {
        if (tree_ && index < tree_->topLevelItemCount())
            return tree_->visualItemRect(tree_->topLevelItem(index));
        if (list_ && index < list_->count()) return list_->visualItemRect(list_->item(index));
        // With no row to measure, a small box at the viewport's top left stands in.
        return QRect(0, 0, 80, 20);
    }

    QIcon IconOf(int imageIndex) const {
        // Only vsIcon uses the large images; the report, small icon and list styles share the
        // small ones.
        const TCustomImageList* il = style_ == vsIcon ? lv_.LargeImages() : lv_.SmallImages();
        if (!il || imageIndex < 0 || imageIndex >= il->Count()) return QIcon();
        return QIcon(QPixmap::fromImage(ToQImage(il->Image(imageIndex))));
    }

    void Rebuild() {
        Push push(*this);
        // Deleting the view also deletes its viewport, its items and the editor, so every pointer
        // to them is reset before anything new is made.
        delete Box()->view;
        Box()->view = nullptr;
        tree_ = nullptr;
        list_ = nullptr;
        editor_ = nullptr;
        QAbstractItemView* v;
        if (style_ == vsReport) {
            tree_ = new QTreeWidget(widget_);
            tree_->setRootIsDecorated(false);
            // Lets Qt measure one row for all, which holds as long as every row has the same
            // height.
            tree_->setUniformRowHeights(true);
            tree_->setAllColumnsShowFocus(lv_.RowSelect());
            tree_->header()->setVisible(lv_.ShowColumnHeaders());
            tree_->header()->setSectionsClickable(true);
            // The tree is the connection's context, so the connection ends when the tree is
            // deleted.
            QObject::connect(tree_->header(), &QHeaderView::sectionClicked, tree_,
                             [this](int col) { Guarded([&] { lv_.ClickColumn(col); }); });
            v = tree_;
        } else {
            list_ = new QListWidget(widget_);
            switch (style_) {
            case vsIcon:
                list_->setViewMode(QListView::IconMode);
                // With iaLeft the icons run down the left side and then into further columns;
                // otherwise they fill rows.
                list_->setFlow(lv_.IconArrangement() == iaLeft ? QListView::TopToBottom
                                                               : QListView::LeftToRight);
                break;
            case vsSmallIcon:
                list_->setViewMode(QListView::ListMode);
                list_->setFlow(QListView::LeftToRight);
                list_->setWrapping(true);
                break;
            // The list style fills a column downward and wraps into the next, where small icons
            // fill a row first.
            default:
                list_->setViewMode(QListView::ListMode);
                list_->setFlow(QListView::TopToBottom);
                list_->setWrapping(true);
                break;
            }
            list_->setResizeMode(QListView::Adjust);
            // Icon mode would otherwise let the user drag items about.
            list_->setMovement(QListView::Static);
            v = list_;
        }
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Qt's own editor stays closed; captions are edited through BeginEdit.
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // This must precede FillItems: without a view it calls Rebuild, which would call it again
        // without end. ApplyColor needs the view too.
        Box()->view = v;
        Watch(v);
        Watch(v->viewport());
        // resizeEvent reports later sizes only, so a new view is given the present one here.
        v->setGeometry(widget_->rect());
        v->setFont(widget_->font());
        v->show();
        ApplyColor(ToQColor(control_.Color()));
        if (tree_) ApplyColumns();
        FillItems();
    }

    void ApplyColumns() {
        Push push(*this);
        int n = lv_.Columns()->Count();
        tree_->setColumnCount(std::max(1, n));
        QStringList labels;
        for (int i = 0; i < n; ++i)
            labels << ToQString(lv_.Column(i)->Caption());
        tree_->setHeaderLabels(labels);
        for (int i = 0; i < n; ++i) {
            const TListColumn* c = lv_.Column(i);
            // A negative width leaves the column at Qt's own width.
            if (c->Width() >= 0) tree_->setColumnWidth(i, c->Width());
            Qt::Alignment a = c->Alignment() == taRightJustify ? Qt::AlignRight
                              : c->Alignment() == taCenter     ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
            tree_->headerItem()->setTextAlignment(i, int(a | Qt::AlignVCenter));
        }
        tree_->header()->setVisible(lv_.ShowColumnHeaders());
        // Cell texts are written per column, so a new column stays empty until the rows are filled
        // again.
        FillItems();
    }

    void FillItems() {
        if (!widget_) return;
        // The first fill may come before any SetViewStyle; Rebuild then makes the view for the
        // current style_ and fills it.
        if (!View()) {
            Rebuild();
            return;
        }
        Push push(*this);
        int n = lv_.Items()->Count();
        if (tree_) {
            tree_->clear();
            QList<QTreeWidgetItem*> items;
            items.reserve(n);
            for (int i = 0; i < n; ++i)
                items << new QTreeWidgetItem();
            tree_->addTopLevelItems(items);
        } else if (list_) {
            list_->clear();
            for (int i = 0; i < n; ++i)
                list_->addItem(new QListWidgetItem());
        }
        for (int i = 0; i < n; ++i)
            ItemChanged(i);
    }

    TCustomListView& lv_;
    TViewStyle style_ = vsIcon;
    // After Rebuild exactly one of tree_ and list_ is set, and it is the same object as
    // Box()->view.
    QTreeWidget* tree_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* editor_ = nullptr;
};

} // namespace

void RegisterListViewPeers(TWidgetset& ws) {
    // The factory casts without a check, so it must stay registered for this class.
    ws.RegisterPeer(TCustomListView::StaticClass(),
                    [](TControl& c) -> std::unique_ptr<TControlPeer> {
                        return std::make_unique<ListViewPeer>(static_cast<TCustomListView&>(c));
                    });
}

} // namespace kv::qt
