/*
 * Table-driven checks for the date helpers in LibStrs: display texts to dates and back,
 * eight-digit date texts, date arithmetic and month lengths. Each test loops over a local table,
 * or a list of values, and attaches the input to its expectation, so one failing row is named and
 * the rest still run. The helpers report bad input through their result, an empty text or a zero
 * date, and the tables pin where that happens. The last test feeds numbers that are not usable
 * dates to the formatting and adding functions.
 */
#include "support/LibStrs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/rtl/DateUtils.h"

using namespace kelm44;

namespace {
kv::TDateTime D(int y, int m, int d) {
    return kv::EncodeDate(y, m, d);
}
} // namespace

// Types 4 and 5 count years from 1911: 2004 - 1911 = 93, padded to three digits by type 5 only,
// and 2012 gives 101. A year before 1911 turns negative, so 1900 gives -11. Types 0 and 6 lie
// outside the known range and give empty texts, as does a zero date.
TEST(FormatDateByType, LaysOutEachDisplayType) {
    struct Case {
        int type;
        // The first character is meant, not the first byte: "-." yields "-", while the multi-byte
        // "年" goes in whole. An empty separator runs the digits together.
        const char* sep;
        kv::TDateTime date;
        const char* text;
        const char* yearMonth;
    } cases[] = {
        {1, "/", D(2004, 3, 5), "2004/03/05", "2004/03"},
        {2, "/", D(2004, 3, 5), "03/05/2004", "03/2004"},
        {3, "/", D(2004, 3, 5), "05/03/2004", "03/2004"},
        {4, "/", D(2004, 3, 5), "93/03/05", "93/03"},
        {5, "/", D(2004, 3, 5), "093/03/05", "093/03"},
        {5, "/", D(2012, 12, 31), "101/12/31", "101/12"},
        {1, "-.", D(2004, 3, 5), "2004-03-05", "2004-03"}, // first character only
        {1, "", D(2004, 3, 5), "20040305", "200403"},
        {1, "年", D(2004, 3, 5), "2004年03年05", "2004年03"},
        {1, "/", D(1, 1, 1), "0001/01/01", "0001/01"},
        {4, "/", D(1900, 1, 2), "-11/01/02", "-11/01"}, // before the Republic
        {0, "/", D(2004, 3, 5), "", ""},
        {6, "/", D(2004, 3, 5), "", ""},
        {1, "/", 0, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateByType(c.type, c.sep, c.date), c.text) << c.type << " " << c.text;
        EXPECT_EQ(FormatYearMonthByType(c.type, c.sep, c.date), c.yearMonth) << c.type;
    }
}

// Failure is reported as date 0. A day too large for its month carries over: 99 January 2004 uses
// up 31 + 29 + 31 = 91 days to the end of March and lands on 8 April. A month outside 1 to 12 is
// refused, and so is a day that would carry past 9999/12/31 or overflow, such as 2147483647.
TEST(ParseDateByType, ReadsEachDisplayType) {
    struct Case {
        const char* text;
        int type;
        // Unlike in formatting, the whole separator counts here: "--" has to match as a unit,
        // otherwise the text would split into empty parts.
        const char* sep;
        kv::TDateTime date;
    } cases[] = {
        {"2004/03/05", 1, "/", D(2004, 3, 5)},
        {"03/05/2004", 2, "/", D(2004, 3, 5)},
        {"05/03/2004", 3, "/", D(2004, 3, 5)},
        {"93/1/5", 4, "/", D(2004, 1, 5)},
        {"093/01/05", 5, "/", D(2004, 1, 5)},
        {"2004/02/30", 1, "/", D(2004, 3, 1)}, // runs on into the next month
        {"2004/04/31", 1, "/", D(2004, 5, 1)},
        {"2004/01/99", 1, "/", D(2004, 4, 8)},
        {" 2004 / 3 / 5 ", 1, "/", D(2004, 3, 5)},
        {"2004/03/05/17", 1, "/", D(2004, 3, 5)}, // after a third separator: ignored
        {"2004--03--05", 1, "--", D(2004, 3, 5)},
        {"2004/13/01", 1, "/", 0},
        {"2004/00/01", 1, "/", 0},
        {"2004/03", 1, "/", 0},
        {"2004/x/05", 1, "/", 0},
        {"2004/-3/05", 1, "/", 0},
        {"", 1, "/", 0},
        {"   ", 1, "/", 0},
        {"2004/03/05", 0, "/", 0},
        {"2004/03/05", 6, "/", 0},
        {"2004-03-05", 1, "/", 0},
        {"9999/12/31", 1, "/", D(9999, 12, 31)},
        {"9999/12/32", 1, "/", 0}, // past the calendar
        {"10000/01/01", 1, "/", 0},
        {"2004/03/2147483647", 1, "/", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateByType(c.text, c.type, c.sep), c.date) << c.text << " type " << c.type;
}

// Stricter than ParseDateByType: 30 February gives 0 instead of running on into March. Signs,
// blanks and the letter O are put into texts of eight characters, so a length check alone would
// let them through.
TEST(Date8ToDate, ReadsExactlyEightDigits) {
    struct Case {
        const char* text;
        kv::TDateTime date;
    } cases[] = {
        {"20040305", D(2004, 3, 5)},
        {"17530101", D(1753, 1, 1)},
        {"00010101", D(1, 1, 1)},
        {"20040230", 0},
        {"20041301", 0},
        {"20040001", 0},
        {"20040100", 0},
        {"00000101", 0},
        {"2004035", 0},
        {"200403051", 0},
        {"", 0},
        {"2004O305", 0},
        {"-0040305", 0},
        {" 2004035", 0},
        {"2004+305", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Date8ToDate(c.text), c.date) << c.text;
}

// An empty text passes here although Date8ToDate gives 0 for it. 18991230 is day zero of
// TDateTime, so validity cannot be decided by comparing a converted date with 0. Years before 1753
// fail here even though Date8ToDate reads them.
TEST(IsValidDate8, AcceptsExistingDatesFrom1753To9999) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},         {"20040229", true},    {"17530101", true},  {"99991231", true},
        {"18991230", true}, {"17521231", false},   {"20040230", false}, {"20030229", false},
        {"2004030", false}, {"2004030512", false}, {"abcdefgh", false}, {"00000000", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidDate8(c.text), c.valid) << c.text;
}

