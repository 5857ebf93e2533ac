// TTimer (ExtCtrls.h) and the queue of the timers without a peer, which the
// application's message loop ticks.
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/widgetset/TimerPeer.h"
#include "platform/widgetset/Widgetset.h"
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace kv {

KV_IMPLEMENT_CLASS(TTimer, {
    r.Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled);
    r.Integer("Interval", &TTimer::Interval, &TTimer::SetInterval);
    r.Event("OnTimer", &TTimer::OnTimer);
})

namespace {

std::function<std::int64_t()>& ClockFn() {
    static auto* f = new std::function<std::int64_t()>;
    return *f;
}

struct TDue {
    TTimer* Timer;
    std::int64_t Due;
    int Interval;
    std::thread::id Thread; // the UI thread the timer was made on
};

// By serial, so that a timer freed or restarted while another one's handler
// runs is found out before it is ticked.
std::map<std::uint64_t, TDue>& Queue() {
    static auto* q = new std::map<std::uint64_t, TDue>;
    return *q;
}

std::uint64_t nextSerial = 1;

} // namespace

std::int64_t TimerClock() {
    if (const auto& f = ClockFn()) return f();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetTimerClock(std::function<std::int64_t()> nowMs) {
    ClockFn() = std::move(nowMs);
}

void FireDueTimers() {
    auto& q = Queue();
    if (q.empty()) return;
    const std::int64_t now = TimerClock();
    const std::thread::id self = std::this_thread::get_id();
    std::vector<std::uint64_t> due;
    for (const auto& [serial, d] : q)
        if (d.Due <= now && d.Thread == self) due.push_back(serial);
    for (std::uint64_t serial : due) {
        // An earlier handler may have freed, stopped or restarted this one.
        auto it = q.find(serial);
        if (it == q.end() || it->second.Due > now) continue;
        TDue& d = it->second;
        d.Due += d.Interval;
        if (d.Due <= now) d.Due = now + d.Interval; // missed ticks are not made up
        d.Timer->Tick();
    }
}

int NextTimerDue() {
    const std::int64_t now = TimerClock();
    const std::thread::id self = std::this_thread::get_id();
    std::int64_t wait = -1;
    for (const auto& [serial, d] : Queue()) {
        if (d.Thread != self) continue;
        const std::int64_t w = d.Due <= now ? 0 : d.Due - now;
        if (wait < 0 || w < wait) wait = w;
    }
    return static_cast<int>(std::min<std::int64_t>(wait, 1 << 30));
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    peer_ = Widgetset().CreateTimerPeer(*this);
    Restart();
}

TTimer::~TTimer() {
    Queue().erase(serial_);
    peer_.reset();
}

void TTimer::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Restart();
}

void TTimer::SetInterval(int ms) {
    if (ms < 0)
        throw EInvalidOperation("A timer's interval cannot be negative (" + std::to_string(ms) +
                                ")");
    if (ms == interval_) return;
    interval_ = ms;
    Restart();
}

void TTimer::Loaded() {
    TComponent::Loaded();
    Restart();
}

// Each change of state counts the interval anew from now, as the widgetset's timers do.
void TTimer::Restart() {
    Queue().erase(serial_);
    serial_ = 0;
    const bool run = Running();
    if (peer_) {
        if (run)
            peer_->Start(interval_);
        else
            peer_->Stop();
        return;
    }
    if (!run) return;
    serial_ = nextSerial++;
    Queue().emplace(serial_,
                    TDue{this, TimerClock() + interval_, interval_, std::this_thread::get_id()});
}

void TTimer::Tick() {
    if (ticking_ || !Running() || IsDestroying() || !OnTimer) return;
    std::weak_ptr<char> life = life_;
    ticking_ = true;
    try {
        OnTimer(this);
    } catch (const std::exception&) {
        if (Application) Application->HandleException(life.expired() ? nullptr : this);
    }
    if (!life.expired()) ticking_ = false;
}

} // namespace kv
