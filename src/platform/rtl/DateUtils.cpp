#include "platform/rtl/DateUtils.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace kv {

namespace {

constexpr long long kMinDay = -693593; // 0001-01-01
constexpr long long kMaxDay = 2958465; // 9999-12-31
// 1970-01-01 as a TDateTime day. Adding it turns the result of daysFromCivil into a TDateTime day,
// and subtracting it gives the input civilFromDays expects.
constexpr long long kUnixEpochDay = 25569;

namespace chr = std::chrono;

// Days since 1970-01-01 of a proleptic Gregorian date (a valid one).
long long DaysFromCivil(long long y, int m, int d) {
    const chr::year_month_day ymd{chr::year(int(y)), chr::month(unsigned(m)),
                                  chr::day(unsigned(d))};
    return chr::sys_days(ymd).time_since_epoch().count();
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    const chr::year_month_day ymd{chr::sys_days(chr::days(z))};
    y = int(ymd.year());
    m = int(unsigned(ymd.month()));
    d = int(unsigned(ymd.day()));
}

// A value as its day and the millisecond of that day, rounded to the nearest
// millisecond; false when it lies outside the calendar.
bool Split(TDateTime value, long long& day, int& msOfDay) {
    if (!std::isfinite(value) || value < kMinDay - 1.0 || value > kMaxDay + 1.0) return false;
    double whole = std::trunc(value);
    long long ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
    day = (long long)whole;
    if (ms >= MSecsPerDay) {
        if (day == kMaxDay)
            ms = MSecsPerDay - 1; // the last moment stays in range
        else
            ++day, ms -= MSecsPerDay;
    }
    if (day < kMinDay || day > kMaxDay) return false;
    msOfDay = int(ms);
    return true;
}

// The inverse of split: the fraction counts forward from midnight on both sides of 0.
TDateTime Compose(long long day, long long msOfDay) {
    double t = double(msOfDay) / MSecsPerDay;
    return day >= 0 ? double(day) + t : double(day) - t;
}

[[noreturn]] void InvalidValue(TDateTime value) {
    throw EConvertError("Invalid date and time value " + FloatToStr(value));
}

void SplitOrThrow(TDateTime value, long long& day, int& ms) {
    if (!Split(value, day, ms)) InvalidValue(value);
}

} // namespace

bool IsLeapYear(int year) {
    // The calendar repeats every 400 years: any int maps into chrono's year range.
    return chr::year(year % 400).is_leap();
}

int DaysInAMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    return int(unsigned((chr::year(year) / chr::month(unsigned(month)) / chr::last).day()));
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
    if (day < 1 || day > DaysInAMonth(year, month)) return false;
    date = double(DaysFromCivil(year, month, day) + kUnixEpochDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    time = Compose(0, ((hour * 60LL + min) * 60 + sec) * 1000 + msec);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t))
        throw EConvertError("Invalid argument to time encode");
    return t;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& value) {
    TDateTime d, t;
    if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t))
        return false;
    // Same sign rule as compose: 1899-12-29 at 06:00 is d = -1 and t = 0.25, giving -1.25.
    value = d >= 0 ? d + t : d - t;
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    TDateTime d = EncodeDate(year, month, day);
    TDateTime t = EncodeTime(hour, min, sec, msec);
    return d >= 0 ? d + t : d - t;
}

bool TryDecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                       int& sec, int& msec) {
    long long d;
    int ms;
    if (!Split(value, d, ms)) return false;
    CivilFromDays(d - kUnixEpochDay, year, month, day);
    hour = ms / 3600000;
    min = ms / 60000 % 60;
    sec = ms / 1000 % 60;
    msec = ms % 1000;
    return true;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
    if (!TryDecodeDateTime(value, year, month, day, hour, min, sec, msec)) InvalidValue(value);
}

bool TryDecodeDate(TDateTime value, int& year, int& month, int& day) {
    int h, n, s, ms;
    return TryDecodeDateTime(value, year, month, day, h, n, s, ms);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    int h, n, s, ms;
    DecodeDateTime(value, year, month, day, h, n, s, ms);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    int y, m, d;
    DecodeDateTime(value, y, m, d, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value) {
    long long day;
    int ms;
    SplitOrThrow(value, day, ms);
    return int(((day - 1) % 7 + 7) % 7) + 1; // day 0, 1899-12-30, was a Saturday
}

TDateTime IncMonth(TDateTime value, int months) {
    long long day;
    int ms;
    SplitOrThrow(value, day, ms);
    int y, m, d;
    CivilFromDays(day - kUnixEpochDay, y, m, d);
    long long total = y * 12LL + (m - 1) + months;
    long long ny = total >= 0 ? total / 12 : (total - 11) / 12;
    int nm = int(total - ny * 12) + 1;
    if (ny < 1 || ny > 9999) throw EConvertError("Invalid argument to date encode");
    int nd = std::min(d, DaysInAMonth(int(ny), nm));
    return Compose(DaysFromCivil(ny, nm, nd) + kUnixEpochDay, ms);
}

TDateTime Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    long long day = DaysFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday) + kUnixEpochDay;
    // A leap second (tm_sec 60) is folded into the last second of the minute.
    long long ms = ((tm.tm_hour * 60LL + tm.tm_min) * 60 + std::min(tm.tm_sec, 59)) * 1000 +
                   ts.tv_nsec / 1000000;
    return Compose(day, ms);
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    TDateTime now = Now();
    return now - std::trunc(now);
}

