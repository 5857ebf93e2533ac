/*
 * Shows a page control as a tab bar above an area that holds the pages. The model calls SetTabs
 * and SetTabIndex to update the bar; a press on a tab goes to ClickTab, and the bar then takes the
 * model's index. The bar reaches the control through its bridge, which lets the control fix the
 * tab size or draw the tabs itself.
 */
#include "QtPagePeer.h"
#include "QtCanvas.h"
#include "QtFonts.h"
#include "QtPeer.h"
#include "platform/vcl/PageControl.h"
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTabBar>

namespace kv::qt {

namespace {

class TabBar : public QTabBar, public PaintTarget {
public:
    explicit TabBar(QWidget* parent) : QTabBar(parent) {}

protected:
    TPageControl* Control() const {
        // Until the peer has set the bridge there is no control, and the bar measures and paints
        // as a plain QTabBar.
        PeerCore* core = bridge ? bridge->core : nullptr;
        return core ? static_cast<TPageControl*>(&core->Control()) : nullptr;
    }
    OwnerDrawnTabs* Drawer() const {
        // The cast gives null both without a control and for one that cannot draw tabs. The
        // question is asked at each paint, so the answer may change at run time.
        auto* d = dynamic_cast<OwnerDrawnTabs*>(Control());
        return d && d->DrawsTabs() ? d : nullptr;
    }
    QSize tabSizeHint(int index) const override {
        QSize s = QTabBar::tabSizeHint(index);
        if (TPageControl* pc = Control()) {
            // Each dimension stands alone: with a TabWidth of 90, a TabHeight of 0 and Qt's size
            // of 60 by 24, the tab is 90 by 24.
            if (pc->TabWidth() > 0) s.setWidth(pc->TabWidth());
            if (pc->TabHeight() > 0) s.setHeight(pc->TabHeight());
        }
        return s;
    }
    void paintEvent(QPaintEvent* e) override {
        OwnerDrawnTabs* d = Drawer();
        if (!d) {
            QTabBar::paintEvent(e);
            return;
        }
        QPainter painter(this);
        QtCanvas canvas(painter);
        for (int i = 0; i < count(); ++i) {
            QRect r = tabRect(i);
            try {
                // The right and bottom edges lie one past the last pixel, unlike QRect::right(): x
                // 10 and width 50 give 60, not 59.
                d->DrawTab(canvas, i, Rect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()),
                           i == currentIndex());
            } catch (...) {
                // A failing tab drawing leaves the tab blank.
            }
        }
    }
};

// Tab bar on top, the page area below it; the sheets live in the page area.
class PageWidget : public QWidget {
public:
    PageWidget() {
        bar = new TabBar(this);
        bar->setDrawBase(true);
        // Tabs keep their own widths instead of stretching to fill the bar.
        bar->setExpanding(false);
        area = new QWidget(this);
    }
    TabBar* bar;
    QWidget* area;

protected:
    void resizeEvent(QResizeEvent*) override { Arrange(); }

public:
    void Arrange() {
        // Without tabs the area takes the full height. With a bar 24 high in a widget of 300, the
        // area starts at 24 and is 276 high.
        int h = bar->count() ? bar->sizeHint().height() : 0;
        bar->setGeometry(0, 0, width(), h);
        area->setGeometry(0, h, width(), std::max(0, height() - h));
    }
};

class PageControlPeer : public Peer<TPageControlPeer> {
public:
    explicit PageControlPeer(TPageControl& pc)
        : Peer<TPageControlPeer>(pc, new PageWidget()), pc_(pc) {
        // The bar and the area are separate widgets, so each is watched; MouseEvent tells them
        // apart by target.
        Watch(Page()->bar);
        Watch(Page()->area);
        Page()->bar->bridge = bridge_;
    }
    // Children go into the area rather than the outer widget, where they could cover the tabs.
    QWidget* Container() const override { return widget_ ? Page()->area : nullptr; }

    void SetTabs(const std::vector<std::string>& captions) override {
        if (!widget_) return;
        Push push(*this);
        QTabBar* bar = Page()->bar;
        QSignalBlocker block(bar);
        // Existing tabs are renamed rather than made anew. Going from three tabs to two captions
        // removes the last tab and retitles the others.
        while (bar->count() > static_cast<int>(captions.size()))
            bar->removeTab(bar->count() - 1);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            QString text = ToQString(captions[i]);
            if (static_cast<int>(i) < bar->count())
                bar->setTabText(static_cast<int>(i), text);
            else
                bar->addTab(text);
        }
        // The bar's height follows its tabs, and a change of tabs brings no resizeEvent of the
        // outer widget.
        Page()->Arrange();
    }
    void SetTabIndex(int index) override {
        if (!widget_) return;
        QSignalBlocker block(Page()->bar);
        if (index >= 0 && index < Page()->bar->count()) Page()->bar->setCurrentIndex(index);
        // Repaints even when the index stayed the same, so tabs drawn by the control are refreshed
        // too.
        Page()->bar->update();
    }
    bool MouseEvent(QWidget* target, QMouseEvent* e) override {
        if (!widget_ || target != Page()->bar) return PeerCore::MouseEvent(target, e);
        if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
            int index = Page()->bar->tabAt(e->position().toPoint());
            // A press beside the tabs gives -1 and clicks nothing.
            if (index >= 0) Guarded([&] { pc_.ClickTab(index); });
            // Whatever the model decided (a refused change keeps the old tab).
            if (widget_) SetTabIndex(pc_.TabIndex());
        }
        // Other mouse events on the bar end here as well and do not reach the common path.
        return true;
    }

protected:
    void ApplyColor(const QColor& color) override {
        QPalette pal = Page()->area->palette();
        // Only the page area takes the control's colour; the tab bar keeps its own palette.
        pal.setColor(QPalette::Window, color);
        Page()->area->setPalette(pal);
    }

private:
    PageWidget* Page() const { return static_cast<PageWidget*>(widget_.data()); }
    TPageControl& pc_;
};

} // namespace

void RegisterPagePeers(TWidgetset& ws) {
    // The unchecked cast holds because the factory is registered for TPageControl.
    ws.RegisterPeer(TPageControl::StaticClass(), [](TControl& c) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<PageControlPeer>(static_cast<TPageControl&>(c));
    });
}

} // namespace kv::qt
