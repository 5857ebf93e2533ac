/*
 * Checks the date and time functions against fixed serial numbers, round trips and refused input.
 * A TDateTime counts days from 1899-12-30 in its whole part and holds the time of day in its
 * fraction, and most tests rest on that. The valid range runs from 0001-01-01 (-693593) to
 * 9999-12-31 (2958465). Raising functions are tested beside their Try forms, which answer false
 * and leave the output untouched. Tests that change the global format settings use the fixture,
 * which restores them; the others rely on the defaults.
 */
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

using namespace kv;

namespace {

// The format settings are one global object, so a test that changes them would alter the results
// of later tests. The fixture copies them before and puts them back after.
class DateSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GetFormatSettings(); }
    void TearDown() override { GetFormatSettings() = saved_; }
    FormatSettings saved_;
};

struct Ymd {
    int y, m, d;
};

// Raises EConvertError for a value outside the calendar, so it is used for valid dates only.
Ymd decode(TDateTime v) {
    Ymd r{};
    DecodeDate(v, r.y, r.m, r.d);
    return r;
}

int currentYear() {
    return decode(Now()).y;
}

} // namespace

TEST(DateUtils, KnownSerials) {
    struct Case {
        int y, m, d;
        double serial;
    };
    // The serial of 1900-03-01 follows from 1900-01-01: 2 + 31 + 28 = 61. Gregorian rules are
    // carried back without a gap, so 1752-09-03 exists and lies 119 days before 1752-12-31: -53689
    // - 119 = -53808.
    for (const Case& c : std::vector<Case>{{1899, 12, 30, 0},
                                           {1899, 12, 31, 1},
                                           {1899, 12, 29, -1},
                                           {1900, 1, 1, 2},
                                           {1900, 3, 1, 61}, // 1900 is not a leap year
                                           {2004, 3, 5, 38051},
                                           {2000, 1, 1, 36526},
                                           {1753, 1, 1, -53688},
                                           {1752, 12, 31, -53689},
                                           {1752, 9, 3, -53808},
                                           {1, 1, 1, -693593},
                                           {9999, 12, 31, 2958465}}) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        // Decoding the serial must give the same date, so each row of the table tests both
        // directions.
        Ymd back = decode(c.serial);
        EXPECT_EQ(back.y, c.y);
        EXPECT_EQ(back.m, c.m);
        EXPECT_EQ(back.d, c.d);
    }
}

TEST(DateUtils, EveryDayRoundTrips) {
    // Every 13th day over the whole range, and every day of the years where
    // calendar rules change.
    auto check = [](long long serial) {
        // An ASSERT inside the lambda leaves only the lambda, so the loops go on with the next day
        // after a failure.
        int y, m, d;
        ASSERT_TRUE(TryDecodeDate(double(serial), y, m, d)) << serial;
        TDateTime back;
        ASSERT_TRUE(TryEncodeDate(y, m, d, back)) << y << "-" << m << "-" << d;
        ASSERT_EQ(back, double(serial));
    };
    // The range is 3652058 days long, which 13 does not divide: the last step lands on 2958458,
    // seven days early. The loop over the year 9999 covers the rest.
    for (long long s = -693593; s <= 2958465; s += 13)
        check(s);
    // Chosen for the leap rule: 1700, 1900 and 2100 are not leap years, 400, 1600 and 2000 are.
    // Years 1 and 9999 are the ends of the calendar.
    for (int year : {1, 4, 100, 400, 1600, 1700, 1752, 1753, 1899, 1900, 2000, 2004, 2100, 9999}) {
        TDateTime first = EncodeDate(year, 1, 1);
        int days = IsLeapYear(year) ? 366 : 365;
        for (int i = 0; i < days; ++i)
            check((long long)first + i);
        // The first and last day are one less than the year's length apart, for example 365 in
        // 2004.
        EXPECT_EQ(EncodeDate(year, 12, 31) - first, days - 1);
    }
}

