// The common part of every Qt peer: one widget per control, kept by a guarded
// pointer so that a widget Qt destroyed is simply gone for the peer, and an
// input filter that turns the widget's native events into the model's input
// (keys, typed characters, mouse, close box). The model decides everything;
// the widget shows what the model holds.
#pragma once
#include "platform/vcl/Controls.h"
#include "platform/vcl/OwnerDraw.h"
#include <QPointer>
#include <QWidget>
#include <memory>

class QKeyEvent;
class QMouseEvent;
class QInputMethodEvent;

namespace kv::qt {

class PeerCore;

// Counts Qt events being handed to the model. A peer freed meanwhile (a
// handler closed the form) defers deleting its widget, whose event may still
// be on the stack.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    static bool Active();
};

// Runs fn on the model's behalf: an error goes to the application's error
// handler and never unwinds through Qt.
void Guarded(const std::function<void()>& fn);

// The input filter of a peer's widgets; lives as a child of the widget.
class Bridge : public QObject {
public:
    Bridge(PeerCore* core, QObject* parent) : QObject(parent), core(core) {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    PeerCore* core;
};

// Widgets that let a control paint itself derive from this as well.
class PaintTarget {
public:
    virtual ~PaintTarget() = default;
    QPointer<Bridge> bridge;
};

// A widget class whose painting the control may take over (OwnerPainted).
template <class W> class Painted : public W, public PaintTarget {
public:
    using W::W;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class PeerCore {
public:
    PeerCore(TControl& control, QWidget* widget);
    virtual ~PeerCore();
    PeerCore(const PeerCore&) = delete;
    PeerCore& operator=(const PeerCore&) = delete;

    TControl& Control() const { return control_; }
    // nullptr once Qt destroyed the widget.
    QWidget* Widget() const { return widget_.data(); }
    // Where the widgets of child controls go.
    virtual QWidget* Container() const { return widget_.data(); }
    // Filters another widget of the peer (a viewport, an inner editor).
    void Watch(QWidget* w);
    // Paints the control's own drawing onto w (from w's paint event).
    void PaintOwner(QWidget* w);
    OwnerPainted* Painter() const { return painted_; }

    // Native input; true when the event was taken.
    virtual bool KeyEvent(QKeyEvent* e);
    virtual bool InputMethodEvent(QInputMethodEvent* e);
    virtual bool MouseEvent(QWidget* target, QMouseEvent* e);
    virtual bool OtherEvent(QWidget* target, QEvent* e) { return false; }

protected:
    void DoSetParent(TControlPeer* parent);
    virtual void DoSetBounds(int left, int top, int width, int height);
    virtual void DoSetVisible(bool visible);
    void DoSetEnabled(bool enabled);
    void DoSetColor(TColor color);
    void DoSetFont(const TFont& font);
    void DoSetHint(const std::string& hint, bool show);
    void DoSetCursor(TCursor cursor);
    virtual void DoSetFocus();
    void DoInvalidate();
    virtual void DoBringToFront();
    virtual void ApplyText(const std::string& text) {}
    // How the control's colour shows: by default the background of the widget.
    virtual void ApplyColor(const QColor& color);
    virtual void ApplyFontColor(const QColor& color);
    // The control's position in its widget's coordinates.
    virtual QPoint ToControl(QWidget* from, QPoint p) const;
    // True while the model is pushing state into the widget.
    bool Pushing() const { return pushing_ > 0; }
    struct Push {
        explicit Push(PeerCore& p) : p(p) { ++p.pushing_; }
        ~Push() { --p.pushing_; }
        PeerCore& p;
    };
    // The windowed control that keys typed into this peer's window go to:
    // the form's active control (the model decides where the focus is).
    TWinControl* KeyTarget() const;

    TControl& control_;
    QPointer<QWidget> widget_;
    QPointer<Bridge> bridge_;
    OwnerPainted* painted_ = nullptr;
    bool parented_ = false;

private:
    int pushing_ = 0;
};

// A peer of interface I (TEditPeer, TLabelPeer ...) over one widget.
template <class I> class Peer : public I, public PeerCore {
public:
    Peer(TControl& control, QWidget* widget) : PeerCore(control, widget) {}
    void SetParent(TControlPeer* parent) override { DoSetParent(parent); }
    void SetBounds(int l, int t, int w, int h) override { DoSetBounds(l, t, w, h); }
    void SetVisible(bool v) override { DoSetVisible(v); }
    void SetEnabled(bool v) override { DoSetEnabled(v); }
    void SetText(const std::string& text) override { ApplyText(text); }
    void SetColor(TColor c) override { DoSetColor(c); }
    void SetFont(const TFont& f) override { DoSetFont(f); }
    void SetHint(const std::string& hint, bool show) override { DoSetHint(hint, show); }
    void SetCursor(TCursor c) override { DoSetCursor(c); }
    void SetFocus() override { DoSetFocus(); }
    void Invalidate() override { DoInvalidate(); }
    void BringToFront() override { DoBringToFront(); }
};

// The peer core behind a control, nullptr when it has no Qt peer.
PeerCore* CoreOf(const TControl& control);
PeerCore* CoreOf(TControlPeer* peer);
// The control's widget, nullptr when it has none (or Qt destroyed it).
QWidget* WidgetOf(const TControl& control);

// Keys and shift states as the model counts them.
Word VirtualKeyOf(int qtKey);
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton);

template <class W> void Painted<W>::paintEvent(QPaintEvent* e) {
    PeerCore* core = bridge ? bridge->core : nullptr;
    OwnerPainted* op = core ? core->Painter() : nullptr;
    if (!op || op->PaintsOverNative()) W::paintEvent(e);
    if (op) core->PaintOwner(this);
}

} // namespace kv::qt
