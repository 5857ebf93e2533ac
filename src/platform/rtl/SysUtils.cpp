#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace kv {

// Built on first use and shared by the whole process; the reference is mutable so that callers can
// change the settings in place.
FormatSettings& GetFormatSettings() {
    static FormatSettings settings;
    return settings;
}

// --- Text -------------------------------------------------------------------

namespace {

inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}
inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Paired letters outside ASCII. Every pair has the same UTF-8 length on both
// sides, which lets case-insensitive searches map positions one to one.
char32_t UpperOf(char32_t c) {
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17E) {
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        bool paired = c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178;
        if (paired && (c % 2 == 0) == oddUpper) return c - 1;
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    switch (c) {
    case 0x3AC:
        return 0x386;
    case 0x3AD:
        return 0x388;
    case 0x3AE:
        return 0x389;
    case 0x3AF:
        return 0x38A;
    case 0x3CC:
        return 0x38C;
    case 0x3CD:
        return 0x38E;
    case 0x3CE:
        return 0x38F;
    }
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

char32_t LowerOf(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17E) {
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        bool paired = c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149;
        if (paired && (c % 2 == 1) == oddUpper) return c + 1;
        return c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    switch (c) {
    case 0x386:
        return 0x3AC;
    case 0x388:
        return 0x3AD;
    case 0x389:
        return 0x3AE;
    case 0x38A:
        return 0x3AF;
    case 0x38C:
        return 0x3CC;
    case 0x38E:
        return 0x3CD;
    case 0x38F:
        return 0x3CE;
    }
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
    return c;
}

inline bool IsCont(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Maps the letters of s in place. Only two-byte sequences and the EF lead of the
// full-width block can hold mapped letters; every other byte is left alone, so
// invalid UTF-8 passes through untouched.
template <class Map> void MapLetters(std::string& s, Map map, char (*ascii)(char)) {
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            s[i] = ascii(s[i]);
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && IsCont(s[i + 1])) {
            char32_t c = (char32_t(b & 0x1F) << 6) | (s[i + 1] & 0x3F);
            char32_t m = map(c);
            if (m != c) {
                s[i] = char(0xC0 | (m >> 6));
                s[i + 1] = char(0x80 | (m & 0x3F));
            }
            ++i;
        } else if (b == 0xEF && i + 2 < n && IsCont(s[i + 1]) && IsCont(s[i + 2])) {
            char32_t c =
                (char32_t(b & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            char32_t m = map(c);
            if (m != c) {
                s[i + 1] = char(0x80 | ((m >> 6) & 0x3F));
                s[i + 2] = char(0x80 | (m & 0x3F));
            }
            i += 2;
        }
    }
}

} // namespace

std::string TrimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1]))
        --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i]))
        ++i;
    while (n > i && IsBlank(s[n - 1]))
        --n;
    return std::string(s.substr(i, n - i));
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = UpperAscii(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = LowerAscii(c);
    return r;
}

std::string AnsiUpperCase(std::string_view s) {
    std::string r(s);
    MapLetters(r, UpperOf, UpperAscii);
    return r;
}

std::string AnsiLowerCase(std::string_view s) {
    std::string r(s);
    MapLetters(r, LowerOf, LowerAscii);
    return r;
}

