// Numbers written as text: FloatToStrF, FloatToStr and the picture formats of
// FormatFloat (the declarations are in SysUtils.h).
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace kv {

// --- Writing floating point -----------------------------------------------

namespace {

// A finite value as decimal digits: 0.d1 d2 ... dcount × 10^exponent.
struct Digits {
    // Taken from the sign bit, so -0.0 sets it too. FloatToStrF writes a minus only when count is
    // also non-zero, which keeps "-0" out of its results.
    bool negative = false;
    // Places the decimal point relative to d[0]: 123.4 is the digits 1234 with exponent 3, 0.05 is
    // the digit 5 with exponent -1.
    int exponent = 0;
    int count = 0; // 0 for zero
    char d[24] = {};
};

// Expects a finite value: the parsing below relies on to_chars writing digits, an 'e' and an
// exponent.
Digits Decompose(double v) {
    Digits r;
    r.negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0) return r;
    // 21 significant digits: enough to round half away from zero on the
    // decimal expansion without the binary tie-breaking of shorter output.
    char buf[48];
    // The longest result is 27 characters (21 digits, the point, 'e', a sign and three exponent
    // digits), so buf cannot run out and the error code needs no test.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 20);
    const char* p = buf;
    r.d[r.count++] = *p++;
    if (*p == '.') ++p;
    while (p < res.ptr && *p != 'e')
        r.d[r.count++] = *p++;
    int e = 0;
    // from_chars accepts a '-' but not a '+', so the plus of "e+03" has to be stepped over first.
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, e);
    // The text has one digit before the point and Digits has none: 1234.5 is 1.2345e+03, hence
    // exponent 4.
    r.exponent = e + 1;
    // Without trailing zeros, count is the number of digits that matter; AppendGeneral derives the
    // length of the fraction from it.
    while (r.count > 0 && r.d[r.count - 1] == '0')
        --r.count;
    return r;
}

// Keeps `keep` significant digits, rounding half away from zero.
void RoundDigits(Digits& r, int keep) {
    // Nothing to cut; DigitAt supplies zeros for the places that were not stored.
    if (keep >= r.count) return;
    // The first digit lies at least one place below the rounding position, so the value is under a
    // tenth of a unit there and becomes zero: 0.004 to one decimal has exponent -2 and keep -1.
    if (keep < 0) {
        r.count = 0;
        return;
    }
    // keep may be 0 here: 0.06 to one decimal has exponent -1, keeps nothing, rounds up on the '6'
    // and becomes the single digit 1 with exponent 0, which is 0.1.
    bool up = r.d[keep] >= '5';
    r.count = keep;
    if (up) {
        // Nines that take the carry would turn into trailing zeros, so they are dropped instead:
        // 12996 kept to four digits becomes 13 with the same exponent.
        int i = keep - 1;
        while (i >= 0 && r.d[i] == '9')
            --i;
        if (i < 0) {
            // All kept digits were nines, so the number gains a place: 9.996 to two decimals goes
            // from 999 with exponent 1 to 1 with exponent 2, shown as 10.00. Callers must
            // therefore read exponent after rounding, not before.
            r.d[0] = '1';
            r.count = 1;
            ++r.exponent;
        } else {
            ++r.d[i];
            r.count = i + 1;
        }
    }
    // Cutting without a carry can expose zeros as well: 1004 kept to three digits leaves 100,
    // stored as the single digit 1.
    while (r.count > 0 && r.d[r.count - 1] == '0')
        --r.count;
}

// Positions outside the stored digits read as zero. Negative ones are the zeros between the point
// and the first digit, those past the end are padding.
inline char DigitAt(const Digits& r, long long i) {
    return i >= 0 && i < r.count ? r.d[i] : '0';
}

void AppendExponent(std::string& s, int exp, int minDigits, bool plus) {
    s += 'E';
    if (exp < 0)
        s += '-';
    else if (plus)
        s += '+';
    char buf[12];
    auto res = std::to_chars(buf, buf + sizeof buf, std::abs(exp));
    // Pads the magnitude only, after the sign: 5 with minDigits 3 and plus gives "E+005".
    for (int k = int(res.ptr - buf); k < minDigits; ++k)
        s += '0';
    s.append(buf, res.ptr);
}

