// The scheduler of the application server: claims the runs that are due
// (ADMJC) and makes them on a bounded pool of workers through the job's
// server-side library, exactly as "ExecSvrDLL" does. Every worker has its
// own database connection, so a slow job holds up neither the other workers
// nor the server's calls. Time comes from the clock it is given.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/JobRunner.h"
#include "lib/JobStore.h"
#include "platform/rtl/LocalTime.h"

namespace tallivox {

using TClock = std::function<int64_t()>; // seconds since 1970-01-01 UTC

struct TSchedulerSettings {
    std::string ConnectString;
    TJobEnv Env;
    int Workers = 4;        // [Job Scheduler] Workers, 1-64
    int PollMs = 1000;      // how often the due runs are looked for without a wake-up
    int64_t StaleSecs = 60; // a scheduler silent this long is taken for stopped
    TClock Clock;           // empty: the system clock
};

class TScheduler {
public:
    explicit TScheduler(TSchedulerSettings settings);
    ~TScheduler();
    TScheduler(const TScheduler&) = delete;
    TScheduler& operator=(const TScheduler&) = delete;

    // Marks the runs of stopped servers interrupted, then claims and makes due
    // runs until Stop.
    void Start();
    // The workers only, for RunDue.
    void StartWorkers();
    // Lets the running runs end, then stops; waiting runs stay for the next start.
    void Stop();
    // Look for due runs now (a job was registered).
    void Wake();
    // Claims everything due at the clock's time, makes it on the workers and
    // waits until those runs have ended; the number of runs made.
    int RunDue();
    // The recovery step of Start, on its own.
    int MarkInterrupted();

    const std::string& Owner() const { return owner_; }

private:
    int64_t Now() const { return settings_.Clock ? settings_.Clock() : kv::UnixNow(); }
    int Claim(int max);
    void DispatchLoop();
    void WorkerLoop();
    void Make(TJobStore& store, const TClaimedRun& run);

    TSchedulerSettings settings_;
    std::string owner_;
    std::unique_ptr<TServerDb> db_; // the dispatcher's connection
    std::unique_ptr<TJobStore> store_;
    std::mutex mutex_;
    std::condition_variable work_, idle_, wake_;
    std::deque<TClaimedRun> queue_;
    int busy_ = 0;
    bool stopping_ = false, woken_ = false;
    bool claimsDone_ = false; // Stop: the dispatcher has ended, the queue only drains
    std::vector<std::thread> workers_;
    std::thread dispatcher_;
};

} // namespace tallivox