// A month step keeps the day where it can and otherwise takes the last day of the target month: 31
// January 2004 plus one month is 29 February. A year step does not shorten the day; if the date
// does not exist, the input comes back unchanged. Unknown parts, unusable dates and results
// outside years 1 to 9999 give an empty text.
TEST(DateAdd, MovesByYearsMonthsAndDays) {
    struct Case {
        // The kind of variant decides: strings and date variants are read, plain numbers are
        // refused even when their digits look like a date. The time of day is dropped toward zero,
        // so -1.25 is day -1 and adding 1 gives 18991230; rounding down would start at -2 and give
        // 18991229.
        kv::Variant date;
        const char* part;
        // The step can be any int, so month and year sums must not overflow. The smallest int is
        // written as -2147483647 - 1 because 2147483648 does not fit an int.
        int n;
        const char* result;
    } cases[] = {
        {"20040131", "M", 1, "20040229"},
        {"20040131", "m", 1, "20040229"},
        {"20030131", "M", 1, "20030228"},
        {"20040331", "M", -1, "20040229"},
        {"20041215", "M", 1, "20050115"},
        {"20040115", "M", -1, "20031215"},
        {"20041215", "M", 0, "20041215"},
        {"20040115", "M", 11, "20041215"},
        {"20040115", "M", -13, "20021215"},
        {"20040229", "Y", 1, "20040229"}, // no 29 February in 2005: unchanged
        {"20040229", "Y", 4, "20080229"},
        {"20040305", "y", -1, "20030305"},
        {"20040228", "D", 1, "20040229"},
        {"20040301", "d", -1, "20040229"},
        {"20041231", "D", 1, "20050101"},
        {u"20040305", "D", 0, "20040305"},
        {kv::Variant::Date(kv::EncodeDate(2004, 3, 5) + 0.75), "D", 1, "20040306"},
        {kv::Variant::Date(-1.25), "D", 1, "18991230"}, // 29 Dec 1899 06:00
        {"2004031", "D", 1, ""},
        {"20040305", "W", 1, ""},
        {"20040305", "", 1, ""},
        {"20040305", "MM", 1, ""},
        {kv::Variant::Date(0), "D", 1, ""},
        {kv::Variant(20040305), "D", 1, ""}, // a number is no date
        {kv::Variant(38051.0), "D", 1, ""},
        {kv::Variant(), "D", 1, ""},
        {kv::Variant::Null(), "D", 1, ""},
        {"99991231", "D", 1, ""},
        {"00010101", "D", -1, ""},
        {"99991215", "M", 1, ""},
        {"99990101", "Y", 1, ""},
        {"20040101", "Y", 2147483647, ""},
        {"20040101", "M", -2147483647 - 1, ""},
        {"20040101", "D", 2147483647, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateAdd(c.date, c.part, c.n), c.result)
            << kv::VarToStr(c.date) << " " << c.part << " " << c.n;
}

// A by-reference variant must be followed to its target before its type is judged, or the string
// inside would not be recognised as a date.
TEST(DateAdd, ReadsThroughAReference) {
    kv::Variant target("20040131");
    EXPECT_EQ(DateAdd(kv::Variant::ByRef(target), "M", 1), "20040229");
}

// A month outside 1 to 12 gives 0 days. The year has no limits: in C++ the remainder of a negative
// multiple is 0 too, so -4 is a leap year and -100 is not. INT_MIN divides by 4 but not by 100,
// hence 29 days.
TEST(DaysInMonth, FollowsTheLeapYearRule) {
    struct Case {
        int year, month, days;
    } cases[] = {
        {2004, 2, 29}, {2003, 2, 28},  {1900, 2, 28}, {2000, 2, 29}, {2004, 1, 31},
        {2004, 4, 30}, {2004, 12, 31}, {2004, 0, 0},  {2004, 13, 0}, {2004, -1, 0},
        // Any year, also outside the calendar: the same rule.
        {0, 2, 29},    {-4, 2, 29},    {-100, 2, 28}, {40000, 2, 29}, {40100, 2, 28},
        {INT_MAX, 2, 28}, {INT_MIN, 2, 29}, {INT_MIN, 12, 31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(DateHelpers, DatesOutsideTheCalendarGiveEmptyResults) {
    // 3e6 days lies about 8214 years after 1899 and -7e5 about 1917 years before it, both outside
    // years 1 to 9999. The huge values and infinities do not fit an int, and converting them would
    // be undefined behaviour, so the range has to be checked first. NaN makes every ordered
    // comparison false and slips past a check that looks only for too small or too large.
    const double wild[] = {1e300,
                           -1e300,
                           3e6,
                           -7e5,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
    for (double d : wild) {
        for (int type = 0; type <= 6; ++type) {
            EXPECT_EQ(FormatDateByType(type, "/", d), "") << d;
            EXPECT_EQ(FormatYearMonthByType(type, "/", d), "") << d;
        }
        // Adding 0 days still has to reject the date, so the input itself is checked and not just
        // the result.
        EXPECT_EQ(DateAdd(kv::Variant::Date(d), "D", 0), "") << d;
    }
}
