/*
 * Builds the result in one pass over the format: literal stretches are copied, and a directive is
 * parsed, converted by its type letter and padded to its width. One argument cursor is shared by
 * "*" widths, "*" precisions and values, which take arguments in the order they are written, while
 * an index moves the cursor for everything after it. Parsing must therefore finish before the
 * value is fetched. A mismatch throws and the partly built text is lost.
 */
#include "platform/rtl/Format.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace kv {

// The converted text lives in the argument itself; owns_ is what makes text() return owned_
// instead of the empty text_.
FormatArg::FormatArg(std::u16string_view s) : kind_(Kind::Text), owned_(Utf16ToUtf8(s)) {
    owns_ = true;
}

namespace {

constexpr long long kMaxWidth = 4096;
constexpr std::size_t kMaxQuoted = 100;

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
inline bool IsLead(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

std::size_t CharCount(std::string_view s) {
    return std::size_t(std::count_if(s.begin(), s.end(), IsLead));
}

// The first `chars` characters of s, never cutting a UTF-8 sequence.
std::string_view FirstChars(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < s.size(); ++i) {
        // Stops at the first byte of the character after the last wanted one, so the continuation
        // bytes of the last one are kept. With chars 0 that is the very first character.
        if (IsLead(s[i]) && seen++ == chars) break;
    }
    return s.substr(0, i);
}

// A directive after parsing; width and precision are already capped.
struct Directive {
    bool left = false;
    long long width = 0;
    // Empty differs from 0: "%f" takes the default of two decimals, "%.0f" shows none.
    std::optional<long long> precision;
    char type = 0;
};

// Good for one run: next_ is not reset, and the format and arguments are only viewed, so they must
// outlive the object.
class Formatter {
public:
    Formatter(std::string_view fmt, std::span<const FormatArg> args) : fmt_(fmt), args_(args) {}