// Integer part (grouped when asked) and `decimals` fraction digits, no sign.
void AppendFixed(std::string& s, const Digits& r, int decimals, bool group,
                 const FormatSettings& fs) {
    // A value rounded away keeps its old exponent, so with no digits left the exponent is taken as
    // 0 and the integer part is a single '0'.
    const int e = r.count ? r.exponent : 0;
    if (e <= 0) s += '0';
    for (int i = 0; i < e; ++i) {
        // A separator precedes a digit when the digits still to come, this one included, are a
        // multiple of three: 1234567 gets one before positions 1 and 4. A zero character in the
        // settings switches grouping off.
        if (group && i > 0 && (e - i) % 3 == 0 && fs.ThousandSeparator) s += fs.ThousandSeparator;
        s += DigitAt(r, i);
    }
    if (decimals > 0) {
        s += fs.DecimalSeparator;
        // The fraction starts at digit e, which may be negative: for 0.05, e is -1, so the first
        // decimal reads position -1 as '0' and the second reads d[0].
        for (int j = 0; j < decimals; ++j)
            s += DigitAt(r, (long long)e + j);
    }
}

void AppendExponentLayout(std::string& s, const Digits& r, int precision, int expDigits,
                          const FormatSettings& fs) {
    // Writes exactly `precision` digits, zeros included: 1500 with precision 4 and three exponent
    // digits is 1.500E+003 when the separator is a point.
    s += DigitAt(r, 0);
    if (precision > 1) {
        s += fs.DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            s += DigitAt(r, i);
    }
    // One less than the stored exponent, because the first digit now stands before the point.
    AppendExponent(s, r.count ? r.exponent - 1 : 0, expDigits, true);
}

void AppendGeneral(std::string& s, const Digits& r, int precision, int expDigits,
                   const FormatSettings& fs) {
    if (r.count == 0) {
        s += '0';
    } else if (r.exponent > precision || r.exponent < -3) {
        // Scientific when the integer part needs more places than the precision allows or the
        // value is below 0.0001: 0.0001 has exponent -3 and stays fixed, 0.00001 has -4 and
        // becomes 1E-5 with expDigits 0.
        s += r.d[0];
        if (r.count > 1) {
            s += fs.DecimalSeparator;
            s.append(r.d + 1, std::size_t(r.count - 1));
        }
        AppendExponent(s, r.exponent - 1, expDigits, false);
    } else {
        // Shows just the decimals that exist: 12.5 has 3 digits and exponent 2, so one. For 1200
        // the difference is -2, cut to 0, and DigitAt fills the integer zeros.
        AppendFixed(s, r, std::max(0, r.count - r.exponent), false, fs);
    }
}

// Wraps the number text of a currency value in the layout of the settings.
std::string CurrencyLayout(const std::string& num, bool negative, const FormatSettings& fs) {
    // num must come without a sign; where the minus or the brackets go depends on the layout.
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
    // Layout 1 has no case of its own; it and numbers outside 0 to 15 land here, so an unknown
    // setting still marks the value as negative.
    default:
        return "-" + c + num;
    }
}

const char* SpecialText(double v) {
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

} // namespace

// Decomposes once, rounds to what the format can show and only then settles sign and layout,
// because rounding can turn the value into zero or add an integer digit.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    if (!std::isfinite(value)) return SpecialText(value);
    const FormatSettings& fs = GetFormatSettings();
    // Out-of-range requests are pulled in, not refused; Format may pass a precision as large as
    // 4096.
    precision = std::clamp(precision, 1, 18);
    Digits r = Decompose(value);
    std::string s;
    if (format == ffGeneral || format == ffExponent) {
        RoundDigits(r, precision);
        if (r.count && r.negative) s += '-';
        if (format == ffGeneral)
            AppendGeneral(s, r, precision, std::clamp(digits, 0, 4), fs);
        else
            AppendExponentLayout(s, r, precision, std::clamp(digits, 0, 4), fs);
        return s;
    }
    digits = std::clamp(digits, 0, 18);
    // The tighter of two limits applies, the total of significant digits or the last decimal:
    // 123.456 with digits 2 keeps 3 + 2 = 5 and gives 123.46, while precision 4 keeps 4 and gives
    // 123.50.
    RoundDigits(r, std::min<long long>(precision, (long long)r.exponent + digits));
    // More integer digits than the precision covers, so the fixed layout would show invented
    // zeros. This also takes number and currency formats, which then lose their grouping and
    // currency text.
    if (r.count && r.exponent > precision) {
        if (r.negative) s += '-';
        AppendExponentLayout(s, r, precision, 3, fs);
        return s;
    }
    bool negative = r.count && r.negative;
    if (format == ffCurrency) {
        AppendFixed(s, r, digits, true, fs);
        return CurrencyLayout(s, negative, fs);
    }
    if (negative) s += '-';
    AppendFixed(s, r, digits, format == ffNumber, fs);
    return s;
}

