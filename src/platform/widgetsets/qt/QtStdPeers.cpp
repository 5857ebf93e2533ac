/*
 * Binds labels, buttons, check boxes, group boxes, panels, splitters, edits and memos to Qt
 * widgets, with a plain widget for controls that have nothing closer. State comes from the model
 * through the setters and the Apply hooks, which mostly do nothing once the widget is gone. Mouse
 * input goes back through MouseEvent, and the model's answer returns by the same setters. The
 * model counts text in code points and Qt in UTF-16 units, so edits and memos convert positions
 * between the two. RegisterStandardPeers ties each control class to the factory that makes its
 * peer.
 */
#include "QtStdPeers.h"
#include "QtCanvas.h"
#include "QtFonts.h"
#include "QtPeer.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskUtils.h"
#include "platform/vcl/PropHelpers.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInput.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

namespace kv::qt {

// Characters above U+FFFF take two units. In the text "a", U+1F600, "b", code point 2 gives 1 + 2
// = 3. An index past the end gives the full length, a negative one 0.
int Utf16Index(const std::u32string& text, int codePoint) {
    int n = 0;
    for (int i = 0; i < codePoint && i < static_cast<int>(text.size()); ++i)
        n += text[static_cast<std::size_t>(i)] > 0xFFFF ? 2 : 1;
    return n;
}

// The way back from Utf16Index. A position inside a surrogate pair moves to just after the
// character: in "a", U+1F600, "b", unit 2 gives code point 2. A position past the end gives the
// number of code points.
int CodePointIndex(const std::u32string& text, int utf16) {
    int n = 0, i = 0;
    for (; i < static_cast<int>(text.size()) && n < utf16; ++i)
        n += text[static_cast<std::size_t>(i)] > 0xFFFF ? 2 : 1;
    return i;
}

namespace {

Qt::Alignment HorizontalOf(TAlignment a) {
    return a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
}

// A caption without its accelerator marks ("&Open" shows "Open", "&&" one "&").
QString CaptionOf(const std::string& text) {
    QString s = ToQString(text), out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The extra step over the second "&" keeps it from being read as a new mark: "A && &B"
        // becomes "A & B". A single "&" at the very end is dropped.
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

// ---- plain controls --------------------------------------------------------------

class PlainPeer : public Peer<TControlPeer> {
public:
    PlainPeer(TControl& c, bool fills)
        : Peer<TControlPeer>(c, new Painted<QWidget>()), fills_(fills) {}

protected:
    // Without fills_ the control's colour is ignored. RegisterStandardPeers passes false for plain
    // TControl and true for windowed controls.
    void ApplyColor(const QColor& color) override {
        if (fills_) PeerCore::ApplyColor(color);
    }

private:
    bool fills_;
};

// ---- labels ----------------------------------------------------------------------

class LabelPeer : public Peer<TLabelPeer> {
public:
    explicit LabelPeer(TCustomLabel& c) : Peer<TLabelPeer>(c, new Painted<QLabel>()), label_(c) {
        // Left to itself, QLabel guesses the format, and a caption that holds tags would be shown
        // as rich text.
        Label()->setTextFormat(Qt::PlainText);
    }
    void SetAlignment(TAlignment a) override {
        align_ = a;
        Apply();
    }
    void SetLayout(TTextLayout l) override {
        layout_ = l;
        Apply();
    }
    void SetWordWrap(bool wrap) override {
        if (widget_) Label()->setWordWrap(wrap);
    }
    void SetTransparent(bool transparent) override {
        // Kept as well as applied, because ApplyColor has to set the fill again.
        transparent_ = transparent;
        if (widget_) widget_->setAutoFillBackground(!transparent_);
    }

protected:
    // Pairs of "\r\n" must be replaced before single "\r": the other way round, "a\r\nb" would
    // become "a\n\nb" and show an empty line. With ShowAccelChar off, ampersands show as they are.
    void ApplyText(const std::string& text) override {
        if (!widget_) return;
        QString shown = label_.ShowAccelChar() ? CaptionOf(text) : ToQString(text);
        // A caption breaks its lines the Windows way; Qt only knows "\n".
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QChar('\r'), QChar('\n'));
        Label()->setText(shown);
    }
    void ApplyColor(const QColor& color) override {
        PeerCore::ApplyColor(color);
        // Set after the base call, so that the label's own transparency decides about the fill
        // whatever the colour.
        widget_->setAutoFillBackground(!transparent_);
    }

private:
    QLabel* Label() const { return static_cast<QLabel*>(widget_.data()); }
    void Apply() {
        if (!widget_) return;
        // Qt keeps both directions in one value, so a change of either one has to combine it with
        // the stored other.
        Qt::Alignment v = layout_ == tlCenter   ? Qt::AlignVCenter
                          : layout_ == tlBottom ? Qt::AlignBottom
                                                : Qt::AlignTop;
        Label()->setAlignment(HorizontalOf(align_) | v);
    }
    TCustomLabel& label_;
    TAlignment align_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool transparent_ = false;
};

// ---- buttons ---------------------------------------------------------------------

QIcon GlyphIcon(const TBitmap& glyph, int numGlyphs) {
    // Setting this null icon on a button removes the picture it had.
    if (glyph.Empty()) return QIcon();
    QImage all = ToQImage(glyph);
    // The clamp also keeps the division below from dividing by zero.
    int n = std::clamp(numGlyphs, 1, 4);
    // The images lie side by side in equal widths. A glyph 32 wide with two images gives w = 16:
    // the normal one starts at x 0, the disabled one at x 16. A fourth image counts for the width
    // but is not put into the icon.
    int w = glyph.Width() / n;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(all.copy(0, 0, w, glyph.Height())), QIcon::Normal);
    if (n >= 2)
        icon.addPixmap(QPixmap::fromImage(all.copy(w, 0, w, glyph.Height())), QIcon::Disabled);
    if (n >= 3)
        icon.addPixmap(QPixmap::fromImage(all.copy(2 * w, 0, w, glyph.Height())), QIcon::Active);
    return icon;
}

// Buttons show a press while the mouse is down on them; the click is the model's.
template <class I, class W> class ButtonPeerT : public Peer<I> {
public:
    explicit ButtonPeerT(TControl& c) : Peer<I>(c, new Painted<W>()) {}
    // setDown changes the look without emitting clicked, so the click is left to the model, which
    // gets the event through the base call. A release of whichever button lifts the press.
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        if (auto* b = Button()) {
            if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton)
                b->setDown(true);
            if (e->type() == QEvent::MouseButtonRelease) b->setDown(false);
        }
        return PeerCore::MouseEvent(target, e);
    }

