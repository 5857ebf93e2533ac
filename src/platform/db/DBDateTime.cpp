/*
 * Turns database date texts into TDateTime and back. Reading trims the text, then takes one of two
 * routes: pure digits of a known length are cut at fixed positions, anything else must have its
 * separators in the right places. Both routes only fill seven integers, which one final call
 * encodes. Writing decodes the value and prints the parts.
 */
#include "platform/db/DBDateTime.h"

#include <cstdio>

namespace kv::db {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// n digits at pos into value.
bool Digits(std::string_view s, size_t pos, size_t n, int& value) {
    // A text that is too short is refused before any character is read, so callers may ask for
    // digits at positions they have not checked.
    if (pos + n > s.size()) return false;
    value = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (!IsDigit(s[i])) return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// An empty text counts as all digits, so callers test the length as well.
bool AllDigits(std::string_view s) {
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// "hh:nn[:ss[.fff]]" from pos to the end of s.
bool ParseTime(std::string_view s, size_t pos, int& h, int& n, int& sec, int& ms) {
    sec = ms = 0;
    if (!Digits(s, pos, 2, h) || pos + 2 >= s.size() || s[pos + 2] != ':' ||
        !Digits(s, pos + 3, 2, n))
        return false;
    pos += 5;
    if (pos == s.size()) return true;
    if (s[pos] != ':' || !Digits(s, pos + 1, 2, sec)) return false;
    pos += 3;
    if (pos == s.size()) return true;
    if (s[pos] != '.' || pos + 1 == s.size() || !AllDigits(s.substr(pos + 1))) return false;
    std::string_view frac = s.substr(pos + 1);
    int scale = 100;
    // Digits after the third are dropped without rounding and missing ones count as zero: .5 gives
    // 500, .1239 gives 123.
    for (size_t i = 0; i < frac.size() && i < 3; ++i, scale /= 10)
        ms += (frac[i] - '0') * scale;
    return true;
}

} // namespace

bool TryParseDbDateTime(std::string_view text, TDateTime& value) {
    std::string_view s = Trimmed(text);
    int y = 0, m = 0, d = 0, h = 0, n = 0, sec = 0, ms = 0;
    if (AllDigits(s) && (s.size() == 8 || s.size() == 14 || s.size() == 17)) {
        Digits(s, 0, 4, y);
        Digits(s, 4, 2, m);
        Digits(s, 6, 2, d);
        if (s.size() >= 14) {
            Digits(s, 8, 2, h);
            Digits(s, 10, 2, n);
            Digits(s, 12, 2, sec);
        }
        if (s.size() == 17) Digits(s, 14, 3, ms);
    } else {
        if (s.size() < 10 || !Digits(s, 0, 4, y) || !Digits(s, 5, 2, m) || !Digits(s, 8, 2, d))
            return false;
        char sep = s[4];
        if ((sep != '-' && sep != '/') || s[7] != sep) return false;
        if (s.size() > 10) {
            if ((s[10] != ' ' && s[10] != 'T') || !ParseTime(s, 11, h, n, sec, ms)) return false;
        }
    }
    // Month 13 or hour 25 can get this far, since only digits and separators were checked; the
    // encoder decides on ranges.
    return TryEncodeDateTime(y, m, d, h, n, sec, ms, value);
}

std::string FormatDbDateTime(TDateTime value) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(value, y, m, d, h, n, s, ms);
    char buf[32];
    if (ms)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, n, s, ms);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
    return buf;
}

} // namespace kv::db
