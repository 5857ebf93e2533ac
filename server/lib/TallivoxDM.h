// The application server object "TallivoxS.dmTallivox": job requests and
// their status, rights, and the saved condition schemes of the ERP database,
// served to one user of one company. Each connection (or local creation)
// gets its own object; calls naming another user are refused.
//
// Jobs: "Request" registers a job for the scheduler (its first run is due by
// its run mode, time or period); "Request1" one that the client runs at once,
// in its own process or through "ExecSvrDLL".
//
// "ExecSvrDLL" (twelve arguments) runs a job registered by "Request1" through
// <ProgramId>S.so of the server's work-library folders, with the signature
// check; the job goes Q -> R -> D or F with its start, end, message text and
// output file kept (ADMJA and a run row in ADMJC). Done: the result is the
// array [message text, output file]. Failed or refused: an error whose text
// is the message, so the client shows why.
//
// "UpdateStatus1" keeps the client's status text (JA016). It marks done only
// a job the server has not run itself (a client's local run, still Q); a job
// the server ran keeps its own D, F or I and end time. "JobFailed1" [job,
// message] marks such a job failed: a local run that could not run would
// otherwise stay queued for ever, since nothing else runs a direct job.
//
// The job monitor, each taking an array whose element 0 is the user:
//   "GetJobList" [user, state, program, from day, to day] -> rows (JobMonitor.h)
//   "GetJobInfo" [user, job]  -> the job with its conditions, schedule and runs
//   "CancelJob"  [user, job]  -> "" or why not: waiting runs are cancelled
//   "RunJobNow"  [user, job]  -> "" or why not: a periodic job runs once more now
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kelm44/Dispatch.h"
#include "lib/ServerDb.h"
#include "platform/net/SocketConnection.h"

namespace tallivox {

constexpr const char* ServerProgId = "TallivoxS.dmTallivox";

class TdmTallivox : public kv::DispatchObject, public kv::IProviderSource {
public:
    // SignedOnUser empty: a local object, which serves any user of its process.
    TdmTallivox(std::shared_ptr<TServerDb> db, std::string signedOnUser, std::string companyId);
    ~TdmTallivox() override;

    kv::IDataProvider* GetProvider(std::string_view name) override;

    // What the scheme provider serves after LoadTable.
    const std::string& SchemeUser() const { return schemeUser_; }
    const std::string& SchemeProgram() const { return schemeProgram_; }
    TServerDb& Db() { return *db_; }
    // The time calls use (seconds since 1970 UTC); the system clock by default.
    void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    // Called after "Request" registered a job, to wake the scheduler.
    static void SetJobRegisteredHook(std::function<void()> hook);

private:
    void CheckUser(const kv::Variant& user) const;
    kv::Variant Register(const kv::Variant& jobParams, const std::string& computer, const char* by);
    std::string NextJobNumber(int from);
    kv::Variant GetPower(const kv::Variant& request);
    std::string InsertScheme(const kv::Variant& record);
    std::string DeleteScheme(const kv::Variant& key);
    std::string RenameScheme(const kv::Variant& oldKey, const kv::Variant& newKey);
    kv::Variant ExecJob(std::span<kv::Variant> args);
    kv::Variant Monitor(const char* member, std::span<kv::Variant> args);
    int64_t Now() const;
    void UpdateStatus(std::span<kv::Variant> args, bool done);

    std::shared_ptr<TServerDb> db_;
    std::string user_, company_;
    std::string lastError_;
    std::string schemeUser_, schemeProgram_;
    std::unique_ptr<kv::IDataProvider> conSave_;
    std::function<int64_t()> clock_;
};

} // namespace tallivox