protected:
    // The widget is made as a Painted<W>, so the cast down to W holds. widget_ comes through a
    // base that depends on I, which is why it needs this-> to be found.
    W* Button() const { return static_cast<W*>(this->widget_.data()); }
    // The caption keeps its "&" marks here, because Qt's buttons read them as mnemonics
    // themselves.
    void ApplyText(const std::string& text) override {
        if (auto* b = Button()) b->setText(ToQString(text));
    }
    // The test asks the control for its symbolic colour, as the QColor passed in cannot tell
    // clBtnFace from a fixed colour of the same value.
    void ApplyColor(const QColor& color) override {
        // Buttons keep the desktop's face unless a colour of their own was set.
        if (this->control_.Color() == clBtnFace) return;
        QPalette pal = this->widget_->palette();
        pal.setColor(QPalette::Button, color);
        this->widget_->setPalette(pal);
    }
};

class ButtonPeer : public ButtonPeerT<TButtonPeer, QPushButton> {
public:
    using ButtonPeerT::ButtonPeerT;
    void SetDefault(bool isDefault) override {
        if (auto* b = Button()) b->setDefault(isDefault);
    }
};

class BitBtnPeer : public ButtonPeerT<TButtonPeer, QPushButton>, public TGlyphPeer {
public:
    using ButtonPeerT::ButtonPeerT;
    void SetDefault(bool isDefault) override {
        if (auto* b = Button()) b->setDefault(isDefault);
    }
    void SetGlyph(const TBitmap& glyph, int numGlyphs) override {
        if (auto* b = Button()) {
            b->setIcon(GlyphIcon(glyph, numGlyphs));
            // The icon size is that of one image, 16 by 16 for a 32 by 16 glyph with two;
            // otherwise the style's default icon size would shrink larger glyphs. The clamp has to
            // match the one in GlyphIcon.
            if (!glyph.Empty())
                b->setIconSize(QSize(glyph.Width() / std::clamp(numGlyphs, 1, 4), glyph.Height()));
        }
    }
};

