#include "support/RunSchedule.h"

#include <cctype>
#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/LocalTime.h"
#include "platform/rtl/SysUtils.h"
#include "support/LibStrs.h"
#include "support/PeriodRules.h"

namespace kelm44 {

namespace {

using kv::Variant;

[[noreturn]] void Bad(const std::string& why) {
    throw kv::Exception("The job's schedule " + why);
}

const Variant& At(const Variant& a, int i) {
    const Variant& v = a.Target();
    if (kv::VarArrayDimCount(v) != 1 || i < v.Array().LowBound(1) || i > v.Array().HighBound(1))
        Bad("lacks element " + std::to_string(i) + " of an array");
    return v.Array()[i].Target();
}

bool HasElement(const Variant& a, int i) {
    const Variant& v = a.Target();
    return kv::VarArrayDimCount(v) == 1 && i >= v.Array().LowBound(1) &&
           i <= v.Array().HighBound(1);
}

// Numbers arrive as texts or numbers; -1 when it is neither.
int IntOf(const Variant& v) {
    if (v.IsNumeric()) return v.ToInt();
    if (!v.IsText()) return -1;
    return kv::StrToIntDef(kv::Trim(v.ToString()), -1);
}

double NumberOf(const Variant& v) {
    if (v.IsNumeric()) return v.ToDouble();
    if (!v.IsText()) return -1;
    double d = -1;
    return kv::TryStrToFloat(kv::Trim(v.ToString()), d) ? d : -1;
}

std::string Text(const Variant& v) {
    return v.IsEmpty() || v.IsNull() ? std::string() : kv::Trim(kv::VarToStr(v));
}

int64_t InstantOf(const std::string& date8, int hour, int minute) {
    const kv::TDateTime d = Date8ToDate(date8);
    return kv::LocalToUnix(d + kv::EncodeTime(hour, minute, 0, 0));
}

std::string MonthStart(int monthIndex) { // monthIndex = year * 12 + month - 1
    return kv::Format("%.4d%.2d01", monthIndex / 12, monthIndex % 12 + 1);
}

int MonthIndexOf(const std::string& date8) {
    return std::stoi(date8.substr(0, 4)) * 12 + std::stoi(date8.substr(4, 2)) - 1;
}

// The run date of occurrence j (from 0) of a date cycle.
std::string OccurrenceDate(const TSchedule& s, long long j) {
    switch (s.Cycle) {
    case TSchedule::Days:
    case TSchedule::Weeks: {
        const long long step = s.Cycle == TSchedule::Days ? s.N : 7LL * s.N;
        return DateAdd(Variant(s.FirstDate), "D", static_cast<int>(j * step));
    }
    case TSchedule::MonthDay:
    case TSchedule::MonthWeekday: {
        const std::string first = MonthStart(MonthIndexOf(s.FirstDate) + static_cast<int>(j * s.N));
        const Variant spec =
            s.Cycle == TSchedule::MonthDay
                ? kv::VarArrayOf(
                      {Variant(2), kv::VarArrayOf({Variant(0), Variant(1), Variant(s.Day)})})
                : kv::VarArrayOf(
                      {Variant(2), kv::VarArrayOf({Variant(1), Variant(1), Variant(s.Nth),
                                                   Variant(s.Weekday)})});
        return CalcFirstRunDate(first, spec);
    }
    default:
        return {};
    }
}

// Occurrence index of a date cycle whose run date is at or before Date, at least 0.
long long IndexNear(const TSchedule& s, const std::string& date8) {
    if (date8 <= s.FirstDate) return 0;
    if (s.Cycle == TSchedule::Days || s.Cycle == TSchedule::Weeks) {
        const long long step = s.Cycle == TSchedule::Days ? s.N : 7LL * s.N;
        const long long days =
            static_cast<long long>(Date8ToDate(date8) - Date8ToDate(s.FirstDate));
        return std::max(0LL, days / step - 1);
    }
    return std::max(0, (MonthIndexOf(date8) - MonthIndexOf(s.FirstDate)) / s.N - 1);
}

void ReadCycle(TSchedule& s, const Variant& spec, int64_t submittedAt, const std::string& start) {
    const int kind = IntOf(At(spec, 0));
    const Variant& p = At(spec, 1);
    auto positive = [](int n) {
        if (n < 1) Bad("repeats every " + std::to_string(n) + ", not at least every 1");
        return n;
    };
    switch (kind) {
    case 0:
        s.Cycle = TSchedule::Days;
        s.N = positive(IntOf(p));
        break;
    case 1:
        s.Cycle = TSchedule::Weeks;
        s.N = positive(IntOf(At(p, 0)));
        s.Weekday = IntOf(At(p, 1));
        if (s.Weekday < 0 || s.Weekday > 6) Bad("names no day of the week");
        break;
    case 2:
        s.N = positive(IntOf(At(p, 1)));
        if (IntOf(At(p, 0)) == 0) {
            s.Cycle = TSchedule::MonthDay;
            s.Day = IntOf(At(p, 2));
            if (s.Day < 1 || s.Day > 31) Bad("names no day of the month");
        } else if (IntOf(At(p, 0)) == 1) {
            s.Cycle = TSchedule::MonthWeekday;
            s.Nth = IntOf(At(p, 2));
            s.Weekday = IntOf(At(p, 3));
            if (s.Nth < 0 || s.Nth > 4 || s.Weekday < 0 || s.Weekday > 6)
                Bad("names no weekday of the month");
        } else {
            Bad("names no day of the month");
        }
        break;
    case 3: {
        s.Cycle = TSchedule::Hours;
        const double h = NumberOf(p);
        if (!(h > 0) || h > 24 * 366) Bad("repeats every " + Text(p) + " hours");
        s.StepSecs = std::max<int64_t>(60, std::llround(h * 3600));
        s.Anchor = std::max(submittedAt, InstantOf(start, 0, 0));
        return;
    }
    default:
        Bad("names no day (cycle kind " + Text(At(spec, 0)) + ")");
    }
    s.FirstDate = CalcFirstRunDate(start, spec);
    if (s.FirstDate.empty()) Bad("names no day");
}

void ReadPeriod(TSchedule& s, const Variant& period, int64_t submittedAt) {
    if (Text(At(period, 0)) != "Y") Bad("is no period description");
    const std::string time = Text(At(period, 1));
    int hour = -1, minute = -1;
    if (time.size() == 5 && time[2] == ':') {
        hour = kv::StrToIntDef(time.substr(0, 2), -1);
        minute = kv::StrToIntDef(time.substr(3, 2), -1);
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        Bad("has no time of day hh:mm (\"" + time + "\")");
    s.Hour = hour;
    s.Minute = minute;
    const Variant& range = At(period, 3);
    const std::string start = Text(At(range, 0));
    if (start.empty() || !IsValidDate8(start)) Bad("has no start date (\"" + start + "\")");
    switch (IntOf(At(range, 1))) {
    case 0:
        break;
    case 1:
        s.MaxRuns = IntOf(At(range, 2));
        if (s.MaxRuns < 1) Bad("ends after " + Text(At(range, 2)) + " runs, not at least 1");
        break;
    case 2:
        s.EndDate = Text(At(range, 2));
        if (s.EndDate.empty() || !IsValidDate8(s.EndDate))
            Bad("has no end date (\"" + s.EndDate + "\")");
        if (s.EndDate < start) Bad("ends on " + s.EndDate + ", before its start " + start);
        break;
    default:
        Bad("has no range kind 0, 1 or 2");
    }
    ReadCycle(s, At(period, 2), submittedAt, start);
    if (!FirstDue(s)) Bad("ends before its first run");
}

} // namespace

bool TryRunTime(const Variant& value, kv::TDateTime& out) {
    const Variant& v = value.Target();
    if (v.Type() == kv::varDate || v.IsNumeric()) {
        out = v.ToDouble();
        return std::isfinite(out) && out > 1 && out < kv::MaxDateTime;
    }
    if (!v.IsText()) return false;
    int parts[6] = {0, 0, 0, 0, 0, 0}, n = 0;
    const std::string t = v.ToString();
    for (size_t i = 0; i < t.size() && n < 6;) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++i;
            continue;
        }
        int x = 0, digits = 0;
        for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && digits < 5;
             ++i, ++digits)
            x = x * 10 + (t[i] - '0');
        parts[n++] = x;
    }
    return n >= 3 && kv::TryEncodeDateTime(parts[0], parts[1], parts[2], parts[3], parts[4],
                                           parts[5], 0, out);
}

