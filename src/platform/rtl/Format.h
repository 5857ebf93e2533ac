// Format: the classic printf-like formatter of the runtime.
//
// Directives are %[index:][-][width][.precision]type, with type (either case):
//   d  integer; precision = minimum digits, zero padded ("%.4d" of 7 is "0007")
//   u  integer as unsigned 64-bit
//   x  hexadecimal, lower case for "x", upper case for "X"; precision as for d
//   e  scientific "-d.ddddE+ddd"; precision = significant digits (default 15)
//   f  fixed "-ddd.dd"; precision = decimals (default 2, at most 18); beyond 18
//      integer digits the value is written as with e
//   g  shortest of fixed and scientific; precision = significant digits (default 15)
//   n  as f with thousand separators
//   m  money in the currency layout of the process settings (default CurrencyDecimals)
//   p  pointer as upper-case hexadecimal of the pointer's width
//   s  text or a single char; precision = maximum characters
// Width pads with spaces on the left, or on the right after "-". Width and
// precision may be "*" (taken from the next integer argument; a negative width
// left-justifies); both are capped at 4096. The index is 0-based and later
// directives continue with the argument after it. "%%" is a percent sign.
// Widths and precisions of text count Unicode characters, not bytes.
//
// Integers, floating-point values, texts, chars and pointers are accepted only by
// their own directives: a floating-point value for %d, an integer for %f, text for
// %d, a number for %s and a bool for anything raise EConvertError
// "Format '...' invalid or incompatible with argument"; so do an unknown type
// letter and a "%" at the end. A missing argument raises EConvertError
// "No argument for format '...'". Argument texts are copied verbatim.
#pragma once
#include "kelm44/Export.h"
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "kelm44/Exception.h"

namespace kv {

namespace detail {
template <class T>
concept FormatInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                        !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                        !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;
}

// One argument of Format. Text is borrowed (keep it alive while the argument is
// used), except a moved-in std::string and UTF-16 text (converted to UTF-8),
// which the argument owns.
class KV_EXPORT FormatArg {
public:
    enum class Kind : unsigned char { Int, UInt, Float, Text, Char, Pointer, Bool };

    template <detail::FormatInteger T> FormatArg(T v) {
        if constexpr (std::is_signed_v<T>)
            kind_ = Kind::Int, i_ = v;
        else
            kind_ = Kind::UInt, u_ = v;
    }
    template <std::floating_point T> FormatArg(T v) : kind_(Kind::Float), d_(double(v)) {}
    FormatArg(bool v) : kind_(Kind::Bool), i_(v) {}
    FormatArg(char c) : kind_(Kind::Char), c_(c) {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
    FormatArg(std::string&& s) : kind_(Kind::Text), owned_(std::move(s)), owns_(true) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? std::string_view(s) : "") {}
    FormatArg(std::u16string_view s);
    FormatArg(const std::u16string& s) : FormatArg(std::u16string_view(s)) {}
    FormatArg(const char16_t* s) : FormatArg(s ? std::u16string_view(s) : u"") {}
    FormatArg(const void* p) : kind_(Kind::Pointer), p_(p) {}
    FormatArg(std::nullptr_t) : kind_(Kind::Pointer), p_(nullptr) {}

    Kind kind() const { return kind_; }
    std::int64_t asInt() const { return i_; }
    std::uint64_t asUInt() const { return u_; }
    double asFloat() const { return d_; }
    char asChar() const { return c_; }
    const void* asPointer() const { return p_; }
    // The text, or the single char of a Char argument.
    std::string_view text() const {
        if (kind_ == Kind::Char) return std::string_view(&c_, 1);
        return owns_ ? std::string_view(owned_) : text_;
    }

private:
    Kind kind_;
    union {
        std::int64_t i_;
        std::uint64_t u_ = 0;
        double d_;
        char c_;
        const void* p_;
    };
    std::string_view text_;
    std::string owned_;
    bool owns_ = false;
};

KV_EXPORT std::string Format(std::string_view fmt, std::span<const FormatArg> args);

template <class... A>
requires(std::constructible_from<FormatArg, const A&>&&...) std::string
    Format(std::string_view fmt, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return Format(fmt, std::span<const FormatArg>());
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return Format(fmt, std::span<const FormatArg>(list));
    }
}

} // namespace kv