class SpeedButtonPeer : public ButtonPeerT<TGlyphPeer, QToolButton> {
public:
    using ButtonPeerT::ButtonPeerT;
    void SetGlyph(const TBitmap& glyph, int numGlyphs) override {
        auto* b = Button();
        if (!b) return;
        b->setIcon(GlyphIcon(glyph, numGlyphs));
        if (!glyph.Empty())
            b->setIconSize(QSize(glyph.Width() / std::clamp(numGlyphs, 1, 4), glyph.Height()));
        // This puts the caption beside the icon, so a top or bottom layout holds only when
        // SetGlyphLayout is called after SetGlyph.
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // Qt's styles put the text under the icon or beside it, so top and bottom share one and the
    // other layouts share the second. The two numbers are not used.
    void SetGlyphLayout(TButtonLayout layout, int, int) override {
        if (auto* b = Button())
            b->setToolButtonStyle(layout == blGlyphTop || layout == blGlyphBottom
                                      ? Qt::ToolButtonTextUnderIcon
                                      : Qt::ToolButtonTextBesideIcon);
    }
    // The checked look stands for a button that stays down. The button becomes checkable with the
    // first call, and down_ keeps the model's value for MouseEvent.
    void SetDown(bool down) override {
        down_ = down;
        if (auto* b = Button()) {
            b->setCheckable(true);
            b->setChecked(down);
        }
    }
    void SetFlat(bool flat) override {
        if (auto* b = Button()) b->setAutoRaise(flat);
    }
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        bool r = ButtonPeerT::MouseEvent(target, e);
        // Shows again what the model last sent. down_ is read after the base call because SetDown
        // may have run during it.
        if (auto* b = Button(); b && b->isCheckable()) b->setChecked(down_);
        return r;
    }

private:
    bool down_ = false;
};