TSchedule ParseSchedule(const Variant& jobParams, int64_t submittedAt) {
    TSchedule s;
    s.SubmittedAt = submittedAt;
    const Variant& env = At(jobParams, 0);
    if (HasElement(jobParams, 3) && !At(jobParams, 3).IsEmpty()) {
        ReadPeriod(s, At(jobParams, 3), submittedAt);
        return s;
    }
    s.OnceAt = submittedAt;
    if (HasElement(env, 10) && IntOf(At(env, 10)) == 2) {
        kv::TDateTime when = 0;
        if (!HasElement(env, 11) || !TryRunTime(At(env, 11), when))
            Bad("has no run time for run mode 2");
        s.OnceAt = kv::LocalToUnix(when);
    }
    return s;
}

TSchedule ParsePeriod(const Variant& period, int64_t submittedAt) {
    TSchedule s;
    s.SubmittedAt = submittedAt;
    ReadPeriod(s, period, submittedAt);
    return s;
}

std::vector<int64_t> NextRuns(const TSchedule& s, int count) {
    std::vector<int64_t> out;
    for (std::optional<int64_t> t = FirstDue(s); t && static_cast<int>(out.size()) < count;) {
        out.push_back(*t);
        t = NextDue(s, *t, static_cast<int>(out.size()));
    }
    return out;
}

