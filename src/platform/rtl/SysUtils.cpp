/*
 * Converts between text and numbers and does the string work around that: trimming, case mapping,
 * comparing and replacing. Case mapping preserves byte lengths, and StringReplace depends on it.
 * Finite floating-point values are printed along one path: decompose makes decimal digits,
 * roundDigits shortens them, and layout helpers write them, for FloatToStrF and for the pictures
 * of FormatFloat alike. Separators and currency layout come from the settings object behind
 * GetFormatSettings, which is read at each conversion, so a change there shows in later results.
 */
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

inline bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
inline char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}
inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Paired letters outside ASCII. Every pair has the same UTF-8 length on both
// sides, which lets case-insensitive searches map positions one to one.
char32_t upperOf(char32_t c) {
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17E) {
        // In this block the capital usually has the even code and its small letter the next odd
        // one, as with 0x100 and 0x101. In these two ranges it is the other way round: 0x139 is
        // the capital of 0x13A.
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // These codes have no partner next to them. Without the exclusion 0x131 would turn into
        // 0x130, and 0x149 into 0x148.
        bool paired = c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178;
        if (paired && (c % 2 == 0) == oddUpper) return c - 1;
        return c;
    }
    // Final sigma 0x3C2 shares the capital 0x3A3 with 0x3C3; subtracting 0x20 would give 0x3A2,
    // which is unassigned. Lowering the capital gives 0x3C3, so this letter does not survive a
    // round trip.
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

