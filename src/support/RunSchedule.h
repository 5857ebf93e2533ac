// When the runs of a job are due: once (the work queue, at once, or at a set
// time) or at every occurrence of the cycle of a periodic job inside its range
// (the period description of the job request). Days, weeks and months step in
// local dates at the job's time of day, so a change to or from summer time
// neither skips nor doubles a daily run; hours step in real time. The first
// date and each month's day come from the same rules the job option form uses
// (CalcFirstRunDate). The application server's scheduler and the preview of
// the job option form's periodic page both use it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kelm44/Variant.h"
#include "platform/rtl/DateUtils.h"

namespace kelm44 {

struct TSchedule {
    enum Kind { Once, Days, Weeks, MonthDay, MonthWeekday, Hours };
    Kind Cycle = Once;
    int64_t SubmittedAt = 0;  // when the server received the job
    int64_t OnceAt = 0;       // Once: the due instant
    int N = 1;                // every N days, weeks or months
    int Day = 1;              // MonthDay: 1-31 (the month's last day when it has fewer)
    int Nth = 0, Weekday = 0; // MonthWeekday: 0-3 first to fourth, 4 last; weekday 0 Sunday
    int64_t StepSecs = 3600;  // Hours
    int64_t Anchor = 0;       // Hours: the first run
    std::string FirstDate;    // the first run date "yyyymmdd" (not Once, not Hours)
    int Hour = 0, Minute = 0;
    int MaxRuns = 0;     // 0: no limit
    std::string EndDate; // "": none; else the last day a run may fall on
    bool Periodic() const { return Cycle != Once; }
};

// Reads the run mode and time of the environment block, and for a periodic
// job the period description (element 3). SubmittedAt is when the server
// received the job. Raises kv::Exception with a sentence naming what is wrong.
TSchedule ParseSchedule(const kv::Variant& jobParams, int64_t submittedAt);
// The schedule of a period description [Y, hh:mm, CycleSpec, range] alone.
TSchedule ParsePeriod(const kv::Variant& period, int64_t submittedAt);

// The first due instant of the job: for a cycle its first occurrence from
// the submission on.
std::optional<int64_t> FirstDue(const TSchedule& s);
// The first occurrence strictly after After, while the range allows a run
// number RunsMade + 1; nothing when the range has ended.
std::optional<int64_t> NextDue(const TSchedule& s, int64_t after, int runsMade);

// "every 2 days at 02:00 from 20261201 until 20261231", "once at ..." for a reader.
std::string DescribeSchedule(const TSchedule& s);

// Up to Count due instants from the first on.
std::vector<int64_t> NextRuns(const TSchedule& s, int count);

// The local date "yyyymmdd" and time "yyyy-mm-dd hh:nn:ss" of an instant.
std::string LocalDate8(int64_t instant);
std::string LocalStamp(int64_t instant);

// A run time sent as a date value or a text "yyyy-mm-dd hh:nn:ss" (or with "/").
bool TryRunTime(const kv::Variant& v, kv::TDateTime& out);

} // namespace kelm44