// A check box and a radio button show the model's state; clicking is the model's.
template <class W> class CheckPeerT : public ButtonPeerT<TCheckBoxPeer, W> {
public:
    explicit CheckPeerT(TControl& c) : ButtonPeerT<TCheckBoxPeer, W>(c) {}
    void SetState(TCheckBoxState state) override {
        W* b = this->Button();
        if (!b) return;
        // QRadioButton has no tristate functions, so this branch must not be compiled for it; a
        // plain if would fail to build.
        if constexpr (std::is_same_v<W, QCheckBox>) {
            // Tristate comes on with the first grey state and stays on afterwards.
            b->setTristate(state == cbGrayed || b->isTristate());
            b->setCheckState(state == cbChecked  ? Qt::Checked
                             : state == cbGrayed ? Qt::PartiallyChecked
                                                 : Qt::Unchecked);
        } else {
            // Qt would let radio buttons of one parent exclude each other and refuse to uncheck
            // the checked one. With that off, each button shows just what the model sends; a grey
            // state shows as unchecked.
            b->setAutoExclusive(false);
            b->setChecked(state == cbChecked);
        }
    }
    void SetAlignment(TAlignment a) override {
        // Caption on the left: the box goes to the right edge.
        if (auto* b = this->Button())
            b->setLayoutDirection(a == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    }

protected:
    // Goes past the button version to the common one: here the colour is the background behind box
    // and caption, not a button face.
    void ApplyColor(const QColor& color) override { PeerCore::ApplyColor(color); }
};
using CheckBoxPeer = CheckPeerT<QCheckBox>;
using RadioPeer = CheckPeerT<QRadioButton>;

// A button control of the module's own (a radio button that paints its
// caption): a radio button when it publishes Checked, kept in step on repaint.
class ButtonControlPeer : public CheckPeerT<QRadioButton> {
public:
    // The first Sync gives the right state before the control is first repainted.
    explicit ButtonControlPeer(TControl& c) : CheckPeerT<QRadioButton>(c) { Sync(); }
    void Invalidate() override {
        Sync();
        PeerCore::DoInvalidate();
    }

private:
    // Checked is read by name because the control is known here only as a TControl; a value other
    // than zero counts as checked.
    void Sync() { SetState(GetOrdPropByName(&control_, "Checked") ? cbChecked : cbUnchecked); }
};

// ---- group boxes, panels, splitters ----------------------------------------------

// Drawn as the forms were designed: the frame's top line runs through the
// middle of the caption, so that children placed below the caption's height
// lie inside the frame (a style's group box puts its line below the title).
class GroupWidget : public QWidget {
public:
    QString caption;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        // With a font 16 pixels high the top line runs at y 8.
        const int line = fm.height() / 2;
        // Drawn with a one-pixel pen, a rectangle reaches one pixel past its right and bottom, and
        // the light one is shifted by another. Taking off two keeps both inside: in a widget 200
        // wide their right edges fall on x 198 and 199.
        const QRect r = rect().adjusted(0, line, -2, -2);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(r.translated(1, 1));
        if (caption.isEmpty()) return;
        const int w = fm.horizontalAdvance(caption);
        // A caption 60 pixels wide gets a box of 64 from x 8 on, with two pixels free on each side
        // of the text. In a narrow group box the width is cut to width() - 10.
        const QRect text(8, 0, std::min(w + 4, width() - 10), fm.height());
        // Painted over the finished frame, so that the line breaks at the caption; the text must
        // come after it.
        p.fillRect(text, palette().color(QPalette::Window));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        p.drawText(text.adjusted(2, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter), caption);
    }
};

class GroupBoxPeer : public Peer<TControlPeer> {
public:
    explicit GroupBoxPeer(TControl& c) : Peer<TControlPeer>(c, new Painted<GroupWidget>()) {}

protected:
    void ApplyText(const std::string& text) override {
        if (auto* g = static_cast<GroupWidget*>(widget_.data())) {
            g->caption = CaptionOf(text);
            g->setProperty("title", g->caption); // what tests and tools read as its title
            // The caption is a plain field, so Qt does not know that it changed and has to be
            // asked for a repaint.
            g->update();
        }
    }
};

class PanelWidget : public QFrame {
public:
    QString caption;
    Qt::Alignment align = Qt::AlignCenter;

protected:
    void paintEvent(QPaintEvent* e) override {
        // The frame goes first and the caption over it, inside contentsRect, which leaves out the
        // frame's width.
        QFrame::paintEvent(e);
        if (caption.isEmpty()) return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect().adjusted(2, 0, -2, 0), int(align | Qt::AlignVCenter), caption);
    }
};

class PanelPeer : public Peer<TPanelPeer> {
public:
    explicit PanelPeer(TControl& c) : Peer<TPanelPeer>(c, new Painted<PanelWidget>()) {}
    void SetBevels(TPanelBevel outer, TPanelBevel inner, int width) override {
        auto* f = Frame();
        if (!f) return;
        if (outer == bvNone && inner == bvNone) {
            f->setFrameStyle(QFrame::NoFrame);
            return;
        }
        // Qt's frame has one bevel, so the outer one wins and the inner one counts only when there
        // is no outer: raised outside and lowered inside shows as raised.
        TPanelBevel b = outer != bvNone ? outer : inner;
        f->setFrameStyle(QFrame::Panel | (b == bvLowered ? QFrame::Sunken : QFrame::Raised));
        // A width of 0 still draws a line of one pixel; having no frame is decided by the bevels
        // alone.
        f->setLineWidth(std::max(1, width));
    }
    void SetAlignment(TAlignment a) override {
        if (auto* f = Frame()) {
            f->align = HorizontalOf(a);
            f->update();
        }
    }

protected:
    void ApplyText(const std::string& text) override {
        if (auto* f = Frame()) {
            f->caption = CaptionOf(text);
            f->update();
        }
    }

private:
    PanelWidget* Frame() const { return static_cast<PanelWidget*>(widget_.data()); }
};

