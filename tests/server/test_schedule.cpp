// Schedules against a moving clock, in a zone with summer time (TZ).
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "JobFixture.h"
#include "lib/Schedule.h"
#include "platform/rtl/LocalTime.h"

using namespace kv;
using tallivox::LocalStamp;
using tallivox::TSchedule;
using tallivox::test::Period;
using tallivox::test::TestJob;

namespace {

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? tz : "";
        had_ = tz != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static int64_t At(int y, int m, int d, int h, int n) {
        return LocalToUnix(EncodeDateTime(y, m, d, h, n, 0, 0));
    }
    // The first Count due times of a job submitted at SubmittedAt.
    static std::vector<std::string> Runs(const Variant& period, int64_t submittedAt, int count) {
        const TSchedule s =
            tallivox::ParseSchedule(TestJob("ok", "DS", 2, "", period), submittedAt);
        std::vector<std::string> out;
        std::optional<int64_t> t = tallivox::FirstDue(s);
        for (int runs = 0; t && runs < count;) {
            out.push_back(LocalStamp(*t));
            t = tallivox::NextDue(s, *t, ++runs);
        }
        return out;
    }
    std::string saved_;
    bool had_ = false;
};

Variant Range(const char* start, int kind = 0, const char* end = "") {
    if (kind == 0) return VarArrayOf({Variant(start), Variant(0)});
    return VarArrayOf({Variant(start), Variant(kind), Variant(end)});
}

Variant Cycle(int kind, Variant p) {
    return VarArrayOf({Variant(kind), std::move(p)});
}

} // namespace