char32_t lowerOf(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17E) {
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // The parity test is the reverse of the one in upperOf: a capital moves up by one. 0x130
        // and 0x138 have to be left out here, or they would become 0x131 and 0x139.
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

inline bool isCont(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Maps the letters of s in place. Only two-byte sequences and the EF lead of the
// full-width block can hold mapped letters; every other byte is left alone, so
// invalid UTF-8 passes through untouched.
template <class Map> void mapLetters(std::string& s, Map map, char (*ascii)(char)) {
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            s[i] = ascii(s[i]);
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && isCont(s[i + 1])) {
            char32_t c = (char32_t(b & 0x1F) << 6) | (s[i + 1] & 0x3F);
            char32_t m = map(c);
            if (m != c) {
                s[i] = char(0xC0 | (m >> 6));
                s[i + 1] = char(0x80 | (m & 0x3F));
            }
            // Steps over the continuation byte; the loop's own increment steps over the lead.
            ++i;
        } else if (b == 0xEF && i + 2 < n && isCont(s[i + 1]) && isCont(s[i + 2])) {
            char32_t c =
                (char32_t(b & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            char32_t m = map(c);
            if (m != c) {
                // The lead byte stays EF because the full-width capitals and small letters both
                // lie in the range that starts with it.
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
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && isBlank(s[i]))
        ++i;
    while (n > i && isBlank(s[n - 1]))
        --n;
    return std::string(s.substr(i, n - i));
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = upperAscii(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = lowerAscii(c);
    return r;
}

std::string AnsiUpperCase(std::string_view s) {
    std::string r(s);
    mapLetters(r, upperOf, upperAscii);
    return r;
}

std::string AnsiLowerCase(std::string_view s) {
    std::string r(s);
    mapLetters(r, lowerOf, lowerAscii);
    return r;
}

// Folds to upper case, so "_" sorts behind the letters, unlike in a comparison that folds to lower
// case. Bytes outside ASCII are compared as they are, which makes "é" and "É" different here.
int CompareText(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(upperAscii(a[i]));
        auto y = static_cast<unsigned char>(upperAscii(b[i]));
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
bool parseInteger(std::string_view s, int bits, std::int64_t& out) {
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
    // A negative decimal may be one larger in magnitude than a positive one. Hex may use the full
    // unsigned width, because it is read as a bit pattern.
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
        // Tests before multiplying, so v cannot wrap. With the limit 2147483647 and v at
        // 214748364, a digit 7 gives (2147483640) / 10 = 214748364 and passes; a digit 8 gives
        // 214748363 and fails.
        if (v > (magnitudeLimit - d) / base) return false;
        v = v * base + d;
    }
    // Sign-extends the 32-bit pattern, so "$FFFFFFFF" is -1 rather than 4294967295.
    if (hex && bits == 32) v = std::uint64_t(std::int64_t(std::int32_t(std::uint32_t(v))));
    // Negating as unsigned is defined for every value, including the magnitude of the smallest
    // integer.
    std::uint64_t r = negative ? 0 - v : v;
    out = static_cast<std::int64_t>(r);
    return true;
}

[[noreturn]] void invalidInteger(std::string_view s) {
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

} // namespace

std::string IntToStr(std::int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Negative values show their 64-bit two's complement, so -1 is sixteen F digits. Padding does not
// cut: 255 with 4 digits is "00FF", with 1 digit "FF".
std::string IntToHex(std::int64_t value, int digits) {
    char buf[20];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(value), 16);
    std::size_t len = std::size_t(r.ptr - buf);
    std::size_t width = std::size_t(std::clamp(digits, 0, kMaxDigits));
    std::string s(width > len ? width - len : 0, '0');
    s.append(buf, len);
    for (char& c : s)
        c = upperAscii(c);
    return s;
}

bool TryStrToInt64(std::string_view s, std::int64_t& value) {
    return parseInteger(s, 64, value);
}

// The 32-bit range was checked by parseInteger, so the cast keeps the value. value is written on
// success alone, which the StrToInt family builds on.
bool TryStrToInt(std::string_view s, int& value) {
    std::int64_t v;
    if (!parseInteger(s, 32, v)) return false;
    value = static_cast<int>(v);
    return true;
}

std::int64_t StrToInt64(std::string_view s) {
    std::int64_t v;
    if (!TryStrToInt64(s, v)) invalidInteger(s);
    return v;
}

int StrToInt(std::string_view s) {
    int v;
    if (!TryStrToInt(s, v)) invalidInteger(s);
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

// --- Writing floating point -----------------------------------------------

namespace {

// A finite value as decimal digits: 0.d1 d2 ... dcount × 10^exponent.
struct Digits {
    bool negative = false;
    int exponent = 0;
    int count = 0; // 0 for zero
    char d[24] = {};
};

// Expects a finite value. 1234.5 becomes the digits "12345" with exponent 4, and 0.25 becomes "25"
// with exponent 0. Zero returns with count 0 but may keep its sign, so callers test count before
// writing a minus.
Digits decompose(double v) {
    Digits r;
    r.negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0) return r;
    // 21 significant digits: enough to round half away from zero on the
    // decimal expansion without the binary tie-breaking of shorter output.
    char buf[48];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 20);
    const char* p = buf;
    r.d[r.count++] = *p++;
    if (*p == '.') ++p;
    while (p < res.ptr && *p != 'e')
        r.d[r.count++] = *p++;
    int e = 0;
    // from_chars accepts no "+", so that sign is stepped over while "-" is left in. The printed
    // form has one digit before the point and this one has none, hence the e + 1 below.
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, e);
    r.exponent = e + 1;
    while (r.count > 0 && r.d[r.count - 1] == '0')
        --r.count;
    return r;
}

// Keeps `keep` significant digits, rounding half away from zero.
void roundDigits(Digits& r, int keep) {
    if (keep >= r.count) return;
    if (keep < 0) {
        r.count = 0;
        return;
    }
    bool up = r.d[keep] >= '5';
    r.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && r.d[i] == '9')
            --i;
        // All kept digits were 9, or none were kept. 99.5 with two digits becomes "1" with
        // exponent 3, that is 100; 0.5 with none becomes 1.
        if (i < 0) {
            r.d[0] = '1';
            r.count = 1;
            ++r.exponent;
        } else {
            ++r.d[i];
            r.count = i + 1;
        }
    }
    while (r.count > 0 && r.d[r.count - 1] == '0')
        --r.count;
}

// Positions outside the stored digits read as zero, which supplies the padding on both sides of
// the number.
inline char digitAt(const Digits& r, long long i) {
    return i >= 0 && i < r.count ? r.d[i] : '0';
}

void appendExponent(std::string& s, int exp, int minDigits, bool plus) {
    s += 'E';
    if (exp < 0)
        s += '-';
    else if (plus)
        s += '+';
    char buf[12];
    auto res = std::to_chars(buf, buf + sizeof buf, std::abs(exp));
    for (int k = int(res.ptr - buf); k < minDigits; ++k)
        s += '0';
    s.append(buf, res.ptr);
}

// Integer part (grouped when asked) and `decimals` fraction digits, no sign.
void appendFixed(std::string& s, const Digits& r, int decimals, bool group,
                 const FormatSettings& fs) {
    const int e = r.count ? r.exponent : 0;
    if (e <= 0) s += '0';
    for (int i = 0; i < e; ++i) {
        // Counts the digits still to come: with e at 7, separators go before positions 1 and 4, as
        // in 1,234,567. A zero character as separator turns grouping off.
        if (group && i > 0 && (e - i) % 3 == 0 && fs.ThousandSeparator) s += fs.ThousandSeparator;
        s += digitAt(r, i);
    }
    if (decimals > 0) {
        s += fs.DecimalSeparator;
        for (int j = 0; j < decimals; ++j)
            s += digitAt(r, (long long)e + j);
    }
}

// Precision counts the digit before the point too, and missing digits are filled with zeros.
// 1234.5 already rounded to 3 digits, with 2 exponent digits, gives 1.23E+03.
void appendExponentLayout(std::string& s, const Digits& r, int precision, int expDigits,
                          const FormatSettings& fs) {
    s += digitAt(r, 0);
    if (precision > 1) {
        s += fs.DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            s += digitAt(r, i);
    }
    appendExponent(s, r.count ? r.exponent - 1 : 0, expDigits, true);
}

void appendGeneral(std::string& s, const Digits& r, int precision, int expDigits,
                   const FormatSettings& fs) {
    if (r.count == 0) {
        s += '0';
    } else if (r.exponent > precision || r.exponent < -3) {
        s += r.d[0];
        if (r.count > 1) {
            s += fs.DecimalSeparator;
            s.append(r.d + 1, std::size_t(r.count - 1));
        }
        appendExponent(s, r.exponent - 1, expDigits, false);
    } else {
        appendFixed(s, r, std::max(0, r.count - r.exponent), false, fs);
    }
}

// Wraps the number text of a currency value in the layout of the settings.
std::string currencyLayout(const std::string& num, bool negative, const FormatSettings& fs) {
    const std::string& c = fs.CurrencyString;
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 1:
            return num + c;
        case 2:
            return c + " " + num;
        case 3:
            return num + " " + c;
        default:
            return c + num;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0:
        return "(" + c + num + ")";
    case 2:
        return c + "-" + num;
    case 3:
        return c + num + "-";
    case 4:
        return "(" + num + c + ")";
    case 5:
        return "-" + num + c;
    case 6:
        return num + "-" + c;
    case 7:
        return num + c + "-";
    case 8:
        return "-" + num + " " + c;
    case 9:
        return "-" + c + " " + num;
    case 10:
        return num + " " + c + "-";
    case 11:
        return c + " " + num + "-";
    case 12:
        return c + " -" + num;
    case 13:
        return num + "- " + c;
    case 14:
        return "(" + c + " " + num + ")";
    case 15:
        return "(" + num + " " + c + ")";
    default:
        return "-" + c + num;
    }
}

const char* specialText(double v) {
    // Tested first because a NaN compares false with 0 and would come out as "INF".
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

} // namespace

// For ffGeneral and ffExponent digits is the minimum length of the exponent, at most 4; for the
// other formats it is the number of decimals, at most 18.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    if (!std::isfinite(value)) return specialText(value);
    const FormatSettings& fs = GetFormatSettings();
    precision = std::clamp(precision, 1, 18);
    Digits r = decompose(value);
    std::string s;
    if (format == ffGeneral || format == ffExponent) {
        roundDigits(r, precision);
        if (r.count && r.negative) s += '-';
        if (format == ffGeneral)
            appendGeneral(s, r, precision, std::clamp(digits, 0, 4), fs);
        else
            appendExponentLayout(s, r, precision, std::clamp(digits, 0, 4), fs);
        return s;
    }
    digits = std::clamp(digits, 0, 18);
    // Exponent plus decimals is the number of significant digits down to the last decimal, capped
    // by the precision. 2.5 without decimals keeps 1 + 0 digits and rounds to 3.
    roundDigits(r, std::min<long long>(precision, (long long)r.exponent + digits));
    // Comes after the rounding because a carry can raise the exponent past the precision.
    if (r.count && r.exponent > precision) {
        if (r.negative) s += '-';
        appendExponentLayout(s, r, precision, 3, fs);
        return s;
    }
    // A value rounded to zero loses its sign, so -0.001 with two decimals is "0.00".
    bool negative = r.count && r.negative;
    if (format == ffCurrency) {
        appendFixed(s, r, digits, true, fs);
        return currencyLayout(s, negative, fs);
    }
    if (negative) s += '-';
    appendFixed(s, r, digits, format == ffNumber, fs);
    return s;
}

