/*
 * Builds Qt menus from model menus and turns a chosen action back into the model item's Click.
 * FillMenu stores the address of each item in its action, and ClickChosen looks that address up in
 * the live menu tree before using it, since handlers can change the tree while a menu is open. A
 * popup is filled just before it runs, and a menu of the bar on each aboutToShow. The entries of
 * the bar itself change only when FillMenuBar is called.
 */
#include "QtMenus.h"
#include "QtCanvas.h"
#include "QtFonts.h"
#include "QtPeer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ToolBar.h"
#include <QActionGroup>
#include <QKeySequence>

namespace kv::qt {

namespace {

// The low byte holds the key and the sc flags lie above it. For scCtrl with 'S', the key is 18
// past 'A', giving Key_A + 18, which is Key_S, joined with Qt::CTRL. A key not listed gives an
// empty sequence, even with modifiers.
QKeySequence KeysOf(TShortCut s) {
    if (!s) return {};
    int key = s & 0xFF;
    int qk = 0;
    if (key >= 'A' && key <= 'Z')
        qk = Qt::Key_A + (key - 'A');
    else if (key >= '0' && key <= '9')
        qk = Qt::Key_0 + (key - '0');
    else if (key >= VK_F1 && key <= VK_F12)
        qk = Qt::Key_F1 + (key - VK_F1);
    else if (key == VK_DELETE)
        qk = Qt::Key_Delete;
    else if (key == VK_INSERT)
        qk = Qt::Key_Insert;
    else if (key == VK_RETURN)
        qk = Qt::Key_Return;
    if (!qk) return {};
    int mods = 0;
    if (s & scShift) mods |= Qt::SHIFT;
    if (s & scCtrl) mods |= Qt::CTRL;
    if (s & scAlt) mods |= Qt::ALT;
    return QKeySequence(qk | mods);
}

// The item still in the menu tree under root (a handler may have freed it meanwhile).
bool Contains(const TMenuItem& root, const TMenuItem* item) {
    for (int i = 0; i < root.Count(); ++i) {
        const TMenuItem* c = root.Items(i);
        // Only addresses are compared, so item may point to freed memory. The root itself does not
        // count.
        if (c == item || Contains(*c, item)) return true;
    }
    return false;
}

void ClickChosen(QAction* chosen, const TMenuItem& root) {
    // The action is null when the user closes a popup without choosing.
    if (!chosen) return;
    auto* item = static_cast<TMenuItem*>(chosen->data().value<void*>());
    if (item && Contains(root, item)) Guarded([item] { item->Click(); });
}

// There is one such variable, so the responder is to be installed once: after a second call it
// would hold the first lambda, which itself calls previous.
TPopupResponder previous;

// Tells whether a component was freed while we waited.
class FreeWatch : public TComponent {
public:
    explicit FreeWatch(TComponent& c) : TComponent(nullptr), target_(&c) {
        c.FreeNotification(this);
    }
    ~FreeWatch() override {
        // A target that is already gone must not be touched; a living one must forget this watch,
        // which is about to leave the stack.
        if (!gone) target_->RemoveFreeNotification(this);
    }
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == opRemove && c == target_) gone = true;
    }
    bool gone = false;

private:
    TComponent* target_;
};

} // namespace