TEST_F(ScheduleTest, CyclesAgainstAMovingClock) {
    using V = std::vector<std::string>;
    const struct {
        const char* name;
        Variant period;
        int64_t submitted;
        V runs;
        bool bounded = false;
    } cases[] = {
        {"daily across the change to summer time",
         Period("02:30", Cycle(0, Variant("1")), Range("20260327")), At(2026, 3, 27, 0, 0),
         V{"2026-03-27 02:30:00", "2026-03-28 02:30:00", "2026-03-29 03:30:00",
           "2026-03-30 02:30:00"}},
        {"daily across the change back", Period("02:30", Cycle(0, Variant("1")), Range("20261024")),
         At(2026, 10, 24, 0, 0),
         V{"2026-10-24 02:30:00", "2026-10-25 02:30:00", "2026-10-26 02:30:00"}},
        {"every 2 days", Period("08:00", Cycle(0, Variant(2)), Range("20260101")),
         At(2026, 1, 1, 0, 0),
         V{"2026-01-01 08:00:00", "2026-01-03 08:00:00", "2026-01-05 08:00:00"}},
        {"weekly on Saturday from a Wednesday",
         Period("07:15", Cycle(1, VarArrayOf({Variant("1"), Variant(6)})), Range("20261216")),
         At(2026, 12, 16, 0, 0),
         V{"2026-12-19 07:15:00", "2026-12-26 07:15:00", "2027-01-02 07:15:00"}},
        {"monthly on the 31st",
         Period("01:00", Cycle(2, VarArrayOf({Variant(0), Variant("1"), Variant("31")})),
                Range("20260115")),
         At(2026, 1, 15, 0, 0),
         V{"2026-01-31 01:00:00", "2026-02-28 01:00:00", "2026-03-31 01:00:00",
           "2026-04-30 01:00:00"}},
        {"the last Friday",
         Period("18:00", Cycle(2, VarArrayOf({Variant(1), Variant("1"), Variant(4), Variant(5)})),
                Range("20260101")),
         At(2026, 1, 1, 0, 0),
         V{"2026-01-30 18:00:00", "2026-02-27 18:00:00", "2026-03-27 18:00:00"}},
        {"the second Tuesday every 2 months",
         Period("09:00", Cycle(2, VarArrayOf({Variant(1), Variant("2"), Variant(1), Variant(2)})),
                Range("20260101")),
         At(2026, 1, 1, 0, 0),
         V{"2026-02-10 09:00:00", "2026-04-14 09:00:00",
           "2026-06-09 09:00:00"}}, // as the form counts: n - 1 months on
        {"every 1.5 hours across midnight",
         Period("00:00", Cycle(3, Variant(1.5)), Range("20261211")), At(2026, 12, 11, 23, 0),
         V{"2026-12-11 23:00:00", "2026-12-12 00:30:00", "2026-12-12 02:00:00"}},
        {"hourly across the change to summer time",
         Period("00:00", Cycle(3, Variant(1.0)), Range("20260329")), At(2026, 3, 29, 0, 30),
         V{"2026-03-29 00:30:00", "2026-03-29 01:30:00", "2026-03-29 03:30:00",
           "2026-03-29 04:30:00"}},
        {"until an end date",
         Period("06:00", Cycle(0, Variant("1")), Range("20260101", 2, "20260103")),
         At(2026, 1, 1, 0, 0),
         V{"2026-01-01 06:00:00", "2026-01-02 06:00:00", "2026-01-03 06:00:00"}, true},
        {"after 2 runs", Period("06:00", Cycle(0, Variant("1")), Range("20260101", 1, "2")),
         At(2026, 1, 1, 0, 0), V{"2026-01-01 06:00:00", "2026-01-02 06:00:00"}, true},
        {"a start today after its time waits for tomorrow",
         Period("06:00", Cycle(0, Variant("1")), Range("20260101")), At(2026, 1, 1, 9, 0),
         V{"2026-01-02 06:00:00", "2026-01-03 06:00:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two more than expected: a range that ends must give no more.
        EXPECT_EQ(
            Runs(c.period, c.submitted, static_cast<int>(c.runs.size()) + (c.bounded ? 2 : 0)),
            c.runs);
    }
}

TEST_F(ScheduleTest, TheChangeBackRunsADailyJobOnce) {
    const TSchedule s = tallivox::ParseSchedule(
        TestJob("ok", "DS", 2, "", Period("02:30", Cycle(0, Variant("1")), Range("20261025"))),
        At(2026, 10, 25, 0, 0));
    const int64_t first = *tallivox::FirstDue(s);
    // An hour later the wall clock shows 02:30 again; the next run is tomorrow.
    EXPECT_EQ(*tallivox::NextDue(s, first + 3600, 1) - first, 25 * 3600);
}

TEST_F(ScheduleTest, RunModesOfOneTimeJobs) {
    const int64_t now = At(2026, 12, 18, 10, 0);
    auto due = [&](int mode, const char* time) {
        return LocalStamp(
            *tallivox::FirstDue(tallivox::ParseSchedule(TestJob("ok", "DS", mode, time), now)));
    };
    EXPECT_EQ(due(0, ""), "2026-12-18 10:00:00");
    EXPECT_EQ(due(1, ""), "2026-12-18 10:00:00");
    EXPECT_EQ(due(2, "2026-12-19 22:05:00"), "2026-12-19 22:05:00");
    EXPECT_EQ(due(2, "2026/12/20 06:00:00"), "2026-12-20 06:00:00");
    Variant job = TestJob("ok", "DS", 2);
    job[0][11] = Variant::Date(EncodeDateTime(2026, 12, 21, 7, 0, 0, 0));
    EXPECT_EQ(LocalStamp(*tallivox::FirstDue(tallivox::ParseSchedule(job, now))),
              "2026-12-21 07:00:00");
}

TEST_F(ScheduleTest, BadSchedulesAreRefusedWithWhy) {
    const struct {
        const char* name;
        Variant job;
        const char* why;
    } cases[] = {
        {"weekday 7",
         TestJob(
             "ok", "DS", 2, "",
             Period("01:00", Cycle(1, VarArrayOf({Variant(1), Variant(7)})), Range("20260101"))),
         "names no day of the week"},
        {"day 0",
         TestJob("ok", "DS", 2, "",
                 Period("01:00", Cycle(2, VarArrayOf({Variant(0), Variant(1), Variant(0)})),
                        Range("20260101"))),
         "names no day of the month"},
        {"kind 9",
         TestJob("ok", "DS", 2, "", Period("01:00", Cycle(9, Variant(1)), Range("20260101"))),
         "names no day"},
        {"every 0 days",
         TestJob("ok", "DS", 2, "", Period("01:00", Cycle(0, Variant("0")), Range("20260101"))),
         "at least every 1"},
        {"end before start",
         TestJob("ok", "DS", 2, "",
                 Period("01:00", Cycle(0, Variant(1)), Range("20260105", 2, "20260101"))),
         "before its start"},
        {"0 runs",
         TestJob("ok", "DS", 2, "",
                 Period("01:00", Cycle(0, Variant(1)), Range("20260101", 1, "0"))),
         "not at least 1"},
        {"hour 25",
         TestJob("ok", "DS", 2, "", Period("25:00", Cycle(0, Variant(1)), Range("20260101"))),
         "time of day"},
        {"no start",
         TestJob("ok", "DS", 2, "", Period("01:00", Cycle(0, Variant(1)), Range("2026"))),
         "start date"},
        {"period no array", TestJob("ok", "DS", 2, "", Variant("Y")), "lacks element"},
        {"run time missing", TestJob("ok", "DS", 2, "not a time"), "no run time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            tallivox::ParseSchedule(c.job, At(2026, 1, 1, 0, 0));
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

TEST_F(ScheduleTest, UnknownZonesAreNamed) {
    EXPECT_EQ(TimeZoneProblem(), "");
    setenv("TZ", "Mars/Olympus", 1);
    EXPECT_NE(TimeZoneProblem().find("Mars/Olympus"), std::string::npos);
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    EXPECT_EQ(TimeZoneProblem(), "");
}
