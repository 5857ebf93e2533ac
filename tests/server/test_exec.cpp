// "ExecSvrDLL": a job registered by "Request1" runs through the program's
// signed server library; the job row goes Q -> R -> D or F with its times,
// message and output; refused libraries and raising jobs fail with why.
#include <thread>

#include "JobFixture.h"

using namespace kv;
using tallivox::test::JobFixture;
using tallivox::test::TestJob;

namespace {

// Builds the twelve arguments of the call. The job number goes in by reference, so the caller's
// variable must outlive the returned vector. params[2] is the values block of TestJob, and "key"
// is the task key that the library repeats in its message.
std::vector<Variant> ExecArgs(Variant& job, const std::string& program, const Variant& params,
                              const std::string& user = "DS") {
    return {Variant::ByRef(job), Variant(program),     Variant(""),
            Variant("DEMO01"),   Variant(user),        Variant("TSTJOBS.Class1"),
            Variant("B"),        Variant("TOVRENSYS"), params[2],
            Variant(1),          Variant("key"),       Variant(3)};
}

} // namespace

// Each case registers a direct job with Request1 and then executes it on the same connection. The
// row is checked through db_, the fixture's own connection to the database, not through the
// server's answers.
TEST_F(JobFixture, ExecSvrDLLRunsTheSignedLibraryOverTcp) {
    const struct {
        const char *name, *program, *what;
        bool ok;
        const char* message; // part of the message or error
    } cases[] = {
        {"done", "TSTJOB", "ok", true, "ok|20260101"},
        {"raises", "TSTJOB", "raise:no paper", false, "no paper"},
        {"unsigned library", "TSTBAD", "ok", false, "refused"},
        {"no library", "TSTNONE", "ok", false, "No work-library folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant params = TestJob(c.what);
        // The job is registered under the same program that the call names. Otherwise the refusal
        // would be for a mismatch, as in the next test, and not for the library.
        params[0][1] = Variant(c.program);
        Variant job = Call("Request1", {params, Variant("PC01")});
        // A job number has 14 characters, while a refusal gives "ERROR", so the length tells them
        // apart and ErrorDescript supplies the reason.
        ASSERT_EQ(VarToStr(job).size(), 14u) << VarToStr(Call("ErrorDescript", {}));
        std::vector<Variant> args = ExecArgs(job, c.program, params);
        std::string result;
        try {
            Variant r =
                DispatchOf(conn_.AppServer())->Invoke("ExecSvrDLL", InvokeKind::Method, args);
            // Reaching this line means the call returned, which only the "done" case may do; the
            // catch block checks the opposite.
            EXPECT_TRUE(c.ok);
            result = VarToStr(r[0]);
            EXPECT_EQ(VarToStr(r[1]), "/out/" + VarToStr(job) + ".txt");
        } catch (const EAppServerError& e) {
            EXPECT_FALSE(c.ok);
            result = e.what();
        }
        EXPECT_NE(result.find(c.message), std::string::npos) << result;
        const std::string j = VarToStr(job);
        EXPECT_EQ(JobState(j), c.ok ? "D" : "F");
        EXPECT_EQ(RunStates(j), c.ok ? "D" : "F");
        // 19 characters is the length of a time such as "2026-12-18 10:00:00". Both columns are
        // filled for refused libraries too, not just for jobs that ran.
        EXPECT_EQ(Cell("SELECT JA014 FROM ADMJA WHERE JA001 = :J", j).size(), 19u);
        EXPECT_EQ(Cell("SELECT JA015 FROM ADMJA WHERE JA001 = :J", j).size(), 19u);
        EXPECT_NE(Cell("SELECT JA020 FROM ADMJA WHERE JA001 = :J", j).find(c.message),
                  std::string::npos);
        // The client's status report keeps its text and leaves the server's state.
        Call("UpdateStatus1", {job, Variant("client log"), Variant::Date(46000)});
        EXPECT_EQ(JobState(j), c.ok ? "D" : "F");
        EXPECT_EQ(Cell("SELECT JA016 FROM ADMJA WHERE JA001 = :J", j), "client log");
        // A job runs once.
        EXPECT_THROW(DispatchOf(conn_.AppServer())->Invoke("ExecSvrDLL", InvokeKind::Method, args),
                     EAppServerError);
    }
}

// These refusals concern the job itself: its queue, its program and its user. Unlike a refused
// library, they must leave the row as it was.
TEST_F(JobFixture, ExecSvrDLLRefusesJobsItDoesNotOwn) {
    Variant queued = Call("Request", {TestJob("ok")}); // the scheduler's, not a direct job
    Variant params = TestJob("ok");
    std::vector<Variant> args = ExecArgs(queued, "TSTJOB", params);
    EXPECT_THROW(DispatchOf(conn_.AppServer())->Invoke("ExecSvrDLL", InvokeKind::Method, args),
                 EAppServerError);
    Variant direct = Call("Request1", {params, Variant("PC01")});
    // The argument list is rebuilt for each attempt with one thing wrong at a time, so each
    // refusal has a single cause.
    args = ExecArgs(direct, "KELM44", params); // another program's library for this job
    EXPECT_THROW(DispatchOf(conn_.AppServer())->Invoke("ExecSvrDLL", InvokeKind::Method, args),
                 EAppServerError);
    args = ExecArgs(direct, "TSTJOB", params, "0001"); // another user
    EXPECT_THROW(DispatchOf(conn_.AppServer())->Invoke("ExecSvrDLL", InvokeKind::Method, args),
                 EAppServerError);
    // Still queued after two refused calls, so the rightful client can go on to finish it below.
    EXPECT_EQ(JobState(VarToStr(direct)), "Q");
    // A direct job run in the client's own process is marked done by its status report.
    Call("UpdateStatus1", {direct, Variant("ran locally"), Variant::Date(46000)});
    EXPECT_EQ(JobState(VarToStr(direct)), "D");
    // ... or failed when it could not run there; a job that has ended keeps its state.
    Variant failed = Call("Request1", {params, Variant("PC01")});
    // JobFailed1 is tried on three rows: a queued direct job turns F, a finished one stays D, and
    // the scheduler's job stays Q.
    Call("JobFailed1", {failed, Variant("not signed")});
    EXPECT_EQ(JobState(VarToStr(failed)), "F");
    EXPECT_EQ(Cell("SELECT JA016 FROM ADMJA WHERE JA001 = :J", VarToStr(failed)), "not signed");
    Call("JobFailed1", {direct, Variant("late")});
    EXPECT_EQ(JobState(VarToStr(direct)), "D");
    Call("JobFailed1", {queued, Variant("not mine to end")});
    EXPECT_EQ(JobState(VarToStr(queued)), "Q");
}

// Each thread opens a connection of its own, and the 300 ms sleep in the library gives the two
// runs time to overlap.
TEST_F(JobFixture, TwoJobsOfOneUserRunAtOnce) {
    std::vector<std::string> jobs(2);
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            TSocketConnection c(nullptr);
            Connect(c, "DS", "DEMO01");
            c.Open();
            Variant params = TestJob("sleep:300");
            Variant job = CallMethod(c.AppServer(), "Request1", params, Variant("PC01"));
            // Each thread writes only its own element of a vector that is never resized, so no
            // lock is needed; the main thread reads after the joins.
            jobs[i] = VarToStr(job);
            std::vector<Variant> args = ExecArgs(job, "TSTJOB", params);
            DispatchOf(c.AppServer())->Invoke("ExecSvrDLL", InvokeKind::Method, args);
            ++done;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(done.load(), 2);
    EXPECT_NE(jobs[0], jobs[1]);
    for (const auto& j : jobs)
        EXPECT_EQ(JobState(j), "D");
}

// The same calls without a socket: the registered factory lets CreateOleObject make the server
// object inside the test process. The factory is process-wide and has to be unregistered at the
// end; EXPECT, unlike ASSERT, lets a failed check go on to that line.
TEST_F(JobFixture, ExecSvrDLLThroughTheInProcessServer) {
    tallivox::RegisterLocalFactory();
    Variant local(CreateOleObject(tallivox::ServerProgId));
    Variant params = TestJob("ok");
    Variant job = CallMethod(local, "Request1", params, Variant("PC01"));
    std::vector<Variant> args = ExecArgs(job, "TSTJOB", params);
    Variant r = DispatchOf(local)->Invoke("ExecSvrDLL", InvokeKind::Method, args);
    // The library's message is job number, task key, then the values joined by "|", so it reads
    // "<job> key ok|20260101".
    EXPECT_NE(VarToStr(r[0]).find(VarToStr(job) + " key ok"), std::string::npos) << VarToStr(r[0]);
    EXPECT_EQ(JobState(VarToStr(job)), "D");
    UnregisterOleFactory(tallivox::ServerProgId);
}
