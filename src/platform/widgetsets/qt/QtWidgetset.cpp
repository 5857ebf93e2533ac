/*
 * Starts Qt inside the plugin and runs the model on Qt's event loop. kv_widgetset_create looks for
 * a usable platform first, then makes the QApplication if the process has none, then the
 * widgetset, whose constructor registers the peer factories and text measures. After that, control
 * returns from Qt to the model through queued calls that run the posted messages and through timer
 * ticks. Modal forms and timed waits spin nested event loops, so code called from either may run
 * again, or lose its objects, before it returns.
 */
#include "QtWidgetset.h"
#include "QtFonts.h"
#include "QtForm.h"
#include "QtGridPeer.h"
#include "QtListPeers.h"
#include "QtListViewPeer.h"
#include "QtMenus.h"
#include "QtMiscPeers.h"
#include "QtPagePeer.h"
#include "QtStdPeers.h"
#include "QtToolBarPeer.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TextMetrics.h"
#include "platform/widgetset/Handshake.h"
#include "platform/widgetset/TimerPeer.h"
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace kv::qt {

namespace {

// An unset variable and one set to nothing both read as empty, and the checks below treat them
// alike.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The platform plugin Qt will use: QT_QPA_PLATFORM without its options, else
// the desktop's default.
std::string PlatformName() {
    // Cutting at the colon first and the semicolon second leaves the first entry of a list:
    // "wayland;xcb:opt" becomes "wayland;xcb", then "wayland".
    std::string p = Env("QT_QPA_PLATFORM");
    if (auto colon = p.find(':'); colon != std::string::npos) p.resize(colon);
    if (auto semi = p.find(';'); semi != std::string::npos) p.resize(semi);
    if (!p.empty()) return p;
    // Wayland is chosen only when DISPLAY is empty. With neither variable set the answer is xcb,
    // and CheckX11 then reports the missing display.
    if (Env("DISPLAY").empty() && !Env("WAYLAND_DISPLAY").empty()) return "wayland";
    return "xcb";
}

// Looks for the plugin's file, such as libqxcb.so for "xcb", without loading it; a plugin whose
// own libraries are missing still counts as present.
bool PlatformPluginExists(const std::string& name) {
    QStringList dirs;
    if (!Env("QT_QPA_PLATFORM_PLUGIN_PATH").empty())
        dirs << QString::fromStdString(Env("QT_QPA_PLATFORM_PLUGIN_PATH"));
    // These entries are plugin roots with a platforms folder below them, while
    // QT_QPA_PLATFORM_PLUGIN_PATH above is taken as that folder itself.
    if (!Env("QT_PLUGIN_PATH").empty())
        for (const QString& d : QString::fromStdString(Env("QT_PLUGIN_PATH")).split(':'))
            dirs << d + "/platforms";
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    for (const QString& d : dirs)
        if (QFileInfo::exists(d + "/libq" + QString::fromStdString(name) + ".so")) return true;
    return false;
}

// Opens and closes a connection to the X server without linking Xlib or xcb.
std::string CheckX11() {
    std::string display = Env("DISPLAY");
    if (display.empty())
        return "no display (DISPLAY is not set); run under Xvfb or set QT_QPA_PLATFORM=offscreen";
    // Loading at run time turns an absent library into a message for the caller instead of a
    // plugin that cannot be loaded.
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return "the X client library libxcb.so.1 is missing";
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    std::string why;
    if (!connect || !hasError || !disconnect) {
        why = "libxcb.so.1 lacks its connection functions";
    } else {
        // A null name makes xcb read DISPLAY itself. A failed connection still comes back as an
        // object, so the error has to be asked for, and the object is released in that case too.
        void* c = connect(nullptr, nullptr);
        if (!c || hasError(c)) why = "cannot open display \"" + display + "\"";
        if (c) disconnect(c);
    }
    return why;
}

// Null until kv_widgetset_create installs FilterMessages; stays null when the host already runs
// its own QApplication.
QtMessageHandler previousHandler = nullptr;

// Platforms without window management (offscreen, minimal) say so on every
// raise; that is expected there and not worth a line each time.
void FilterMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type == QtWarningMsg && msg.startsWith("This plugin does not support")) return;
    if (previousHandler)
        previousHandler(type, ctx, msg);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, ctx, msg)));
}