// --- Writing ------------------------------------------------------------------

namespace {

struct Parts {
    int year, month, day, hour, min, sec, msec, dayOfWeek;
};

inline char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}
inline bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool StartsNoCase(std::string_view f, std::size_t i, std::string_view word) {
    return f.size() - i >= word.size() && SameText(f.substr(i, word.size()), word);
}

// An hour pattern uses the 12-hour clock when the next "a" after it (outside
// quotes and before another hour) starts an am/pm marker.
bool TwelveHourAfter(std::string_view f, std::size_t j) {
    char quote = 0;
    for (; j < f.size(); ++j) {
        char c = f[j];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == 'a' || c == 'A') {
            return StartsNoCase(f, j, "am/pm") || StartsNoCase(f, j, "a/p") ||
                   StartsNoCase(f, j, "ampm");
        } else if (c == 'h' || c == 'H') {
            return false;
        }
    }
    return false;
}

class DateWriter {
public:
    DateWriter(const Parts& p, const FormatSettings& fs, std::string& out)
        : p_(p), fs_(fs), out_(out) {}

    // Patterns nest (a short date inside "c") two levels deep at most, so a
    // pattern that names itself cannot recurse for ever.
    void write(std::string_view f, int depth = 0) {
        if (depth >= 2) return;
        char last = 0;
        for (std::size_t i = 0; i < f.size();) {
            char c = f[i];
            char token = Upper(c);
            if (IsLetter(c)) {
                if (token == 'M' && last == 'H') token = 'N';
                last = token;
            }
            std::size_t count = 1;
            if (std::string_view("YMNDHSZTC").find(token) != std::string_view::npos)
                while (i + count < f.size() && Upper(f[i + count]) == Upper(c))
                    ++count;
            std::size_t used = count;
            switch (token) {
            case 'Y':
                count <= 2 ? number(p_.year % 100, 2) : number(p_.year, 4);
                break;
            case 'M':
                if (count <= 2)
                    number(p_.month, int(count));
                else
                    out_ += (count == 3 ? fs_.ShortMonthNames : fs_.LongMonthNames)[p_.month - 1];
                break;
            case 'N':
                number(p_.min, count == 1 ? 1 : 2);
                break;
            case 'S':
                number(p_.sec, count == 1 ? 1 : 2);
                break;
            case 'Z':
                number(p_.msec, int(std::min<std::size_t>(count, 3)));
                break;
            case 'H':
                hour(count == 1 ? 1 : 2, TwelveHourAfter(f, i + count));
                break;
            case 'D':
                day(count, depth);
                break;
            case 'T':
                write(count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth + 1);
                break;
            case 'C':
                write(fs_.ShortDateFormat, depth + 1);
                if (p_.hour || p_.min || p_.sec) {
                    out_ += ' ';
                    write(fs_.LongTimeFormat, depth + 1);
                }
                break;
            case 'A':
                used = ampm(f, i);
                break;
            case '/':
                if (fs_.DateSeparator) out_ += fs_.DateSeparator;
                break;
            case ':':
                if (fs_.TimeSeparator) out_ += fs_.TimeSeparator;
                break;
            case '\'':
            case '"':
                used = quoted(f, i);
                break;
            default:
                out_ += c;
            }
            i += used;
        }
    }

private:
    void number(int v, int digits) {
        std::string s = std::to_string(v);
        if (int(s.size()) < digits) out_.append(std::size_t(digits) - s.size(), '0');
        out_ += s;
    }

    void hour(int digits, bool twelve) {
        int h = p_.hour;
        // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 1.
        if (twelve) h = h % 12 == 0 ? 12 : h % 12;
        number(h, digits);
    }

    // One or two letters give the day number, three or four the weekday name, five the short date
    // and six or more the long date. dayOfWeek starts at 1 for Sunday, hence the - 1 for the name
    // tables.
    void day(std::size_t count, int depth) {
        if (count <= 2)
            number(p_.day, int(count));
        else if (count == 3)
            out_ += fs_.ShortDayNames[std::size_t(p_.dayOfWeek - 1)];
        else if (count == 4)
            out_ += fs_.LongDayNames[std::size_t(p_.dayOfWeek - 1)];
        else
            write(count == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, depth + 1);
    }

