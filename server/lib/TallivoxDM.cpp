/*
 * Turns the named calls of one connection into database work. The constructor maps each member
 * name to a private method, and these read positional arguments out of variant arrays and work on
 * the job tables, the rights tables or the saved schemes. Failures leave in two ways: registering
 * a job and editing schemes catch exceptions and answer with text, while running a job and
 * updating its status throw. A queued registration finishes its write block first and only then
 * calls the hook, which the objects of the process share under a mutex. LoadTable has to come
 * before the scheme provider is used, since it stores the user and program the provider serves.
 */
#include "lib/TallivoxDM.h"

#include "lib/ConSaveProvider.h"
#include "lib/JobMonitor.h"
#include "lib/JobRunner.h"
#include "lib/JobStore.h"
#include "lib/Schedule.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/LocalTime.h"
#include "platform/rtl/SysUtils.h"

#include <mutex>
#include <optional>

namespace tallivox {

namespace {

using kv::Variant;

// Element i of a one-dimensional array; EVariantError naming the member otherwise.
const Variant& Item(const Variant& a, int i, const char* member) {
    // Bounds are checked before the access because the arrays come from the client: with bounds 0
    // to 2, index 3 throws. The result is a reference into the array, not a copy, so the array
    // must outlive its use.
    const Variant& v = a.Target();
    if (kv::VarArrayDimCount(v) != 1 || i < v.Array().LowBound(1) || i > v.Array().HighBound(1))
        throw kv::EVariantError(std::string(member) + ": argument " + std::to_string(i) +
                                " is missing or not an array element");
    return v.Array()[i];
}

// Key parts such as user, program and scheme name are read through here, so blanks around them
// never make a different key. The condition texts of a scheme are read with Item instead and keep
// their blanks.
std::string Text(const Variant& a, int i, const char* member) {
    return kv::Trim(kv::VarToStr(Item(a, i, member)));
}

// The text of a condition value as the job's condition rows keep it.
std::string ValueText(const Variant& v) {
    // A single value is just its text. In an array each element's text is followed by the
    // character 1: written as #, [A, B] gives A#B# and an empty array gives empty text. A nested
    // array ends with a mark of its own as well, so [[A], B] gives A##B#.
    if (!v.IsArray()) return kv::VarToStr(v);
    std::string out;
    for (const Variant& e : v.Array().Elements()) {
        out += ValueText(e);
        out += '\x01';
    }
    return out;
}

// Compared with std::string::size, so it counts bytes: a name with multi-byte characters reaches
// the limit with fewer than 40 characters.
constexpr size_t MaxSchemeName = 40;

// Guards jobRegistered, which is one for the whole process: registrations on several connections
// may read it while the server sets or clears it.
std::mutex hookMutex;
std::function<void()> jobRegistered;

// The hook is copied under the lock and called after the lock is released. A slow hook therefore
// does not hold up other registrations, and a hook that calls SetJobRegisteredHook does not
// deadlock.
void JobRegistered() {
    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = jobRegistered;
    }
    if (hook) hook();
}

} // namespace

// Replaces the single hook of the process; an empty function switches the wake-up off.
void TdmTallivox::SetJobRegisteredHook(std::function<void()> hook) {
    std::lock_guard lock(hookMutex);
    jobRegistered = std::move(hook);
}

// A clock set with SetClock wins over the system clock. Registration stamps, first runs, claims,
// run ends and status stamps all take their time from here, so a set clock moves them together.
int64_t TdmTallivox::Now() const {
    return clock_ ? clock_() : kv::UnixNow();
}

