// TTimer under the Qt widgetset: a QTimer peer ticks it inside Qt's loop, on
// the UI thread, never inside its own handler, never once freed.
#include "QtSupport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Headless.h"
#include <QTest>
#include <QTimer>
#include <thread>

using namespace kv;

namespace {

using Owned = std::unique_ptr<TForm, TFreeDeleter>;

class QtTimer : public kvtest::QtFixture {};

bool RunUntil(const std::function<bool()>& done, int ms = 5000) {
    Widgetset().RunUntil(done, ms);
    return done();
}

} // namespace

TEST_F(QtTimer, TicksInQtsLoopOnTheUiThread) {
    Owned f(New<TForm>(nullptr));
    auto* t = new TTimer(f.get());
    t->SetInterval(20);
    int ticks = 0;
    bool elsewhere = false;
    const std::thread::id ui = std::this_thread::get_id();
    t->OnTimer = [&](TObject*) {
        ++ticks;
        elsewhere |= std::this_thread::get_id() != ui;
    };
    // The widgetset drives it: the headless queue has nothing.
    EXPECT_EQ(NextTimerDue(), -1);
    ASSERT_TRUE(RunUntil([&] { return ticks >= 3; }));
    EXPECT_FALSE(elsewhere);
    t->SetEnabled(false);
    const int stopped = ticks;
    kvtest::Pump(100);
    EXPECT_EQ(ticks, stopped);
}

TEST_F(QtTimer, AModalBoxInTheHandlerGetsNoTickStackedInside) {
    Owned f(New<TForm>(nullptr));
    auto* t = new TTimer(f.get());
    t->SetInterval(10);
    int depth = 0, deepest = 0, ticks = 0, boxes = 0;
    t->OnTimer = [&](TObject*) {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        if (boxes++ == 0) {
            // The box stays up for many intervals, then OK is clicked.
            QTimer::singleShot(150, [] {
                if (TCustomForm* box = Screen->ActiveForm()) ClickButton(*box, "OK");
            });
            ShowMessage("slow");
        }
        --depth;
    };
    ASSERT_TRUE(RunUntil([&] { return ticks >= 3; }));
    EXPECT_EQ(deepest, 1);
    ASSERT_FALSE(DialogLog().empty());
    EXPECT_EQ(DialogLog().back().Text, "slow");
}

TEST_F(QtTimer, ATimerFreedInItsHandlerNeverTicksAgain) {
    Owned f(New<TForm>(nullptr));
    auto* t = new TTimer(f.get());
    auto* other = new TTimer(f.get());
    t->SetInterval(10);
    other->SetInterval(10);
    int ticks = 0, otherTicks = 0;
    t->OnTimer = [&](TObject*) {
        ++ticks;
        t->Free();
    };
    other->OnTimer = [&](TObject*) {
        ++otherTicks;
        if (otherTicks == 2) f.reset(); // its owner goes, with it
    };
    ASSERT_TRUE(RunUntil([&] { return otherTicks >= 2; }));
    kvtest::Pump(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(otherTicks, 2);
}
