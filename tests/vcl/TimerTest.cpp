// TTimer without a widgetset: due timers tick from the application's message
// loop, counted by a clock the tests move.
#include "TestClasses.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Headless.h"
#include "platform/widgetset/TimerPeer.h"
#include <gtest/gtest.h>
#include <thread>

using namespace kvtest;

namespace {

// A form with a handler that a description can bind by name. Timers wired to it share one count,
// so a timer that should be off would show up as an extra tick.
class TfrmTimerProbe : public TForm {
    KV_CLASS(TfrmTimerProbe, TForm)
public:
    explicit TfrmTimerProbe(TComponent* owner) : TForm(owner) {}
    int ticks = 0;
    void tmPollTimer(TObject*) { ++ticks; }
};

struct Timers : ::testing::Test {
    std::int64_t now = 1000000;
    void SetUp() override {
        // The clock reads now through this on each call, so a test moves time by assigning a
        // number and has no need to sleep.
        SetTimerClock([this] { return now; });
    }
    // The installed clock points into this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { SetTimerClock({}); }
    // Moves the clock and runs the loop as a host's idle pass does.
    void RunTo(std::int64_t t) {
        // The clock moves first; the loop would otherwise look for due timers at the old time.
        now = t;
        Application->ProcessMessages();
    }
};

} // namespace

// Publishing the handler is what lets the text "OnTimer = tmPollTimer" be resolved to the method.
KV_IMPLEMENT_CLASS(TfrmTimerProbe, { r.Handler("tmPollTimer", &TfrmTimerProbe::tmPollTimer); })

TEST_F(Timers, TicksAtItsIntervalAndMakesUpNoMissedTicks) {
    Owned<TForm> f(New<TForm>(nullptr));
    auto* t = new TTimer(f.get());
    EXPECT_TRUE(t->Enabled());
    EXPECT_EQ(t->Interval(), 1000);
    t->SetInterval(100);
    int ticks = 0;
    t->OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, t);
        ++ticks;
    };
    // Later steps are offsets from this fixed start, which keeps the beats easy to follow: 100,
    // 200, 300 and so on.
    const std::int64_t start = now;
    EXPECT_EQ(NextTimerDue(), 100);
    RunTo(start + 99);
    EXPECT_EQ(ticks, 0);
    RunTo(start + 100);
    EXPECT_EQ(ticks, 1);
    RunTo(start + 100); // the same moment again
    EXPECT_EQ(ticks, 1);
    RunTo(start + 250);
    EXPECT_EQ(ticks, 2);
    // The beat at 200 was served late, at 250, and the next one stays at 300, so 50 remain.
    EXPECT_EQ(NextTimerDue(), 50); // on its beat, not counted from the late tick
    RunTo(start + 1000);           // a long pause: one tick, not seven
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(NextTimerDue(), 100);
    // A new interval counts from now.
    RunTo(start + 1050);
    // Set at 1050, the interval of 300 makes the next tick due at 1350. The old beat at 1100 must
    // therefore pass without one.
    t->SetInterval(300);
    RunTo(start + 1100);
    EXPECT_EQ(ticks, 3);
    RunTo(start + 1350);
    EXPECT_EQ(ticks, 4);
    // A refused interval leaves the former one in force.
    EXPECT_THROW(t->SetInterval(-1), EInvalidOperation);
    EXPECT_EQ(t->Interval(), 300);
    // What a tick posts is handled in the same pass of the loop.
    std::vector<std::uint32_t> handled;
    Application->OnMessage = [&](TMsg& m, bool&) { handled.push_back(m.message); };
    t->OnTimer = [&](TObject*) { Application->PostMessage(f->Handle(), WM_USER + 77); };
    RunTo(start + 1650);
    // The hook refers to the local vector, so it is taken out before that vector goes out of
    // scope.
    Application->OnMessage = {};
    EXPECT_EQ(handled, std::vector<std::uint32_t>{WM_USER + 77});
    EXPECT_EQ(Application->QueuedMessages(), 0u);
}

