/*
 * Shows combo boxes and list boxes as Qt widgets whose items, selection and text are copies of the
 * model's. User input goes to the model first; Sync and SyncSelection then copy the model's state
 * back, so the widget shows what the model accepted. Both run under a Push object, and the combo
 * box also blocks its signals while it is changed from code. ComboWidget reaches the model through
 * the bridge, which ComboPeer sets right after creating it.
 */
#include "QtListPeers.h"
#include "QtFonts.h"
#include "QtPeer.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/UserInput.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

namespace kv::qt {

namespace {

class ComboWidget : public QComboBox {
public:
    QPointer<Bridge> bridge;

protected:
    TCustomComboBox* Combo() const {
        // The bridge or its core can be gone while the widget still exists; the popup then works
        // without telling the model.
        PeerCore* core = bridge ? bridge->core : nullptr;
        return core ? static_cast<TCustomComboBox*>(&core->Control()) : nullptr;
    }
    // Dropping the list down is the model's OnDropDown (which may fill it).
    void showPopup() override {
        // The model is told before Qt shows the popup, so items added by OnDropDown are in the
        // list when it opens.
        if (TCustomComboBox* c = Combo()) Guarded([c] { c->SetDroppedDown(true); });
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        // The control is looked up again after the popup has closed instead of being kept from
        // showPopup.
        if (TCustomComboBox* c = Combo()) Guarded([c] { c->SetDroppedDown(false); });
    }
};

class ComboPeer : public Peer<TListPeer> {
public:
    explicit ComboPeer(TCustomComboBox& c) : Peer<TListPeer>(c, new ComboWidget()), combo_(c) {
        Box()->bridge = bridge_;
        Box()->setMaxVisibleItems(std::max(1, c.DropDownCount()));
        // activated comes from the user's choice only, so the index set by Sync does not lead back
        // here.
        QObject::connect(Box(), QOverload<int>::of(&QComboBox::activated), Box(), [this](int i) {
            Guarded([&] {
                // Checked against the model's list, which may differ from the one the user picked
                // from.
                if (i >= 0 && i < combo_.Items()->Count()) combo_.SelectItem(i);
            });
            if (widget_) Sync();
        });
        ApplyStyle();
    }
    void SetItems(const TStrings& items) override {
        if (!widget_) return;
        Push push(*this);
        // Clearing and filling the box moves its current index. The signals of that are blocked,
        // and Sync puts the model's index back.
        QSignalBlocker block(Box());
        Box()->clear();
        QStringList list;
        for (int i = 0; i < items.Count(); ++i)
            list << ToQString(items.Get(i));
        Box()->addItems(list);
        Sync();
    }
    // The argument is not needed, as Sync reads the index from the combo. The style comes first,
    // because only an editable box has a line to put text in.
    void SetItemIndex(int) override {
        ApplyStyle();
        Sync();
    }
    // A combo box has no selection per item, just the one index.
    void SetItemSelected(int, bool) override {}
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        // The focus and the mouse messages are the model's; the drop-down opens natively.
        if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
            QPoint p = ToControl(target, e->position().toPoint());
            Guarded([&] {
                MouseButtonInput(&control_, mbLeft, true, p.x(), p.y(), ShiftOf(e->modifiers()));
            });
            // A press on the box itself goes on to Qt, which opens the list, only if the combo has
            // the model's focus by now. If the focus was refused, the press ends here and the list
            // stays closed.
            return target != widget_ || !combo_.Focused();
        }
        return PeerCore::MouseEvent(target, e);
    }

protected:
    void ApplyText(const std::string&) override { Sync(); }

private:
    ComboWidget* Box() const { return static_cast<ComboWidget*>(widget_.data()); }
    void ApplyStyle() {
        if (!widget_) return;
        bool editable = combo_.Style() == csDropDown || combo_.Style() == csSimple;
        // Making the box editable creates a new line edit, so it is done only on a change, and
        // each new line has to be watched again.
        if (Box()->isEditable() == editable) return;
        Box()->setEditable(editable);
        if (editable) Watch(Box()->lineEdit());
    }
    void Sync() {
        if (!widget_) return;
        Push push(*this);
        QSignalBlocker block(Box());
        // The index goes first because setting it overwrites the line's text. With index -1 and
        // the text "abc" the line is cleared and then shows "abc".
        Box()->setCurrentIndex(combo_.ItemIndex());
        if (Box()->isEditable()) Box()->setEditText(ToQString(combo_.Text()));
    }
    TCustomComboBox& combo_;
};