class SplitterPeer : public Peer<TControlPeer> {
public:
    explicit SplitterPeer(TSplitter& s)
        : Peer<TControlPeer>(s, new Painted<QWidget>()), splitter_(s) {}
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        // Global coordinates, because the splitter may move under the mouse while it is dragged,
        // which would shift local ones.
        QPoint g = e->globalPosition().toPoint();
        // A splitter aligned to the left or right is a vertical bar and moves sideways; the others
        // move up and down.
        bool horizontal = splitter_.Align() == alLeft || splitter_.Align() == alRight;
        if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) last_ = g;
        if (e->type() == QEvent::MouseMove && (e->buttons() & Qt::LeftButton)) {
            int delta = horizontal ? g.x() - last_.x() : g.y() - last_.y();
            // DragBy gets steps, not the whole distance: a press at x 100 and moves to 103 and 108
            // send 3 and then 5.
            last_ = g;
            if (delta) Guarded([&] { splitter_.DragBy(delta); });
        }
        return PeerCore::MouseEvent(target, e);
    }

protected:
    // A splitter keeps its widget's own background whatever colour the control has.
    void ApplyColor(const QColor&) override {}

private:
    TSplitter& splitter_;
    QPoint last_;
};

// ---- edits -----------------------------------------------------------------------

// A native editor shows the model's text, caret and selection; keys, typing
// and clicks go to the model, which sends the result back.
class EditPeer : public Peer<TEditPeer> {
public:
    explicit EditPeer(TCustomEdit& e) : Peer<TEditPeer>(e, new QLineEdit()), edit_(e) {
        Line()->setMaxLength(32767);
        Line()->setFrame(e.BorderStyle() != bsNone);
    }
    void SetReadOnly(bool readOnly) override {
        if (widget_) Line()->setReadOnly(readOnly);
    }
    // The model cuts what is typed; an assigned text is never cut by the widget.
    void SetMaxLength(int) override {}
    // The character only switches the mode: each value but 0 gives Qt's own mask character.
    void SetPasswordChar(char c) override {
        if (widget_) Line()->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
    }
    void SetSelection(int start, int length) override {
        if (!widget_) return;
        Push push(*this);
        // The qualified call reads TWinControl's text past any override of GetText. MouseEvent
        // reads the same one, so both directions count in the same text.
        std::u32string t = ToCodePoints(edit_.TWinControl::GetText());
        // Both ends are converted, not the length: in "a", U+1F600, "b", start 1 and length 1 give
        // units 1 to 3, a selection two units long.
        int a = Utf16Index(t, start), b = Utf16Index(t, start + length);
        if (length > 0)
            Line()->setSelection(a, b - a);
        else
            Line()->setCursorPosition(a);
    }
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        // The base goes first because the press may give the edit its focus; without focus the
        // caret and selection are left alone.
        bool r = PeerCore::MouseEvent(target, e);
        if (!widget_ || !edit_.Focused()) return r;
        std::u32string t = ToCodePoints(edit_.TWinControl::GetText());
        int at =
            CodePointIndex(t, Line()->cursorPositionAt(ToControl(target, e->position().toPoint())));
        Guarded([&] {
            if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
                edit_.ClickCaret(at);
                // The anchor is read back from the model, which may have put the caret somewhere
                // other than at.
                anchor_ = edit_.SelStart();
            } else if (e->type() == QEvent::MouseMove && (e->buttons() & Qt::LeftButton)) {
                // The anchor stays put in both directions: from anchor 5, a drag to 2 gives start
                // 2 and length 3, a drag to 8 gives start 5 and length 3.
                edit_.SetSelStart(std::min(anchor_, at));
                edit_.SetSelLength(std::abs(at - anchor_));
            } else if (e->type() == QEvent::MouseButtonDblClick) {
                edit_.SelectAll();
            }
        });
        return r;
    }