TEST_F(Timers, StoppedOrFreedTimersNeverTick) {
    struct Case {
        const char* name;
        // Takes both by reference so that a case which frees the timer can also null the caller's
        // pointer; the restart check below depends on that.
        std::function<void(Owned<TForm>& form, TTimer*& timer)> stop;
    };
    const Case cases[] = {
        {"disabled", [](Owned<TForm>&, TTimer*& t) { t->SetEnabled(false); }},
        {"interval 0", [](Owned<TForm>&, TTimer*& t) { t->SetInterval(0); }},
        {"freed", [](Owned<TForm>&, TTimer*& t) { t->Free(), t = nullptr; }},
        {"owner freed", [](Owned<TForm>& f, TTimer*& t) { f.reset(), t = nullptr; }},
    };
    for (const Case& c : cases) {
        // The clock runs on from case to case while form and timer are new, hence the steps
        // relative to now.
        Owned<TForm> f(New<TForm>(nullptr));
        auto* t = new TTimer(f.get());
        t->SetInterval(100);
        int ticks = 0;
        t->OnTimer = [&ticks](TObject*) { ++ticks; };
        RunTo(now + 100);
        ASSERT_EQ(ticks, 1) << c.name;
        c.stop(f, t);
        // -1 means that no timer is waiting for this thread's loop.
        EXPECT_EQ(NextTimerDue(), -1) << c.name;
        RunTo(now + 1000);
        EXPECT_EQ(ticks, 1) << c.name;
        if (t) {
            // Started again, it counts from now.
            t->SetEnabled(true);
            // One case switched the timer off and the other zeroed its interval; setting both
            // properties restarts it in either case.
            t->SetInterval(100);
            RunTo(now + 99);
            EXPECT_EQ(ticks, 1) << c.name;
            RunTo(now + 1);
            EXPECT_EQ(ticks, 2) << c.name;
        }
    }
}

TEST_F(Timers, OnlyTheThreadThatMadeItTicksIt) {
    Owned<TForm> f(New<TForm>(nullptr));
    auto* t = new TTimer(f.get());
    t->SetInterval(100);
    int ticks = 0;
    t->OnTimer = [&ticks](TObject*) { ++ticks; };
    // Moves the clock without running the loop, so the tick is still pending when the other thread
    // asks for it.
    now += 100;
    int dueThere = 0;
    std::thread other([&dueThere] {
        FireDueTimers();
        dueThere = NextTimerDue();
    });
    // After the join the plain ints can be read here without a lock.
    other.join();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(dueThere, -1);
    // The tick the other thread left alone is still due on the thread that made the timer.
    FireDueTimers();
    EXPECT_EQ(ticks, 1);
}

TEST_F(Timers, ATickNeverComesInsideItsOwnHandler) {
    Owned<TForm> f(New<TForm>(nullptr));
    auto* slow = new TTimer(f.get());
    auto* other = new TTimer(f.get());
    slow->SetInterval(100);
    other->SetInterval(100);
    int depth = 0, deepest = 0, slowTicks = 0, otherTicks = 0, boxes = 0;
    // The handler's message box runs the modal loop, and with it the timers, while time passes.
    TResponderScope answer([&](TCustomForm& box) {
        ++boxes;
        // Runs the loop from within the slow handler. With the first tick at +100, the clock
        // stands at +1100 here and both timers are due again.
        RunTo(now + 1000);
        box.SetModalResult(mrOk);
    });
    slow->OnTimer = [&](TObject*) {
        ++slowTicks;
        // The depth goes up on entry and down after the box closes, so deepest would reach 2 if a
        // tick came in while the handler was still running.
        deepest = std::max(deepest, ++depth);
        ShowMessage("slow");
        --depth;
    };
    int otherInside = 0;
    other->OnTimer = [&](TObject*) {
        ++otherTicks;
        if (depth > 0) ++otherInside;
    };
    RunTo(now + 100);
    EXPECT_EQ(slowTicks, 1);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(boxes, 1);
    // Another timer is not held up by it: it ticked while the box was up.
    EXPECT_EQ(otherTicks, 1);
    // The one tick of the other timer fell inside the box, at +1100. Back in the outer pass it is
    // no longer due, so its count stays at 1.
    EXPECT_EQ(otherInside, 1);
    // Once the handler is done the timer ticks again.
    RunTo(now + 100);
    EXPECT_EQ(slowTicks, 2);
    EXPECT_EQ(boxes, 2);
}

