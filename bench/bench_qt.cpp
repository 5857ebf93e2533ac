// The Qt widgetset on the offscreen platform: creating, showing and first
// painting the module's batch form beside a plain Qt window built directly
// with the same widgets (the two in turn), and a property change reaching its
// widget beside setting the same text on a plain line edit.
#include "../tests/qt/DemoForm.h"
#include "bench.h"
#include "controls/GlyphLibrary.h"
#include "framework/BaseGene.h"
#include "platform/rtl/DynLib.h"
#include "platform/widgetset/WidgetsetLoader.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace kv;

namespace {

QWidget* WidgetOf(const TControl* c) {
    using Fn = QWidget* (*)(const TControl*);
    static auto fn = reinterpret_cast<Fn>(WidgetsetSymbol("qt", "kvqt_widget_of"));
    return fn(c);
}

struct PaintWatch : QObject {
    int paints = 0, moves = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move) ++moves;
        return false;
    }
};

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Shows window and waits for its first paint.
void ShowAndPaint(QWidget* window) {
    PaintWatch watch;
    window->installEventFilter(&watch);
    window->show();
    for (int i = 0; i < 1000 && watch.paints == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window->removeEventFilter(&watch);
}

// Creating a form, showing it and its window's first paint, then freeing it (not timed).
template <class Make> double FormOnceMs(Make make) {
    auto start = std::chrono::steady_clock::now();
    TCustomForm* form = make();
    form->Show();
    QWidget* window = WidgetOf(form);
    ShowAndPaint(window);
    double ms = Ms(std::chrono::steady_clock::now() - start);
    form->Free();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

template <class W> W* Place(QWidget* parent, int l, int t, int w, int h) {
    auto* c = new W(parent);
    c->setGeometry(l, t, w, h);
    return c;
}

// The demo form's widgets as a plain Qt program would build them: the same
// kinds, texts, places and font, with no component model behind them.
QWidget* MakePlainWindow() {
    auto* window = new QWidget;
    window->setWindowTitle(QString::fromUtf8("采购单批次处理"));
    QFont font(QString::fromUtf8("宋体"));
    font.setPixelSize(13);
    window->setFont(font);
    window->setGeometry(40, 40, 560, 400);

    auto* pages = Place<QWidget>(window, 8, 8, 544, 300);
    auto* bar = Place<QTabBar>(pages, 0, 0, 544, 24);
    for (const char* t : {"条件", "隐藏", "选项"})
        bar->addTab(QString::fromUtf8(t));
    bar->setTabVisible(1, false);
    auto* condition = Place<QWidget>(pages, 0, 24, 544, 276);
    auto* option = Place<QWidget>(pages, 0, 24, 544, 276);
    option->hide();

    auto* group = Place<QGroupBox>(condition, 8, 8, 520, 120);
    group->setTitle(QString::fromUtf8("单号范围"));
    Place<QLabel>(group, 12, 28, 60, 16)->setText(QString::fromUtf8("起始单号"));
    Place<QLineEdit>(group, 80, 24, 150, 22);
    Place<QLineEdit>(group, 250, 24, 150, 22);
    Place<QLabel>(group, 12, 64, 60, 16)->setText(QString::fromUtf8("制表日期"));
    Place<QLineEdit>(group, 80, 60, 150, 22)->setInputMask("9999/99/99;_");
    Place<QCheckBox>(condition, 8, 140, 160, 20)->setText(QString::fromUtf8("完成后通知"));
    auto* queue = Place<QRadioButton>(condition, 180, 140, 160, 20);
    queue->setText(QString::fromUtf8("放入工作队列"));
    queue->setChecked(true);
    Place<QRadioButton>(condition, 350, 140, 160, 20)->setText(QString::fromUtf8("实时生成信息"));

    auto* list = Place<QTreeWidget>(option, 8, 8, 520, 200);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(
        {QString::fromUtf8("代号"), QString::fromUtf8("姓名"), QString::fromUtf8("邮件")});
    for (int c = 0; c < 3; ++c)
        list->setColumnWidth(c, 120);
    for (int i = 0; i < 5; ++i) {
        QString n = QString::number(i);
        new QTreeWidgetItem(list, {"U00" + n, QString::fromUtf8("用户") + n,
                                   "u" + n + "@example.com"});
    }

    auto* panel = Place<QFrame>(window, 0, 320, 560, 80);
    panel->setFrameShape(QFrame::StyledPanel);
    int x = 200;
    for (const char* t : {"后台处理", "直接处理", "取消"}) {
        Place<QPushButton>(panel, x, 24, 100, 28)->setText(QString::fromUtf8(t));
        x += 110;
    }
    return window;
}

double PlainOnceMs() {
    auto start = std::chrono::steady_clock::now();
    QWidget* window = MakePlainWindow();
    ShowAndPaint(window);
    double ms = Ms(std::chrono::steady_clock::now() - start);
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string error;
    if (!LoadWidgetset("qt", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Warm up: fonts and styles are loaded once per process.
    {
        kvtest::DemoForm d = kvtest::MakeDemoForm();
        d.form->Show();
        QCoreApplication::processEvents();
        d.form->Free();
    }

    // The module's generic form: its glyph buttons load from the glyph library of the build.
    SetLibrarySearchFolder(KV_MODULE_DIR);
    kelm44::ReleaseGlyphLibrary();
    // Each kind in turn, so that all three see the same machine load.
    std::vector<double> generic, demo, plain;
    for (int rep = 0; rep < 25; ++rep) {
        generic.push_back(FormOnceMs([] { return New<kelm44::TfrmBaseGene>(nullptr); }));
        demo.push_back(FormOnceMs([] { return kvtest::MakeDemoForm().form; }));
        plain.push_back(PlainOnceMs());
    }
    bench::report("qt_generic_form_create_show_paint_median", Median(generic), "ms");
    bench::report("qt_form_create_show_paint_median", Median(demo), "ms");
    bench::report("qt_plain_window_create_show_paint_median", Median(plain), "ms");
    bench::report("qt_form_over_plain_window", Median(demo) / Median(plain), "ratio");

    kvtest::DemoForm d = kvtest::MakeDemoForm();
    d.form->Show();
    QCoreApplication::processEvents();
    PaintWatch moves;
    QWidget* window = WidgetOf(d.form);
    for (QWidget* w : window->findChildren<QWidget*>())
        w->installEventFilter(&moves);
    // An edit's text: its widget shows it, nothing else moves.
    QWidget* edit = WidgetOf(d.edFrom);
    int n = 0;
    double ns = bench::median_ns(2000, [&] {
        d.edFrom->SetText(++n % 2 ? "PO-0001" : "PO-0002");
        bench::keep(edit->property("text"));
    });
    QCoreApplication::processEvents();
    const int relayouts = moves.moves;
    // The same texts set on a plain line edit of the same window, in turn.
    auto* plainEdit = new QLineEdit(window);
    plainEdit->setGeometry(0, 0, 150, 22);
    plainEdit->show();
    QCoreApplication::processEvents();
    int m = 0;
    auto [ourNs, plainNs] = bench::paired_median_ns(
        2000,
        [&] {
            d.edFrom->SetText(++n % 2 ? "PO-0001" : "PO-0002");
            bench::keep(edit->property("text"));
        },
        [&] {
            plainEdit->setText(++m % 2 ? "PO-0001" : "PO-0002");
            bench::keep(plainEdit->property("text"));
        });
    QCoreApplication::processEvents();
    bench::report("qt_property_change_median", ns / 1000.0, "us");
    bench::report("qt_property_change_paired_median", ourNs / 1000.0, "us");
    bench::report("qt_plain_line_edit_set_text_median", plainNs / 1000.0, "us");
    bench::report("qt_property_change_over_plain", ourNs / plainNs, "ratio");
    bench::report("qt_property_change_relayouts", relayouts, "widgets");
    d.form->Free();
    return 0;
}