std::string FloatToStr(double value) {
    return FloatToStrF(value, ffGeneral, 15, 0);
}

// --- Picture formats --------------------------------------------------------

namespace {

// What one section of a picture format asks for.
struct Picture {
    int intPlaces = 0;  // digit placeholders before the point
    int intMin = 0;     // integer digits always shown
    int fracPlaces = 0; // digit placeholders after the point
    int fracMin = 0;    // fraction digits always shown
    bool group = false;
    bool scientific = false;
};

inline bool isQuote(char c) {
    return c == '\'' || c == '"';
}

// Index just past the quoted literal that starts at i.
std::size_t skipQuoted(std::string_view f, std::size_t i) {
    std::size_t close = f.find(f[i], i + 1);
    return close == std::string_view::npos ? f.size() : close + 1;
}

// Up to three sections "positive;negative;zero"; anything after a third ';' is ignored.
std::vector<std::string_view> splitSections(std::string_view f) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < f.size();) {
        if (isQuote(f[i])) {
            i = skipQuoted(f, i);
            continue;
        }
        if (f[i] == ';') {
            out.push_back(f.substr(start, i - start));
            start = i + 1;
            if (out.size() == 3) return out;
        }
        ++i;
    }
    out.push_back(f.substr(start));
    return out;
}

