// The Qt widgetset on the offscreen platform: creating, showing and first
// painting the module's batch form, and a property change reaching its widget.
#include "../tests/qt/DemoForm.h"
#include "bench.h"
#include "controls/GlyphLibrary.h"
#include "framework/BaseGene.h"
#include "platform/rtl/DynLib.h"
#include "platform/vcl/WidgetsetLoader.h"
#include <QCoreApplication>
#include <QEvent>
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

// Median of creating a form, showing it and its window's first paint.
template <class Make> double CreateShowPaint(Make make) {
    std::vector<double> times;
    for (int rep = 0; rep < 25; ++rep) {
        PaintWatch watch;
        auto start = std::chrono::steady_clock::now();
        TCustomForm* form = make();
        form->Show();
        QWidget* window = WidgetOf(form);
        window->installEventFilter(&watch);
        for (int i = 0; i < 1000 && watch.paints == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        times.push_back(Ms(std::chrono::steady_clock::now() - start));
        window->removeEventFilter(&watch);
        form->Free();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    bench::report("qt_generic_form_create_show_paint_median",
                  CreateShowPaint([] { return New<kelm44::TfrmBaseGene>(nullptr); }), "ms");
    bench::report("qt_form_create_show_paint_median",
                  CreateShowPaint([] { return kvtest::MakeDemoForm().form; }), "ms");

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
    bench::report("qt_property_change_median", ns / 1000.0, "us");
    bench::report("qt_property_change_relayouts", moves.moves, "widgets");
    d.form->Free();
    return 0;
}
