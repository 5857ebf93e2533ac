// Dates and times as automation dates: days since 1899-12-30, the fraction is
// the time of day. Before that day the whole part is negative and the fraction
// still counts forward from midnight (-1.25 is 1899-12-29 06:00). The calendar is
// the proleptic Gregorian one from 0001-01-01 to 9999-12-31.
//
// Everything that needs the calendar parts of a value raises EConvertError for
// a value outside that range or not finite; the Try functions answer false
// instead, so callers that must not raise can check first. Times are read to
// the nearest millisecond, so 23:59:59.9996 is midnight of the next day, never
// "1000 ms".
#pragma once
#include "kelm44/Export.h"
#include <string>
#include <string_view>

#include "kelm44/Exception.h"

namespace kv {

using TDateTime = double;

constexpr int MSecsPerDay = 86400000;
constexpr TDateTime MinDateTime = -693593.0;                            // 0001-01-01 00:00
constexpr TDateTime MaxDateTime = 2958465.0 + 86399999.0 / MSecsPerDay; // 9999-12-31 23:59:59.999

KV_EXPORT bool IsLeapYear(int year);
KV_EXPORT int DaysInAMonth(int year,
                           int month); // 0 for a month outside 1-12 or a year outside 1-9999

// Invalid parts raise EConvertError "Invalid argument to date encode" /
// "Invalid argument to time encode".
KV_EXPORT bool TryEncodeDate(int year, int month, int day, TDateTime& date);
KV_EXPORT TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
KV_EXPORT TDateTime EncodeTime(int hour, int min, int sec, int msec);
KV_EXPORT bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                                 TDateTime& value);
KV_EXPORT TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec,
                                   int msec);

KV_EXPORT bool TryDecodeDate(TDateTime value, int& year, int& month, int& day);
KV_EXPORT void DecodeDate(TDateTime value, int& year, int& month, int& day);
KV_EXPORT void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
KV_EXPORT bool TryDecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour,
                                 int& min, int& sec, int& msec);
KV_EXPORT void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                              int& sec, int& msec);

// 1 = Sunday ... 7 = Saturday.
KV_EXPORT int DayOfWeek(TDateTime value);
// Same day in the month `months` later (earlier when negative), or that month's
// last day; the time of day is kept.
KV_EXPORT TDateTime IncMonth(TDateTime value, int months = 1);

// Local clock.
KV_EXPORT TDateTime Date();
KV_EXPORT TDateTime Time();
KV_EXPORT TDateTime Now();

// Pattern letters, case-insensitive:
//   yy yyyy (y and yyy count as yy and yyyy), m mm mmm mmmm (month number or
//   name; m and mm right after an hour mean minutes), d dd ddd dddd (day or day
//   name), ddddd (short date), dddddd (long date), h hh, n nn, s ss, z zzz
//   (milliseconds), t (short time), tt (long time), c (short date, then the
//   long time unless it is midnight), am/pm and a/p (12-hour clock, written in
//   the pattern's own case), ampm (the settings' AM/PM texts), "/" the date
//   separator, ":" the time separator, '...' and "..." literal text.
// Any other character is copied. An empty pattern means "c".
KV_EXPORT std::string FormatDateTime(std::string_view format, TDateTime value);
KV_EXPORT bool TryFormatDateTime(std::string_view format, TDateTime value, std::string& text);
KV_EXPORT std::string DateToStr(TDateTime value);     // short date
KV_EXPORT std::string TimeToStr(TDateTime value);     // long time
KV_EXPORT std::string DateTimeToStr(TDateTime value); // "c"

// Dates are read in the order of the short date format (year-month-day,
// month-day-year or day-month-year) with the date separator, blanks allowed
// around the parts; two parts take the current year; a year of one or two
// digits falls within TwoDigitYearCenturyWindow years of now. Times are
// h:n[:s[.z]] with an optional AM/PM. Failures raise EConvertError
// "'S' is not a valid date" (time, date and time).
KV_EXPORT TDateTime StrToDate(std::string_view s);
KV_EXPORT bool TryStrToDate(std::string_view s, TDateTime& value);
KV_EXPORT TDateTime StrToTime(std::string_view s);
KV_EXPORT bool TryStrToTime(std::string_view s, TDateTime& value);
// A date, a date followed by a time, or a time alone.
KV_EXPORT TDateTime StrToDateTime(std::string_view s);
KV_EXPORT bool TryStrToDateTime(std::string_view s, TDateTime& value);

} // namespace kv