protected:
    void ApplyText(const std::string& text) override {
        if (!widget_) return;
        Push push(*this);
        Line()->setText(ToQString(text));
    }
    void ApplyColor(const QColor& color) override {
        QPalette pal = widget_->palette();
        // An entry field paints its background from the Base role, not from Window.
        pal.setColor(QPalette::Base, color);
        widget_->setPalette(pal);
    }

protected:
    QLineEdit* Line() const { return static_cast<QLineEdit*>(widget_.data()); }

private:
    TCustomEdit& edit_;
    int anchor_ = 0;
};

// The spin edit: the edit with its up and down buttons at the right edge.
class SpinPeer : public EditPeer {
public:
    explicit SpinPeer(TSpinEdit& s) : EditPeer(s), spin_(s) {
        for (bool up : {true, false}) {
            // The buttons are children of the line edit, which deletes them. They have no place
            // yet; DoSetBounds gives them one.
            auto* b = new QToolButton(Line());
            b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            // A click on an arrow leaves the keyboard focus where it is.
            b->setFocusPolicy(Qt::NoFocus);
            // Holding the arrow down repeats clicked, and with it the step in the model.
            b->setAutoRepeat(true);
            QObject::connect(b, &QToolButton::clicked, b, [this, up] {
                Guarded([&] { up ? spin_.UpClick() : spin_.DownClick(); });
            });
            (up ? up_ : down_) = b;
        }
    }

protected:
    void DoSetBounds(int left, int top, int width, int height) override {
        EditPeer::DoSetBounds(left, top, width, height);
        if (!widget_) return;
        // At 100 by 24 the buttons are 16 wide at x 83, both 11 high, starting at y 1 and y 12.
        // The text margin keeps typed text from running under them. An odd height gives the extra
        // pixel to the lower button.
        int bw = std::max(10, height * 2 / 3), half = height / 2;
        Line()->setTextMargins(0, 0, bw, 0);
        up_->setGeometry(width - bw - 1, 1, bw, half - 1);
        down_->setGeometry(width - bw - 1, half, bw, height - half - 1);
    }

private:
    TSpinEdit& spin_;
    QPointer<QToolButton> up_, down_;
};

// Memo positions count "\r\n" as two characters; the widget shows one line break.
int MemoIndex(const std::u32string& t, int cp) {
    // The "\r" of a pair counts nothing and its "\n" counts one: in "a\r\nb" the model's position
    // 3, before "b", is 2 in the widget. Position 2, inside the pair, gives 1, the same as before
    // the break. A single "\r" counts as one.
    int n = 0;
    for (int i = 0; i < cp && i < static_cast<int>(t.size()); ++i) {
        char32_t c = t[static_cast<std::size_t>(i)];
        if (c == '\r' && i + 1 < static_cast<int>(t.size()) &&
            t[static_cast<std::size_t>(i + 1)] == '\n')
            continue;
        n += c > 0xFFFF ? 2 : 1;
    }
    return n;
}

