/*
 * Checks the rules that turn schedules and relative date rules into concrete date texts.
 * CalcFirstRunDate finds the first run of a cycle, ApplyDateRule and WeekBoundary move one date,
 * and RecalcConditionValues applies a list of packed rule texts to a block of condition values.
 * Bad input gives an empty text throughout. Small builders assemble the nested arrays and packed
 * texts that these functions take.
 */
#include "support/PeriodRules.h"

#include <gtest/gtest.h>

#include "support/LibStrs.h"

using namespace kelm44;
using kv::Variant;

namespace {

Variant Cycle(int kind, Variant params) {
    return kv::VarArrayOf({kind, std::move(params)});
}

} // namespace

// Weekdays run from 0 for Sunday to 6 for Saturday. A weekly cycle of n takes the first matching
// day from the start on and adds n - 1 weeks: for n = 2 and Saturday, 13 March plus 7 days gives
// 20 March.
TEST(CalcFirstRunDate, EachCycleKind) {
    struct Case {
        const char* what;
        const char* start;
        // Kind 2 takes {0, n, day} or {1, n, k, weekday}, with k 0 to 3 for the first to fourth
        // such weekday and 4 for the last. February 2004 has five Sundays, so k = 3 gives the 22nd
        // and k = 4 the 29th.
        Variant cycle;
        const char* first;
    } cases[] = {
        {"daily: the start itself", "20040310", Cycle(0, "3"), "20040310"},
        // 10 March 2004 is a Wednesday.
        {"weekly Saturday, same week", "20040310", Cycle(1, kv::VarArrayOf({1, 6})), "20040313"},
        {"weekly Monday, next week", "20040310", Cycle(1, kv::VarArrayOf({1, 1})), "20040315"},
        {"weekly Wednesday: the start", "20040310", Cycle(1, kv::VarArrayOf({1, 3})), "20040310"},
        {"weekly Sunday", "20040310", Cycle(1, kv::VarArrayOf({1, 0})), "20040314"},
        {"every 2 weeks Saturday", "20040310", Cycle(1, kv::VarArrayOf({2, 6})), "20040320"},
        {"every 2 weeks Monday", "20040310", Cycle(1, kv::VarArrayOf({2, 1})), "20040322"},
        {"numbers as texts", "20040310", Cycle(1, kv::VarArrayOf({"1", "6"})), "20040313"},
        {"day 31, leap February", "20040215", Cycle(2, kv::VarArrayOf({0, 1, 31})), "20040229"},
        {"day 10 already past", "20040220", Cycle(2, kv::VarArrayOf({0, 1, 10})), "20040310"},
        {"day of the start", "20040215", Cycle(2, kv::VarArrayOf({0, 1, 15})), "20040215"},
        {"every 3 months day 5", "20040110", Cycle(2, kv::VarArrayOf({0, 3, 5})), "20040405"},
        {"day 31 into April", "20040331", Cycle(2, kv::VarArrayOf({0, 2, 31})), "20040430"},
        {"last Friday is the start", "20040130", Cycle(2, kv::VarArrayOf({1, 1, 4, 5})),
         "20040130"},
        {"last Friday past", "20040131", Cycle(2, kv::VarArrayOf({1, 1, 4, 5})), "20040227"},
        {"first Monday is the start", "20040301", Cycle(2, kv::VarArrayOf({1, 1, 0, 1})),
         "20040301"},
        {"first Monday past", "20040302", Cycle(2, kv::VarArrayOf({1, 1, 0, 1})), "20040405"},
        {"second Thursday", "20040301", Cycle(2, kv::VarArrayOf({1, 1, 1, 4})), "20040311"},
        {"third Wednesday", "20040301", Cycle(2, kv::VarArrayOf({1, 1, 2, 3})), "20040317"},
        {"fourth Sunday", "20040201", Cycle(2, kv::VarArrayOf({1, 1, 3, 0})), "20040222"},
        {"last Sunday", "20040201", Cycle(2, kv::VarArrayOf({1, 1, 4, 0})), "20040229"},
        {"every 2 months last Friday", "20040115", Cycle(2, kv::VarArrayOf({1, 2, 4, 5})),
         "20040227"},
        {"hourly", "20040310", Cycle(3, 4), ""},
        {"unknown kind", "20040310", Cycle(9, 1), ""},
    };
    // A monthly cycle moves n - 1 months if its day in the start month isn't past, otherwise n.
    // Every 3 months on day 5 from 10 January: 5 January is past, so 5 April. Every 2 months on
    // day 31 from 31 March moves one month and is cut to 30 April.
    for (const auto& c : cases)
        EXPECT_EQ(CalcFirstRunDate(c.start, c.cycle), c.first) << c.what;
}

