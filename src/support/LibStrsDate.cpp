// The ERP's date display types, eight-digit date texts and their arithmetic.
#include "support/LibStrs.h"

#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/rtl/SysUtils.h"

namespace kelm44 {

namespace {

// False for a value outside the calendar (years 1-9999) or not finite.
bool Decode(kv::TDateTime d, int& year, int& month, int& day) {
    return kv::TryDecodeDate(d, year, month, day);
}

// ParseDateByType needs this check because a month's first day plus a typed day count can run past
// the year 9999.
bool InCalendar(kv::TDateTime d) {
    int y = 0, m = 0, day = 0;
    return Decode(d, y, m, day);
}

// The parts are 64-bit so that a huge typed number, or one with 1911 added, is refused here before
// it is narrowed to int. Days up to 31 pass this test; TryEncodeDate then decides whether the
// month has that day.
bool Encode(std::int64_t year, std::int64_t month, std::int64_t day, kv::TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    return kv::TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                             out);
}

// printf's "%.<digits>d": at least `digits` digits, a minus sign in front.
std::string Digits(long long value, int digits) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

// The first character (a whole UTF-8 sequence) of the separator text.
std::string SeparatorOf(const std::string& sep) {
    if (sep.empty()) return {};
    std::size_t n = 1;
    // UTF-8 continuation bytes have the bits 10xxxxxx, so a three-byte "年" is kept whole instead
    // of being cut after its first byte.
    while (n < sep.size() && (static_cast<unsigned char>(sep[n]) & 0xC0) == 0x80 && n < 4)
        ++n;
    return sep.substr(0, n);
}

// Year as the type shows it, with its digit count; false for an unknown type.
bool DisplayYear(int type, int year, long long& shown, int& digits) {
    switch (type) {
    case 1:
    case 2:
    case 3:
        shown = year;
        digits = 4;
        return true;
    case 4:
        // The year 2010 becomes 99 here and 099 under type 5; years before 1911 come out negative.
        shown = year - 1911;
        digits = 2;
        return true;
    case 5:
        shown = year - 1911;
        digits = 3;
        return true;
    default:
        return false;
    }
}

// A part of a typed date: trimmed, an integer, or -1.
long long PartValue(const std::string& part) {
    int v = 0;
    // -1 fails the test for parts below 1 in ParseDateByType, so one non-numeric part makes the
    // whole date 0.
    return kv::TryStrToInt(kv::Trim(part), v) ? v : -1;
}

// For years 1 to 9999 this gives exactly eight digits, so comparing two such texts also compares
// their dates.
std::string Date8Of(int year, int month, int day) {
    return Digits(year, 4) + Digits(month, 2) + Digits(day, 2);
}

// Exactly eight digits making an existing date.
bool ParseDate8(const std::string& s, kv::TDateTime& date) {
    if (s.size() != 8) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return Encode(std::stoi(s.substr(0, 4)), std::stoi(s.substr(4, 2)), std::stoi(s.substr(6, 2)),
                  date);
}

} // namespace

std::string FormatDateByType(int Type, const std::string& Sep, kv::TDateTime D) {
    int y = 0, m = 0, d = 0;
    long long shown = 0;
    int digits = 0;
    // A value of 0 stands for "no date" and gives "", as does an unknown type.
    if (D == 0 || !Decode(D, y, m, d) || !DisplayYear(Type, y, shown, digits)) return {};
    std::string s = SeparatorOf(Sep);
    std::string year = Digits(shown, digits), mm = Digits(m, 2), dd = Digits(d, 2);
    switch (Type) {
    case 2:
        return mm + s + dd + s + year;
    case 3:
        return dd + s + mm + s + year;
    default:
        return year + s + mm + s + dd;
    }
}

std::string FormatYearMonthByType(int Type, const std::string& Sep, kv::TDateTime D) {
    int y = 0, m = 0, d = 0;
    long long shown = 0;
    int digits = 0;
    if (D == 0 || !Decode(D, y, m, d) || !DisplayYear(Type, y, shown, digits)) return {};
    std::string s = SeparatorOf(Sep);
    std::string year = Digits(shown, digits), mm = Digits(m, 2);
    return Type == 2 || Type == 3 ? mm + s + year : year + s + mm;
}