// The handlers capture this, so they are valid only as long as this object stays where it is.
TdmTallivox::TdmTallivox(std::shared_ptr<TServerDb> db, std::string signedOnUser,
                         std::string companyId)
    : db_(std::move(db)), user_(std::move(signedOnUser)), company_(std::move(companyId)),
      conSave_(std::make_unique<TConSaveProvider>(*this)) {
    auto args = [](const char* m, std::span<Variant> a, size_t n) { kv::RequireArgs(m, a, n); };
    AddMethod("Request", [this, args](std::span<Variant> a) {
        args("Request", a, 1);
        return Register(a[0], "", "Q");
    });
    AddMethod("Request1", [this, args](std::span<Variant> a) {
        args("Request1", a, 1);
        // D marks a job that the client runs: Register stores no first run for it, as it does for
        // the Q of Request. Without a second argument the computer is kept as empty text.
        return Register(a[0], a.size() > 1 ? kv::VarToStr(a[1]) : "", "D");
    });
    AddMethod("ExecSvrDLL", [this](std::span<Variant> a) { return ExecJob(a); });
    // The lambda copies the pointer m, which points to a string literal and so stays valid after
    // the loop. Monitor compares it to tell the four members apart.
    for (const char* m : {"GetJobList", "GetJobInfo", "CancelJob", "RunJobNow"})
        AddMethod(m, [this, m](std::span<Variant> a) { return Monitor(m, a); });
    AddMethod("UpdateStatus1", [this](std::span<Variant> a) {
        UpdateStatus(a, true);
        return Variant();
    });
    AddMethod("JobFailed1", [this](std::span<Variant> a) {
        UpdateStatus(a, false);
        return Variant();
    });
    // Offered as a method and as a property, so either form of call works. The text is that of the
    // last failure kept in lastError_; a successful registration or run empties it.
    AddMethod("ErrorDescript", [this](std::span<Variant>) { return Variant(lastError_); });
    AddProperty("ErrorDescript", [this] { return Variant(lastError_); });
    AddMethod("SQLType", [](std::span<Variant>) { return Variant(0); });
    AddProperty("SQLType", [] { return Variant(0); });
    AddMethod("GetPower", [this, args](std::span<Variant> a) {
        args("GetPower", a, 1);
        return GetPower(a[0]);
    });
    AddMethod("LoadTable", [this, args](std::span<Variant> a) {
        args("LoadTable", a, 1);
        // Checked before anything is stored, so a refused user leaves the earlier user and program
        // in place for the scheme provider.
        CheckUser(Item(a[0], 0, "LoadTable"));
        schemeUser_ = Text(a[0], 0, "LoadTable");
        schemeProgram_ = Text(a[0], 1, "LoadTable");
        return Variant();
    });
    AddMethod("InsertConTable", [this, args](std::span<Variant> a) {
        args("InsertConTable", a, 1);
        return Variant(InsertScheme(a[0]));
    });
    AddMethod("DeleteConTable", [this, args](std::span<Variant> a) {
        args("DeleteConTable", a, 1);
        return Variant(DeleteScheme(a[0]));
    });
    AddMethod("ChangeConName", [this, args](std::span<Variant> a) {
        args("ChangeConName", a, 2);
        return Variant(RenameScheme(a[0], a[1]));
    });
}

TdmTallivox::~TdmTallivox() = default;

// The name is compared without regard to case, and other names give null. The provider stays owned
// by this object, so the caller must not delete it.
kv::IDataProvider* TdmTallivox::GetProvider(std::string_view name) {
    return kv::SameText(name, "pvdConSave") ? conSave_.get() : nullptr;
}

// Blanks around the name and its case do not matter: " ann " passes for ANN. Callers run this
// before they change any row; a new member that takes a user or a job must do the same.
void TdmTallivox::CheckUser(const Variant& user) const {
    if (user_.empty()) return;
    const std::string u = kv::Trim(kv::VarToStr(user));
    if (!kv::SameText(u, user_))
        throw kv::EOleError("User " + u + " is not the user signed on to this connection");
}