// A huge n would overflow int when multiplied by 7 days, so it needs a range check before the
// arithmetic. In the row starting 99991215 day 10 is past, and the next month would be January
// 10000.
TEST(CalcFirstRunDate, BadInputGivesAnEmptyText) {
    struct Case {
        const char* what;
        const char* start;
        Variant cycle;
    } cases[] = {
        {"no array", "20040310", Variant(1)},
        {"empty array", "20040310", kv::VarArrayCreate({{0, -1}})},
        {"kind only", "20040310", kv::VarArrayOf({1})},
        {"kind not a number", "20040310", kv::VarArrayOf({"daily", 1})},
        {"weekly without weekday", "20040310", Cycle(1, kv::VarArrayOf({1}))},
        {"weekday 7", "20040310", Cycle(1, kv::VarArrayOf({1, 7}))},
        {"weekday -1", "20040310", Cycle(1, kv::VarArrayOf({1, -1}))},
        {"n = 0", "20040310", Cycle(1, kv::VarArrayOf({0, 3}))},
        {"n huge", "20040310", Cycle(1, kv::VarArrayOf({2147483647, 3}))},
        {"n not a number", "20040310", Cycle(1, kv::VarArrayOf({"x", 3}))},
        {"day 0", "20040310", Cycle(2, kv::VarArrayOf({0, 1, 0}))},
        {"day 32", "20040310", Cycle(2, kv::VarArrayOf({0, 1, 32}))},
        {"k = 5", "20040310", Cycle(2, kv::VarArrayOf({1, 1, 5, 1}))},
        {"sub-kind 2", "20040310", Cycle(2, kv::VarArrayOf({2, 1, 1}))},
        {"months beyond 9999", "99991215", Cycle(2, kv::VarArrayOf({0, 1, 10}))},
        {"bad start", "2004031", Cycle(1, kv::VarArrayOf({1, 3}))},
        {"start no date", "20040230", Cycle(2, kv::VarArrayOf({0, 1, 3}))},
        {"empty start", "", Cycle(2, kv::VarArrayOf({1, 1, 0, 1}))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcFirstRunDate(c.start, c.cycle), "") << c.what;
}

// Unit 1 moves by months and 0 by weeks. Mode 1 then takes the first day of the month or week
// reached, 2 its last, and 0 keeps the day and adds the extra days: 15 March plus one month is 15
// April, plus 3 days 20040418.
TEST(ApplyDateRule, MonthsWeeksAndYearMonths) {
    struct Case {
        // A six-digit base is a year-month: only the amount counts, in months, and the other texts
        // aren't checked. With a full date, "junk" as extra passes in mode 1, where it isn't used,
        // while "z" in mode 0 gives an empty text.
        const char *base, *amount, *unit, *extra, *mode, *result;
    } cases[] = {
        {"20040315", "-1", "1", "0", "1", "20040201"}, // first day of last month
        {"20040315", "-1", "1", "0", "2", "20040229"}, // its last day
        {"20040315", "1", "1", "3", "0", "20040418"},
        {"20040331", "-1", "1", "0", "0", "20040229"},
        {"20040315", "-12", "1", "-15", "0", "20030228"},
        {"20040310", "0", "0", "0", "2", "20040313"}, // Saturday of the week
        {"20040310", "0", "0", "0", "1", "20040307"}, // its Sunday
        {"20040310", "-1", "0", "0", "1", "20040229"},
        {"20040310", "2", "0", "1", "0", "20040325"},
        {"20040310", "1", "1", "junk", "1", "20040401"}, // extra days unused
        {"200401", "-1", "x", "y", "z", "200312"},       // year-month
        {"200412", "1", "", "", "", "200501"},
        {"200401", "0", "1", "0", "0", "200401"},
        {"2004", "1", "1", "0", "0", ""},
        {"", "1", "1", "0", "0", ""},
        {"20040310", "x", "1", "0", "0", ""},
        {"20040310", "1", "1", "0", "7", ""},
        {"20040310", "1", "1", "z", "0", ""},
        {"20040230", "1", "1", "0", "0", ""},
        {"99991231", "1", "1", "0", "0", ""},
        {"20040310", "2147483647", "0", "0", "0", ""},
        {"20040310", "0", "0", "2147483647", "0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyDateRule(c.base, c.amount, c.unit, c.extra, c.mode), c.result)
            << c.base << " " << c.amount << " " << c.unit << " " << c.extra << " " << c.mode;
}

// Weeks are added before the boundary is taken: 1 January 2004 less one week is 25 December, whose
// Sunday is the 21st. Mode 1 picks the Sunday; "2" and even "x" pick the Saturday, while
// ApplyDateRule refuses mode 7.
TEST(WeekBoundary, SundayOrSaturdayOfTheWeekReached) {
    struct Case {
        const char *base, *weeks, *mode, *result;
    } cases[] = {
        {"20040310", "0", "1", "20040307"},
        {"20040310", "1", "2", "20040320"},
        {"20040310", "0", "x", "20040313"},
        {"20040307", "0", "1", "20040307"},
        {"20040313", "0", "2", "20040313"},
        {"20040101", "-1", "1", "20031221"},
        {"bad", "0", "1", ""},
        {"20040310", "w", "1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeekBoundary(c.base, c.weeks, c.mode), c.result) << c.base << " " << c.weeks;
}

namespace {

std::string Rule(std::initializer_list<const char*> fields) {
    std::string r;
    for (const char* f : fields) {
        // This tests the text and not the position, so the first field must not be empty: its
        // separator would be lost and the later fields would move up.
        if (!r.empty()) r += '\003';
        r += f;
    }
    return r;
}

// The recomputation input: value block [1..3] = a date, a range [#4, from, to], a year-month.
Variant Input(std::vector<Variant> rules, Variant values = {}) {
    if (values.IsEmpty()) {
        values = kv::VarArrayCreate({{1, 3}});
        values[1] = "20000101";
        values[2] = kv::VarArrayOf({"\004", "20000101", "20001231"});
        values[3] = "200001";
    }
    Variant list = kv::VarArrayCreate({{0, static_cast<int>(rules.size())}});
    list[0] = static_cast<int>(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i)
        list[static_cast<int>(i) + 1] = rules[i];
    Variant input = kv::VarArrayCreate({{1, 3}});
    input[1] = values;
    input[2] = "period";
    input[3] = list;
    return input;
}

} // namespace

// A packed rule is 1 for a single value or 0 for a range, a name, one or two groups of five
// fields, D or M for a full date or a year-month, and the position in the block. A group is Y or
// N, amount, unit, mode, extra; mode comes before extra, the reverse of ApplyDateRule's
// parameters. The run date is the base.
TEST(RecalcConditionValues, AppliesSingleRangeAndYearMonthRules) {
    Variant input = Input({
        Rule({"1", "date", "Y", "-1", "1", "1", "0", "D", "1"}),
        Rule({"0", "range", "Y", "-1", "1", "1", "0", "Y", "-1", "1", "2", "0", "D", "2"}),
        Rule({"1", "month", "Y", "-3", "1", "0", "0", "M", "3"}),
    });
    Variant out = RecalcConditionValues(input, "20040315");
    ASSERT_TRUE(out.IsArray());
    EXPECT_EQ(out[1], Variant("20040201"));
    EXPECT_EQ(out[2], kv::VarArrayOf({"\004", "20040201", "20040229"}));
    EXPECT_EQ(out[3], Variant("200312"));
    EXPECT_EQ(input[1][1], Variant("20000101")) << "the input is left as it was";
}

// N keeps the old value, even for one end of a range. M shortens only the computed end to 200401,
// while the kept start stays 20000101.
TEST(RecalcConditionValues, ZeroRulesTakeTheRunDateAndInactiveRulesKeepTheValue) {
    Variant input = Input({
        Rule({"1", "date", "Y", "0", "1", "0", "0", "D", "1"}),
        Rule({"0", "range", "N", "-1", "1", "1", "0", "Y", "0", "0", "0", "0", "M", "2"}),
        Rule({"1", "month", "N", "-3", "1", "0", "0", "M", "3"}),
    });
    Variant out = RecalcConditionValues(input, "20040115");
    EXPECT_EQ(out[1], Variant("20040115"));
    EXPECT_EQ(out[2], kv::VarArrayOf({"\004", "20000101", "200401"}));
    EXPECT_EQ(out[3], Variant("200001"));
}

TEST(RecalcConditionValues, KeepsWideValuesWide) {
    Variant values = kv::VarArrayCreate({{1, 1}});
    values[1] = u"20000101";
    Variant out = RecalcConditionValues(
        Input({Rule({"1", "d", "Y", "0", "0", "2", "0", "D", "1"})}, values), "20040310");
    EXPECT_EQ(out[1], Variant(u"20040313"));
}

TEST(RecalcConditionValues, NoRulesGiveTheBlockUnchanged) {
    Variant input = Input({});
    // With no rule to apply, the run date isn't checked.
    EXPECT_EQ(RecalcConditionValues(input, "junk"), input[1]);
}

// A failure gives the empty text in place of the block, not the block with its old values. The run
// date must exist even when the rule moves it by 0.
TEST(RecalcConditionValues, AnyFailureGivesAnEmptyText) {
    const Variant empty("");
    struct Case {
        const char* what;
        Variant input;
        const char* runDate;
    } cases[] = {
        {"position past the block", Input({Rule({"1", "d", "Y", "0", "0", "0", "0", "D", "9"})}),
         "20040310"},
        {"position not a number", Input({Rule({"1", "d", "Y", "0", "0", "0", "0", "D", "x"})}),
         "20040310"},
        {"range value no array",
         Input({Rule({"0", "r", "Y", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D", "1"})}),
         "20040310"},
        {"bad amount", Input({Rule({"1", "d", "Y", "x", "1", "1", "0", "D", "1"})}), "20040310"},
        {"bad mode", Input({Rule({"1", "d", "Y", "1", "1", "9", "0", "D", "1"})}), "20040310"},
        {"short rule", Input({Rule({"1", "d", "Y"})}), "20040310"},
        {"bad run date", Input({Rule({"1", "d", "Y", "-1", "1", "1", "0", "D", "1"})}), "2004"},
        {"run date no date", Input({Rule({"1", "d", "Y", "0", "0", "0", "0", "D", "1"})}),
         "20041332"},
        {"no array", Variant("x"), "20040310"},
        {"rule list too short", Input({}), "20040310"},
    };
    // Row 9 now claims two rules while its list holds just the count. The index is fixed, so it
    // must change when a row is inserted above.
    cases[9].input[3][0] = 2;
    for (const auto& c : cases)
        EXPECT_EQ(RecalcConditionValues(c.input, c.runDate), empty) << c.what;
}