// QApplication keeps references to argc and argv for its whole life, so they are statics rather
// than locals of the entry point.
int appArgc = 1;
char appName[] = "kelm44";
char* appArgv[] = {appName, nullptr};

// A QTimer in Qt's event loop on the UI thread; the model guards each tick.
class TimerPeer final : public TTimerPeer {
public:
    // The slot shares State instead of using this: a tick may destroy the peer, and the count must
    // still exist when the tick returns. The timer is held by reference and has to outlive the
    // peer.
    explicit TimerPeer(TTimer& timer) : qtimer_(new QTimer) {
        qtimer_->setTimerType(Qt::CoarseTimer);
        QObject::connect(qtimer_, &QTimer::timeout, [state = state_, &timer] {
            // The handler may free the timer and this peer with it, also from
            // a nested loop (a modal box) in which the QTimer emits again.
            const std::shared_ptr<State> keep = state;
            ++keep->emitting;
            Guarded([&timer] { timer.Tick(); });
            --keep->emitting;
        });
    }
    ~TimerPeer() override {
        // Stopped and disconnected before the choice below, so a QTimer that is deleted later
        // cannot tick into a freed TTimer meanwhile.
        qtimer_->stop();
        qtimer_->disconnect();
        // Freed from its own tick, the QTimer is still emitting: it goes later.
        if (state_->emitting > 0)
            qtimer_->deleteLater();
        else
            delete qtimer_;
    }
    void Start(int intervalMs) override { qtimer_->start(intervalMs); }
    void Stop() override { qtimer_->stop(); }

private:
    struct State {
        // A count, not a flag: a tick that opens a modal box holds it at 1, a nested tick raises
        // it to 2 and back to 1, and the outer emission is still known to be running.
        int emitting = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    QTimer* qtimer_;
};

} // namespace

std::unique_ptr<TTimerPeer> QtWidgetset::CreateTimerPeer(TTimer& timer) {
    return std::make_unique<TimerPeer>(timer);
}

// The plugin is looked for first, then the display it needs. Platforms other than xcb and wayland,
// such as offscreen, need only their plugin.
std::string CheckDisplay() {
    std::string platform = PlatformName();
    if (!PlatformPluginExists(platform))
        return "the Qt platform plugin \"" + platform + "\" is not installed";
    if (platform == "xcb") return CheckX11();
    if (platform == "wayland" && Env("WAYLAND_DISPLAY").empty())
        return "no Wayland display (WAYLAND_DISPLAY is not set)";
    return {};
}

QtWidgetset::QtWidgetset() {
    RegisterStandardPeers(*this);
    RegisterPagePeers(*this);
    RegisterListViewPeers(*this);
    RegisterListPeers(*this);
    RegisterGridPeers(*this);
    RegisterToolBarPeers(*this);
    RegisterMiscPeers(*this);
    InstallPopupResponder(this);
    // The cast relies on this factory being run only for controls that derive from TCustomForm.
    RegisterPeer(TCustomForm::StaticClass(), [](TControl& c) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<FormPeer>(static_cast<TCustomForm&>(c));
    });
    HintSettingsChanged();
    // Layout rules that measure text (auto-sized labels, fitted columns) measure as drawn.
    SetTextMeasure([](const TFont& font, std::string_view text) {
        return QFontMetrics(ToQFont(font)).horizontalAdvance(ToQString(std::string(text)));
    });
    SetLineMeasure([](const TFont& font) {
        const QFontMetrics m(ToQFont(font));
        // lineSpacing() is the height plus the font's leading, so a negative leading would
        // otherwise give lines lower than the glyphs.
        return std::max(m.height(), m.lineSpacing());
    });
}