// The day's highest number plus one, at least From. Where registrations run
// side by side (RowLocking), the first number from there that no other open
// registration holds: each holds its number (a lock of its own, to its end),
// so none waits for another; a number committed meanwhile the insert refuses.
std::string TdmTallivox::NextJobNumber(int from) {
    // A job number is the day in eight digits followed by a sequence in six.
    const std::string day = kv::FormatDateTime("yyyymmdd", kv::Date());
    const TRows r =
        db_->Select("SELECT MAX(JA001) FROM ADMJA WHERE JA001 LIKE :DAY", {Variant(day + "%")});
    int seq = 0;
    // substr(8) drops the day and leaves the sequence. With 000041 as the highest and from 0, seq
    // becomes max(42, 0) = 42; on a day without jobs the maximum is null, seq stays 0 and the
    // first number is 1. The fixed width makes the highest text also the highest number.
    if (!r.empty() && !r[0][0].IsNull()) seq = kv::StrToIntDef(kv::VarToStr(r[0][0]).substr(8), 0);
    seq = std::max(seq + 1, from);
    if (db_->RowLocking()) {
        // A few numbers tried in one statement: they stop at the first free one.
        constexpr int Tried = 64;
        // The lock is keyed by day and number and lasts until the transaction ends, so this must
        // run inside the write block that inserts the job; otherwise the number would be free
        // again before the insert. When all 64 numbers are held, say 42 to 105, the next round
        // tries 106 to 169.
        for (;; seq += Tried) {
            const TRows free = db_->Select(
                "SELECT N FROM generate_series(CAST(:FROM AS INTEGER), CAST(:UPTO AS INTEGER)) "
                "AS G(N) WHERE pg_try_advisory_xact_lock(CAST(:DAY AS INTEGER), N) LIMIT 1",
                {Variant(seq), Variant(seq + Tried - 1), Variant(kv::StrToInt(day))});
            if (!free.empty()) {
                seq = free[0][0].ToInt();
                break;
            }
        }
    }
    return day + kv::Format("%.6d", seq);
}