class ListBoxPeer : public Peer<TListPeer> {
public:
    explicit ListBoxPeer(TCustomListBox& lb) : Peer<TListPeer>(lb, new QListWidget()), lb_(lb) {
        // Extended selection is used for single-select lists too; SyncSelection then leaves just
        // the item at ItemIndex selected.
        List()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        List()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Watch(List()->viewport());
    }
    void SetItems(const TStrings& items) override {
        if (!widget_) return;
        Push push(*this);
        List()->clear();
        QStringList list;
        for (int i = 0; i < items.Count(); ++i)
            list << ToQString(items.Get(i));
        List()->addItems(list);
        // Clearing the list dropped its selection, so it is set again from the model.
        SyncSelection();
    }
    void SetItemIndex(int) override { SyncSelection(); }
    void SetItemSelected(int index, bool selected) override {
        if (widget_ && index >= 0 && index < List()->count())
            List()->item(index)->setSelected(selected);
    }
    // A click on an item is the list box's item click (which raises OnClick),
    // not a second click made from the mouse messages.
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        // For the left button over an item, press, double-click and release all end here, the
        // release without any call. Moves, other buttons and clicks on empty space go to the base
        // class.
        if (!widget_ || target != List()->viewport() || e->button() != Qt::LeftButton)
            return PeerCore::MouseEvent(target, e);
        QListWidgetItem* it = List()->itemAt(e->position().toPoint());
        int row = it ? List()->row(it) : -1;
        if (row < 0) return PeerCore::MouseEvent(target, e);
        if (e->type() == QEvent::MouseButtonPress)
            Guarded([&] {
                // No item is clicked when FocusOnPress returns false.
                if (FocusOnPress(&lb_)) lb_.ClickItem(row, ShiftOf(e->modifiers()));
            });
        else if (e->type() == QEvent::MouseButtonDblClick)
            Guarded([&] { lb_.DblClick(); });
        return true;
    }

protected:
    void ApplyColor(const QColor& color) override {
        QPalette pal = widget_->palette();
        // Item views paint their background with the Base colour.
        pal.setColor(QPalette::Base, color);
        widget_->setPalette(pal);
    }

private:
    QListWidget* List() const { return static_cast<QListWidget*>(widget_.data()); }
    void SyncSelection() {
        if (!widget_) return;
        Push push(*this);
        // The two lists can differ in length during an update: with 3 rows shown and 5 in the
        // model, only the first 3 are set.
        int n = std::min(List()->count(), lb_.Items()->Count());
        for (int i = 0; i < n; ++i)
            List()->item(i)->setSelected(lb_.MultiSelect() ? lb_.Selected(i)
                                                           : i == lb_.ItemIndex());
        // An index of -1 means no current item, so the list keeps its scroll position.
        if (lb_.ItemIndex() >= 0 && lb_.ItemIndex() < List()->count())
            List()->scrollToItem(List()->item(lb_.ItemIndex()));
    }
    TCustomListBox& lb_;
};

} // namespace

void RegisterListPeers(TWidgetset& ws) {
    // Each factory casts to the class it is registered for, so the two must be changed together.
    ws.RegisterPeer(TCustomComboBox::StaticClass(),
                    [](TControl& c) -> std::unique_ptr<TControlPeer> {
                        return std::make_unique<ComboPeer>(static_cast<TCustomComboBox&>(c));
                    });
    ws.RegisterPeer(TCustomListBox::StaticClass(),
                    [](TControl& c) -> std::unique_ptr<TControlPeer> {
                        return std::make_unique<ListBoxPeer>(static_cast<TCustomListBox&>(c));
                    });
}

} // namespace kv::qt