TEST(DateUtils, InvalidDatesAreRefused) {
    // The entries with INT_MAX and INT_MIN need the ranges checked before any arithmetic, which
    // would overflow with them.
    for (Ymd c : std::vector<Ymd>{{2004, 2, 30},
                                  {2003, 2, 29},
                                  {1900, 2, 29},
                                  {2100, 2, 29},
                                  {2004, 4, 31},
                                  {0, 1, 1},
                                  {10000, 1, 1},
                                  {-5, 1, 1},
                                  {2004, 13, 1},
                                  {2004, 0, 1},
                                  {2004, 1, 0},
                                  {2004, 1, 32},
                                  {INT_MAX, INT_MAX, INT_MAX},
                                  {INT_MIN, 1, 1}}) {
        // 123 is a marker: a refused date must leave the output as it was.
        TDateTime v = 123;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, v)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(v, 123);
        EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
    }
    // 2000 divides by 400 and so has a 29 February, unlike 1900 and 2100 above.
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    EXPECT_NO_THROW(EncodeDate(2004, 2, 29));
}

// A year is a leap year when 4 divides it, except for centuries that 400 does not divide. So 40000
// is one and 40100 is not, and INT_MIN, a multiple of 4 but not of 100, is one as well.
TEST(DateUtils, LeapYearsAndMonthLengths) {
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2004));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_TRUE(IsLeapYear(1752));
    EXPECT_FALSE(IsLeapYear(1753));
    // Years outside the calendar follow the same rule.
    for (auto [year, leap] : std::vector<std::pair<int, bool>>{
             {0, true}, {-4, true}, {-100, false}, {-400, true}, {40000, true}, {40100, false},
             {INT_MAX, false}, {INT_MIN, true}})
        EXPECT_EQ(IsLeapYear(year), leap) << year;
    EXPECT_EQ(DaysInAMonth(2004, 2), 29);
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2004, 4), 30);
    EXPECT_EQ(DaysInAMonth(2004, 12), 31);
    // A month or year outside the calendar answers 0 and does not raise, so callers have to check
    // for it.
    EXPECT_EQ(DaysInAMonth(2004, 13), 0);
    EXPECT_EQ(DaysInAMonth(2004, 0), 0);
    EXPECT_EQ(DaysInAMonth(0, 1), 0);
}

TEST(DateUtils, TimesRoundTripToTheMillisecond) {
    auto check = [](TDateTime day, int ms) {
        // Splits the count into clock parts: 3661001 ms becomes 1 hour, 1 minute, 1 second and 1
        // millisecond.
        int h = ms / 3600000, n = ms / 60000 % 60, s = ms / 1000 % 60, z = ms % 1000;
        TDateTime t = EncodeTime(h, n, s, z);
        // Before day zero the fraction is taken away from the day, not added: 06:00 on day -1 is
        // -1.25, while -0.75 would belong to day 0.
        TDateTime v = day >= 0 ? day + t : day - t;
        int y, mo, d, h2, n2, s2, z2;
        ASSERT_TRUE(TryDecodeDateTime(v, y, mo, d, h2, n2, s2, z2));
        ASSERT_EQ((((h2 * 60) + n2) * 60 + s2) * 1000 + z2, ms) << day << " " << ms;
        // The date is checked too, because a rounding error near midnight would show up as the
        // neighbouring day.
        ASSERT_EQ(EncodeDate(y, mo, d), day);
    };
    // Includes both ends of the calendar, where the large whole part leaves the fewest digits for
    // the fraction.
    for (TDateTime day : {0.0, 38051.0, 2958465.0, -1.0, -53688.0, -693593.0}) {
        for (int ms = 0; ms < 10000; ++ms)
            check(day, ms);
        // The last ten seconds of the day, where rounding up could spill into the next one.
        for (int ms = MSecsPerDay - 10000; ms < MSecsPerDay; ++ms)
            check(day, ms);
        // 997 is prime, so the steps run through changing seconds and milliseconds and do not
        // repeat one pattern.
        for (int ms = 0; ms < MSecsPerDay; ms += 997)
            check(day, ms);
    }
}