// jobParams holds the environment at 0, the condition texts at 1, the condition values at 2 and,
// optionally, one more value at 3. User, company, program and schedule are checked before the
// write block opens; the block then stores the job, its condition rows and its first run together.
// A failure comes back as the text ERROR with the reason in lastError_, so the caller has to test
// the result.
Variant TdmTallivox::Register(const Variant& jobParams, const std::string& computer,
                              const char* by) {
    try {
        const Variant& env = Item(jobParams, 0, "Request");
        auto envText = [&](int i) { return kv::Trim(kv::VarToStr(Item(env, i, "Request"))); };
        const std::string program = envText(1), company = envText(4), user = envText(5);
        CheckUser(Variant(user));
        if (!company_.empty() && !kv::SameText(company, company_))
            throw kv::EOleError("Company " + company + " is not the company signed on");
        if (program.empty()) throw kv::EVariantError("Request: the job names no program");
        const Variant& texts = Item(jobParams, 1, "Request");
        const Variant& values = Item(jobParams, 2, "Request");
        // Conditions are counted from index 1, so the high bound is also the number of rows: a
        // bound of 3 writes rows 1 to 3, a bound of 0 writes none.
        const int count = kv::VarArrayHighBound(values, 1);
        const bool queued = std::string(by) == "Q";
        const int64_t now = Now();
        std::optional<int64_t> due;
        if (queued) {
            // Worked out before anything is written, so a schedule without a run leaves no job
            // behind. For a direct job due stays empty.
            due = FirstDue(ParseSchedule(jobParams, now));
            if (!due) throw kv::Exception("The job's schedule has no run");
        }
        const std::string request = EncodeJobParams(jobParams);
        std::string job;
        // Beside other registrations a number may be taken between reading
        // the highest and inserting: the insert then does nothing, and the
        // next number is tried.
        const std::string insert =
            "INSERT INTO ADMJA (JA001, JA002, JA003, JA004, JA005, JA006, JA007, JA008, "
            "JA009, JA010, JA011, JA012, JA013, JA017, JA018, JA019) VALUES (:JA001, :JA002, "
            ":JA003, :JA004, :JA005, 'Q', :JA007, :JA008, :JA009, :JA010, :JA011, :JA012, "
            ":JA013, :JA017, :JA018, :JA019)" +
            std::string(db_->RowLocking() ? " ON CONFLICT (JA001) DO NOTHING" : "");
        db_->WriteRows([&] {
            const std::string mode = envText(10).empty() ? "0" : envText(10);
            // The first round starts from 0 and lets the highest stored number decide. After a
            // refused insert the search starts one above the refused number: if 000042 was taken,
            // from is 43, so the loop moves on even if the query for the highest number does not
            // yet see 42.
            for (int from = 0;; from = kv::StrToIntDef(job.substr(8), 0) + 1) {
                job = NextJobNumber(from);
                // One row inserted means the number is ours; 0 means ON CONFLICT found it taken.
                // envText(9), envText(11) and computer are cut to 1, 19 and 15 bytes before they
                // are stored.
                if (db_->Exec(insert,
                              {Variant(job), Variant(program), Variant(envText(9).substr(0, 1)),
                               Variant(kv::StrToIntDef(mode, 0)),
                               Variant(envText(11).substr(0, 19)), Variant(company), Variant(user),
                               Variant(envText(6)), Variant(envText(8)),
                               Variant(computer.substr(0, 15)), Variant(by),
                               Variant(LocalStamp(now)), Variant(envText(12)),
                               Variant(kv::VarArrayHighBound(jobParams, 1) >= 3
                                           ? ValueText(Item(jobParams, 3, "Request"))
                                           : std::string()),
                               Variant(request)}) == 1)
                    break;
            }
            for (int i = 1; i <= count; ++i) {
                // The texts may be shorter than the values. A missing entry becomes an empty
                // Variant, which is no pair, so its row is still written with blank JB003 and
                // JB004. The conditional yields a temporary, and binding it to the reference keeps
                // it alive for the round.
                const Variant& t =
                    kv::VarArrayHighBound(texts, 1) >= i ? Item(texts, i, "Request") : Variant();
                const bool pair = kv::VarArrayDimCount(t) == 1 && t.Array().Size() >= 2;
                db_->Exec("INSERT INTO ADMJB (JB001, JB002, JB003, JB004, JB005) VALUES (:JB001, "
                          ":JB002, :JB003, :JB004, :JB005)",
                          {Variant(job), Variant(i),
                           Variant(pair ? kv::VarToStr(t.Array()[0]) : ""),
                           Variant(pair ? kv::VarToStr(t.Array()[1]) : ""),
                           Variant(ValueText(Item(values, i, "Request")))});
            }
            if (due) TJobStore(*db_).AddFirstRun(job, *due);
        });
        lastError_.clear();
        // Called after the write block, so the woken scheduler can find the new run. A direct job
        // has no run waiting and wakes nobody.
        if (queued) JobRegistered();
        return Variant(job);
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return Variant("ERROR");
    }
}