std::string FloatToStr(double value) {
    // At 15 significant digits the binary noise of a sum disappears: 0.1 + 0.2 is written as 0.3.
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

inline bool IsQuote(char c) {
    return c == '\'' || c == '"';
}

// Index just past the quoted literal that starts at i.
std::size_t SkipQuoted(std::string_view f, std::size_t i) {
    // Searches for the same kind of quote that opened the literal, so the other kind may appear
    // inside. An unclosed literal ends at the end of the text, which also ends the callers' loops.
    std::size_t close = f.find(f[i], i + 1);
    return close == std::string_view::npos ? f.size() : close + 1;
}

// Up to three sections "positive;negative;zero"; anything after a third ';' is ignored.
std::vector<std::string_view> SplitSections(std::string_view f) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < f.size();) {
        // Literals are skipped whole so that a ';' inside quotes does not split the format.
        if (IsQuote(f[i])) {
            i = SkipQuoted(f, i);
            continue;
        }
        if (f[i] == ';') {
            out.push_back(f.substr(start, i - start));
            start = i + 1;
            if (out.size() == 3) return out;
        }
        ++i;
    }
    // Pushed even when empty, so there is always a first section, and FormatFloat may use
    // sections[0] untested.
    out.push_back(f.substr(start));
    return out;
}