    std::string run() {
        std::string out;
        out.reserve(fmt_.size() + 8 * args_.size());
        std::size_t i = 0;
        while (i < fmt_.size()) {
            std::size_t p = fmt_.find('%', i);
            if (p == std::string_view::npos) p = fmt_.size();
            out.append(fmt_.substr(i, p - i));
            if (p == fmt_.size()) break;
            i = p + 1;
            if (i < fmt_.size() && fmt_[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Moves i past the type letter, where the copying of literal text resumes.
            writeDirective(i, out);
        }
        return out;
    }

private:
    // The message quotes the format, cut to kMaxQuoted bytes on a character boundary.
    [[noreturn]] void fail(const char* before, const char* after) const {
        std::string_view shown = fmt_;
        std::string tail;
        if (shown.size() > kMaxQuoted) {
            std::size_t cut = kMaxQuoted;
            // shown[cut] exists because the text is longer than cut; stepping back to a lead byte
            // drops a character that would be cut in half.
            while (cut > 0 && !IsLead(shown[cut]))
                --cut;
            shown = shown.substr(0, cut);
            tail = "...";
        }
        throw EConvertError(std::string(before) + std::string(shown) + tail + after);
    }
    [[noreturn]] void invalid() const {
        fail("Format '", "' invalid or incompatible with argument");
    }

    const FormatArg& next() {
        // Checked here and not where an index is parsed, so an index past the end is reported only
        // once an argument is wanted.
        if (next_ >= args_.size()) fail("No argument for format '", "'");
        return args_[next_++];
    }

    // Digits or "*" (an integer argument); nothing when neither is there.
    std::optional<long long> number(std::size_t& i) {
        if (i < fmt_.size() && fmt_[i] == '*') {
            ++i;
            const FormatArg& a = next();
            // Clamping before the value is used also lets parse negate it without overflow.
            if (a.kind() == FormatArg::Kind::Int)
                return std::clamp<std::int64_t>(a.asInt(), -kMaxWidth, kMaxWidth);
            if (a.kind() == FormatArg::Kind::UInt)
                return (long long)std::min<std::uint64_t>(a.asUInt(), kMaxWidth);
            invalid();
        }
        if (i >= fmt_.size() || fmt_[i] < '0' || fmt_[i] > '9') return std::nullopt;
        long long v = 0;
        // Saturates at 1000000000, so a long run of digits cannot overflow.
        for (; i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9'; ++i)
            v = std::min(v * 10 + (fmt_[i] - '0'), 1000000000LL);
        return v;
    }

    Directive parse(std::size_t& i) {
        Directive s;
        std::optional<long long> n = number(i);
        // Only the colon tells an index from a width: in "%2:5d" the 2 is an index, in "%5d" the 5
        // is already the width and is kept for below.
        if (n && i < fmt_.size() && fmt_[i] == ':') {
            if (*n < 0) invalid();
            next_ = std::size_t(*n);
            n.reset();
            ++i;
        }
        if (!n && i < fmt_.size() && fmt_[i] == '-') {
            s.left = true;
            ++i;
        }
        if (!n) n = number(i);
        if (n) {
            if (*n < 0) s.left = true;
            s.width = std::min(*n < 0 ? -*n : *n, kMaxWidth);
        }
        if (i < fmt_.size() && fmt_[i] == '.') {
            ++i;
            std::optional<long long> p = number(i);
            long long v = p.value_or(0);
            // A negative precision, possible only through "*", counts as not given, while a bare
            // "." means 0.
            if (v >= 0) s.precision = std::min(v, kMaxWidth);
        }
        if (i >= fmt_.size()) invalid();
        s.type = fmt_[i++];
        return s;
    }

    void writeDirective(std::size_t& i, std::string& out) {
        Directive s = parse(i);
        // text views either body or the argument's own characters, so body has to live until the
        // padding is written.
        std::string body;
        std::string_view text;
        // Only the dispatch ignores case; s.type keeps the original letter, which integer needs to
        // tell "X" from "x".
        char t = s.type >= 'A' && s.type <= 'Z' ? char(s.type + 32) : s.type;
        switch (t) {
        case 'd':
        case 'u':
        case 'x':
            integer(s, t, body);
            text = body;
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm':
            floating(s, t, body);
            text = body;
            break;
        case 'p':
            pointer(body);
            text = body;
            break;
        case 's':
            text = string(s);
            break;
        default:
            invalid();
        }
        std::size_t len = t == 's' ? CharCount(text) : text.size();
        std::size_t pad = std::size_t(s.width) > len ? std::size_t(s.width) - len : 0;
        if (!s.left) out.append(pad, ' ');
        out.append(text);
        if (s.left) out.append(pad, ' ');
    }

    void integer(const Directive& s, char t, std::string& body) {
        const FormatArg& a = next();
        std::uint64_t magnitude;
        bool negative = false;
        if (a.kind() == FormatArg::Kind::Int) {
            std::int64_t v = a.asInt();
            negative = t == 'd' && v < 0;
            // Negated as unsigned, so the smallest 64-bit value works too. For u and x a negative
            // number keeps its bit pattern: -1 as "%x" is sixteen f's.
            magnitude = negative ? 0 - std::uint64_t(v) : std::uint64_t(v);
        } else if (a.kind() == FormatArg::Kind::UInt) {
            magnitude = a.asUInt();
        } else {
            invalid();
        }
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, magnitude, t == 'x' ? 16 : 10);
        std::size_t len = std::size_t(r.ptr - buf);
        if (s.type == 'X')
            std::transform(buf, r.ptr, buf,
                           [](char c) { return c >= 'a' && c <= 'f' ? char(c - 32) : c; });
        if (negative) body += '-';
        // Counts digits only, the minus comes on top: "%.4d" of -7 is "-0007".
        std::size_t digits = std::size_t(s.precision.value_or(0));
        if (digits > len) body.append(digits - len, '0');
        body.append(buf, len);
    }

    void floating(const Directive& s, char t, std::string& body) {
        const FormatArg& a = next();
        if (a.kind() != FormatArg::Kind::Float) invalid();
        double v = a.asFloat();
        // -1 stands for "not given", so that each type below can choose its own default.
        int p = int(s.precision.value_or(-1));
        switch (t) {
        case 'e':
            body = FloatToStrF(v, ffExponent, p < 0 ? 15 : p, 3);
            break;
        case 'f':
            body = FloatToStrF(v, ffFixed, 18, p < 0 ? 2 : p);
            break;
        case 'g':
            body = FloatToStrF(v, ffGeneral, p < 0 ? 15 : p, 0);
            break;
        case 'n':
            body = FloatToStrF(v, ffNumber, 18, p < 0 ? 2 : p);
            break;
        default:
            body = FloatToStrF(v, ffCurrency, 18, p < 0 ? GetFormatSettings().CurrencyDecimals : p);
        }
    }

    void pointer(std::string& body) {
        const FormatArg& a = next();
        if (a.kind() != FormatArg::Kind::Pointer) invalid();
        // Two hexadecimal digits for each byte of a pointer.
        body = IntToHex(std::int64_t(reinterpret_cast<std::uintptr_t>(a.asPointer())),
                        int(2 * sizeof(void*)));
    }

    // The result views the argument, for a Char even the byte stored inside it, so it is valid
    // only as long as the argument list.
    std::string_view string(const Directive& s) {
        const FormatArg& a = next();
        std::string_view v;
        if (a.kind() == FormatArg::Kind::Text)
            v = a.text();
        else if (a.kind() == FormatArg::Kind::Char)
            v = a.text();
        else
            invalid();
        return s.precision ? FirstChars(v, std::size_t(*s.precision)) : v;
    }

    std::string_view fmt_;
    std::span<const FormatArg> args_;
    std::size_t next_ = 0;
};

} // namespace

std::string Format(std::string_view fmt, std::span<const FormatArg> args) {
    return Formatter(fmt, args).run();
}

} // namespace kv
