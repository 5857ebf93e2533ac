// The scheduler: due runs are claimed once and made through the server
// library on the workers; periodic jobs move their dates on per run.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "JobFixture.h"
#include "lib/JobStore.h"

using namespace kv;
using tallivox::test::JobFixture;
using tallivox::test::Period;
using tallivox::test::TestJob;

namespace {

std::string Job(const Variant& v) {
    return VarToStr(v);
}

// Condition 2 (edDay) takes the run date.
Variant RunDateRule() {
    return VarArrayOf({Variant(1), Variant("1\x03"
                                           "edDay\x03Y\x03"
                                           "0\x03"
                                           "0\x03"
                                           "0\x03"
                                           "0\x03"
                                           "D\x03"
                                           "2")});
}

Variant Daily(const std::string& start, const Variant& range) {
    (void)start;
    return Period("02:00", VarArrayOf({Variant(0), Variant("1")}), range);
}

} // namespace

TEST_F(JobFixture, QueuedAndTimedJobsRunWhenDue) {
    auto server = Local();
    auto sched = Scheduler();
    sched->StartWorkers();
    const std::string ok = Job(Invoke(server, "Request", {TestJob("ok")}));
    const std::string bad = Job(Invoke(server, "Request", {TestJob("raise:out of paper")}));
    const std::string later =
        Job(Invoke(server, "Request", {TestJob("ok", "DS", 2, tallivox::LocalStamp(now_ + 3600))}));
    const std::string after = Job(Invoke(server, "Request", {TestJob("ok")}));
    EXPECT_EQ(sched->RunDue(), 3);
    EXPECT_EQ(JobState(ok), "D");
    EXPECT_EQ(JobState(bad), "F");
    EXPECT_EQ(Cell("SELECT JC007 FROM ADMJC WHERE JC001 = :J", bad), "out of paper");
    EXPECT_EQ(JobState(after), "D"); // the rest of the queue went on
    EXPECT_EQ(JobState(later), "Q");
    EXPECT_EQ(RunStates(later), "W");
    now_ += 3599;
    EXPECT_EQ(sched->RunDue(), 0);
    now_ += 1;
    EXPECT_EQ(sched->RunDue(), 1);
    EXPECT_EQ(JobState(later), "D");
    EXPECT_EQ(Cell("SELECT JC008 FROM ADMJC WHERE JC001 = :J", later), "/out/" + later + ".txt");
    EXPECT_EQ(sched->RunDue(), 0); // nothing runs twice
}

// A run that cannot be made fails with why; the runs after it are made.
TEST_F(JobFixture, RunsThatCannotBeMadeFailWithWhyAndTheQueueGoesOn) {
    auto server = Local();
    auto sched = Scheduler(2);
    sched->StartWorkers();
    auto submit = [&](Variant params) { return Job(Invoke(server, "Request", {params})); };
    auto program = [](const char* name) {
        Variant p = TestJob("ok");
        p[0][1] = Variant(name);
        return p;
    };
    const std::string start = tallivox::LocalDate8(now_);
    // Two rules announced, one given.
    const Variant shortRules = VarArrayOf({Variant(2), RunDateRule()[1]});
    const struct {
        const char* name;
        std::string job;
        const char* why;
    } cases[] = {
        {"rules of the wrong shape",
         submit(TestJob("ok", "DS", 2, "", Daily(start, VarArrayOf({Variant(start), Variant(0)})),
                        shortRules)),
         "dynamic date rules"},
        {"unsigned library", submit(program("TSTBAD")), "refused"},
        {"no library", submit(program("TSTNONE")), "No work-library folder"},
        {"damaged stored request", submit(TestJob("ok")), "cannot be read"},
    };
    db_->Exec("UPDATE ADMJA SET JA019 = 'zz' WHERE JA001 = :J", {Variant(cases[3].job)});
    const std::string after = submit(TestJob("ok"));
    now_ += 86400; // the periodic job's first run is due too
    EXPECT_EQ(sched->RunDue(), 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.job.size(), 14u);
        EXPECT_EQ(Cell("SELECT JC004 FROM ADMJC WHERE JC001 = :J AND JC002 = 1", c.job), "F");
        const std::string why =
            Cell("SELECT JC007 FROM ADMJC WHERE JC001 = :J AND JC002 = 1", c.job);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    EXPECT_EQ(JobState(after), "D");
    EXPECT_EQ(db_->Select("SELECT 1 FROM ADMJC WHERE JC004 = 'R'", {}).size(), 0u);
}

TEST_F(JobFixture, RequestRefusesABadScheduleWithWhy) {
    auto server = Local();
    const Variant job = TestJob("ok", "DS", 2, "",
                                Period("02:00", VarArrayOf({Variant(0), Variant("1")}),
                                       VarArrayOf({Variant("20261220"), Variant(1), Variant("0")})),
                                RunDateRule());
    EXPECT_EQ(Job(Invoke(server, "Request", {job})), "ERROR");
    EXPECT_NE(VarToStr(Invoke(server, "ErrorDescript", {})).find("not at least 1"),
              std::string::npos);
}

