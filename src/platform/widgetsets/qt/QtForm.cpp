/*
 * Keeps a top-level Qt window and its form in step, in both directions. The model's state, bounds
 * and visibility are applied under a Push object; window events come back through OtherEvent,
 * which writes geometry to the form only while no push is running. The form's height leaves out
 * the menu bar, so BarHeight is added on the way to the window and taken off on the way back.
 * Border style and icons are stored first, then turned into window flags together.
 */
#include "QtForm.h"
#include "QtFonts.h"
#include "QtMenus.h"
#include "platform/vcl/UserInput.h"
#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

namespace kv::qt {

FormPeer::FormPeer(TCustomForm& form)
    : Peer<TFormPeer>(form, new Painted<QWidget>(nullptr, Qt::Window)), form_(form) {
    parented_ = true; // a window needs no parent
    // Closing must not delete the widget, since the form decides what a close means.
    widget_->setAttribute(Qt::WA_DeleteOnClose, false);
    // The main menu's bar sits above the client area, which keeps the form's size.
    if (auto* menu = dynamic_cast<TMainMenu*>(form.Menu())) {
        bar_ = new QMenuBar(widget_);
        client_ = new QWidget(widget_);
        client_->show();
        FillMenuBar(*bar_, *menu);
        Watch(client_);
    }
}

QWidget* FormPeer::Container() const {
    return client_ ? client_.data() : widget_.data();
}

QPoint FormPeer::ToControl(QWidget* from, QPoint p) const {
    QWidget* client = Container();
    if (!client || from == client) return p;
    return from->mapTo(widget_.data(), p) - client->pos();
}

// Taken from the size hint, so it is right before the bar has been laid out. It is 0 without a
// menu, which lets callers add it unconditionally.
int FormPeer::BarHeight() const {
    return bar_ ? bar_->sizeHint().height() : 0;
}

void FormPeer::ArrangeMenu() {
    if (!bar_ || !client_ || !widget_) return;
    int h = BarHeight();
    bar_->setGeometry(0, 0, widget_->width(), h);
    // A window lower than its bar gets a client area of height 0, not a negative one.
    client_->setGeometry(0, h, widget_->width(), std::max(0, widget_->height() - h));
}

void FormPeer::ApplyText(const std::string& text) {
    if (widget_) widget_->setWindowTitle(ToQString(text));
}

// Builds the flags afresh from both stored fields, so the border style and the icons can be set in
// either order.
void FormPeer::ApplyFlags() {
    if (!widget_) return;
    Qt::WindowFlags f = Qt::Window;
    switch (borderStyle_) {
    case bsNone:
        f |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        f = Qt::Dialog;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        f = Qt::Tool;
        break;
    default:
        break;
    }
    if (borderStyle_ != bsNone) {
        // CustomizeWindowHint turns off Qt's default title bar buttons, leaving those that the
        // icons below ask for.
        f |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (icons_.Contains(biSystemMenu))
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (icons_.Contains(biMinimize) && borderStyle_ != bsDialog)
            f |= Qt::WindowMinimizeButtonHint;
        if (icons_.Contains(biMaximize) && borderStyle_ != bsDialog)
            f |= Qt::WindowMaximizeButtonHint;
        if (icons_.Contains(biHelp)) f |= Qt::WindowContextHelpButtonHint;
    }
    // setWindowFlags hides the window, so its visibility is noted here and restored at the end.
    bool shown = widget_->isVisible();
    widget_->setWindowFlags(f);
    // A fixed border keeps the size the form has.
    bool fixed =
        borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow;
    if (fixed)
        widget_->setFixedSize(form_.Width(), form_.Height() + BarHeight());
    else {
        // Undoes an earlier setFixedSize, which set both limits; otherwise the window would stay
        // unresizable.
        widget_->setMinimumSize(0, 0);
        widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (shown) widget_->show();
}

void FormPeer::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyFlags();
}

void FormPeer::SetBorderIcons(TBorderIcons icons) {
    icons_ = icons;
    ApplyFlags();
}

void FormPeer::SetWindowState(TWindowState state) {
    if (!widget_) return;
    Push push(*this);
    widget_->setWindowState(state == wsMinimized   ? Qt::WindowMinimized
                            : state == wsMaximized ? Qt::WindowMaximized
                                                   : Qt::WindowNoState);
}

void FormPeer::DoSetBounds(int left, int top, int width, int height) {
    if (!widget_) return;
    Push push(*this);
    // A form 200 high with a bar of 20 needs a window of 220.
    height += BarHeight();
    // Equal limits mark a window that ApplyFlags has fixed. They must move first, or setGeometry
    // would be held to the old size.
    if (widget_->minimumSize() == widget_->maximumSize() && widget_->minimumWidth() > 0)
        widget_->setFixedSize(width, height);
    widget_->setGeometry(left, top, width, height);
    ArrangeMenu();
}

void FormPeer::DoSetVisible(bool visible) {
    if (!widget_) return;
    Push push(*this);
    if (!visible) {
        widget_->hide();
        return;
    }
    // Modality is set before show, because Qt does not apply a change to a window that is already
    // visible.
    widget_->setWindowModality(form_.FormState().Contains(fsModal) ? Qt::ApplicationModal
                                                                   : Qt::NonModal);
    if (bar_) {
        if (auto* menu = dynamic_cast<TMainMenu*>(form_.Menu())) FillMenuBar(*bar_, *menu);
        // The bar's height follows its items and font: the window grows by it.
        DoSetBounds(form_.Left(), form_.Top(), form_.Width(), form_.Height());
    }
    widget_->show();
    widget_->raise();
    widget_->activateWindow();
    FocusActiveControl();
}

// Falls back to the window itself when there is no active control or that control has no widget
// yet.
void FormPeer::FocusActiveControl() {
    if (TWinControl* c = form_.ActiveControl())
        if (QWidget* w = WidgetOf(*c)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

void FormPeer::DoSetFocus() {
    if (!widget_) return;
    widget_->activateWindow();
    // With an active control the focus is left to the WindowActivate event, which ends in
    // FocusActiveControl.
    if (!form_.ActiveControl()) widget_->setFocus(Qt::OtherFocusReason);
}

void FormPeer::SetForeground() {
    DoBringToFront();
}

void FormPeer::DoBringToFront() {
    if (!widget_ || !widget_->isVisible()) return;
    widget_->raise();
    widget_->activateWindow();
}

bool FormPeer::OtherEvent(QWidget* target, QEvent* e) {
    if (target != widget_) return false;
    switch (e->type()) {
    case QEvent::Close:
        // The form decides: it may refuse, hide, free itself or end the application.
        e->ignore();
        // Nothing of this peer is used after the request, since the form may be gone by then.
        Guarded([&] { CloseRequest(form_); });
        return true;
    case QEvent::Resize:
    case QEvent::Move: {
        ArrangeMenu();
        if (Pushing() || !widget_->isVisible()) return false;
        // A window of 300 by 220 with a bar of 20 gives the form 300 by 200. Bounds the form
        // already has stop at the next test, so a change is not sent round in circles.
        QRect g = widget_->geometry().adjusted(0, 0, 0, -BarHeight());
        if (g == QRect(form_.Left(), form_.Top(), form_.Width(), form_.Height())) return false;
        Guarded([&] { form_.SetBounds(g.x(), g.y(), g.width(), g.height()); });
        return false;
    }
    case QEvent::WindowActivate:
        // The form is told only if it is not active yet, but Qt's focus is set again on each
        // activation.
        if (!form_.Active() && form_.Visible() && form_.Enabled())
            Guarded([&] { form_.SetFocus(); });
        FocusActiveControl();
        return false;
    default:
        return false;
    }
}

} // namespace kv::qt