// The request holds the user at 1 and the program at 2. The answer has six elements: the program,
// six rights columns joined by commas, three more columns, and a list of limits led by its count.
Variant TdmTallivox::GetPower(const Variant& request) {
    const std::string user = Text(request, 1, "GetPower"), program = Text(request, 2, "GetPower");
    CheckUser(Variant(user));
    const std::string rights = "SELECT MF001, MF003, MF004, MF005, MF006, MF007, MF008, MF009, "
                               "MF010, MF011 FROM ADMMF WHERE MF001 = :MF001 AND MF002 = :MF002";
    TRows r = db_->Select(rights, {Variant(user), Variant(program)});
    if (r.empty()) { // the user's group grants what the user has no row of its own for
        const TRows g =
            db_->Select("SELECT MA006 FROM KVTMA WHERE MA001 = :MA001", {Variant(user)});
        // The group is asked only when the user has no row for this program; the two are not
        // merged, so a user's own row replaces the group's completely.
        if (!g.empty() && !kv::VarToStr(g[0][0]).empty())
            r = db_->Select(rights, {g[0][0], Variant(program)});
    }
    Variant out = kv::VarArrayCreate({{0, 5}});
    auto& a = out.Array();
    a[0] = Variant(program);
    if (r.empty()) {
        // The answer without any rights row keeps the normal shape, six comma-separated fields of
        // which the last two are empty, so clients can split it the same way.
        a[1] = Variant("U,N,N,NNNNNNNN,,");
        a[2] = a[3] = a[4] = Variant(std::string());
        a[5] = kv::VarArrayOf({Variant(0)});
        return out;
    }
    const auto& row = r[0];
    std::string items;
    // Columns 1 to 6 of the row are MF003 to MF008; column 0 is the MF001 that matched and is used
    // for the limits below.
    for (int c = 1; c <= 6; ++c)
        items += (c > 1 ? "," : "") + kv::VarToStr(row[c]);
    a[1] = Variant(items);
    a[2] = row[7];
    a[3] = row[8];
    a[4] = row[9];
    // Element 0 is held for the count and filled in after the loop: two limit rows make the list
    // three long, giving [2, first, second]. row[0] is the group when the group's row was used, so
    // the limits come from the same owner as the rights. An empty MF011 skips the query and leaves
    // [0].
    std::vector<Variant> limits{Variant(0)};
    if (!kv::VarToStr(row[9]).empty())
        for (auto& l :
             db_->Select("SELECT ML004 FROM ADMML WHERE ML001 = :ML001 AND ML002 = :ML002 "
                         "ORDER BY ML003",
                         {row[0], Variant(program)}))
            limits.push_back(l[0]);
    limits[0] = Variant(static_cast<int>(limits.size()) - 1);
    a[5] = kv::VarArrayOf(std::move(limits));
    return out;
}

