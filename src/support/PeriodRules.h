// Date arithmetic of periodic jobs: the first run date of a cycle, and the
// values of date conditions that follow the run date by their dynamic rules.
// Dates are "yyyymmdd" texts (year-month values "yyyymm"); weekdays count
// 1 = Sunday ... 7 = Saturday. Nothing here raises.
#pragma once
#include <string>

#include "kelm44/Variant.h"

namespace kelm44 {

// CycleSpec is the cycle array [kind, parameters]: 0 every n days (Start itself),
// 1 every n weeks [n, weekday 0-6], 2 every n months [0, n, day] or
// [1, n, k 0-3 first..fourth / 4 last, weekday 0-6], 3 every n hours.
// The first run on or after Start; "" for kind 3, an unknown kind or bad input.
std::string CalcFirstRunDate(const std::string& Start, const kv::Variant& CycleSpec);

// Input is [1] the condition-value block, [2] the period description (unused),
// [3] the rule list [count, rule 1 .. rule count] of "\003"-separated rule texts.
// Returns the value block with every active rule applied for RunDate, or an
// empty text when any rule cannot be applied.
kv::Variant RecalcConditionValues(const kv::Variant& Input, const std::string& RunDate);

// Base moved by Amount months (Unit other than "0") or weeks (Unit "0"), then by
// Mode: "0" ExtraDays further days, "1" the first day of the month (Sunday of the
// week), "2" the last day of the month (Saturday of the week). A "yyyymm" Base
// moves by Amount months only. "" when the texts do not make a date.
std::string ApplyDateRule(const std::string& Base, const std::string& Amount,
                          const std::string& Unit, const std::string& ExtraDays,
                          const std::string& Mode);

// The Sunday (Mode "1") or else the Saturday of the week Weeks weeks from Base.
std::string WeekBoundary(const std::string& Base, const std::string& Weeks,
                         const std::string& Mode);

} // namespace kelm44
