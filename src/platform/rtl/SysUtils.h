// Text and number helpers with the classic runtime rules the module was
// written against. Texts are UTF-8; "character" below means a byte unless a
// function says it works on Unicode letters.
#pragma once
#include "kelm44/Export.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kelm44/Exception.h"

namespace kv {

// Process-wide settings that number and date texts follow. Fixed defaults, not
// read from the system locale, so results never depend on the machine.
struct KV_EXPORT FormatSettings {
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "yyyy/mm/dd";
    std::string LongDateFormat = "dddd, mmmm d, yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                               "May",       "June",     "July",     "August",
                                               "September", "October",  "November", "December"};
    // Sunday first, as DayOfWeek counts.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    // Two-digit years read by StrToDate fall within this many years of now.
    int TwoDigitYearCenturyWindow = 50;

    char DecimalSeparator = '.';
    char ThousandSeparator = ','; // '\0': no grouping
    std::string CurrencyString = "$";
    int CurrencyFormat = 0; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int NegCurrFormat = 1;  // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$",
                            // 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
                            // 13 "1- $", 14 "($ 1)", 15 "(1 $)"
    int CurrencyDecimals = 2;
};

// The settings of the process; changing a field changes every later result.
KV_EXPORT FormatSettings& GetFormatSettings();

// --- Text -------------------------------------------------------------------

// Remove blanks and control characters (bytes <= ' ') from the ends.
KV_EXPORT std::string Trim(std::string_view s);
KV_EXPORT std::string TrimLeft(std::string_view s);
KV_EXPORT std::string TrimRight(std::string_view s);

// ASCII letters only; every other byte is kept.
KV_EXPORT std::string UpperCase(std::string_view s);
KV_EXPORT std::string LowerCase(std::string_view s);
// Unicode letters of the Latin, Greek, Cyrillic and full-width Latin blocks as
// well; other text is kept. The result always has the same byte length.
KV_EXPORT std::string AnsiUpperCase(std::string_view s);
KV_EXPORT std::string AnsiLowerCase(std::string_view s);

// Comparisons ignoring ASCII case; results < 0, 0, > 0.
KV_EXPORT bool SameText(std::string_view a, std::string_view b);
KV_EXPORT int CompareText(std::string_view a, std::string_view b);
KV_EXPORT int CompareStr(std::string_view a, std::string_view b); // byte order
KV_EXPORT bool StartsText(std::string_view subText, std::string_view text);
KV_EXPORT bool EndsText(std::string_view subText, std::string_view text);

// 1-based byte position of sub in s, searching from offset; 0 when absent, when
// sub is empty or offset lies outside s.
KV_EXPORT std::size_t Pos(std::string_view sub, std::string_view s, std::size_t offset = 1);

// s in single quotes, inner quotes doubled.
KV_EXPORT std::string QuotedStr(std::string_view s);

enum ReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };
using TReplaceFlags = unsigned;
// Replaces the first (or every) occurrence of oldPattern, scanning left to right;
// replaced text is never searched again. rfIgnoreCase compares as AnsiUpperCase.
KV_EXPORT std::string StringReplace(std::string_view s, std::string_view oldPattern,
                                    std::string_view newPattern, TReplaceFlags flags = 0);

// --- Integers ---------------------------------------------------------------

KV_EXPORT std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal with at least `digits` digits (capped at 4096);
// negative values as their 64-bit pattern.
KV_EXPORT std::string IntToHex(std::int64_t value, int digits);

// Integer texts: leading spaces, an optional sign, then decimal digits or hex
// digits after "$", "0x" or "x". Nothing may follow. Hex texts may give the bit
// pattern of the full width (StrToInt("$FFFFFFFF") is -1).
// Failure raises EConvertError "'S' is not a valid integer value".
KV_EXPORT int StrToInt(std::string_view s);
KV_EXPORT std::int64_t StrToInt64(std::string_view s);
KV_EXPORT int StrToIntDef(std::string_view s, int def);
KV_EXPORT std::int64_t StrToInt64Def(std::string_view s, std::int64_t def);
KV_EXPORT bool TryStrToInt(std::string_view s, int& value);
KV_EXPORT bool TryStrToInt64(std::string_view s, std::int64_t& value);

// --- Floating point -----------------------------------------------------------

// Float texts: spaces around, sign, digits with the DecimalSeparator, an optional
// exponent "E+12". No grouping, no "INF"/"NAN". Failure raises EConvertError
// "'S' is not a valid floating point value".
KV_EXPORT double StrToFloat(std::string_view s);
KV_EXPORT bool TryStrToFloat(std::string_view s, double& value);
KV_EXPORT double StrToFloatDef(std::string_view s, double def);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The classic layouts. precision = significant digits (1..18); digits = minimum
// exponent digits (0..4) for ffGeneral/ffExponent, decimals (0..18) otherwise.
// Fixed layouts fall back to ffExponent when the integer part has more digits
// than precision. Rounding is half away from zero; a value that rounds to zero
// has no sign. Infinities and NaN give "INF", "-INF", "NAN".
KV_EXPORT std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// ffGeneral with 15 significant digits: 0.1 + 0.2 gives "0.3", 1e20 "1E20".
KV_EXPORT std::string FloatToStr(double value);
// Picture formats: "0" digit, "#" optional digit, "." decimal point, "," grouping,
// "E+00"/"E-00" exponent, quoted literals, up to three sections "pos;neg;zero".
// Rounds to 15 significant digits first. An empty format gives FloatToStr.
KV_EXPORT std::string FormatFloat(std::string_view format, double value);

} // namespace kv