std::optional<int64_t> NextDue(const TSchedule& s, int64_t after, int runsMade) {
    if (s.MaxRuns > 0 && runsMade >= s.MaxRuns) return std::nullopt;
    int64_t t = 0;
    switch (s.Cycle) {
    case TSchedule::Once:
        if (runsMade > 0 || s.OnceAt <= after) return std::nullopt;
        return s.OnceAt;
    case TSchedule::Hours: {
        const int64_t j = after < s.Anchor ? 0 : (after - s.Anchor) / s.StepSecs + 1;
        t = s.Anchor + j * s.StepSecs;
        break;
    }
    default: {
        long long j = IndexNear(s, LocalDate8(after));
        for (;; ++j) {
            const std::string d = OccurrenceDate(s, j);
            if (d.empty()) return std::nullopt; // beyond the calendar
            t = InstantOf(d, s.Hour, s.Minute);
            if (t > after) break;
        }
    }
    }
    if (!s.EndDate.empty() && LocalDate8(t) > s.EndDate) return std::nullopt;
    return t;
}

std::optional<int64_t> FirstDue(const TSchedule& s) {
    if (s.Cycle == TSchedule::Once) return s.OnceAt;
    if (s.Cycle == TSchedule::Hours) return NextDue(s, s.Anchor - 1, 0);
    // Occurrences that passed before the job came are not run for it; a
    // minute's grace keeps one that is due as it is submitted.
    return NextDue(s, std::max(InstantOf(s.FirstDate, 0, 0), s.SubmittedAt - 60) - 1, 0);
}

std::string DescribeSchedule(const TSchedule& s) {
    static const char* const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
    static const char* const nth[] = {"first", "second", "third", "fourth", "last"};
    if (s.Cycle == TSchedule::Once) return "once at " + LocalStamp(s.OnceAt);
    const std::string every = s.N == 1 ? "every " : "every " + std::to_string(s.N) + " ";
    const std::string at = kv::Format(" at %.2d:%.2d", s.Hour, s.Minute);
    std::string t;
    switch (s.Cycle) {
    case TSchedule::Days:
        t = every + (s.N == 1 ? "day" : "days") + at;
        break;
    case TSchedule::Weeks:
        t = every + (s.N == 1 ? "week" : "weeks") + " on " + days[s.Weekday] + at;
        break;
    case TSchedule::MonthDay:
        t = every + (s.N == 1 ? "month" : "months") + " on day " + std::to_string(s.Day) + at;
        break;
    case TSchedule::MonthWeekday:
        t = every + (s.N == 1 ? "month" : "months") + " on the " + nth[s.Nth] + " " +
            days[s.Weekday] + at;
        break;
    default:
        t = kv::Format("every %g hours", static_cast<double>(s.StepSecs) / 3600) + " from " +
            LocalStamp(s.Anchor);
    }
    if (s.Cycle != TSchedule::Hours) t += " from " + s.FirstDate;
    if (!s.EndDate.empty()) t += " until " + s.EndDate;
    if (s.MaxRuns > 0) t += ", " + std::to_string(s.MaxRuns) + " runs";
    return t;
}

std::string LocalDate8(int64_t instant) {
    return kv::FormatDateTime("yyyymmdd", kv::UnixToLocal(instant));
}

std::string LocalStamp(int64_t instant) {
    return kv::FormatDateTime("yyyy-mm-dd hh:nn:ss", kv::UnixToLocal(instant));
}

} // namespace kelm44