class MemoPeer : public Peer<TEditPeer> {
public:
    explicit MemoPeer(TCustomMemo& m) : Peer<TEditPeer>(m, new QPlainTextEdit()), memo_(m) {
        // The text area's mouse events arrive at its viewport, not at the QPlainTextEdit itself.
        Watch(Text()->viewport());
        Text()->setLineWrapMode(m.WordWrap() ? QPlainTextEdit::WidgetWidth
                                             : QPlainTextEdit::NoWrap);
    }
    void SetReadOnly(bool readOnly) override {
        if (widget_) Text()->setReadOnly(readOnly);
    }
    void SetSelection(int start, int length) override {
        if (!widget_) return;
        Push push(*this);
        std::u32string t = ToCodePoints(memo_.TWinControl::GetText());
        // textCursor returns a copy, so nothing changes until setTextCursor puts it back.
        QTextCursor cur = Text()->textCursor();
        // The first setPosition moves anchor and caret together; the second keeps the anchor, so
        // the caret ends at the end of the selection.
        cur.setPosition(MemoIndex(t, start));
        if (length > 0) cur.setPosition(MemoIndex(t, start + length), QTextCursor::KeepAnchor);
        Text()->setTextCursor(cur);
    }

protected:
    void ApplyText(const std::string& text) override {
        if (!widget_) return;
        Push push(*this);
        QString s = ToQString(text);
        // The pair becomes one break here, and MemoIndex counts on that.
        s.replace("\r\n", "\n");
        // setPlainText scrolls back to the top, so the position is saved and restored; the scroll
        // bar limits it when the new text is shorter. The caret is reset as well and needs a new
        // SetSelection.
        int scroll = Text()->verticalScrollBar()->value();
        Text()->setPlainText(s);
        Text()->verticalScrollBar()->setValue(scroll);
    }
    void ApplyColor(const QColor& color) override {
        QPalette pal = widget_->palette();
        pal.setColor(QPalette::Base, color);
        widget_->setPalette(pal);
    }

private:
    QPlainTextEdit* Text() const { return static_cast<QPlainTextEdit*>(widget_.data()); }
    TCustomMemo& memo_;
};

} // namespace

// The factory of peers of class P for controls of class C.
template <class P, class C = TControl> TWidgetset::PeerFactory Factory() {
    // The cast is not checked: C must be the class the factory is registered for, or a base of it.
    return [](TControl& c) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<P>(static_cast<C&>(c));
    };
}

void RegisterStandardPeers(TWidgetset& ws) {
    ws.RegisterPeer(TControl::StaticClass(), [](TControl& c) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<PlainPeer>(c, false);
    });
    ws.RegisterPeer(TWinControl::StaticClass(), [](TControl& c) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<PlainPeer>(c, true);
    });
    ws.RegisterPeer(TButtonControl::StaticClass(),
                    [](TControl& c) -> std::unique_ptr<TControlPeer> {
                        // Decided for each control as its peer is made. ButtonControlPeer reads
                        // Checked by name, so a control without that property gets a push button
                        // instead.
                        if (HasProperty(&c, "Checked"))
                            return std::make_unique<ButtonControlPeer>(c);
                        return std::make_unique<ButtonPeer>(c);
                    });
    // Two peer interfaces: handed over as the button's.
    ws.RegisterPeer(TBitBtn::StaticClass(), [](TControl& c) -> std::unique_ptr<TControlPeer> {
        // The cast picks the button side as the way to TControlPeer, whereas Factory would convert
        // straight from the peer's class.
        return std::unique_ptr<TControlPeer>(static_cast<TButtonPeer*>(new BitBtnPeer(c)));
    });
    ws.RegisterPeer(TCustomLabel::StaticClass(), Factory<LabelPeer, TCustomLabel>());
    ws.RegisterPeer(TButton::StaticClass(), Factory<ButtonPeer>());
    ws.RegisterPeer(TSpeedButton::StaticClass(), Factory<SpeedButtonPeer>());
    ws.RegisterPeer(TCustomCheckBox::StaticClass(), Factory<CheckBoxPeer>());
    ws.RegisterPeer(TRadioButton::StaticClass(), Factory<RadioPeer>());
    ws.RegisterPeer(TCustomGroupBox::StaticClass(), Factory<GroupBoxPeer>());
    ws.RegisterPeer(TCustomPanel::StaticClass(), Factory<PanelPeer>());
    ws.RegisterPeer(TSplitter::StaticClass(), Factory<SplitterPeer, TSplitter>());
    ws.RegisterPeer(TCustomEdit::StaticClass(), Factory<EditPeer, TCustomEdit>());
    ws.RegisterPeer(TSpinEdit::StaticClass(), Factory<SpinPeer, TSpinEdit>());
    ws.RegisterPeer(TCustomMemo::StaticClass(), Factory<MemoPeer, TCustomMemo>());
}

} // namespace kv::qt