// An E without a sign after it is ordinary text. Analyse and RenderPicture both ask here, so they
// agree on where the exponent starts.
inline bool IsExponentAt(std::string_view f, std::size_t i) {
    return (f[i] == 'E' || f[i] == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-');
}

Picture Analyse(std::string_view f) {
    Picture p;
    int firstIntZero = -1, lastFracZero = -1;
    bool inFraction = false;
    for (std::size_t i = 0; i < f.size() && !p.scientific;) {
        char c = f[i];
        if (IsQuote(c)) {
            i = SkipQuoted(f, i);
            continue;
        }
        if (c == '0' || c == '#') {
            if (inFraction) {
                // The last '0' decides, since decimals before it must be shown too: "0.0#0#" has
                // four places and a minimum of three.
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
        } else if (IsExponentAt(f, i)) {
            // Ends the loop: zeros after the exponent mark set the width of the exponent and must
            // not count as digit places.
            p.scientific = true;
        }
        ++i;
    }
    // Everything from the first '0' to the point is always shown: "#0##" has four places and a
    // minimum of three.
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

PictureDigits DigitsForPicture(double value, const Picture& p) {
    constexpr int kSignificant = 15;
    Digits r = Decompose(value);
    PictureDigits out;
    int intCount;
    // This step decides ties: 1.005 is stored as 1.00499999999999989..., which 15 digits turn into
    // 1.005, so "0.00" shows 1.01. FloatToStrF with ffFixed, 18 and 2 skips it and gives 1.00.
    RoundDigits(r, kSignificant); // what the value means, before the picture rounds it
    if (p.scientific) {
        RoundDigits(r, std::clamp(p.intPlaces + p.fracPlaces, 1, kSignificant));
        // All integer places are filled and the exponent makes up the difference: 12345 in
        // "00.0E+0" has exponent 5 and two places, so it shows 12.3E+3.
        out.exponent = r.count ? r.exponent - p.intPlaces : 0;
        intCount = p.intPlaces;
        for (int i = 0; i < intCount; ++i)
            out.intDigits += DigitAt(r, i);
        for (int j = 0; j < p.fracPlaces; ++j)
            out.fracDigits += DigitAt(r, intCount + j);
    } else {
        RoundDigits(r, std::min<long long>(kSignificant, (long long)r.exponent + p.fracPlaces));
        const long long e = r.count ? r.exponent : 0;
        intCount = int(std::max(e, 0LL));
        for (int i = 0; i < intCount; ++i)
            out.intDigits += DigitAt(r, i);
        for (int j = 0; j < p.fracPlaces; ++j)
            out.fracDigits += DigitAt(r, e + j);
    }
    out.zero = r.count == 0;
    // Leading zeros occur here only for a zero in a scientific picture. Once they are gone,
    // padding to intMin alone decides whether a zero is shown, so 0.5 is ".5" in "#.0" and "0.5"
    // in "0.0".
    std::size_t start = out.intDigits.find_first_not_of('0');
    out.intDigits.erase(0, start == std::string::npos ? out.intDigits.size() : start);
    if ((int)out.intDigits.size() < p.intMin)
        out.intDigits.insert(0, std::size_t(p.intMin) - out.intDigits.size(), '0');
    std::size_t keep = out.fracDigits.size();
    // Optional decimals vanish from the right only: 2.5 in "0.0##" is cut from 500 to 5.
    while ((int)keep > p.fracMin && out.fracDigits[keep - 1] == '0')
        --keep;
    out.fracDigits.resize(keep);
    return out;
}

// Lays out one section: literals stay in place, digits fill the placeholders.
std::string RenderPicture(std::string_view f, const Picture& p, const PictureDigits& d,
                          const FormatSettings& fs) {
    std::string s;
    const int n = (int)d.intDigits.size();
    int intSeen = 0, fracSeen = 0;
    bool inFraction = false;
    // Grouping counts digits, padding zeros included, not placeholders: 12 in "0,000" becomes
    // "0,012".
    auto emitInt = [&](int fromLeft) {
        s += d.intDigits[std::size_t(fromLeft)];
        int right = n - 1 - fromLeft;
        if (p.group && right > 0 && right % 3 == 0 && fs.ThousandSeparator)
            s += fs.ThousandSeparator;
    };
    auto flushLeading = [&]() { // digits beyond the placeholders go before the first one
        // With more digits than places the surplus goes first and literals stay between the last
        // digits: 1234 in "0-0" gives "123-4".
        for (int k = 0; k < n - p.intPlaces; ++k)
            emitInt(k);
    };
    for (std::size_t i = 0; i < f.size();) {
        char c = f[i];
        if (IsQuote(c)) { // an unclosed quote runs to the end of the section
            std::size_t close = f.find(c, i + 1);
            std::size_t stop = close == std::string_view::npos ? f.size() : close;
            s.append(f.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if ((c == '0' || c == '#') && !inFraction) {
            if (intSeen == 0) flushLeading();
            int right = p.intPlaces - 1 - intSeen++;
            // A place with no digit writes nothing. It can only be a '#', as intDigits is padded
            // to cover the places from the first '0' on.
            if (right < n) emitInt(n - 1 - right);
        } else if ((c == '0' || c == '#') && inFraction) {
            if (fracSeen < (int)d.fracDigits.size()) s += d.fracDigits[std::size_t(fracSeen)];
            ++fracSeen;
        } else if (c == '.' && !inFraction) {
            // A picture such as ".00" has no integer place, so the whole integer part is written
            // at the point: 12.5 gives "12.50".
            if (intSeen == 0) flushLeading();
            intSeen = std::max(intSeen, 1);
            inFraction = true;
            // With no decimals left the separator is dropped too: 3 in "0.##" is "3".
            if (!d.fracDigits.empty()) s += fs.DecimalSeparator;
        } else if (c == ',') {
            // grouping is a property of the whole section
        } else if (IsExponentAt(f, i)) {
            s += c;
            bool plus = f[i + 1] == '+';
            if (d.exponent < 0)
                s += '-';
            else if (plus)
                s += '+';
            i += 2;
            int minDigits = 0;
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
    if (!std::isfinite(value)) return SpecialText(value);
    if (format.empty()) return FloatToStr(value);
    const FormatSettings& fs = GetFormatSettings();
    std::vector<std::string_view> sections = SplitSections(format);
    // An absent or empty negative section falls back to the first one, which then gets its minus
    // at the end. A negative section gets none and has to carry its own sign or brackets.
    std::size_t index = value < 0 && sections.size() > 1 && !sections[1].empty() ? 1 : 0;
    Picture pic = Analyse(sections[index]);
    PictureDigits digits = DigitsForPicture(value, pic);
    // The test needs digits rounded by the chosen picture: -0.001 in "0.00;(0.00)" first picks the
    // brackets, rounds to zero and ends as "0.00".
    if (digits.zero && index != 0) {
        index = 0; // a value that rounds to zero is never shown as negative
        pic = Analyse(sections[0]);
        digits = DigitsForPicture(0.0, pic);
    }
    // Chosen for values that round to zero, not just for exact zeros. The digits are made again
    // because this section may have other places.
    if (digits.zero && sections.size() > 2 && !sections[2].empty()) {
        index = 2;
        pic = Analyse(sections[2]);
        digits = DigitsForPicture(0.0, pic);
    }
    if (sections[index].empty()) return FloatToStr(digits.zero ? 0.0 : value);
    std::string s = RenderPicture(sections[index], pic, digits, fs);
    if (index == 0 && value < 0 && !digits.zero) s.insert(0, 1, '-');
    return s;
}

} // namespace kv