// The record holds name, user, date, program, condition keys, condition values and the default
// flag at 0 to 6. Empty text means success; otherwise the text is the reason, exceptions included.
std::string TdmTallivox::InsertScheme(const Variant& p) {
    try {
        const std::string name = Text(p, 0, "InsertConTable"), user = Text(p, 1, "InsertConTable");
        CheckUser(Variant(user));
        if (name.empty()) return "The scheme name is empty";
        if (name.size() > MaxSchemeName) return "The scheme name is too long";
        const std::string program = Text(p, 3, "InsertConTable");
        const Variant date(Text(p, 2, "InsertConTable").substr(0, 8));
        const Variant keys(kv::VarToStr(Item(p, 4, "InsertConTable")));
        const Variant values(kv::VarToStr(Item(p, 5, "InsertConTable")));
        const Variant isDefault(Item(p, 6, "InsertConTable").ToBool() ? "Y" : "N");
        const Variant n(name), u(user), g(program);
        // Saving under an existing name replaces that scheme: one statement,
        // so two clients saving the same name at once cannot collide.
        db_->Exec("INSERT INTO GENES (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, "
                  "CREATE_DATE, ISDEFAULT) VALUES (:N, :C, :P, :S, :V, :D, :F) "
                  "ON CONFLICT (NCONDITION, CREATOR, PROGRAMME) DO UPDATE SET "
                  "SCONDITION = excluded.SCONDITION, VCONDITION = excluded.VCONDITION, "
                  "CREATE_DATE = excluded.CREATE_DATE, ISDEFAULT = excluded.ISDEFAULT",
                  {n, u, g, keys, values, date, isDefault});
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The key is name, user and program at 0 to 2. No row deleted is reported as an error text, so the
// client learns that the name did not match.
std::string TdmTallivox::DeleteScheme(const Variant& k) {
    try {
        const std::string name = Text(k, 0, "DeleteConTable"), user = Text(k, 1, "DeleteConTable");
        CheckUser(Variant(user));
        if (db_->Exec("DELETE FROM GENES WHERE NCONDITION = :N AND CREATOR = :C AND PROGRAMME = :P",
                      {Variant(name), Variant(user), Variant(Text(k, 2, "DeleteConTable"))}) == 0)
            return "The scheme " + name + " does not exist";
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string TdmTallivox::RenameScheme(const Variant& o, const Variant& n) {
    try {
        const std::string oldName = Text(o, 0, "ChangeConName"),
                          newName = Text(n, 0, "ChangeConName");
        const std::string user = Text(o, 1, "ChangeConName"), program = Text(o, 2, "ChangeConName");
        CheckUser(Variant(user));
        // Both keys have the form [name, user, program]. Only the name may differ: the user is
        // compared without regard to case, the program exactly. Past this test the old key's user
        // and program serve for both names.
        if (!kv::SameText(Text(n, 1, "ChangeConName"), user) ||
            Text(n, 2, "ChangeConName") != program)
            return "A scheme keeps its user and program when renamed";
        if (newName.empty()) return "The scheme name is empty";
        if (newName.size() > MaxSchemeName) return "The scheme name is too long";
        // The look-up of the new name and the update share one write block. Renaming a scheme to
        // its present name finds the scheme itself and is answered as existing already. The return
        // type is spelled out because return {} gives the compiler nothing to deduce it from.
        return db_->Write([&]() -> std::string {
            if (!db_->Select("SELECT 1 FROM GENES WHERE NCONDITION = :N AND CREATOR = :C AND "
                             "PROGRAMME = :P",
                             {Variant(newName), Variant(user), Variant(program)})
                     .empty())
                return "A scheme named " + newName + " exists already";
            if (db_->Exec("UPDATE GENES SET NCONDITION = :NEW WHERE NCONDITION = :N AND "
                          "CREATOR = :C AND PROGRAMME = :P",
                          {Variant(newName), Variant(oldName), Variant(user), Variant(program)}) ==
                0)
                return "The scheme " + oldName + " does not exist";
            return {};
        });
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Checks the arguments, claims the job, runs it and records the end, in that order and within the
// call, so the client waits for the whole run.
Variant TdmTallivox::ExecJob(std::span<Variant> a) {
    kv::RequireArgs("ExecSvrDLL", a, 12);
    CheckUser(a[4]);
    kv::svr::TJobCall call;
    auto text = [&](int i) { return kv::Trim(kv::VarToStr(a[i].Target())); };
    call.JobId = text(0);
    call.ProgramId = text(1);
    call.Extra = text(2);
    call.CompanyId = text(3);
    call.UserId = text(4);
    call.ServerClassName = text(5);
    call.RunKind = text(6);
    call.SystemDb = text(7);
    call.Params = a[8].Target();
    call.TaskKey = text(10);
    try {
        // Converted before the claim, so an argument that is no number leaves the job waiting and
        // it can be called again.
        call.Flag = a[9].Target().ToInt();
        call.ProductCode = a[11].Target().ToInt();
    } catch (const std::exception&) {
        lastError_ = "ExecSvrDLL: the flag and the product code are numbers";
        throw kv::EOleError(lastError_);
    }
    if (!company_.empty() && !kv::SameText(call.CompanyId, company_)) {
        lastError_ = "Company " + call.CompanyId + " is not the company signed on";
        throw kv::EOleError(lastError_);
    }
    TJobStore store(*db_);
    const std::string owner = MakeOwnerId("call");
    // Returns the run's number, or 0 when the job cannot be claimed. FinishRun is given the same
    // number and owner, which tie the end to this claim.
    const int run = store.ClaimDirect(call.JobId, call.UserId, call.ProgramId, owner, Now());
    if (run == 0) {
        lastError_ = "Job " + call.JobId + " of " + call.ProgramId + " is not waiting to run";
        throw kv::EOleError(lastError_);
    }
    kv::svr::TRunOutcome outcome;
    // The job is claimed by now, so an exception must not leave the method here: it is turned into
    // a Failed outcome so that FinishRun still records an end.
    try {
        const TJobEnv env = ReadJobEnv();
        call.UICodePage = env.UICodePage;
        outcome = RunJob(env, call);
    } catch (const std::exception& e) {
        outcome.Result = kv::svr::TRunOutcome::Failed;
        outcome.Reason = outcome.Message = e.what();
    }
    store.FinishRun(call.JobId, run, owner, outcome, Now());
    if (outcome.Result != kv::svr::TRunOutcome::Done) {
        lastError_ = outcome.Message.empty() ? outcome.Reason : outcome.Message;
        throw kv::EOleError(lastError_);
    }
    lastError_.clear();
    return kv::VarArrayOf({Variant(outcome.Message), Variant(outcome.OutputFile)});
}

// The call names only the job, so its user is read from JA008 and checked before anything is
// written.
void TdmTallivox::UpdateStatus(std::span<Variant> a, bool done) {
    kv::RequireArgs(done ? "UpdateStatus1" : "JobFailed1", a, done ? 3 : 2);
    const std::string job = kv::Trim(kv::VarToStr(a[0]));
    const std::string log = kv::VarToStr(a[1]);
    const TRows r = db_->Select("SELECT JA008 FROM ADMJA WHERE JA001 = :JA001", {Variant(job)});
    if (r.empty()) throw kv::EOleError("Job " + job + " is unknown");
    CheckUser(r[0][0]);
    const Variant stamp(LocalStamp(Now()));
    // The log text is stored whatever state the job is in; the second update then matches only
    // while JA006 is still Q and JA012 is D. A job from Request, or one that has already ended,
    // keeps its state and end stamp.
    db_->Write([&] {
        db_->Exec("UPDATE ADMJA SET JA016 = :JA016 WHERE JA001 = :JA001",
                  {Variant(log), Variant(job)});
        // Only a job the server did not run itself ends here.
        db_->Exec(std::string("UPDATE ADMJA SET JA006 = '") + (done ? "D" : "F") +
                      "', JA015 = :JA015 WHERE JA001 = :JA001 AND JA006 = 'Q' AND JA012 = 'D'",
                  {stamp, Variant(job)});
    });
}

// Errors of the two reading members reach the client as exceptions. CancelJob and RunJobNow answer
// an EOleError as text instead, so a refusal looks like any other reason; other exceptions still
// pass through.
Variant TdmTallivox::Monitor(const char* member, std::span<Variant> a) {
    kv::RequireArgs(member, a, 1);
    const std::string m = member;
    const std::string user = Text(a[0], 0, member);
    CheckUser(Variant(user));
    // Elements beyond the end of the array count as empty text, so [user] alone is a valid request
    // with four empty filter fields.
    auto opt = [&](int i) {
        const Variant& v = a[0].Target();
        return i <= v.Array().HighBound(1) ? kv::Trim(kv::VarToStr(v.Array()[i])) : std::string();
    };
    if (m == "GetJobList") {
        TJobFilter f{opt(1), opt(2), opt(3), opt(4)};
        return ListJobs(*db_, user, company_, f);
    }
    const std::string job = Text(a[0], 1, member);
    if (m == "GetJobInfo") return ShowJob(*db_, user, job);
    try {
        CheckJobOwner(*db_, user, job);
        TJobStore store(*db_);
        const std::string why =
            m == "CancelJob" ? store.Cancel(job, Now()) : store.RunNow(job, Now());
        // A job that was given a run now needs the scheduler to look again; a cancelled one does
        // not.
        if (why.empty() && m == "RunJobNow") JobRegistered();
        return Variant(why);
    } catch (const kv::EOleError& e) {
        return Variant(std::string(e.what()));
    }
}

} // namespace tallivox
