/*
 * Carries traffic both ways between Qt widgets and the control model. Native events enter at the
 * event filter, go to the peer core behind the widget and are handed to the model as keys,
 * characters or mouse input, wrapped so that an exception stays out of Qt. In the other direction
 * the DoSet methods copy model state into the widget and do nothing once Qt has destroyed it. A
 * shared depth counter tells the core's destructor whether such input is in progress, which
 * decides between deleting the widget at once and leaving it to the event loop.
 */
#include "QtPeer.h"
#include "QtCanvas.h"
#include "QtFonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MaskUtils.h"
#include "platform/vcl/UserInput.h"
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kv::qt {

namespace {
// A depth rather than a flag, because a handler may run its own event loop and so nest further
// events. Leaving the inner one must not end the outer one.
int dispatchDepth = 0;
} // namespace

DispatchScope::DispatchScope() {
    ++dispatchDepth;
}
DispatchScope::~DispatchScope() {
    --dispatchDepth;
}
bool DispatchScope::Active() {
    return dispatchDepth > 0;
}

void Guarded(const std::function<void()>& fn) {
    DispatchScope scope;
    try {
        fn();
    } catch (...) {
        // HandleException can throw as well, so it has its own guard. With no Application object
        // the error is dropped.
        try {
            if (Application) Application->HandleException(nullptr);
        } catch (...) {
            // The error box itself failed: nothing more can be shown.
        }
    }
}

bool Bridge::eventFilter(QObject* watched, QEvent* event) {
    // The core is null once the peer is gone while its widget still waits for deletion. Returning
    // false then leaves the event to Qt.
    if (!core || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return core->KeyEvent(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        // The model's key input makes its own key-up.
        return true;
    // Accepting makes Qt deliver the key as an ordinary KeyPress, which comes back through this
    // filter and reaches KeyEvent.
    case QEvent::ShortcutOverride:
        // Keys belong to the model, not to Qt's shortcuts.
        event->accept();
        return true;
    case QEvent::InputMethod:
        return core->InputMethodEvent(static_cast<QInputMethodEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // The watched widget goes along because the event's position is relative to it, and it may
        // be an inner widget such as a viewport.
        return core->MouseEvent(w, static_cast<QMouseEvent*>(event));
    default:
        return core->OtherEvent(w, event);
    }
}

// ---- PeerCore ------------------------------------------------------------------

PeerCore::PeerCore(TControl& control, QWidget* widget)
    : control_(control), widget_(widget), painted_(dynamic_cast<OwnerPainted*>(&control)) {
    // The bridge is owned by the widget, not by this peer, and holds a bare pointer back here.
    // That is why the destructor has to clear the pointer.
    bridge_ = new Bridge(this, widget);
    widget->installEventFilter(bridge_);
    if (auto* t = dynamic_cast<PaintTarget*>(widget)) t->bridge = bridge_;
    // Clicks and Tab must not move Qt's focus, since the model decides where it is. An explicit
    // setFocus, as in DoSetFocus, still works under this policy.
    widget->setFocusPolicy(Qt::NoFocus);
    // The cast serves as a yes or no: windowed controls take input method text, others do not.
    widget->setAttribute(Qt::WA_InputMethodEnabled, dynamic_cast<TWinControl*>(&control));
    widget->setObjectName(ToQString(control.Name()));
    widget->hide();
}

PeerCore::~PeerCore() {
    // This comes first because the widget may outlive the peer, and hiding or deleting it can
    // itself send events through the filter.
    if (bridge_) bridge_->core = nullptr;
    // Qt deletes child widgets along with their parent, so the widget may already be gone here.
    if (!widget_) return;
    if (DispatchScope::Active()) {
        // The widget's own event may still be on the stack.
        widget_->hide();
        widget_->deleteLater();
    } else {
        delete widget_.data();
    }
}

// The inner widget shares the peer's one bridge, so its events arrive at the same core. ToControl
// then maps its positions back to the main widget.
void PeerCore::Watch(QWidget* w) {
    if (w && bridge_) {
        w->installEventFilter(bridge_);
        w->setFocusPolicy(Qt::NoFocus);
    }
}

// Must run inside w's paint event, as Qt allows a painter on a widget only there. Does nothing for
// a control that is not OwnerPainted.
void PeerCore::PaintOwner(QWidget* w) {
    if (!painted_) return;
    QPainter painter(w);
    QtCanvas canvas(painter);
    try {
        painted_->Paint(canvas);
    } catch (...) {
        // A failing paint must not unwind through Qt; the control simply shows less.
    }
}

void PeerCore::DoSetParent(TControlPeer* parent) {
    if (!widget_) return;
    PeerCore* pc = CoreOf(parent);
    QWidget* container = pc ? pc->Container() : nullptr;
    // Leaves early when the parent stays the same, so that a repeated call does not hide and show
    // the widget again. The flag has to agree too, as it also steers DoSetVisible.
    if (container == widget_->parentWidget() && parented_ == (container != nullptr)) return;
    widget_->hide();
    widget_->setParent(container);
    parented_ = container != nullptr;
    // Qt moves a reparented widget to (0, 0) and leaves it hidden, so position and visibility are
    // both taken from the control again.
    widget_->setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
    if (parented_ && control_.Visible()) widget_->show();
}

void PeerCore::DoSetBounds(int left, int top, int width, int height) {
    if (!widget_) return;
    // Pushing() answers true for as long as this object lives, which lets code reacting to the
    // widget tell the model's own update from a change by the user.
    Push push(*this);
    widget_->setGeometry(left, top, width, height);
}

void PeerCore::DoSetVisible(bool visible) {
    if (!widget_) return;
    Push push(*this);
    // A child widget without a parent would turn into a window of its own.
    widget_->setVisible(visible && parented_);
}

void PeerCore::DoSetEnabled(bool enabled) {
    if (widget_) widget_->setEnabled(enabled);
}

// Expects a live widget; DoSetColor checks that first. Both roles are set because plain widgets
// draw their background from Window and text fields from Base.
void PeerCore::ApplyColor(const QColor& color) {
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    widget_->setPalette(pal);
    widget_->setAutoFillBackground(true);
}

// Labels, text fields and buttons each take their text colour from a different role, so the font's
// colour goes into all three.
void PeerCore::ApplyFontColor(const QColor& color) {
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    widget_->setPalette(pal);
}

void PeerCore::DoSetColor(TColor color) {
    if (widget_) ApplyColor(ToQColor(color));
}

void PeerCore::DoSetFont(const TFont& font) {
    if (!widget_) return;
    widget_->setFont(ToQFont(font));
    ApplyFontColor(ToQColor(font.Color()));
}

// "Open|Opens a file" shows "Open". Without a bar find returns npos and the whole hint is shown.
// An empty string removes the tooltip when show is false.
void PeerCore::DoSetHint(const std::string& hint, bool show) {
    if (!widget_) return;
    // "short|long": the tooltip shows the short part.
    std::string shown = hint.substr(0, hint.find('|'));
    widget_->setToolTip(show ? ToQString(shown) : QString());
}

void PeerCore::DoSetCursor(TCursor cursor) {
    if (!widget_) return;
    Qt::CursorShape shape;
    switch (cursor) {
    case crDefault:
        // Without a cursor of its own the widget shows its parent's, which setting an arrow here
        // would prevent.
        widget_->unsetCursor();
        return;
    case crNone:
        shape = Qt::BlankCursor;
        break;
    case crCross:
        shape = Qt::CrossCursor;
        break;
    case crIBeam:
        shape = Qt::IBeamCursor;
        break;
    case crSizeNESW:
        shape = Qt::SizeBDiagCursor;
        break;
    case crSizeNS:
    case crVSplit:
        shape = cursor == crVSplit ? Qt::SplitVCursor : Qt::SizeVerCursor;
        break;
    case crSizeNWSE:
        shape = Qt::SizeFDiagCursor;
        break;
    case crSizeWE:
    case crHSplit:
        shape = cursor == crHSplit ? Qt::SplitHCursor : Qt::SizeHorCursor;
        break;
    case crUpArrow:
        shape = Qt::UpArrowCursor;
        break;
    case crHourGlass:
    case crSQLWait:
        shape = Qt::WaitCursor;
        break;
    case crAppStart:
        shape = Qt::BusyCursor;
        break;
    case crNo:
    case crNoDrop:
        shape = Qt::ForbiddenCursor;
        break;
    case crHelp:
        shape = Qt::WhatsThisCursor;
        break;
    case crHandPoint:
        shape = Qt::PointingHandCursor;
        break;
    case crSizeAll:
        shape = Qt::SizeAllCursor;
        break;
    case crDrag:
    case crMultiDrag:
        shape = Qt::DragMoveCursor;
        break;
    default:
        shape = Qt::ArrowCursor;
        break;
    }
    widget_->setCursor(shape);
}

void PeerCore::DoSetFocus() {
    if (widget_ && !widget_->hasFocus()) widget_->setFocus(Qt::OtherFocusReason);
}

void PeerCore::DoInvalidate() {
    if (widget_) widget_->update();
}

void PeerCore::DoBringToFront() {
    if (widget_) widget_->raise();
}

// When from is another widget it must lie inside the peer's widget, as mapTo requires. A click at
// (10, 5) in a viewport placed at (2, 2) becomes (12, 7).
QPoint PeerCore::ToControl(QWidget* from, QPoint p) const {
    if (!widget_ || from == widget_) return p;
    return from->mapTo(widget_.data(), p);
}

// A form without an active control takes the keys itself. Outside a form the control gets them if
// it is windowed; otherwise the result is null and KeyEvent leaves the event to Qt.
TWinControl* PeerCore::KeyTarget() const {
    TCustomForm* f = GetParentForm(&control_);
    if (!f) return dynamic_cast<TWinControl*>(&control_);
    return f->ActiveControl() ? f->ActiveControl() : f;
}

bool PeerCore::KeyEvent(QKeyEvent* e) {
    TWinControl* target = KeyTarget();
    if (!target) return false;
    TShiftState shift = ShiftOf(e->modifiers());
    QString text = e->text();
    bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Looks at the first UTF-16 unit to separate text from control codes. A space (0x20) counts as
    // a character, while Enter brings 0x0D and so goes on as VK_RETURN. Ctrl+A goes on as key 'A'
    // with ssCtrl.
    bool printable =
        !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
    Guarded([&] {
        if (printable && !command) {
            // A handler run by CharInput may free the target, so its life token is checked before
            // each further character.
            std::weak_ptr<void> life = target->LifeToken();
            // Going through UCS-4 makes a surrogate pair arrive as one character instead of two
            // halves.
            for (char32_t ch : text.toUcs4()) {
                if (life.expired()) break;
                target->CharInput(ch);
            }
        } else if (Word vk = VirtualKeyOf(e->key())) {
            // Qt reports Shift+Tab as a key of its own. VirtualKeyOf turns it into VK_TAB, so the
            // shift state must carry the backward direction.
            if (e->key() == Qt::Key_Backtab) shift.Include(ssShift);
            target->KeyInput(vk, shift);
        }
    });
    return true;
}

bool PeerCore::InputMethodEvent(QInputMethodEvent* e) {
    TWinControl* target = KeyTarget();
    // While a composition is still in progress there is no commit string, and the event is taken
    // without giving the model anything.
    if (!target || e->commitString().isEmpty()) return true;
    Guarded([&] {
        std::weak_ptr<void> life = target->LifeToken();
        for (char32_t ch : e->commitString().toUcs4()) {
            if (life.expired()) break;
            target->CharInput(ch);
        }
    });
    return true;
}

bool PeerCore::MouseEvent(QWidget* target, QMouseEvent* e) {
    QPoint p = ToControl(target, e->position().toPoint());
    // The held buttons matter for moves. Press and release name their button separately and pass
    // the modifiers alone.
    TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    TMouseButton b = e->button() == Qt::RightButton    ? mbRight
                     : e->button() == Qt::MiddleButton ? mbMiddle
                                                       : mbLeft;
    TControl* c = &control_;
    Guarded([&] {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            MouseButtonInput(c, b, true, p.x(), p.y(), ShiftOf(e->modifiers()));
            break;
        // Qt sends this in place of the second press, so it is passed on as a press with the
        // double-click argument set.
        case QEvent::MouseButtonDblClick:
            MouseButtonInput(c, b, true, p.x(), p.y(), ShiftOf(e->modifiers()), true);
            break;
        case QEvent::MouseButtonRelease: {
            // The release may run a handler that frees the control, and the context menu must not
            // be asked of a dead one.
            std::weak_ptr<void> life = c->LifeToken();
            MouseButtonInput(c, b, false, p.x(), p.y(), ShiftOf(e->modifiers()));
            if (b == mbRight && !life.expired()) ContextMenuInput(c, p.x(), p.y());
            break;
        }
        default:
            MouseMoveInput(c, p.x(), p.y(), shift);
            break;
        }
    });
    return true;
}

// ---- lookups -------------------------------------------------------------------

PeerCore* CoreOf(TControlPeer* peer) {
    // A cross-cast between the two bases of Peer. It gives null for a null peer, which lets
    // DoSetParent(nullptr) detach a widget.
    return dynamic_cast<PeerCore*>(peer);
}

PeerCore* CoreOf(const TControl& control) {
    return CoreOf(control.Peer());
}

QWidget* WidgetOf(const TControl& control) {
    PeerCore* c = CoreOf(control);
    return c ? c->Widget() : nullptr;
}

// Letters, digits and function keys are consecutive in Qt, so an offset is enough: Key_C is 'A' +
// 2 = 'C', and F5 is VK_F1 + 4. For an unmapped key the result is 0, and KeyEvent then passes
// nothing to the model.
Word VirtualKeyOf(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<Word>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<Word>(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    default:
        return 0;
    }
}

TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    TShiftState s;
    if (mods & Qt::ShiftModifier) s.Include(ssShift);
    if (mods & Qt::ControlModifier) s.Include(ssCtrl);
    if (mods & Qt::AltModifier) s.Include(ssAlt);
    if (buttons & Qt::LeftButton) s.Include(ssLeft);
    if (buttons & Qt::RightButton) s.Include(ssRight);
    if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
    return s;
}

} // namespace kv::qt
