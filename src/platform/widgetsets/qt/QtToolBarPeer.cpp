/*
 * Shows each tool button as a QToolButton whose whole look is worked out from the model in one
 * place, Sync. Construction, a repaint request, a text change and mouse handling all lead to Sync,
 * so no setting of the widget has to be tracked on its own. Mouse input goes the other way, to the
 * model, and the widget is looked at again afterwards because it may be gone by then.
 */
#include "QtToolBarPeer.h"
#include "QtCanvas.h"
#include "QtFonts.h"
#include "QtPeer.h"
#include "platform/vcl/ToolBar.h"
#include <QMouseEvent>
#include <QToolButton>

namespace kv::qt {

namespace {

// The width of a drop-down button's arrow part.
constexpr int kArrowWidth = 12;

class ToolButtonPeer : public Peer<TControlPeer> {
public:
    explicit ToolButtonPeer(TToolButton& b)
        : Peer<TControlPeer>(b, new Painted<QToolButton>()), button_(b) {
        Sync();
    }
    // The model repaints the button on every change of its look: show it anew.
    void Invalidate() override {
        Sync();
        DoInvalidate();
    }
    // On a drop-down button 60 wide the arrow starts at x = 48: a left press at 50 calls
    // ClickArrow, one at 47 goes on to PeerCore. Left-button events over the arrow end here, so
    // PeerCore does not see them.
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        bool arrow =
            button_.Style() == tbsDropDown && e->position().x() >= button_.Width() - kArrowWidth;
        if (e->button() == Qt::LeftButton && arrow) {
            if (e->type() == QEvent::MouseButtonPress) Guarded([&] { button_.ClickArrow(); });
            if (widget_) Sync();
            return true;
        }
        if (auto* b = Button(); b && e->button() == Qt::LeftButton)
            b->setDown(e->type() == QEvent::MouseButtonPress);
        bool r = PeerCore::MouseEvent(target, e);
        if (widget_) Sync();
        return r;
    }

protected:
    void ApplyText(const std::string&) override { Sync(); }
    void ApplyColor(const QColor&) override {}

private:
    QToolButton* Button() const { return static_cast<QToolButton*>(widget_.data()); }
    void Sync() {
        QToolButton* b = Button();
        if (!b) return;
        TToolBar* bar = button_.ToolBar();
        bool separator = button_.Style() == tbsSeparator || button_.Style() == tbsDivider;
        b->setEnabled(!separator && button_.Enabled());
        b->setAutoRaise(!bar || bar->Flat() || separator);
        b->setText(bar && bar->ShowCaptions() && !separator ? ToQString(button_.Caption())
                                                            : QString());
        b->setToolButtonStyle(
            bar && bar->ShowCaptions()
                ? (bar->List() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon)
                : Qt::ToolButtonIconOnly);
        const TCustomImageList* il = bar ? bar->Images() : nullptr;
        int i = button_.ImageIndex();
        // An index outside the list, such as -1, or 5 with five images, shows no icon.
        if (!separator && il && i >= 0 && i < il->Count()) {
            QIcon icon(QPixmap::fromImage(ToQImage(il->Image(i))));
            if (const TCustomImageList* dis = bar->DisabledImages(); dis && i < dis->Count())
                icon.addPixmap(QPixmap::fromImage(ToQImage(dis->Image(i))), QIcon::Disabled);
            b->setIcon(icon);
            b->setIconSize(QSize(il->Width(), il->Height()));
        } else {
            b->setIcon(QIcon());
        }
        b->setPopupMode(button_.Style() == tbsDropDown ? QToolButton::MenuButtonPopup
                                                       : QToolButton::DelayedPopup);
        // Qt ignores setChecked on a button that is not checkable, so a button that is down is
        // made checkable whatever its style.
        b->setCheckable(button_.Style() == tbsCheck || button_.Down());
        b->setChecked(button_.Down());
        // The hint "Save|Saves the file" shows "Save"; without a bar, find gives npos and the
        // whole hint is kept.
        b->setToolTip(button_.ShowHint()
                          ? ToQString(button_.Hint().substr(0, button_.Hint().find('|')))
                          : QString());
    }
    TToolButton& button_;
};

} // namespace

void RegisterToolBarPeers(TWidgetset& ws) {
    ws.RegisterPeer(TToolButton::StaticClass(), [](TControl& c) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<ToolButtonPeer>(static_cast<TToolButton&>(c));
    });
}

} // namespace kv::qt
