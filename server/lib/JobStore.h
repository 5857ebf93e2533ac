// The jobs and runs of the ERP database (ADMJA, ADMJC, ADMJS) as the server
// object and the scheduler change them. Every change that reads and then
// writes runs in one write transaction, so any number of schedulers and
// calls on one database claim each run exactly once.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kelm44/ServerModule.h"
#include "lib/Schedule.h"
#include "lib/ServerDb.h"
#include "platform/svr/ServerModuleRunner.h"

namespace tallivox {

// The stored request of a job: the wire form as hexadecimal text.
std::string EncodeJobParams(const kv::Variant& jobParams);
kv::Variant DecodeJobParams(const std::string& text);

// Owner ids name the host and process that run a run: "host/pid/tag".
std::string MakeOwnerId(const std::string& tag);

struct TClaimedRun {
    std::string Job;
    int Run = 0;
    int64_t Due = 0;
    kv::svr::TJobCall Call; // the request the run is made with
    std::string Problem;    // set: the run cannot be made, this says why
};

class TJobStore {
public:
    explicit TJobStore(TServerDb& db) : db_(db) {}

    // Inside the transaction that registers the job: its first run.
    void AddFirstRun(const std::string& job, int64_t due);

    // Claims up to Max runs due at Now for Owner (W -> R) and, for a periodic
    // job, adds its next run from the schedule: the first occurrence after
    // Now, so occurrences missed while no server ran are made up by one run.
    std::vector<TClaimedRun> ClaimDue(const std::string& owner, int64_t now, int max);
    // The run of "ExecSvrDLL": the job (registered by "Request1", waiting)
    // goes to R with a run of its own; its number, 0 when the job of that
    // user and program is not waiting.
    int ClaimDirect(const std::string& job, const std::string& user, const std::string& program,
                    const std::string& owner, int64_t now);
    void FinishRun(const std::string& job, int run, const std::string& owner,
                   const kv::svr::TRunOutcome& outcome, int64_t now);

    // Runs left running by owners that are gone (their process has ended on
    // this host, or their heartbeat is older than StaleSecs) become I.
    int MarkInterrupted(int64_t now, int64_t staleSecs);
    void Heartbeat(const std::string& owner, int64_t now);
    void Forget(const std::string& owner);

    // Monitor changes; "" when done, else why not.
    std::string Cancel(const std::string& job, int64_t now);
    std::string RunNow(const std::string& job, int64_t now);

    TServerDb& Db() { return db_; }

private:
    void LoadCall(TClaimedRun& r);
    void AddNextRun(TClaimedRun& r, int64_t now);
    int NextRunNumber(const std::string& job);
    TServerDb& db_;
};

// The job's schedule from its stored request; the hourly anchor from its first run.
TSchedule StoredSchedule(TServerDb& db, const std::string& job, const kv::Variant& params);

} // namespace tallivox