    // am/pm and a/p copy the pattern's own letters; ampm uses the settings.
    std::size_t ampm(std::string_view f, std::size_t i) {
        bool pm = p_.hour >= 12;
        if (StartsNoCase(f, i, "am/pm")) {
            out_.append(f.substr(pm ? i + 3 : i, 2));
            return 5;
        }
        if (StartsNoCase(f, i, "a/p")) {
            out_ += f[pm ? i + 2 : i];
            return 3;
        }
        if (StartsNoCase(f, i, "ampm")) {
            out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
            return 4;
        }
        out_ += f[i];
        return 1;
    }

    // A quoted literal; an unclosed quote runs to the end.
    std::size_t quoted(std::string_view f, std::size_t i) {
        std::size_t close = f.find(f[i], i + 1);
        std::size_t stop = close == std::string_view::npos ? f.size() : close;
        out_.append(f.substr(i + 1, stop - i - 1));
        // The length includes the opening quote and, if there is one, the closing quote. A doubled
        // quote is therefore an empty literal, not an escaped quote.
        return (close == std::string_view::npos ? stop : stop + 1) - i;
    }

    const Parts& p_;
    const FormatSettings& fs_;
    std::string& out_;
};

} // namespace

bool TryFormatDateTime(std::string_view format, TDateTime value, std::string& text) {
    Parts p;
    if (!TryDecodeDateTime(value, p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec))
        return false;
    p.dayOfWeek = DayOfWeek(value);
    std::string out;
    out.reserve(format.size() + 16);
    // The text is built in a separate string and moved at the end, so a failed call leaves the
    // caller's text as it was, and format may even be a view of that same string.
    DateWriter(p, GetFormatSettings(), out).write(format.empty() ? "c" : format);
    text = std::move(out);
    return true;
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
    std::string s;
    if (!TryFormatDateTime(format, value, s)) InvalidValue(value);
    return s;
}

std::string DateToStr(TDateTime value) {
    return FormatDateTime("ddddd", value);
}
std::string TimeToStr(TDateTime value) {
    return FormatDateTime("tt", value);
}
std::string DateTimeToStr(TDateTime value) {
    return FormatDateTime("c", value);
}

// --- Reading ------------------------------------------------------------------

namespace {

class DateScanner {
public:
    explicit DateScanner(std::string_view s) : s_(s), fs_(GetFormatSettings()) {}

    bool atEnd() {
        blanks();
        return i_ == s_.size();
    }

    // A date in the order of the short date format; the position is kept on failure.
    bool date(long long& day) {
        std::size_t start = i_;
        int n[3] = {0, 0, 0}, len[3] = {0, 0, 0};
        bool ok = number(n[0], len[0]) && ch(fs_.DateSeparator) && number(n[1], len[1]);
        // The year may be left out, but a second separator commits to a third number, so "5/6" is
        // accepted and "5/6/" is not.
        bool three = ok && ch(fs_.DateSeparator);
        if (three) ok = number(n[2], len[2]);
        int y = currentYear(), m, d, yearAt = -1;
        switch (dateOrder()) {
        // With the year first in the format, two numbers are month and day, and the current year
        // is used.
        case 'Y':
            if (three)
                yearAt = 0, m = n[1], d = n[2];
            else
                m = n[0], d = n[1];
            break;
        case 'D':
            d = n[0], m = n[1];
            if (three) yearAt = 2;
            break;
        default:
            m = n[0], d = n[1];
            if (three) yearAt = 2;
        }
        // The digits typed decide, not the value: "24" goes through the century window, while
        // "0024" is the year 24.
        if (yearAt >= 0) y = len[yearAt] <= 2 ? windowed(n[yearAt]) : n[yearAt];
        TDateTime v;
        if (!ok || !TryEncodeDate(y, m, d, v)) {
            i_ = start;
            return false;
        }
        day = (long long)v;
        return true;
    }

    // h:n[:s[.z]] [AM|PM], or h AM|PM; the fraction of a second has up to 3 digits.
    bool time(int& msOfDay) {
        std::size_t start = i_;
        int h = 0, n = 0, s = 0, ms = 0, len = 0;
        bool ok = number(h, len);
        bool minutes = ok && ch(fs_.TimeSeparator);
        if (minutes) ok = number(n, len);
        if (ok && minutes && ch(fs_.TimeSeparator)) {
            ok = number(s, len);
            if (ok && (ch('.') || ch(fs_.DecimalSeparator))) {
                ok = number(ms, len) && len <= 3;
                // Scales the digits to milliseconds: ".5" reads 5 with one digit and becomes 500,
                // ".05" becomes 50.
                for (; len < 3; ++len)
                    ms *= 10;
            }
        }
        int marker = ok ? ampm() : 0;
        if (marker) {
            // With a marker the hour must be 1 to 12, so "13 PM" fails. The remainder maps 12 AM
            // to 0 and 12 PM to 12.
            ok = h >= 1 && h <= 12;
            h = h % 12 + (marker == 2 ? 12 : 0);
        }
        TDateTime t;
        // A bare number is no time; it needs a separator with minutes or a marker. TryEncodeTime
        // serves only as the range check here, and its result is dropped.
        if (!ok || (!minutes && !marker) || !TryEncodeTime(h, n, s, ms, t)) {
            i_ = start;
            return false;
        }
        msOfDay = ((h * 60 + n) * 60 + s) * 1000 + ms;
        return true;
    }

private:
    void blanks() {
        while (i_ < s_.size() && s_[i_] == ' ')
            ++i_;
    }