TEST_F(JobFixture, PeriodicJobMovesItsDatesOnAndEnds) {
    auto server = Local();
    auto sched = Scheduler(2);
    sched->StartWorkers();
    const std::string start = tallivox::LocalDate8(now_);
    const std::string job =
        Job(Invoke(server, "Request",
                   {TestJob("ok", "DS", 2, "",
                            Daily(start, VarArrayOf({Variant(start), Variant(1), Variant("3")})),
                            RunDateRule())}));
    ASSERT_EQ(job.size(), 14u) << VarToStr(Invoke(server, "ErrorDescript", {}));
    // Submitted after 02:00: the first run is tomorrow.
    EXPECT_EQ(sched->RunDue(), 0);
    std::vector<std::string> dates;
    for (int day = 1; day <= 3; ++day) {
        now_ += 86400;
        EXPECT_EQ(sched->RunDue(), 1) << day;
        const std::string msg = Cell(
            "SELECT JC007 FROM ADMJC WHERE JC001 = :J AND JC004 = 'D' ORDER BY JC002 DESC", job);
        dates.push_back(msg.substr(msg.rfind('|') + 1));
        EXPECT_EQ(dates.back(), tallivox::LocalDate8(now_)) << msg;
    }
    EXPECT_EQ(RunStates(job), "D,D,D");
    EXPECT_EQ(JobState(job), "D");
    now_ += 86400;
    EXPECT_EQ(sched->RunDue(), 0);
}

TEST_F(JobFixture, MissedOccurrencesRunOnceThenTheScheduleGoesOn) {
    auto server = Local();
    auto sched = Scheduler(2);
    sched->StartWorkers();
    const std::string start = tallivox::LocalDate8(now_);
    const std::string job = Job(
        Invoke(server, "Request",
               {TestJob("ok", "DS", 2, "", Daily(start, VarArrayOf({Variant(start), Variant(0)})),
                        RunDateRule())}));
    now_ += 5 * 86400; // the server was down for five occurrences
    EXPECT_EQ(sched->RunDue(), 1);
    EXPECT_EQ(RunStates(job), "D,W");
    const int64_t next =
        std::stoll(Cell("SELECT JC003 FROM ADMJC WHERE JC001 = :J AND JC004 = 'W'", job));
    EXPECT_GT(next, now_.load());
    EXPECT_LE(next, now_.load() + 86400);
}

TEST_F(JobFixture, TwoSchedulersRaceOverAThousandDueRuns) {
    auto server = Local();
    const std::string counter = root_.string() + "/count.txt";
    std::set<std::string> jobs;
    for (int i = 0; i < 1000; ++i)
        jobs.insert(Job(Invoke(server, "Request", {TestJob("count:" + counter)})));
    ASSERT_EQ(jobs.size(), 1000u);
    auto a = Scheduler(4), b = Scheduler(4);
    a->StartWorkers();
    b->StartWorkers();
    int madeA = 0, madeB = 0;
    std::thread ta([&] { madeA = a->RunDue(); });
    std::thread tb([&] { madeB = b->RunDue(); });
    ta.join();
    tb.join();
    EXPECT_EQ(madeA + madeB, 1000);
    std::ifstream in(counter);
    std::multiset<std::string> seen;
    for (std::string job, key; in >> job >> key;)
        seen.insert(job);
    EXPECT_EQ(seen.size(), 1000u);                                    // none twice
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), jobs); // none lost
    EXPECT_EQ(db_->Select("SELECT 1 FROM ADMJC WHERE JC004 <> 'D'", {}).size(), 0u);
}

TEST_F(JobFixture, CancelAndRunNow) {
    auto server = Local();
    auto sched = Scheduler(2);
    sched->StartWorkers();
    const std::string start = tallivox::LocalDate8(now_);
    auto periodic = [&] {
        return Job(Invoke(
            server, "Request",
            {TestJob("ok", "DS", 2, "", Daily(start, VarArrayOf({Variant(start), Variant(0)})),
                     RunDateRule())}));
    };
    auto call = [&](const char* m, const std::string& job, const char* user = "DS") {
        return VarToStr(Invoke(server, m, {VarArrayOf({Variant(user), Variant(job)})}));
    };
    const std::string p = periodic();
    EXPECT_EQ(call("RunJobNow", p), "");
    EXPECT_EQ(sched->RunDue(), 1);
    EXPECT_EQ(RunStates(p), "W,D"); // the schedule's run still waits
    EXPECT_EQ(Cell("SELECT JC010 FROM ADMJC WHERE JC001 = :J AND JC002 = 2", p), "N");
    EXPECT_EQ(call("CancelJob", p), "");
    EXPECT_EQ(JobState(p), "C");
    EXPECT_EQ(RunStates(p), "C,D");
    now_ += 2 * 86400;
    EXPECT_EQ(sched->RunDue(), 0);
    EXPECT_NE(call("CancelJob", p).find("nothing to cancel"), std::string::npos);
    EXPECT_NE(call("RunJobNow", p).find("cancelled"), std::string::npos);

    const std::string once = Job(Invoke(server, "Request", {TestJob("ok")}));
    EXPECT_NE(call("RunJobNow", once).find("not a periodic job"), std::string::npos);
    EXPECT_EQ(call("CancelJob", once), "");
    EXPECT_EQ(sched->RunDue(), 0);
    EXPECT_EQ(RunStates(once), "C");
}

