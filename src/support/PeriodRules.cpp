/*
 * Computes dates for weekly and monthly cycles and recalculates the date values of a condition
 * relative to a run date. Dates travel as "yyyymmdd" texts, and DateAdd and DaysInMonth do the
 * calendar work. CalcFirstRunDate picks the weekly or monthly helpers; RecalcConditionValues
 * passes each rule text through ApplyRule and RuleValue to ApplyDateRule, which hands week
 * boundaries to WeekBoundary. Helpers throw on bad input and the public functions catch it and
 * return "". Checked turns such an empty result back into an exception, so one failing rule
 * empties the whole recalculation.
 */
#include "support/PeriodRules.h"

#include <exception>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "support/LibStrs.h"

namespace kelm44 {

namespace {

// Raised inside this unit only; every public function turns it into "".
struct RuleError : std::exception {
    const char* what() const noexcept override { return "date rule cannot be applied"; }
};

// A day count beyond this leaves the calendar from any date in it.
constexpr long long kMaxDayShift = 4'000'000;

// Also called with its result ignored, purely to reject a text that is not an existing date.
kv::TDateTime DateOf(const std::string& date8) {
    kv::TDateTime d = Date8ToDate(date8);
    if (d == 0) throw RuleError();
    return d;
}

// 1 is Sunday and 7 Saturday; the rule parameters count from 0, hence the w + 1 in the callers.
int Weekday(const std::string& date8) {
    return kv::DayOfWeek(DateOf(date8));
}

std::string Checked(std::string date8) {
    if (date8.empty()) throw RuleError();
    return date8;
}

std::string AddDays(const std::string& date8, long long days) {
    // The limit is tested on the 64-bit count, before the cast to int could change its value.
    if (days > kMaxDayShift || days < -kMaxDayShift) throw RuleError();
    return Checked(DateAdd(kv::Variant(date8), "D", static_cast<int>(days)));
}

std::string AddMonths(const std::string& date8, long long months) {
    if (months > kMaxDayShift || months < -kMaxDayShift) throw RuleError();
    return Checked(DateAdd(kv::Variant(date8), "M", static_cast<int>(months)));
}

std::string FirstOfMonth(const std::string& date8) {
    return date8.substr(0, 6) + "01";
}

std::string LastOfMonth(const std::string& date8) {
    int year = std::stoi(date8.substr(0, 4)), month = std::stoi(date8.substr(4, 2));
    int last = DaysInMonth(year, month);
    return date8.substr(0, 6) + (last < 10 ? "0" : "") + std::to_string(last);
}

int IntOf(const kv::Variant& v) {
    return v.Target().ToInt();
}

int IntOf(const std::string& text) {
    int v = 0;
    if (!kv::TryStrToInt(text, v)) throw RuleError();
    return v;
}

void Require(bool ok) {
    if (!ok) throw RuleError();
}

// params holds the week count n and the weekday w, 0 for Sunday. From Wednesday 20240110 with n =
// 1, Friday is still ahead and gives 20240112; Monday has passed, so a week is added first and the
// result is 20240115.
std::string Weekly(const std::string& start, const kv::Variant& params) {
    int n = IntOf(params[0]), w = IntOf(params[1]);
    Require(n >= 1 && w >= 0 && w <= 6);
    int wanted = w + 1, startDay = Weekday(start);
    std::string week = AddDays(start, 7LL * (wanted >= startDay ? n - 1 : n));
    return AddDays(week, wanted - Weekday(week));
}

std::string MonthlyOnDay(const std::string& start, int n, const kv::Variant& params) {
    int day = IntOf(params[2]);
    Require(day >= 1 && day <= 31);
    int startDay = std::stoi(start.substr(6, 2));
    // A day already passed in the start month costs one more month: day 15 from 20240120 with n =
    // 1 gives 20240215. A day the month lacks becomes its last day, so day 31 in February 2024
    // gives 20240229.
    std::string month = AddMonths(start, day >= startDay ? n - 1 : n);
    std::string last = LastOfMonth(month);
    if (day >= std::stoi(last.substr(6, 2))) return last;
    return month.substr(0, 6) + (day < 10 ? "0" : "") + std::to_string(day);
}

// The k-th (0-3) or last (4) weekday wanted (1-7) of the month of `date8`.
std::string NthWeekday(const std::string& date8, int k, int wanted) {
    if (k == 4) {
        std::string last = LastOfMonth(date8);
        // Steps back from the month's end. January 2024 ends on a Wednesday (4); for Friday (6) e
        // is -2, so the move is -5 days, to the 26th.
        int e = Weekday(last) - wanted;
        return AddDays(last, e >= 0 ? -e : -e - 7);
    }
    std::string first = FirstOfMonth(date8);
    // A negative c means the weekday first falls in the following week, so one more week is added.
    // January 2024 starts on a Monday: the second Sunday (k = 1) is -1 + 14 days on, the 14th.
    int c = wanted - Weekday(first);
    return AddDays(first, c >= 0 ? c + 7LL * k : c + 7LL * (k + 1));
}

std::string MonthlyOnWeekday(const std::string& start, int n, const kv::Variant& params) {
    int k = IntOf(params[2]), w = IntOf(params[3]);
    Require(k >= 0 && k <= 4 && w >= 0 && w <= 6);
    std::string found = NthWeekday(AddMonths(start, n - 1), k, w + 1);
    // With n = 1 the day found may lie before the start: the second Tuesday from 20240120 is
    // 20240109, so February's, 20240213, is taken.
    if (found < start) found = NthWeekday(AddMonths(start, n), k, w + 1);
    return found;
}

std::string Monthly(const std::string& start, const kv::Variant& params) {
    int sub = IntOf(params[0]), n = IntOf(params[1]);
    Require(n >= 1);
    if (sub == 0) return MonthlyOnDay(start, n, params);
    if (sub == 1) return MonthlyOnWeekday(start, n, params);
    throw RuleError();
}

// A rule's value: Base itself when amount, mode and extra days are all "0".
std::string RuleValue(const std::string& base, const std::string& amount, const std::string& unit,
                      const std::string& extra, const std::string& mode) {
    // Base is returned unchecked here and may be a six-digit month.
    if (amount == "0" && mode == "0" && extra == "0") return base;
    return Checked(ApplyDateRule(base, amount, unit, extra, mode));
}

// Replaces a value with the date text, keeping the kind of text it held.
void Store(kv::Variant& slot, const std::string& date) {
    if (slot.Target().WStringPtr())
        slot = kv::Variant(CodePageToWide(date, 0));
    else
        slot = kv::Variant(date);
}

// A by-reference value becomes a copy, so that the caller's variables stay as they are.
kv::Variant& Own(kv::Variant& v) {
    // The copy is completed before v is overwritten, since v itself holds the reference that
    // Target follows.
    if (v.IsByRef()) {
        kv::Variant copy(v.Target());
        v = std::move(copy);
    }
    return v;
}

// Fields are separated by "\003". A first field other than "0" sets one value, from fields 3 to 9;
// "0" sets a range, with its begin in fields 3 to 7, its end in 8 to 12, the base letter in 13 and
// the index in 14.
void ApplyRule(kv::Variant& values, const std::string& rule, const std::string& runDate) {
    auto field = [&rule](int n) { return GetField(rule, "\003", n); };
    auto baseFor = [&runDate](const std::string& letter) {
        // The six-digit "yyyymm" base leads ApplyDateRule into its month-only branch.
        return letter == "M" ? runDate.substr(0, 6) : runDate;
    };
    if (field(1) != "0") {
        if (field(3) != "Y") return;
        kv::Variant& slot = values[IntOf(field(9))];
        Store(slot, RuleValue(baseFor(field(8)), field(4), field(5), field(7), field(6)));
        return;
    }
    bool begin = field(3) == "Y", end = field(8) == "Y";
    if (!begin && !end) return;
    std::string base = baseFor(field(13));
    kv::Variant& range = Own(values[IntOf(field(14))]);
    Require(range.IsArray());
    if (begin) Store(Own(range[1]), RuleValue(base, field(4), field(5), field(7), field(6)));
    if (end) Store(Own(range[2]), RuleValue(base, field(9), field(10), field(12), field(11)));
}

} // namespace

std::string CalcFirstRunDate(const std::string& Start, const kv::Variant& CycleSpec) {
    try {
        const kv::Variant& cycle = CycleSpec.Target();
        int kind = IntOf(cycle[0]);
        if (kind == 0) return Start;
        if (kind != 1 && kind != 2) return {};
        // The helpers cut Start up with substr and stoi, so it must be an existing eight-digit
        // date from here on.
        DateOf(Start);
        const kv::Variant& params = cycle[1].Target();
        return kind == 1 ? Weekly(Start, params) : Monthly(Start, params);
    } catch (...) {
        return {};
    }
}

kv::Variant RecalcConditionValues(const kv::Variant& Input, const std::string& RunDate) {
    try {
        const kv::Variant& input = Input.Target();
        kv::Variant values(input[1].Target());
        const kv::Variant& rules = input[3].Target();
        int count = IntOf(rules[0]);
        Require(count >= 0);
        // Checked up front because a rule of zeros stores its base without looking at it; with no
        // rules RunDate may be anything.
        if (count > 0) DateOf(RunDate);
        for (int i = 1; i <= count; ++i)
            ApplyRule(values, kv::VarToStr(rules[i]), RunDate);
        return values;
    } catch (...) {
        return kv::Variant(std::string());
    }
}

std::string ApplyDateRule(const std::string& Base, const std::string& Amount,
                          const std::string& Unit, const std::string& ExtraDays,
                          const std::string& Mode) {
    try {
        int amount = IntOf(Amount);
        // A base this short is a month, and just Amount applies to it: "202411" plus 3 gives
        // "202502".
        if (Base.size() < 7) return AddMonths(Base + "01", amount).substr(0, 6);
        DateOf(Base);
        int mode = IntOf(Mode);
        // Unit "0" counts Amount in weeks, any other text in months.
        if (Unit != "0") {
            std::string moved = AddMonths(Base, amount);
            switch (mode) {
            case 0:
                return AddDays(moved, IntOf(ExtraDays));
            case 1:
                return FirstOfMonth(moved);
            case 2:
                return LastOfMonth(moved);
            default:
                return {};
            }
        }
        if (mode != 0) return WeekBoundary(Base, Amount, Mode);
        // The 64-bit product keeps a large Amount from overflowing before AddDays tests the range.
        return AddDays(Base, 7LL * amount + IntOf(ExtraDays));
    } catch (...) {
        return {};
    }
}

std::string WeekBoundary(const std::string& Base, const std::string& Weeks,
                         const std::string& Mode) {
    try {
        std::string t = AddDays(Base, 7LL * IntOf(Weeks));
        int day = Weekday(t);
        int mode = 0;
        // Mode 1 gives the Sunday that begins the week, anything else the Saturday that ends it:
        // 20240110 with 0 weeks becomes 20240107 or 20240113.
        bool sunday = kv::TryStrToInt(Mode, mode) && mode == 1;
        return AddDays(t, sunday ? 1 - day : 7 - day);
    } catch (...) {
        return {};
    }
}

} // namespace kelm44