    bool number(int& v, int& digits) {
        blanks();
        v = 0;
        digits = 0;
        // Stopping at nine digits keeps v within int. The return then refuses a longer run instead
        // of splitting it.
        for (; i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9' && digits < 9; ++i_, ++digits)
            v = v * 10 + (s_[i_] - '0');
        return digits > 0 && (i_ == s_.size() || s_[i_] < '0' || s_[i_] > '9');
    }

    bool ch(char c) {
        blanks();
        // A separator of 0 matches nothing, so without a date separator no date can be read.
        if (c == 0 || i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }

    // 0 none, 1 AM, 2 PM.
    int ampm() {
        blanks();
        std::string_view rest = s_.substr(i_);
        // The words from the settings are tried before the plain "AM" and "PM", which are accepted
        // under any settings.
        for (auto [word, kind] : {std::pair<std::string_view, int>{fs_.TimeAMString, 1},
                                  {fs_.TimePMString, 2},
                                  {"AM", 1},
                                  {"PM", 2}}) {
            if (!word.empty() && StartsText(word, rest)) {
                i_ += word.size();
                return kind;
            }
        }
        return 0;
    }

    // 'Y', 'M' or 'D': the first of those letters in the short date format.
    char dateOrder() const {
        const std::string& f = fs_.ShortDateFormat;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (f[i] == '\'' || f[i] == '"') {
                std::size_t close = f.find(f[i], i + 1);
                if (close == std::string::npos) break;
                i = close;
                continue;
            }
            char c = Upper(f[i]);
            if (c == 'Y' || c == 'M' || c == 'D') return c;
        }
        return 'M';
    }

    static int currentYear() {
        int y, m, d;
        DecodeDate(Now(), y, m, d);
        return y;
    }

    // Places a two-digit year in the 100 years that start window years before now. In 2024 with a
    // window of 50 the base is 1974, so 74 becomes 1974 and 73 becomes 2073. A window of 0 or less
    // means the current century.
    int windowed(int yy) const {
        int now = currentYear();
        int window = fs_.TwoDigitYearCenturyWindow;
        if (window <= 0) return now / 100 * 100 + yy;
        int base = now - window;
        int y = base / 100 * 100 + yy;
        return y < base ? y + 100 : y;
    }

    std::string_view s_;
    const FormatSettings& fs_;
    std::size_t i_ = 0;
};

[[noreturn]] void NotValid(std::string_view s, const char* what) {
    throw EConvertError("'" + std::string(s) + "' is not a valid " + what);
}

} // namespace

bool TryStrToDate(std::string_view s, TDateTime& value) {
    DateScanner sc(s);
    long long day;
    // atEnd refuses anything but blanks after the date, so a date followed by a time fails here.
    if (!sc.date(day) || !sc.atEnd()) return false;
    value = double(day);
    return true;
}

bool TryStrToTime(std::string_view s, TDateTime& value) {
    DateScanner sc(s);
    int ms;
    if (!sc.time(ms) || !sc.atEnd()) return false;
    value = Compose(0, ms);
    return true;
}

bool TryStrToDateTime(std::string_view s, TDateTime& value) {
    DateScanner sc(s);
    long long day = 0;
    int ms = 0;
    if (sc.date(day)) {
        if (!sc.atEnd() && (!sc.time(ms) || !sc.atEnd())) return false;
    } else if (!sc.time(ms) || !sc.atEnd()) {
        return false;
    }
    value = Compose(day, ms);
    return true;
}

TDateTime StrToDate(std::string_view s) {
    TDateTime v;
    if (!TryStrToDate(s, v)) NotValid(s, "date");
    return v;
}

TDateTime StrToTime(std::string_view s) {
    TDateTime v;
    if (!TryStrToTime(s, v)) NotValid(s, "time");
    return v;
}

TDateTime StrToDateTime(std::string_view s) {
    TDateTime v;
    if (!TryStrToDateTime(s, v)) NotValid(s, "date and time");
    return v;
}

} // namespace kv