TEST(DateUtils, DecodeRoundsToTheNearestMillisecond) {
    int h, n, s, z;
    DecodeTime(0.5, h, n, s, z);
    // Packs the parts into one number, so 12:00:00 compares as 120000.
    EXPECT_EQ(h * 10000 + n * 100 + s, 120000);
    EXPECT_EQ(z, 0);
    // Just below a whole millisecond: never 1000 ms, never one ms short.
    DecodeTime(38051 + 1000.0 / MSecsPerDay - 1e-10, h, n, s, z);
    // 1e-10 of a day is about 0.009 ms, so the value stands for 999.991 ms. It rounds to 1000 ms,
    // which has to carry into the seconds.
    EXPECT_EQ(s, 1);
    EXPECT_EQ(z, 0);
    // The last fraction of a day belongs to the next midnight, date included.
    TDateTime v = 38051 + 86399999.6 / MSecsPerDay;
    // 86399999.6 ms rounds to 86400000, a full day, so the date moves from 5 to 6 March and the
    // time becomes zero.
    int y, m, d;
    DecodeDateTime(v, y, m, d, h, n, s, z);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20040306);
    EXPECT_EQ(h + n + s + z, 0);
    EXPECT_EQ(FormatDateTime("yyyymmdd hh:nn:ss.zzz", v), "20040306 00:00:00.000");
    // ... except on the last day of the calendar.
    EXPECT_EQ(FormatDateTime("yyyymmdd hh:nn:ss.zzz", 2958465 + 86399999.7 / MSecsPerDay),
              "99991231 23:59:59.999");
    // Rounding up here would lead to the year 10000, so the time stays at the last millisecond.
    EXPECT_EQ(FormatDateTime("yyyymmdd hh:nn:ss.zzz", MaxDateTime), "99991231 23:59:59.999");
}