TEST_F(Timers, AHandlerMayFreeTimersAndAnErrorInItIsReported) {
    Owned<TForm> f(New<TForm>(nullptr));
    auto* first = new TTimer(f.get());
    auto* second = new TTimer(f.get());
    auto* third = new TTimer(f.get());
    for (TTimer* t : {first, second, third})
        t->SetInterval(100);
    int secondTicks = 0, thirdTicks = 0;
    // The first frees itself and the second, both due at the same moment.
    first->OnTimer = [&](TObject*) {
        // The second timer is due in this same pass and has to drop out of it. The first frees
        // itself in the last statement, so the handler touches nothing of it afterwards.
        second->Free();
        first->Free();
    };
    second->OnTimer = [&](TObject*) { ++secondTicks; };
    third->OnTimer = [&](TObject*) {
        ++thirdTicks;
        throw EInvalidOperation("the server is gone");
    };
    std::vector<std::string> errors;
    Application->OnException = [&](TObject* sender, const std::exception& e) {
        EXPECT_EQ(sender, third);
        errors.push_back(e.what());
    };
    RunTo(now + 100);
    // A second round shows that the third timer keeps going after its handler has thrown.
    RunTo(now + 100);
    // The hook refers to locals of this test and must not outlast them.
    Application->OnException = {};
    EXPECT_EQ(secondTicks, 0);
    EXPECT_EQ(f->ComponentCount(), 1);
    // A failing handler does not stop its timer.
    EXPECT_EQ(thirdTicks, 2);
    EXPECT_EQ(errors, (std::vector<std::string>{"the server is gone", "the server is gone"}));
}

TEST_F(Timers, ReadFromADescriptionItStartsOnceLoaded) {
    const char* text = "object frmTimerProbe: TfrmTimerProbe\n"
                       "  object tmPoll: TTimer\n"
                       "    Interval = 250\n"
                       "    OnTimer = tmPollTimer\n"
                       "  end\n"
                       "  object tmOff: TTimer\n"
                       "    Enabled = False\n"
                       "    OnTimer = tmPollTimer\n"
                       "  end\n"
                       "end";
    Owned<TfrmTimerProbe> f(New<TfrmTimerProbe>(nullptr));
    ReadComponent(*f, ParseFormDescription(text, "TfrmTimerProbe"), "TfrmTimerProbe");
    auto* poll = dynamic_cast<TTimer*>(f->FindComponent("tmPoll"));
    auto* off = dynamic_cast<TTimer*>(f->FindComponent("tmOff"));
    // The casts give null for a missing component as well as for one of another class, so this
    // guards both before they are used.
    ASSERT_TRUE(poll && off);
    EXPECT_EQ(poll->Interval(), 250);
    EXPECT_FALSE(off->Enabled());
    EXPECT_TRUE(poll->Running());
    RunTo(now + 1000);
    // Four intervals of 250 have passed, yet there is one tick. If tmOff were running at the
    // default interval of 1000, it would have added another.
    EXPECT_EQ(f->ticks, 1);
    RunTo(now + 250);
    EXPECT_EQ(f->ticks, 2);
}

namespace {

// Writes down the calls a timer makes on its peer. The log belongs to the widgetset, since the
// entry made by the destructor has to be readable after the peer is gone.
struct TRecordingTimerPeer : TTimerPeer {
    std::vector<std::string>& log;
    explicit TRecordingTimerPeer(std::vector<std::string>& l) : log(l) {}
    ~TRecordingTimerPeer() override { log.push_back("freed"); }
    void Start(int ms) override { log.push_back("Start(" + std::to_string(ms) + ")"); }
    void Stop() override { log.push_back("Stop"); }
};

struct TTimerWidgetset : TWidgetset {
    std::vector<std::string> log;
    std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimer&) override {
        return std::make_unique<TRecordingTimerPeer>(log);
    }
};

} // namespace

TEST_F(Timers, WithAPeerTheWidgetsetTicksItAndTheMessageLoopDoesNot) {
    // Declared before the form so that it outlives the timers whose peers write into its log.
    TTimerWidgetset ws;
    SetWidgetset(&ws);
    Owned<TForm> f(New<TForm>(nullptr));
    auto* t = new TTimer(f.get());
    int ticks = 0;
    t->OnTimer = [&ticks](TObject*) { ++ticks; };
    t->SetInterval(5000);
    t->SetEnabled(false);
    t->SetEnabled(true);
    // A timer with a peer is not in the loop's reckoning, although it is enabled.
    EXPECT_EQ(NextTimerDue(), -1);
    RunTo(now + 10000);
    EXPECT_EQ(ticks, 0);
    t->Tick(); // as the widgetset's timer does
    EXPECT_EQ(ticks, 1);
    t->SetEnabled(false);
    t->Tick(); // a tick already on its way when the timer stopped
    EXPECT_EQ(ticks, 1);
    // Freed before the log is compared, so that "freed" is its last entry.
    t->Free();
    SetWidgetset(nullptr);
    // The first Start comes from the timer's default interval as it is created. Changing the
    // interval starts the peer again without a Stop in between, and the late Tick leaves no entry.
    EXPECT_EQ(ws.log, (std::vector<std::string>{"Start(1000)", "Start(5000)", "Stop", "Start(5000)",
                                                "Stop", "freed"}));
}