TEST_F(JobFixture, MonitorShowsUsersTheirOwnJobsAndAdminsAll) {
    auto server = Local();
    const std::string mine = Job(Invoke(server, "Request", {TestJob("ok", "0002")}));
    const std::string ds = Job(Invoke(server, "Request", {TestJob("ok", "DS")}));
    auto list = [&](const char* user, const char* state = "") {
        std::set<std::string> jobs;
        Variant rows = Invoke(server, "GetJobList",
                              {VarArrayOf({Variant(user), Variant(state), Variant("TSTJOB")})});
        for (const Variant& r : rows.Array().Elements())
            jobs.insert(VarToStr(r[0]));
        return jobs;
    };
    EXPECT_EQ(list("0002"), (std::set<std::string>{mine}));
    EXPECT_TRUE(list("0001").empty());
    // Right 7 on the program makes 0001 its administrator.
    db_->Exec("INSERT INTO ADMMF (MF001, MF002, MF006) VALUES ('0001', 'TSTJOB', 'YNNNNNYN')", {});
    EXPECT_EQ(list("0001"), (std::set<std::string>{mine, ds}));
    EXPECT_TRUE(list("0001", "D").empty());
    auto call = [&](const char* m, const std::string& job, const char* user) {
        return VarToStr(Invoke(server, m, {VarArrayOf({Variant(user), Variant(job)})}));
    };
    EXPECT_NE(call("CancelJob", ds, "0002").find("another user"), std::string::npos);
    EXPECT_THROW(Invoke(server, "GetJobInfo", {VarArrayOf({Variant("0002"), Variant(ds)})}),
                 Exception);
    EXPECT_EQ(call("CancelJob", mine, "0001"), "");
    const Variant info =
        Invoke(server, "GetJobInfo", {VarArrayOf({Variant("0002"), Variant(mine)})});
    EXPECT_EQ(VarToStr(info[3]), "C");
    EXPECT_EQ(VarToStr(info[8][0][0]), "what");
    EXPECT_EQ(VarToStr(info[8][0][1]), "ok");
    EXPECT_EQ(VarToStr(info[9][0][4]), "C");
    // A remote connection answers only for its own user.
    EXPECT_THROW(Call("GetJobList", {VarArrayOf({Variant("0002")})}), EAppServerError);
    EXPECT_GE(Call("GetJobList", {VarArrayOf({Variant("DS")})}).Array().Size(), 1);
}

TEST_F(JobFixture, ALockedDatabaseIsRetriedWithABound) {
    auto server = Local();
    Job(Invoke(server, "Request", {TestJob("ok")}));
    tallivox::TServerDb holder(connect_);
    holder.Connection().BeginWriteTrans();
    tallivox::TServerDb impatient(connect_ + ";Busy Timeout=20");
    tallivox::TJobStore store(impatient);
    try {
        store.ClaimDue("test/1/x", now_, 4);
        ADD_FAILURE() << "claimed under another writer's lock";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("stayed locked"), std::string::npos) << e.what();
    }
    holder.Connection().RollbackTrans();
    EXPECT_EQ(store.ClaimDue("test/1/x", now_, 4).size(), 1u);
}

// Stopping while the dispatcher is still claiming: every claimed run is made
// before Stop returns, and Stop returns.
TEST_F(JobFixture, StopWhileClaimingMakesEveryClaimedRun) {
    auto server = Local();
    for (int i = 0; i < 1000; ++i)
        Invoke(server, "Request", {TestJob("ok")});
    for (int round = 0; round < 200; ++round) {
        auto sched = Scheduler(1);
        sched->Start();
        // Into the claims and runs, a little further each round.
        std::this_thread::sleep_for(std::chrono::microseconds(250 * (round % 16)));
        auto stopped = std::async(std::launch::async, [&] { sched->Stop(); });
        if (stopped.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "Stop did not return in round " << round;
            std::_Exit(1); // the scheduler's threads are stuck; nothing more can be checked
        }
        EXPECT_EQ(db_->Select("SELECT 1 FROM ADMJC WHERE JC004 = 'R'", {}).size(), 0u)
            << "a claimed run was left unmade in round " << round;
    }
    // Nothing lost: the rounds between them made every job.
    auto last = Scheduler(2);
    last->StartWorkers();
    last->RunDue();
    EXPECT_EQ(db_->Select("SELECT 1 FROM ADMJC WHERE JC004 <> 'D'", {}).size(), 0u);
}