kv::TDateTime ParseDateByType(const std::string& Text, int Type, const std::string& Sep) {
    if (kv::Trim(Text).empty() || Type < 1 || Type > 5) return 0;
    std::string rest = Text, p1, p2, p3;
    SplitFirst(rest, Sep, p1);
    SplitFirst(rest, Sep, p2);
    SplitFirst(rest, Sep, p3);
    long long a = PartValue(p1), b = PartValue(p2), c = PartValue(p3);
    if (a < 1 || b < 1 || c < 1) return 0;
    std::int64_t year = 0, month = 0, day = 0;
    DatePartsByType(Type, a, b, c, year, month, day);
    kv::TDateTime first = 0;
    if (!Encode(year, month, 1, first)) return 0;
    double date = first + static_cast<double>(day - 1);
    return InCalendar(date) ? date : 0;
}

bool DatePartsByType(int Type, std::int64_t P1, std::int64_t P2, std::int64_t P3,
                     std::int64_t& Year, std::int64_t& Month, std::int64_t& Day) {
    switch (Type) {
    case 1:
        Year = P1, Month = P2, Day = P3;
        return true;
    case 2:
        Year = P3, Month = P1, Day = P2;
        return true;
    case 3:
        Year = P3, Month = P2, Day = P1;
        return true;
    case 4:
    case 5:
        Year = P1 + 1911, Month = P2, Day = P3;
        return true;
    default:
        return false;
    }
}

kv::TDateTime Date8ToDate(const std::string& S) {
    kv::TDateTime date = 0;
    return ParseDate8(S, date) ? date : 0;
}

bool IsValidDate8(const std::string& S) {
    kv::TDateTime date = 0;
    return S.empty() || (ParseDate8(S, date) && S >= "17530101" && S <= "99991231");
}

std::string DateAdd(const kv::Variant& D, const std::string& Part, int N) {
    const kv::Variant& v = D.Target();
    kv::TDateTime date = 0;
    if (const std::string* s = v.StringPtr())
        date = Date8ToDate(*s);
    else if (const kv::WideTextRef w = v.WStringPtr())
        date = Date8ToDate(WideToCodePage(*w, 0));
    else if (v.Type() == kv::varDate)
        date = v.ToDate();
    int y = 0, m = 0, d = 0;
    if (date == 0 || !Decode(date, y, m, d)) return {};

    if (Part == "Y" || Part == "y") {
        kv::TDateTime moved = 0;
        std::int64_t year = static_cast<std::int64_t>(y) + N;
        if (year < 1 || year > 9999) return {};
        if (Encode(year, m, d, moved)) y = static_cast<int>(year);
        return Date8Of(y, m, d);
    }
    if (Part == "M" || Part == "m") {
        std::int64_t t = static_cast<std::int64_t>(y) * 12 + m + N;
        std::int64_t year = t / 12, month = t % 12;
        if (month <= 0) month += 12, year -= 1; // remainder 0: December of the year before
        if (year < 1 || year > 9999) return {};
        int last = DaysInMonth(static_cast<int>(year), static_cast<int>(month));
        return Date8Of(static_cast<int>(year), static_cast<int>(month), d < last ? d : last);
    }
    if (Part == "D" || Part == "d") {
        double moved = std::trunc(date) + N;
        if (!Decode(moved, y, m, d)) return {};
        return Date8Of(y, m, d);
    }
    return {};
}

int DaysInMonth(int Year, int Month) {
    if (Month < 1 || Month > 12) return 0;
    // Any year: the calendar repeats every 400 years, so the year of that
    // cycle has the same months (and stays in the library's year range).
    using namespace std::chrono;
    return static_cast<int>(unsigned((year(Year % 400) / month(unsigned(Month)) / last).day()));
}

} // namespace kelm44