void FillMenu(QMenu& menu, const TMenuItem& item, const TCustomImageList* images) {
    menu.clear();
    QActionGroup* radios = nullptr;
    int radioGroup = -1;
    for (int i = 0; i < item.Count(); ++i) {
        TMenuItem* c = item.Items(i);
        if (!c->Visible()) continue;
        if (c->IsLine()) {
            menu.addSeparator();
            continue;
        }
        QString text = ToQString(c->Caption());
        QAction* a;
        if (c->Count() > 0) {
            QMenu* sub = menu.addMenu(text);
            // Submenus are filled at once, to their full depth, so only the top level needs an
            // aboutToShow handler. The settings below then apply to the action that opens the
            // submenu.
            FillMenu(*sub, *c, images);
            a = sub->menuAction();
        } else {
            a = menu.addAction(text);
        }
        a->setData(QVariant::fromValue(static_cast<void*>(c)));
        a->setEnabled(c->Enabled());
        a->setToolTip(ToQString(c->Hint()));
        a->setShortcut(KeysOf(c->ShortCut()));
        // Some platforms leave shortcuts out of context menus unless told otherwise.
        a->setShortcutVisibleInContextMenu(true);
        if (c->Checked() || c->RadioItem()) {
            a->setCheckable(true);
            a->setChecked(c->Checked());
        }
        // Radio items of one group show as one exclusive set (the model checks them).
        if (c->RadioItem()) {
            // A new group starts when the index differs from that of the last radio item, so a
            // group's items should follow each other: indexes 1, 1, 2 make two groups, but 1, 2, 1
            // make three.
            if (!radios || radioGroup != c->GroupIndex()) {
                radios = new QActionGroup(&menu);
                radioGroup = c->GroupIndex();
            }
            radios->addAction(a);
        }
        if (c->Default()) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        if (images && c->ImageIndex() >= 0 && c->ImageIndex() < images->Count())
            a->setIcon(QIcon(QPixmap::fromImage(ToQImage(images->Image(c->ImageIndex())))));
    }
}

void FillMenuBar(QMenuBar& bar, const TMenu& menu) {
    bar.clear();
    const TMenuItem& root = *menu.Items();
    for (int i = 0; i < root.Count(); ++i) {
        TMenuItem* top = root.Items(i);
        if (!top->Visible() || top->IsLine()) continue;
        // An entry without sub-items opens nothing, so its own trigger is the click.
        if (top->Count() == 0) {
            QAction* a = bar.addAction(ToQString(top->Caption()));
            a->setEnabled(top->Enabled());
            a->setData(QVariant::fromValue(static_cast<void*>(top)));
            // The lambda keeps a reference to menu, so the menu must outlive the bar's entries.
            QObject::connect(a, &QAction::triggered, &bar,
                             [a, &menu] { ClickChosen(a, *menu.Items()); });
            continue;
        }
        QMenu* m = bar.addMenu(ToQString(top->Caption()));
        m->setEnabled(top->Enabled());
        const TMenu* owner = &menu;
        QObject::connect(m, &QMenu::aboutToShow, m, [m, top, owner] {
            // The entry may have left the model since the bar was filled; top is read only after
            // it was found.
            if (Contains(*owner->Items(), top)) FillMenu(*m, *top, owner->Images());
        });
        // QMenu also reports actions of its submenus here, so one connection serves the whole tree
        // below.
        QObject::connect(m, &QMenu::triggered, m,
                         [owner](QAction* a) { ClickChosen(a, *owner->Items()); });
    }
}

void InstallPopupResponder(const TWidgetset* ws) {
    previous = SetPopupResponder([ws](TPopupMenu& menu, int x, int y) {
        // The active widgetset is checked at each popup, as it may differ from the one active at
        // installation.
        if (&Widgetset() != ws) {
            if (previous) previous(menu, x, y);
            return;
        }
        QMenu popup;
        FillMenu(popup, *menu.Items(), menu.Images());
        if (popup.isEmpty()) return;
        // Screen points of the model are the windows' client coordinates.
        QPoint at(x, y);
        if (auto* c = dynamic_cast<TControl*>(menu.PopupComponent()))
            if (QWidget* w = WidgetOf(*c)) {
                // Example: the model asks for 150, 90 and the control's corner is at 100, 60. The
                // point is then 50, 30 within the widget, and Qt maps that to the real screen.
                // Without a control that has a widget, x and y are used as they are.
                int cx = 0, cy = 0;
                ControlToScreen(c, cx, cy);
                at = w->mapToGlobal(QPoint(x - cx, y - cy));
            }
        // The popup runs a nested loop: a handler in it may free the menu.
        FreeWatch watch(menu);
        QAction* chosen = popup.exec(at);
        // The action belongs to popup, which lives until this lambda ends, so it can still be read
        // here.
        if (!watch.gone) ClickChosen(chosen, *menu.Items());
    });
}

} // namespace kv::qt
