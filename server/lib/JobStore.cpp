#include "lib/JobStore.h"

#include <atomic>

#include "platform/net/VariantWire.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/LocalTime.h"
#include "platform/rtl/SysInfo.h"
#include "platform/rtl/SysUtils.h"
#include "support/LibStrs.h"
#include "support/PeriodRules.h"

namespace tallivox {

namespace {

using kv::Variant;

std::string Str(const Variant& v) {
    return v.IsNull() ? std::string() : kv::VarToStr(v);
}

int64_t Int64(const Variant& v) {
    return v.IsNull() ? 0 : static_cast<int64_t>(v.ToDouble());
}

int64_t SubmittedAt(const std::string& stamp) {
    kv::TDateTime t = 0;
    return TryRunTime(Variant(stamp), t) ? kv::LocalToUnix(t) : kv::UnixNow();
}

bool OwnerGone(const std::string& owner, const std::string& host, int64_t heartbeat, int64_t now,
               int64_t staleSecs) {
    const size_t a = owner.find('/'), b = owner.find('/', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) return heartbeat < now - staleSecs;
    const bool here = owner.substr(0, a) == host;
    const int pid = kv::StrToIntDef(owner.substr(a + 1, b - a - 1), 0);
    if (here && !kv::ProcessExists(pid)) return true;
    // A scheduler keeps its heartbeat; a direct run of a live process is its own.
    return heartbeat > 0 && heartbeat < now - staleSecs;
}

} // namespace

std::string EncodeJobParams(const Variant& jobParams) {
    static const char* digits = "0123456789abcdef";
    const std::string bytes = kv::wire::Encode(jobParams);
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

Variant DecodeJobParams(const std::string& text) {
    if (text.size() % 2 != 0) throw kv::EWireError("The stored job request is damaged");
    std::string bytes(text.size() / 2, '\0');
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw kv::EWireError("The stored job request is damaged");
    };
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
    return kv::wire::Decode(bytes);
}

std::string MakeOwnerId(const std::string& tag) {
    static std::atomic<int> serial{0};
    return kv::GetComputerName() + "/" + std::to_string(kv::CurrentProcessId()) + "/" + tag + "-" +
           std::to_string(kv::UnixNow()) + "-" + std::to_string(++serial);
}

TSchedule StoredSchedule(TServerDb& db, const std::string& job, const Variant& params) {
    const TRows r = db.Select("SELECT JA013 FROM ADMJA WHERE JA001 = :J", {Variant(job)});
    TSchedule s = ParseSchedule(params, SubmittedAt(r.empty() ? std::string() : Str(r[0][0])));
    if (s.Cycle == TSchedule::Hours) {
        const TRows first =
            db.Select("SELECT JC003 FROM ADMJC WHERE JC001 = :J AND JC002 = 1", {Variant(job)});
        if (!first.empty()) s.Anchor = Int64(first[0][0]);
    }
    return s;
}

void TJobStore::AddFirstRun(const std::string& job, int64_t due) {
    db_.Exec("INSERT INTO ADMJC (JC001, JC002, JC003, JC004, JC010) VALUES (:J, 1, :D, 'W', 'S')",
             {Variant(job), Variant(static_cast<double>(due))});
}

int TJobStore::NextRunNumber(const std::string& job) {
    const TRows r = db_.Select("SELECT MAX(JC002) FROM ADMJC WHERE JC001 = :J", {Variant(job)});
    return (r.empty() || r[0][0].IsNull() ? 0 : r[0][0].ToInt()) + 1;
}

void TJobStore::LoadCall(TClaimedRun& r) {
    const TRows j = db_.Select("SELECT JA002, JA003, JA007, JA008, JA009, JA010, JA019 FROM ADMJA "
                               "WHERE JA001 = :J",
                               {Variant(r.Job)});
    if (j.empty()) {
        r.Problem = "The job " + r.Job + " is not registered";
        return;
    }
    auto& c = r.Call;
    c.JobId = r.Job;
    c.ProgramId = Str(j[0][0]);
    c.RunKind = Str(j[0][1]);
    c.CompanyId = Str(j[0][2]);
    c.UserId = Str(j[0][3]);
    c.SystemDb = Str(j[0][4]);
    c.ServerClassName = Str(j[0][5]);
    c.TaskKey = r.Job.substr(0, 8) + kv::Format("%.4d", r.Run);
    try {
        const Variant params = DecodeJobParams(Str(j[0][6]));
        const Variant values = kelm44::VarWideToCodePage(params[2], 936);
        if (kv::VarArrayHighBound(params, 1) < 4) {
            c.Params = values;
            return;
        }
        Variant input = kv::VarArrayCreate({{1, 3}});
        input[1] = values;
        input[2] = kelm44::VarWideToCodePage(params[3], 936);
        input[3] = kelm44::VarWideToCodePage(params[4], 936);
        const std::string runDate = LocalDate8(r.Due);
        c.Params = kelm44::RecalcConditionValues(input, runDate);
        if (!c.Params.IsArray())
            r.Problem =
                "The dynamic date rules of the job cannot be applied for the run date " + runDate;
    } catch (const std::exception& e) {
        r.Problem = std::string("The stored job request cannot be read: ") + e.what();
    }
}

void TJobStore::AddNextRun(TClaimedRun& r, int64_t now) {
    const TRows j = db_.Select("SELECT JA019 FROM ADMJA WHERE JA001 = :J", {Variant(r.Job)});
    if (j.empty()) return;
    TSchedule s;
    try {
        s = StoredSchedule(db_, r.Job, DecodeJobParams(Str(j[0][0])));
    } catch (const std::exception& e) {
        if (r.Problem.empty()) r.Problem = e.what();
        return;
    }
    if (!s.Periodic()) return;
    const TRows made = db_.Select("SELECT COUNT(*) FROM ADMJC WHERE JC001 = :J AND JC010 = 'S' "
                                  "AND JC004 <> 'W' AND JC004 <> 'C'",
                                  {Variant(r.Job)});
    const auto next = NextDue(s, std::max(now, r.Due), made.empty() ? 0 : made[0][0].ToInt());
    if (!next) return;
    db_.Exec("INSERT INTO ADMJC (JC001, JC002, JC003, JC004, JC010) VALUES (:J, :N, :D, 'W', 'S')",
             {Variant(r.Job), Variant(NextRunNumber(r.Job)), Variant(static_cast<double>(*next))});
}

std::vector<TClaimedRun> TJobStore::ClaimDue(const std::string& owner, int64_t now, int max) {
    std::vector<TClaimedRun> claimed;
    if (max <= 0) return claimed;
    db_.Write([&] {
        claimed.clear();
        const std::string stamp = LocalStamp(now);
        const TRows due = db_.Select("SELECT JC001, JC002, JC003, JC010 FROM ADMJC WHERE JC004 = "
                                     "'W' AND JC003 <= :NOW ORDER BY JC003 LIMIT " +
                                         std::to_string(max),
                                     {Variant(static_cast<double>(now))});
        for (const auto& row : due) {
            TClaimedRun r;
            r.Job = Str(row[0]);
            r.Run = row[1].ToInt();
            r.Due = Int64(row[2]);
            if (db_.Exec("UPDATE ADMJC SET JC004 = 'R', JC005 = :S, JC009 = :O WHERE JC001 = :J "
                         "AND JC002 = :N AND JC004 = 'W'",
                         {Variant(stamp), Variant(owner), Variant(r.Job), Variant(r.Run)}) != 1)
                continue;
            db_.Exec("UPDATE ADMJA SET JA006 = 'R', JA014 = :S WHERE JA001 = :J AND JA006 <> 'C'",
                     {Variant(stamp), Variant(r.Job)});
            LoadCall(r);
            if (Str(row[3]) == "S") AddNextRun(r, now);
            claimed.push_back(std::move(r));
        }
    });
    return claimed;
}

int TJobStore::ClaimDirect(const std::string& job, const std::string& user,
                           const std::string& program, const std::string& owner, int64_t now) {
    int run = 0;
    db_.Write([&] {
        run = 0;
        const std::string stamp = LocalStamp(now);
        if (db_.Exec("UPDATE ADMJA SET JA006 = 'R', JA014 = :S WHERE JA001 = :J AND JA008 = :U "
                     "AND JA002 = :P AND JA006 = 'Q' AND JA012 = 'D'",
                     {Variant(stamp), Variant(job), Variant(user), Variant(program)}) != 1)
            return;
        run = NextRunNumber(job);
        db_.Exec("INSERT INTO ADMJC (JC001, JC002, JC003, JC004, JC005, JC009, JC010) VALUES (:J, "
                 ":N, :D, 'R', :S, :O, 'X')",
                 {Variant(job), Variant(run), Variant(static_cast<double>(now)), Variant(stamp),
                  Variant(owner)});
    });
    return run;
}

void TJobStore::FinishRun(const std::string& job, int run, const std::string& owner,
                          const kv::svr::TRunOutcome& outcome, int64_t now) {
    const bool done = outcome.Result == kv::svr::TRunOutcome::Done;
    const Variant state(done ? "D" : "F");
    const Variant stamp(LocalStamp(now)), message(outcome.Message), output(outcome.OutputFile);
    db_.Write([&] {
        db_.Exec("UPDATE ADMJC SET JC004 = :T, JC006 = :S, JC007 = :M, JC008 = :F WHERE JC001 = :J "
                 "AND JC002 = :N AND JC009 = :O",
                 {state, stamp, message, output, Variant(job), Variant(run), Variant(owner)});
        const bool more =
            !db_.Select("SELECT 1 FROM ADMJC WHERE JC001 = :J AND JC004 IN ('W', 'R')",
                        {Variant(job)})
                 .empty();
        db_.Exec("UPDATE ADMJA SET JA006 = :T, JA015 = :S, JA020 = :M, JA021 = :F WHERE JA001 = "
                 ":J AND JA006 <> 'C'",
                 {Variant(more ? "Q" : state.ToString()), stamp, message, output, Variant(job)});
    });
}

int TJobStore::MarkInterrupted(int64_t now, int64_t staleSecs) {
    int marked = 0;
    const std::string host = kv::GetComputerName();
    db_.Write([&] {
        marked = 0;
        const TRows owners = db_.Select(
            "SELECT DISTINCT JC009, (SELECT MAX(JS004) FROM ADMJS WHERE JS001 = JC009) FROM ADMJC "
            "WHERE JC004 = 'R'",
            {});
        const Variant stamp(LocalStamp(now));
        for (const auto& o : owners) {
            const std::string owner = Str(o[0]);
            if (!OwnerGone(owner, host, Int64(o[1]), now, staleSecs)) continue;
            const TRows jobs = db_.Select(
                "SELECT JC001 FROM ADMJC WHERE JC004 = 'R' AND JC009 = :O", {Variant(owner)});
            marked += static_cast<int>(db_.Exec(
                "UPDATE ADMJC SET JC004 = 'I', JC006 = :S, JC007 = :M WHERE JC004 = 'R' AND "
                "JC009 = :O",
                {stamp, Variant("The server stopped during this run; it was not finished"),
                 Variant(owner)}));
            for (const auto& j : jobs) {
                const bool more = !db_.Select("SELECT 1 FROM ADMJC WHERE JC001 = :J AND JC004 = "
                                              "'W'",
                                              {j[0]})
                                       .empty();
                db_.Exec("UPDATE ADMJA SET JA006 = :T, JA015 = :S WHERE JA001 = :J AND JA006 = 'R'",
                         {Variant(more ? "Q" : "I"), stamp, j[0]});
            }
            db_.Exec("DELETE FROM ADMJS WHERE JS001 = :O", {Variant(owner)});
        }
        // Schedulers that stopped without a run of theirs left running.
        db_.Exec("DELETE FROM ADMJS WHERE JS004 < :T",
                 {Variant(static_cast<double>(now - staleSecs))});
    });
    return marked;
}

void TJobStore::Heartbeat(const std::string& owner, int64_t now) {
    db_.Write([&] {
        if (db_.Exec("UPDATE ADMJS SET JS004 = :T WHERE JS001 = :O",
                     {Variant(static_cast<double>(now)), Variant(owner)}) == 0)
            db_.Exec("INSERT INTO ADMJS (JS001, JS002, JS003, JS004) VALUES (:O, :H, :P, :T)",
                     {Variant(owner), Variant(kv::GetComputerName()),
                      Variant(kv::CurrentProcessId()), Variant(static_cast<double>(now))});
    });
}

void TJobStore::Forget(const std::string& owner) {
    db_.Write([&] { db_.Exec("DELETE FROM ADMJS WHERE JS001 = :O", {Variant(owner)}); });
}

std::string TJobStore::Cancel(const std::string& job, int64_t now) {
    std::string why;
    db_.Write([&] {
        why.clear();
        const TRows j = db_.Select("SELECT JA006 FROM ADMJA WHERE JA001 = :J", {Variant(job)});
        if (j.empty()) {
            why = "Job " + job + " is unknown";
            return;
        }
        const int64_t waiting =
            db_.Exec("UPDATE ADMJC SET JC004 = 'C', JC006 = :S WHERE JC001 = :J AND JC004 = 'W'",
                     {Variant(LocalStamp(now)), Variant(job)});
        if (waiting == 0 && Str(j[0][0]) != "Q") {
            why =
                "Job " + job + " waits for no run (state " + Str(j[0][0]) + "); nothing to cancel";
            return;
        }
        db_.Exec("UPDATE ADMJA SET JA006 = 'C' WHERE JA001 = :J", {Variant(job)});
    });
    return why;
}

std::string TJobStore::RunNow(const std::string& job, int64_t now) {
    std::string why;
    db_.Write([&] {
        why.clear();
        const TRows j =
            db_.Select("SELECT JA006, JA019 FROM ADMJA WHERE JA001 = :J", {Variant(job)});
        if (j.empty()) {
            why = "Job " + job + " is unknown";
            return;
        }
        if (Str(j[0][0]) == "C") {
            why = "Job " + job + " is cancelled";
            return;
        }
        bool periodic = false;
        try {
            periodic = StoredSchedule(db_, job, DecodeJobParams(Str(j[0][1]))).Periodic();
        } catch (const std::exception&) {
        }
        if (!periodic) {
            why = "Job " + job + " is not a periodic job; only those run again on request";
            return;
        }
        db_.Exec("INSERT INTO ADMJC (JC001, JC002, JC003, JC004, JC010) VALUES (:J, :N, :D, 'W', "
                 "'N')",
                 {Variant(job), Variant(NextRunNumber(job)), Variant(static_cast<double>(now))});
    });
    return why;
}

} // namespace tallivox