// The life token is tested before the form is touched, because any event handled in the loop may
// free it. The result is true however the loop ended, so the outcome must be read from the form.
bool QtWidgetset::RunModal(TCustomForm& form) {
    std::weak_ptr<void> life = form.LifeToken();
    while (!life.expired() && form.ModalResult() == mrNone && !Application->Terminated()) {
        // A window Qt destroyed cannot be answered: the form is closed instead.
        if (!WidgetOf(form)) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Messages already queued run first and may satisfy done without waiting. A negative timeout waits
// without limit. True is returned on expiry as well, so a caller that cares has to test its
// condition again.
bool QtWidgetset::RunUntil(const std::function<bool()>& done, int timeoutMs) {
    Guarded([] { Application->ProcessMessages(); });
    // A timer wakes the wait for events when the time is up.
    bool expired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&expired] { expired = true; });
    if (timeoutMs >= 0) timer.start(timeoutMs);
    while (!expired && !done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

void QtWidgetset::MessagePosted() {
    // Posts made before the loop gets to run share one queued call: three messages in a row cause
    // a single wake.
    if (wakePending_ || !qApp) return;
    wakePending_ = true;
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            // Cleared before the messages run, so a handler that posts again, or opens a nested
            // loop, gets a new wake. Cleared afterwards, messages posted inside a modal loop would
            // wait until it ended.
            wakePending_ = false;
            Guarded([] { Application->ProcessMessages(); });
        },
        Qt::QueuedConnection);
}

void QtWidgetset::RepaintWindow(HWND handle) {
    // An unknown handle or a control without a widget is ignored. update() only schedules the
    // paint, so several calls can merge into one.
    if (TWinControl* c = FindControl(handle))
        if (QWidget* w = WidgetOf(*c)) w->update();
}

void QtWidgetset::HintSettingsChanged() {
    // The constructor calls this too, possibly before the model's globals exist; the hint look is
    // then left as it is.
    if (!Screen || !Application) return;
    QToolTip::setFont(ToQFont(*Screen->HintFont()));
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, ToQColor(Application->HintColor()));
    pal.setColor(QPalette::ToolTipText, ToQColor(Screen->HintFont()->Color()));
    QToolTip::setPalette(pal);
}

void QtWidgetset::ScreenCursorChanged(TCursor cursor) {
    // Qt stacks override cursors, so the stack is emptied first and holds at most one afterwards.
    // A cursor not named below just removes the override.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (cursor == crHourGlass || cursor == crSQLWait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (cursor == crAppStart)
        QApplication::setOverrideCursor(Qt::BusyCursor);
}

} // namespace kv::qt

// The interface versions this plugin was compiled against, for the loader to compare.
extern "C" KV_EXPORT const kv::TInterfaceEntry* kv_widgetset_interfaces(std::size_t* count) {
    // Static storage keeps the returned pointer valid after the call.
    static constexpr auto table = kv::WidgetsetInterfaces();
    if (count) *count = table.size();
    return table.data();
}

extern "C" KV_EXPORT kv::TWidgetset* kv_widgetset_create(char* error, std::size_t size) {
    auto fail = [&](const std::string& msg) -> kv::TWidgetset* {
        // strncpy leaves a cut text without a terminator, hence the explicit one: with size 8,
        // seven characters and the zero are stored. A size of 0 must not reach size - 1, which
        // would wrap.
        if (error && size) {
            std::strncpy(error, msg.c_str(), size - 1);
            error[size - 1] = 0;
        }
        return nullptr;
    };
    // Later calls return this same widgetset; it is not freed here, so queued calls may keep a
    // pointer to it.
    static kv::qt::QtWidgetset* made = nullptr;
    if (made) return made;
    if (!qApp) {
        // Checked beforehand because QApplication aborts the process when it cannot start its
        // platform, leaving no chance to report a reason.
        std::string why = kv::qt::CheckDisplay();
        if (!why.empty()) return fail(why);
        // Installed before the QApplication so that messages from its start-up pass the filter
        // too.
        kv::qt::previousHandler = qInstallMessageHandler(kv::qt::FilterMessages);
        new QApplication(kv::qt::appArgc, kv::qt::appArgv);
    } else if (!qobject_cast<QApplication*>(qApp)) {
        return fail("a Qt application without widgets is already running");
    }
    // Windows close only when the model says so.
    QApplication::setQuitOnLastWindowClosed(false);
    made = new kv::qt::QtWidgetset;
    return made;
}

extern "C" __attribute__((visibility("default"))) QWidget*
kvqt_widget_of(const kv::TControl* control) {
    return control ? kv::qt::WidgetOf(*control) : nullptr;
}