TEST(DateUtils, NegativeValuesCountTimeForward) {
    // The whole part names the day and the fraction counts forward from its midnight: -1 is 29
    // December and .25 is 06:00.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
    // The whole part of -0.5 is zero, so this is noon on 30 December, the same moment as +0.5.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -0.5), "1899-12-30 12:00");
    // Rounding carries forward in time for negative values as well: day -1 with a nearly full
    // fraction becomes midnight of day 0.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", -1.9999999999), "1899-12-30 00:00:00.000");
    TDateTime v = EncodeDateTime(1752, 9, 3, 23, 59, 59, 999);
    int y, m, d, h, n, s, z;
    DecodeDateTime(v, y, m, d, h, n, s, z);
    EXPECT_EQ(y * 10000 + m * 100 + d, 17520903);
    // Packs hour, minute, second and millisecond, so 23:59:59.999 compares as 235959999.
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + z, 235959999);
    // Each part has its own range and nothing is carried over: hour 24 is refused and does not
    // become the next day.
    EXPECT_THROW(EncodeDateTime(2004, 3, 5, 24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
}

TEST(DateUtils, DayOfWeekOfKnownDates) {
    struct Case {
        int y, m, d, dow;
    };
    // Counts from Sunday = 1 to Saturday = 7, so Friday 2004-03-05 is 6. The dates before
    // 1899-12-30 check that negative serials do not give a negative remainder.
    for (const Case& c : std::vector<Case>{{2004, 3, 5, 6},
                                           {1899, 12, 30, 7},
                                           {1899, 12, 31, 1},
                                           {1899, 12, 29, 6},
                                           {2000, 1, 1, 7},
                                           {1753, 1, 1, 2},
                                           {1752, 9, 14, 5},
                                           {1, 1, 1, 2},
                                           {9999, 12, 31, 6},
                                           {2004, 3, 10, 4}})
        EXPECT_EQ(DayOfWeek(EncodeDate(c.y, c.m, c.d)), c.dow) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(DayOfWeek(-1.25), 6); // Friday morning, 29 December 1899
    // The fraction is cut off, not rounded; 38051.99 is still Friday.
    EXPECT_EQ(DayOfWeek(38051.99), 6);
}

TEST(DateUtils, IncMonthKeepsTheDayWhereItExists) {
    struct Case {
        Ymd from;
        int months;
        Ymd to;
    };
    // A day the target month lacks becomes that month's last: 31 January plus one is 29 February
    // in 2004 and 28 in 2003. Going back 25 months from January 2004 ends in December 2001. The
    // last case is the longest shift the calendar has room for from its first month.
    for (const Case& c : std::vector<Case>{{{2004, 1, 31}, 1, {2004, 2, 29}},
                                           {{2003, 1, 31}, 1, {2003, 2, 28}},
                                           {{2004, 3, 31}, -1, {2004, 2, 29}},
                                           {{2003, 12, 15}, 1, {2004, 1, 15}},
                                           {{2004, 1, 15}, -1, {2003, 12, 15}},
                                           {{2004, 2, 29}, 12, {2005, 2, 28}},
                                           {{2004, 5, 31}, 0, {2004, 5, 31}},
                                           {{2004, 1, 1}, -25, {2001, 12, 1}},
                                           {{1, 1, 1}, 9998 * 12 + 11, {9999, 12, 1}}}) {
        Ymd r = decode(IncMonth(EncodeDate(c.from.y, c.from.m, c.from.d), c.months));
        EXPECT_EQ(r.y * 10000 + r.m * 100 + r.d, c.to.y * 10000 + c.to.m * 100 + c.to.d)
            << c.from.y << "-" << c.from.m << "-" << c.from.d << " + " << c.months;
    }
    TDateTime withTime = EncodeDateTime(2004, 1, 31, 13, 45, 0, 0);
    EXPECT_EQ(FormatDateTime("yyyymmdd hh:nn", IncMonth(withTime)), "20040229 13:45");
    // The time must survive the change of sign: -1.25 is 06:00 on day -1, and the result has to
    // add the quarter day to a positive serial.
    EXPECT_EQ(FormatDateTime("yyyymmdd hh:nn", IncMonth(-1.25, 1)), "19000129 06:00");
    EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
    EXPECT_THROW(IncMonth(EncodeDate(1, 1, 1), -1), EConvertError);
    // Shifts of this size must be refused without the month count wrapping round into a valid
    // year.
    EXPECT_THROW(IncMonth(EncodeDate(2004, 1, 1), INT_MAX), EConvertError);
    EXPECT_THROW(IncMonth(EncodeDate(2004, 1, 1), INT_MIN), EConvertError);
}

TEST(DateUtils, ValuesOutsideTheCalendarRaiseOrAnswerFalse) {
    // -693594 and 2958466 lie one day outside either end. NaN fails every comparison, so a range
    // check has to be written so that it refuses it; 1e18 and beyond do not fit an int.
    for (double v : {double(NAN), double(INFINITY), -double(INFINITY), -693594.0, 2958466.0, 1e300,
                     -1e300, 1e18}) {
        int y = 0, m = 0, d = 0;
        EXPECT_FALSE(TryDecodeDate(v, y, m, d)) << v;
        // The text is a marker and must survive the refused call.
        std::string text = "kept";
        EXPECT_FALSE(TryFormatDateTime("yyyy", v, text));
        EXPECT_EQ(text, "kept");
        EXPECT_THROW(DecodeDate(v, y, m, d), EConvertError);
        EXPECT_THROW(FormatDateTime("yyyy", v), EConvertError);
        EXPECT_THROW(DateTimeToStr(v), EConvertError);
        EXPECT_THROW(DayOfWeek(v), EConvertError);
        EXPECT_THROW(IncMonth(v), EConvertError);
    }
    int y, m, d;
    // Half a day below the first serial is still valid, since the fraction of a negative value
    // counts forward within its day.
    EXPECT_TRUE(TryDecodeDate(-693593.5, y, m, d)); // 0001-01-01 12:00
    EXPECT_EQ(y * 10000 + m * 100 + d, 10101);
}

TEST(DateUtils, FormatDateTimeEveryPattern) {
    // Month, day, hour, minute and second all differ, and the milliseconds need a leading zero, so
    // a mixed-up field or a missing pad changes the text.
    TDateTime v = EncodeDateTime(2004, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char *pattern, *text;
    };
    // "m" is the month unless an hour stands before it, when it is the minutes: "mm/dd hh:mm"
    // gives 03/05 14:07. An am/pm marker turns the hours before it to the 12-hour clock and is
    // copied in the case it is written. Quoted text is copied as it stands, and an empty pattern
    // works like "c".
    for (const Case& c : std::vector<Case>{
             {"yyyy", "2004"},
             {"yy", "04"},
             {"y", "04"},
             {"yyy", "2004"},
             {"m", "3"},
             {"mm", "03"},
             {"mmm", "Mar"},
             {"mmmm", "March"},
             {"MMMMMM", "March"},
             {"d", "5"},
             {"dd", "05"},
             {"ddd", "Fri"},
             {"dddd", "Friday"},
             {"ddddd", "2004/03/05"},
             {"dddddd", "Friday, March 5, 2004"},
             {"h", "14"},
             {"hh", "14"},
             {"n", "7"},
             {"nn", "07"},
             {"s", "9"},
             {"ss", "09"},
             {"z", "45"},
             {"zz", "45"},
             {"zzz", "045"},
             {"t", "14:07"},
             {"tt", "14:07:09"},
             {"c", "2004/03/05 14:07:09"},
             {"", "2004/03/05 14:07:09"},
             {"hh:mm", "14:07"},
             {"h:m", "14:7"},
             {"hh'h'mm", "14h07"},
             {"mm/dd hh:mm", "03/05 14:07"},
             {"hh:nn am/pm", "02:07 pm"},
             {"hh:nn AM/PM", "02:07 PM"},
             {"hh:nn Am/Pm", "02:07 Pm"},
             {"h a/p", "2 p"},
             {"h A/P", "2 P"},
             {"hh ampm", "02 PM"},
             {"hh 'am/pm'", "14 am/pm"},
             {"am", "a3"}, // not a marker: "a" is copied and "m" is the month
             {"YYYYMMDDHHNNSSZZZ", "20040305140709045"},
             {"YYYY/MM/DD hh:nn:ss:zzz", "2004/03/05 14:07:09:045"},
             {"YYYYMMDD", "20040305"},
             {"YYYYMM", "200403"},
             {"YYYY", "2004"},
             {"'yyyy'", "yyyy"},
             {"\"mm\"dd", "mm05"},
             {"'it''s'", "its"},
             {"yyyy'年'mm'月'dd'日'", "2004年03月05日"},
             {"yyyy年m月d日", "2004年3月5日"},
             {"'unclosed", "unclosed"},
             {"x-q", "x-q"},
         })
        EXPECT_EQ(FormatDateTime(c.pattern, v), c.text) << c.pattern;
}

TEST(DateUtils, FormatDateTimeClockEdges) {
    TDateTime day = EncodeDate(2004, 3, 5);
    EXPECT_EQ(FormatDateTime("c", day), "2004/03/05"); // midnight shows no time
    // Half a second past midnight still shows no time, as hours, minutes and seconds are all zero.
    EXPECT_EQ(FormatDateTime("c", day + EncodeTime(0, 0, 0, 500)), "2004/03/05");
    // The 12-hour clock has no hour 0: 00:30 is 12 am and noon is 12 pm. Without the marker the
    // same half hour shows as 0.
    EXPECT_EQ(FormatDateTime("h am/pm", day + EncodeTime(0, 30, 0, 0)), "12 am");
    EXPECT_EQ(FormatDateTime("h am/pm", day + EncodeTime(12, 0, 0, 0)), "12 pm");
    EXPECT_EQ(FormatDateTime("h am/pm", day + EncodeTime(23, 0, 0, 0)), "11 pm");
    EXPECT_EQ(FormatDateTime("h", day + EncodeTime(0, 30, 0, 0)), "0");
    // Years are padded to four digits, so year 1 is 0001.
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd", EncodeDate(1, 1, 1)), "0001/01/01");
    EXPECT_EQ(FormatDateTime("yy", EncodeDate(1905, 1, 1)), "05");
}

TEST_F(DateSettingsTest, FormatDateTimeFollowsTheSettings) {
    auto& fs = GetFormatSettings();
    TDateTime v = EncodeDateTime(2004, 3, 5, 14, 7, 9, 45);
    // In a pattern "/" and ":" stand for the separators set here and are not copied, so both
    // change in the next check.
    fs.DateSeparator = '-';
    fs.TimeSeparator = '.';
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", v), "2004-03-05 14.07");
    fs.ShortDateFormat = "YYYY/MM/DD"; // as the job option form sets it
    EXPECT_EQ(DateToStr(v), "2004-03-05");
    // AMPM takes its words from the settings, unlike am/pm, which is copied from the pattern.
    fs.LongTimeFormat = "hh:nn:ss AMPM";
    fs.TimePMString = "下午";
    EXPECT_EQ(TimeToStr(v), "02.07.09 下午");
    EXPECT_EQ(DateTimeToStr(v), "2004-03-05 02.07.09 下午");
    // The names start with Sunday at index 0, so Friday, which DayOfWeek calls 6, is index 5.
    fs.LongDayNames[5] = "星期五";
    EXPECT_EQ(FormatDateTime("dddd", v), "星期五");
    // Formats that name themselves stop after two levels.
    fs.ShortDateFormat = "c";
    // "c" asks for the short date format, which is now "c" itself, and "tt" is in the same
    // position. Without a limit on the depth this would not end.
    fs.LongTimeFormat = "tt";
    EXPECT_NO_THROW(DateTimeToStr(v));
    // Each level would double the text here, so the small size shows that the expansion stops
    // early as well as that it stops.
    fs.ShortDateFormat = "ddddd|ddddd";
    EXPECT_LT(DateToStr(v).size(), 16u);
}

TEST(DateUtils, JunkPatternsNeverCrash) {
    // Holds the pattern letters in both cases, both quote marks, which often stay unclosed, and
    // \xE4, a byte that starts a UTF-8 character whose rest never follows.
    const std::string alphabet = "yYmMdDhHnNsSzZtTcCaApP/:'\" x\xE4";
    // The fixed seed gives the same patterns in each run, so a failure can be repeated.
    std::mt19937 rng(1753);
    TDateTime values[] = {0, 38051.5, -1.25, MinDateTime, MaxDateTime};
    for (int round = 0; round < 5000; ++round) {
        std::string pattern;
        // Lengths run from 0 to 15, so the empty pattern is tried too.
        int len = int(rng() % 16);
        for (int i = 0; i < len; ++i)
            pattern += alphabet[rng() % alphabet.size()];
        // The five values take turns, among them both ends of the calendar and a negative one.
        std::string s = FormatDateTime(pattern, values[round % 5]);
        EXPECT_LT(s.size(), 2000u);
    }
}

TEST(DateUtils, DateToStrTimeToStr) {
    TDateTime v = EncodeDateTime(2004, 3, 5, 9, 8, 7, 0);
    EXPECT_EQ(DateToStr(v), "2004/03/05");
    EXPECT_EQ(TimeToStr(v), "09:08:07");
    EXPECT_EQ(DateTimeToStr(v), "2004/03/05 09:08:07");
    // TimeToStr shows midnight in full, whereas the "c" pattern leaves it out.
    EXPECT_EQ(TimeToStr(0), "00:00:00");
}

TEST_F(DateSettingsTest, StrToDateByTheShortDateOrder) {
    auto expectDate = [](std::string_view text, int y, int m, int d) {
        // Set to -1, which differs from every expected date, so a value that was never written is
        // noticed.
        TDateTime v = -1;
        ASSERT_TRUE(TryStrToDate(text, v)) << text;
        EXPECT_EQ(v, EncodeDate(y, m, d)) << text;
    };
    int year = currentYear();
    expectDate("2004/03/05", 2004, 3, 5);
    expectDate(" 2004 / 3 / 5 ", 2004, 3, 5);
    // Short years are completed, so 1 becomes 2001, while four digits are taken literally and 0001
    // stays year 1.
    expectDate("1/1/1", 2001, 1, 1);
    expectDate("0001/01/01", 1, 1, 1);
    expectDate("9999/12/31", 9999, 12, 31);
    // With two parts the year is missing and the current one is used.
    expectDate("3/5", year, 3, 5);
    // In 2030, for example, yy is 40 and the expected year (2040 / 100) * 100 + 40 = 2040. It is
    // computed from the clock so that the test stays valid as the years pass.
    int yy = (year + 10) % 100; // ten years ahead stays in this century window
    expectDate(std::to_string(yy) + "/1/2", (year + 10) / 100 * 100 + yy, 1, 2);
    auto& fs = GetFormatSettings();
    fs.ShortDateFormat = "mm/dd/yyyy";
    expectDate("03/05/2004", 2004, 3, 5);
    expectDate("3/5", year, 3, 5);
    fs.ShortDateFormat = "'day' dd/mm/yyyy"; // quoted letters do not decide the order
    expectDate("05/03/2004", 2004, 3, 5);
    // Without a year the other two parts keep the order of the format, so here the day comes
    // first.
    expectDate("5/3", year, 3, 5);
    fs.ShortDateFormat = "yyyy-mm-dd";
    // The separator comes from the settings and not from the format, so both have to be changed
    // for this text to be read.
    fs.DateSeparator = '-';
    expectDate("2004-03-05", 2004, 3, 5);
}

TEST(DateUtils, StrToDateRejectsJunk) {
    // "2004-03-05" is refused only because the separator is "/" by default; the fixture's test
    // above accepts it with "-". A date followed by a time is refused too, as only StrToDateTime
    // reads both.
    for (const char* text :
         {"", " ", "abc", "2004", "2004/02/30", "2004/13/01", "2004//05", "2004/03/05x", "2004/03/",
          "/03/05", "99999999999/1/1", "2004/03/05 10:00", "2004-03-05", "20040305", "0000/1/1",
          "10000/1/1", "2004/3/5/6"}) {
        TDateTime v = 7;
        EXPECT_FALSE(TryStrToDate(text, v)) << text;
        EXPECT_EQ(v, 7);
        EXPECT_THROW(StrToDate(text), EConvertError) << text;
    }
    // Caught by hand because the message is checked; FAIL() is reached only when nothing was
    // thrown.
    try {
        StrToDate("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid date");
    }
}

TEST(DateUtils, StrToTimeAndDateTime) {
    struct Case {
        const char* text;
        int ms;
    };
    // The times are in milliseconds since midnight: 14:07 is 14 * 3600000 + 7 * 60000 = 50820000.
    // A fraction is a decimal part, so .5 means 500 ms, and 12 AM is hour 0.
    for (const Case& c : std::vector<Case>{{"14:07", 50820000},
                                           {"14:07:09", 50829000},
                                           {" 14 : 07 : 09.045 ", 50829045},
                                           {"14:07:09.5", 50829500},
                                           {"2:07 PM", 50820000},
                                           {"2:07 pm", 50820000},
                                           {"12:00 AM", 0},
                                           {"12:30am", 1800000},
                                           {"12 PM", 43200000},
                                           {"0:00", 0},
                                           {"23:59:59.999", 86399999}}) {
        TDateTime v = -1;
        ASSERT_TRUE(TryStrToTime(c.text, v)) << c.text;
        // A fraction of a day is seldom exact in binary, so a thousandth of a millisecond is
        // allowed.
        EXPECT_NEAR(v * MSecsPerDay, c.ms, 1e-3) << c.text;
    }
    // A lone hour is refused unless a marker follows, as in "12 PM" above. With a marker the hour
    // must lie from 1 to 12, and a fraction may have three digits at most.
    for (const char* text : {"", "14", "24:00", "14:60", "14:07:60", "13:00 PM", "0:00 AM",
                             "14:07:09.1234", "14:", "14:07 XM", "14:07:", ":07", "a:b"}) {
        TDateTime v = 7;
        EXPECT_FALSE(TryStrToTime(text, v)) << text;
        EXPECT_THROW(StrToTime(text), EConvertError);
    }
    EXPECT_EQ(StrToDateTime("2004/03/05 14:07:09"), EncodeDateTime(2004, 3, 5, 14, 7, 9, 0));
    EXPECT_EQ(StrToDateTime("2004/03/05"), EncodeDate(2004, 3, 5));
    // A time alone falls on day zero, so the result is the bare fraction.
    EXPECT_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
    // The time has to be subtracted from a negative day: -1 and 06:00 make -1.25.
    EXPECT_EQ(StrToDateTime("1899/12/29 06:00"), -1.25);
    TDateTime v = 7;
    // All the refused texts share one variable, so the check after the loop covers each of them.
    for (const char* text : {"2004/03/05 25:00", "2004/03/05 x", "abc", "", "12"})
        EXPECT_FALSE(TryStrToDateTime(text, v)) << text;
    EXPECT_EQ(v, 7);
    EXPECT_THROW(StrToDateTime("abc"), EConvertError);
}

TEST(DateUtils, ClockIsConsistent) {
    // Taking the time before and after brackets the calls between, so the comparisons still hold
    // when midnight passes during the test.
    TDateTime before = Now();
    TDateTime today = Date();
    TDateTime time = Time();
    TDateTime after = Now();
    EXPECT_LE(std::trunc(before), today);
    EXPECT_LE(today, std::trunc(after));
    // Time() must give the fraction only, without the day.
    EXPECT_GE(time, 0);
    EXPECT_LT(time, 1);
    EXPECT_LE(before, after);
    EXPECT_GE(currentYear(), 2024);
    // Local time agrees with the C library's view of today.
    std::time_t now = std::time(nullptr);
    // tm counts years from 1900 and months from 0, hence the two corrections in the comparison
    // below.
    std::tm tm{};
    localtime_r(&now, &tm);
    Ymd d = decode(Date());
    if (tm.tm_hour != 0 || tm.tm_min != 0) { // not right at midnight
        EXPECT_EQ(d.y * 10000 + d.m * 100 + d.d,
                  (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
    }
}