inline bool isExponentAt(std::string_view f, std::size_t i) {
    return (f[i] == 'E' || f[i] == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-');
}

// For "#,##0.0#" this gives four integer places with intMin 1 and two fraction places with fracMin
// 1: integer places are mandatory from the first "0" onward, fraction places up to the last "0".
Picture analyse(std::string_view f) {
    Picture p;
    int firstIntZero = -1, lastFracZero = -1;
    bool inFraction = false;
    // Stops at the exponent mark, since the zeros behind it set the exponent's length and are not
    // digit places.
    for (std::size_t i = 0; i < f.size() && !p.scientific;) {
        char c = f[i];
        if (isQuote(c)) {
            i = skipQuoted(f, i);
            continue;
        }
        if (c == '0' || c == '#') {
            if (inFraction) {
                if (c == '0') lastFracZero = p.fracPlaces;
                ++p.fracPlaces;
            } else {
                if (c == '0' && firstIntZero < 0) firstIntZero = p.intPlaces;
                ++p.intPlaces;
            }
        } else if (c == '.') {
            inFraction = true;
        } else if (c == ',') {
            if (!inFraction) p.group = true;
        } else if (isExponentAt(f, i)) {
            p.scientific = true;
        }
        ++i;
    }
    p.intMin = firstIntZero < 0 ? 0 : p.intPlaces - firstIntZero;
    p.fracMin = lastFracZero + 1;
    return p;
}

// The digits a picture shows: integer digits (at least intMin, zero padded),
// fraction digits (trailing zeros cut to fracMin) and the shown exponent.
struct PictureDigits {
    std::string intDigits, fracDigits;
    int exponent = 0;
    bool zero = true;
};

PictureDigits pictureDigits(double value, const Picture& p) {
    constexpr int kSignificant = 15;
    Digits r = decompose(value);
    PictureDigits out;
    int intCount;
    // Removes binary noise. 1.005 is stored slightly below that, so rounding straight to two
    // places would give 1.00; going through 15 digits first restores 1.005 and then gives 1.01.
    roundDigits(r, kSignificant); // what the value means, before the picture rounds it
    if (p.scientific) {
        roundDigits(r, std::clamp(p.intPlaces + p.fracPlaces, 1, kSignificant));
        // Shifts the point so that the integer places are filled: 12345 with "0.00E+00" keeps 123,
        // and the exponent 5 - 1 gives 1.23E+04.
        out.exponent = r.count ? r.exponent - p.intPlaces : 0;
        intCount = p.intPlaces;
        for (int i = 0; i < intCount; ++i)
            out.intDigits += digitAt(r, i);
        for (int j = 0; j < p.fracPlaces; ++j)
            out.fracDigits += digitAt(r, intCount + j);
    } else {
        roundDigits(r, std::min<long long>(kSignificant, (long long)r.exponent + p.fracPlaces));
        const long long e = r.count ? r.exponent : 0;
        intCount = int(std::max(e, 0LL));
        for (int i = 0; i < intCount; ++i)
            out.intDigits += digitAt(r, i);
        for (int j = 0; j < p.fracPlaces; ++j)
            out.fracDigits += digitAt(r, e + j);
    }
    out.zero = r.count == 0;
    // Leading zeros go first and are then added back up to intMin, so 0.5 is ".5" with "#.##" and
    // "0.50" with "0.00".
    std::size_t start = out.intDigits.find_first_not_of('0');
    out.intDigits.erase(0, start == std::string::npos ? out.intDigits.size() : start);
    if ((int)out.intDigits.size() < p.intMin)
        out.intDigits.insert(0, std::size_t(p.intMin) - out.intDigits.size(), '0');
    std::size_t keep = out.fracDigits.size();
    while ((int)keep > p.fracMin && out.fracDigits[keep - 1] == '0')
        --keep;
    out.fracDigits.resize(keep);
    return out;
}

// Lays out one section: literals stay in place, digits fill the placeholders.
std::string renderPicture(std::string_view f, const Picture& p, const PictureDigits& d,
                          const FormatSettings& fs) {
    std::string s;
    const int n = (int)d.intDigits.size();
    int intSeen = 0, fracSeen = 0;
    bool inFraction = false;
    // The separator depends on how many integer digits remain to the right, not on where the comma
    // stands in the picture.
    auto emitInt = [&](int fromLeft) {
        s += d.intDigits[std::size_t(fromLeft)];
        int right = n - 1 - fromLeft;
        if (p.group && right > 0 && right % 3 == 0 && fs.ThousandSeparator)
            s += fs.ThousandSeparator;
    };
    // For 1234567 with "#,##0" there are seven digits and four places, so "1,23" is written at the
    // first "#" and the places supply "4,567".
    auto flushLeading = [&]() { // digits beyond the placeholders go before the first one
        for (int k = 0; k < n - p.intPlaces; ++k)
            emitInt(k);
    };
    for (std::size_t i = 0; i < f.size();) {
        char c = f[i];
        if (isQuote(c)) { // an unclosed quote runs to the end of the section
            std::size_t close = f.find(c, i + 1);
            std::size_t stop = close == std::string_view::npos ? f.size() : close;
            s.append(f.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if ((c == '0' || c == '#') && !inFraction) {
            if (intSeen == 0) flushLeading();
            int right = p.intPlaces - 1 - intSeen++;
            // Places are matched to digits from the right. A "#" with no digit for it writes
            // nothing; a "0" finds one because pictureDigits padded to intMin.
            if (right < n) emitInt(n - 1 - right);
        } else if ((c == '0' || c == '#') && inFraction) {
            if (fracSeen < (int)d.fracDigits.size()) s += d.fracDigits[std::size_t(fracSeen)];
            ++fracSeen;
        } else if (c == '.' && !inFraction) {
            // A picture such as ".00" has no integer place, so the integer digits are written here
            // and 12.5 gives "12.50".
            if (intSeen == 0) flushLeading();
            intSeen = std::max(intSeen, 1);
            inFraction = true;
            // The point goes away with an empty fraction: 5 with "0.##" is "5".
            if (!d.fracDigits.empty()) s += fs.DecimalSeparator;
        } else if (c == ',') {
            // grouping is a property of the whole section
        } else if (isExponentAt(f, i)) {
            s += c;
            bool plus = f[i + 1] == '+';
            if (d.exponent < 0)
                s += '-';
            else if (plus)
                s += '+';
            i += 2;
            int minDigits = 0;
            // The zeros after the sign give the minimum exponent length and are consumed here, so
            // they are not taken for digit places.
            while (i < f.size() && f[i] == '0')
                ++minDigits, ++i;
            std::string e = std::to_string(std::abs(d.exponent));
            if ((int)e.size() < minDigits) s.append(std::size_t(minDigits) - e.size(), '0');
            s += e;
            continue;
        } else {
            s += c;
        }
        ++i;
    }
    return s;
}

} // namespace

std::string FormatFloat(std::string_view format, double value) {
    if (!std::isfinite(value)) return specialText(value);
    if (format.empty()) return FloatToStr(value);
    const FormatSettings& fs = GetFormatSettings();
    std::vector<std::string_view> sections = splitSections(format);
    // A negative value uses the second section if that has text. The section then shows the sign
    // in its own way: -5 with "0;(0)" is "(5)".
    std::size_t index = value < 0 && sections.size() > 1 && !sections[1].empty() ? 1 : 0;
    Picture pic = analyse(sections[index]);
    PictureDigits digits = pictureDigits(value, pic);
    // Digits belong to the picture they were made for, so a change of section needs a new
    // analysis. -0.04 with "0.0;(0.0)" rounds to zero and is shown by the first section as "0.0".
    if (digits.zero && index != 0) {
        index = 0; // a value that rounds to zero is never shown as negative
        pic = analyse(sections[0]);
        digits = pictureDigits(0.0, pic);
    }
    if (digits.zero && sections.size() > 2 && !sections[2].empty()) {
        index = 2;
        pic = analyse(sections[2]);
        digits = pictureDigits(0.0, pic);
    }
    if (sections[index].empty()) return FloatToStr(digits.zero ? 0.0 : value);
    std::string s = renderPicture(sections[index], pic, digits, fs);
    // The second section carries its own sign, so the minus is added for the first alone. It goes
    // in front of literals too: -5 with "$0" is "-$5".
    if (index == 0 && value < 0 && !digits.zero) s.insert(0, 1, '-');
    return s;
}

} // namespace kv
