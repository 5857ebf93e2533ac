/*
 * Loads the Qt widgetset as a plugin and gives tests the means to drive and look at real widgets.
 * QtFixture installs the loaded widgetset before each test and starts a repeating watchdog timer.
 * On the way out it stops the timer, drains both event queues and only then uninstalls the
 * widgetset. The free functions stand beside it: one finds a control's widget, one runs events,
 * and two measure what was drawn.
 */
#include "QtSupport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/widgetset/WidgetsetLoader.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

// Qt and fontconfig keep caches for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\n"
           "leak:libglib\nleak:libdbus\n";
}

namespace kvtest {

kv::TWidgetset* QtWidgetset() {
    // Runs once per process. A failed load is remembered as nullptr too, so the error text appears
    // only on the first call, and later tests stop at the ASSERT_NE in SetUp.
    static kv::TWidgetset* ws = [] {
        // The 0 keeps a platform already set in the environment, for example to watch the tests on
        // a real screen.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        std::string error;
        kv::TWidgetset* w = kv::LoadWidgetset("qt", &error);
        if (!w) ADD_FAILURE() << error;
        // Loading must not leave Qt installed; only the fixture switches it on, test by test.
        kv::SetWidgetset(nullptr);
        return w;
    }();
    return ws;
}

QWidget* WidgetOf(const kv::TControl* c) {
    using Fn = QWidget* (*)(const kv::TControl*);
    static auto fn = reinterpret_cast<Fn>(kv::WidgetsetSymbol("qt", "kvqt_widget_of"));
    return fn && c ? fn(c) : nullptr;
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    // The body runs before the time is checked, so Pump(0) still makes one full pass.
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (t.elapsed() < ms);
    // processEvents does not deliver deleteLater requests when no event loop is running, so they
    // are sent here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string ScreenshotPath(const std::string& name) {
    std::filesystem::create_directories(KV_SCREENSHOT_DIR);
    return std::string(KV_SCREENSHOT_DIR) + "/" + name;
}

// Counts every colour and takes the most frequent one as background. In a 10x10 image with 97
// white pixels the result is 3/100 = 0.03; a single colour or an empty image gives 0.
double InkShare(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    int most = 0;
    for (int n : counts)
        most = std::max(most, n);
    int total = image.width() * image.height();
    return total ? double(total - most) / total : 0.0;
}

// Lays the text out as one line. Font fallback can split it into runs of different families,
// listed once each in order of first use.
QStringList FacesUsed(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        if (!faces.contains(run.rawFont().familyName())) faces << run.rawFont().familyName();
    return faces;
}

void QtFixture::SetUp() {
    kv::TWidgetset* ws = QtWidgetset();
    ASSERT_NE(ws, nullptr);
    kv::SetWidgetset(ws);
    auto* timer = new QTimer;
    watchdog_ = timer;
    QObject::connect(timer, &QTimer::timeout, [] {
        // The timer runs from SetUp, not from the opening of a window, so a modal window is caught
        // at the first tick that finds it open, which may come sooner than five seconds.
        if (kv::Application->ModalLevel() == 0) return;
        kv::TCustomForm* f = kv::Screen->ActiveForm();
        std::string what = f ? f->ClassName() : "?";
        if (auto* m = dynamic_cast<kv::TMessageForm*>(f)) what += " \"" + m->MessageText() + "\"";
        ADD_FAILURE() << "a modal window was left unanswered: " << what;
        if (f) f->SetModalResult(kv::mrCancel);
    });
    timer->start(5000);
}

void QtFixture::TearDown() {
    // Deleted before the pumping below, so the watchdog cannot fire during the cleanup.
    delete watchdog_;
    watchdog_ = nullptr;
    Pump();
    kv::Application->ProcessMessages();
    kv::SetWidgetset(nullptr);
}

} // namespace kvtest