int CompareText(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(UpperAscii(a[i]));
        auto y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

// Reduces the result of compare, whose size is unspecified, to -1, 0 or 1.
int CompareStr(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool StartsText(std::string_view subText, std::string_view text) {
    return text.size() >= subText.size() && SameText(text.substr(0, subText.size()), subText);
}

bool EndsText(std::string_view subText, std::string_view text) {
    return text.size() >= subText.size() &&
           SameText(text.substr(text.size() - subText.size()), subText);
}

// Positions are 1-based and 0 means not found, so the offset is lowered by one for find and the
// result raised by one. Searching "b" in "abcb" from 3 gives 4. An empty sub is not found
// anywhere.
std::size_t Pos(std::string_view sub, std::string_view s, std::size_t offset) {
    if (sub.empty() || offset < 1 || offset > s.size()) return 0;
    std::size_t p = s.find(sub, offset - 1);
    return p == std::string_view::npos ? 0 : p + 1;
}

// A quote inside is doubled, so it's becomes 'it''s'.
std::string QuotedStr(std::string_view s) {
    std::string r;
    r.reserve(s.size() + 2);
    r += '\'';
    for (char c : s) {
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags) {
    // An empty pattern would match at every position without moving forward and the loop would not
    // end.
    if (oldPattern.empty()) return std::string(s);
    // Case folding keeps byte lengths, so offsets found in the folded copy are
    // offsets in s.
    std::string foldedText, foldedPattern;
    std::string_view hay = s, pat = oldPattern;
    if (flags & rfIgnoreCase) {
        foldedText = AnsiUpperCase(s);
        foldedPattern = AnsiUpperCase(oldPattern);
        hay = foldedText;
        pat = foldedPattern;
    }
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (;;) {
        std::size_t at = hay.find(pat, from);
        if (at == std::string_view::npos) break;
        // The search runs on the folded copy but the output is taken from s, so text between
        // matches keeps its case.
        out.append(s.substr(from, at - from));
        out.append(newPattern);
        // Continuing behind the match means inserted text is not searched again and matches do not
        // overlap: "aaa" with "aa" replaced by "b" gives "ba".
        from = at + pat.size();
        if (!(flags & rfReplaceAll)) break;
    }
    out.append(s.substr(from));
    return out;
}

// --- Integers ---------------------------------------------------------------

namespace {

constexpr int kMaxDigits = 4096;

// Reads an integer text of `bits` (32 or 64) width by the rules in the header.
bool ParseInteger(std::string_view s, int bits, std::int64_t& out) {
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < n && s[i] == '$') {
        hex = true, ++i;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true, i += 2;
    } else if (i < n && (s[i] == 'x' || s[i] == 'X')) {
        hex = true, ++i;
    }
    if (i >= n) return false;
    const std::uint64_t magnitudeLimit =
        hex ? (bits == 32 ? 0xFFFFFFFFull : ~0ull)
            : (bits == 32 ? (negative ? 0x80000000ull : 0x7FFFFFFFull)
                          : (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull));
    const unsigned base = hex ? 16 : 10;
    std::uint64_t v = 0;
    for (; i < n; ++i) {
        char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            return false;
        if (v > (magnitudeLimit - d) / base) return false;
        v = v * base + d;
    }
    if (hex && bits == 32) v = std::uint64_t(std::int64_t(std::int32_t(std::uint32_t(v))));
    std::uint64_t r = negative ? 0 - v : v;
    out = static_cast<std::int64_t>(r);
    return true;
}

[[noreturn]] void InvalidInteger(std::string_view s) {
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

} // namespace

std::string IntToStr(std::int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string IntToHex(std::int64_t value, int digits) {
    char buf[20];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(value), 16);
    std::size_t len = std::size_t(r.ptr - buf);
    std::size_t width = std::size_t(std::clamp(digits, 0, kMaxDigits));
    std::string s(width > len ? width - len : 0, '0');
    s.append(buf, len);
    for (char& c : s)
        c = UpperAscii(c);
    return s;
}

bool TryStrToInt64(std::string_view s, std::int64_t& value) {
    return ParseInteger(s, 64, value);
}

bool TryStrToInt(std::string_view s, int& value) {
    std::int64_t v;
    if (!ParseInteger(s, 32, v)) return false;
    value = static_cast<int>(v);
    return true;
}

std::int64_t StrToInt64(std::string_view s) {
    std::int64_t v;
    if (!TryStrToInt64(s, v)) InvalidInteger(s);
    return v;
}

int StrToInt(std::string_view s) {
    int v;
    if (!TryStrToInt(s, v)) InvalidInteger(s);
    return v;
}

int StrToIntDef(std::string_view s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t def) {
    std::int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

// --- Reading floating point -----------------------------------------------

bool TryStrToFloat(std::string_view s, double& value) {
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    while (n > i && s[n - 1] == ' ')
        --n;
    // Rebuild the text in the C form so that parsing ignores the separator.
    std::string c;
    c.reserve(n - i + 2);
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') c += '-'; // from_chars takes no '+'
        ++i;
    }
    int mantissaDigits = 0;
    // Counts up for integer digits from the first nonzero one and down for zeros straight after
    // the point: "12.3" gives 2 and "0.001" gives -2. It is used when from_chars reports a range
    // error.
    long long magnitude = 0; // decimal position of the first significant digit
    bool seenNonZero = false, inFraction = false;
    for (; i < n; ++i) {
        char ch = s[i];
        if (ch >= '0' && ch <= '9') {
            ++mantissaDigits;
            if (ch != '0') seenNonZero = true;
            if (!inFraction && seenNonZero) ++magnitude;
            if (inFraction && !seenNonZero) --magnitude;
            c += ch;
        } else if (ch == GetFormatSettings().DecimalSeparator && !inFraction) {
            inFraction = true;
            c += '.';
        } else {
            break;
        }
    }
    // Rejects a lone sign or separator, and words such as "nan" and "inf" that from_chars would
    // accept.
    if (mantissaDigits == 0) return false;
    long long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        bool negative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        if (negative) c += '-';
        std::size_t first = i;
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
            // Stops growing at six digits so that exponent cannot overflow; the text passed to
            // from_chars still has all of them.
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
            c += s[i];
        }
        if (i == first) return false;
        if (negative) exponent = -exponent;
    }
    if (i != n) return false;
    double v = 0;
    auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    // from_chars gives one error for too large and too small, so the estimated decimal position
    // decides: "1e400" has 1 + 400 and fails, while "-1e-400" has 1 - 400 and becomes -0.0.
    if (r.ec == std::errc::result_out_of_range) {
        if (seenNonZero && magnitude + exponent > 0) return false; // overflow
        v = c[0] == '-' ? -0.0 : 0.0;                              // underflow
    } else if (r.ec != std::errc() || r.ptr != c.data() + c.size()) {
        return false;
    }
    value = v;
    return true;
}

double StrToFloat(std::string_view s) {
    double v;
    if (!TryStrToFloat(s, v))
        throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view s, double def) {
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

} // namespace kv
