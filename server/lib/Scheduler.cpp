#include "lib/Scheduler.h"

#include <chrono>
#include <cstdio>

#include "platform/rtl/LocalTime.h"

namespace tallivox {

TScheduler::TScheduler(TSchedulerSettings settings)
    : settings_(std::move(settings)), owner_(MakeOwnerId("scheduler")) {
    settings_.Workers = std::clamp(settings_.Workers, 1, 64);
    db_ = std::make_unique<TServerDb>(settings_.ConnectString);
    store_ = std::make_unique<TJobStore>(*db_);
}

TScheduler::~TScheduler() {
    Stop();
}

void TScheduler::StartWorkers() {
    std::lock_guard lock(mutex_);
    if (!workers_.empty()) return;
    stopping_ = claimsDone_ = false;
    for (int i = 0; i < settings_.Workers; ++i)
        workers_.emplace_back([this] { WorkerLoop(); });
}

void TScheduler::Start() {
    const int marked = MarkInterrupted();
    if (marked > 0)
        std::fprintf(stderr, "tallivox: %d run(s) of a stopped server marked interrupted\n",
                     marked);
    store_->Heartbeat(owner_, Now());
    StartWorkers();
    dispatcher_ = std::thread([this] { DispatchLoop(); });
}

void TScheduler::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (dispatcher_.joinable()) dispatcher_.join();
    // Only now is nothing more claimed: the workers make what is queued, then end.
    {
        std::lock_guard lock(mutex_);
        claimsDone_ = true;
    }
    work_.notify_all();
    for (std::thread& t : workers_)
        t.join();
    workers_.clear();
    try {
        store_->Forget(owner_);
    } catch (const std::exception&) {
        // The heartbeat goes stale instead.
    }
}

void TScheduler::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

int TScheduler::MarkInterrupted() {
    return store_->MarkInterrupted(Now(), settings_.StaleSecs);
}

int TScheduler::Claim(int max) {
    std::vector<TClaimedRun> runs = store_->ClaimDue(owner_, Now(), max);
    const int n = static_cast<int>(runs.size());
    if (n == 0) return 0;
    {
        std::lock_guard lock(mutex_);
        for (TClaimedRun& r : runs)
            queue_.push_back(std::move(r));
    }
    work_.notify_all();
    return n;
}

int TScheduler::RunDue() {
    int made = 0;
    for (;;) {
        const int n = Claim(settings_.Workers * 4);
        if (n == 0) break;
        made += n;
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.size() < static_cast<size_t>(settings_.Workers); });
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    return made;
}

void TScheduler::DispatchLoop() {
    int64_t lastBeat = Now();
    for (;;) {
        int free = 0;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            free = settings_.Workers * 2 - busy_ - static_cast<int>(queue_.size());
        }
        try {
            const int64_t now = Now();
            if (now - lastBeat >= settings_.StaleSecs / 4) {
                store_->Heartbeat(owner_, now);
                store_->MarkInterrupted(now, settings_.StaleSecs);
                lastBeat = now;
            }
            if (free > 0 && Claim(free) == free) continue; // more may be due
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tallivox: scheduler: %s\n", e.what());
        }
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(settings_.PollMs),
                       [this] { return stopping_ || woken_; });
        woken_ = false;
    }
}

void TScheduler::Make(TJobStore& store, const TClaimedRun& run) {
    kv::svr::TRunOutcome outcome;
    if (!run.Problem.empty()) {
        outcome.Reason = outcome.Message = run.Problem;
    } else {
        kv::svr::TJobCall call = run.Call;
        call.UICodePage = settings_.Env.UICodePage;
        outcome = RunJob(settings_.Env, call);
    }
    if (outcome.Result != kv::svr::TRunOutcome::Done)
        std::fprintf(stderr, "tallivox: job %s run %d failed: %s\n", run.Job.c_str(), run.Run,
                     outcome.Reason.c_str());
    store.FinishRun(run.Job, run.Run, owner_, outcome, Now());
}

void TScheduler::WorkerLoop() {
    std::unique_ptr<TServerDb> db;
    std::unique_ptr<TJobStore> store;
    for (;;) {
        TClaimedRun run;
        {
            std::unique_lock lock(mutex_);
            // Not on stopping_: the dispatcher may still queue what it claimed.
            work_.wait(lock, [this] { return claimsDone_ || !queue_.empty(); });
            if (queue_.empty()) return;
            run = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
        }
        try {
            if (!db) {
                db = std::make_unique<TServerDb>(settings_.ConnectString);
                store = std::make_unique<TJobStore>(*db);
            }
            Make(*store, run);
        } catch (const std::exception& e) {
            // The run stays R under this owner; the next start marks it interrupted.
            std::fprintf(stderr, "tallivox: job %s run %d: %s\n", run.Job.c_str(), run.Run,
                         e.what());
        }
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
        wake_.notify_all();
    }
}

} // namespace tallivox
