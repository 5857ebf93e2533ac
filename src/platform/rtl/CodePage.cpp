/*
 * Converts text between UTF-8, UTF-16 and numbered code pages, and picks the system's code page.
 * EncodeText, DecodeText and ByteLengthInCodePage first turn the number into a kind with Resolve:
 * the Unicode kinds are converted by hand, the others by iconv through converters cached per
 * thread. Ill-formed input does not stop a conversion: a replacement goes in and the work carries
 * on. An unknown code page raises EConvertError. SystemCodePage depends on a process-wide override
 * under a mutex, then on the environment.
 */
#include "platform/rtl/CodePage.h"

#include "kelm44/Exception.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <vector>

namespace kv {
namespace {

// Lies beyond every Unicode code point, so no decoded character equals it. It is also above
// 0xFFFF, so callers must test for it before they test for a surrogate pair.
constexpr char32_t kBad = 0xFFFFFFFF;
constexpr char16_t kReplacement16 = 0xFFFD;
constexpr std::string_view kReplacement8 = "\xEF\xBF\xBD";

using Byte = unsigned char;

// Number of leading ASCII bytes, eight at a time.
size_t AsciiPrefix(const Byte* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        // The mask picks the top bit of each of the eight bytes, so byte order does not matter.
        // The loop below then finds the exact place, and also takes the last bytes that do not
        // fill a word.
        if (w & 0x8080808080808080ull) break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

bool IsAscii(std::string_view s) {
    return AsciiPrefix(reinterpret_cast<const Byte*>(s.data()), s.size()) == s.size();
}

// Decodes the sequence at p. On an ill-formed sequence returns kBad and sets len to the
// length of its maximal subpart (at least 1), so that each one becomes one replacement.
inline char32_t DecodeOne(const Byte* p, const Byte* end, int& len) {
    Byte b = p[0];
    if (b < 0x80) {
        len = 1;
        return b;
    }
    int n;
    char32_t cp;
    // Bounds for the second byte, narrowed below for some lead bytes; later bytes get the full
    // range back.
    Byte lo = 0x80, hi = 0xBF;
    // A stray continuation byte, or C0 and C1, which could start only overlong forms.
    if (b < 0xC2) {
        len = 1;
        return kBad;
    } else if (b < 0xE0) {
        n = 1;
        cp = b & 0x1F;
    } else if (b < 0xF0) {
        n = 2;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0; // overlong
        else if (b == 0xED)
            hi = 0x9F; // surrogates
    } else if (b < 0xF5) {
        n = 3;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90; // overlong
        else if (b == 0xF4)
            hi = 0x8F; // beyond U+10FFFF
    } else {
        len = 1;
        return kBad;
    }
    for (int i = 1; i <= n; ++i) {
        // In E2 82 41 the third byte fails at i = 2, so len is 2: one replacement covers E2 82,
        // and 41 is decoded afresh as a letter. The end test comes first, so a cut-off sequence is
        // not read past its end, and len never exceeds the bytes left.
        if (p + i >= end || p[i] < lo || p[i] > hi) {
            len = i;
            return kBad;
        }
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    len = n + 1;
    return cp;
}

// Walks UTF-8 text, handing each code point (kBad for an ill-formed part) to fn.
template <class F> void ForEachCodePoint(std::string_view s, size_t from, F&& fn) {
    // The offset must be the start of a sequence; callers pass the length of the ASCII prefix.
    auto* p = reinterpret_cast<const Byte*>(s.data()) + from;
    auto* end = reinterpret_cast<const Byte*>(s.data()) + s.size();
    while (p < end) {
        int len;
        fn(DecodeOne(p, end, len));
        p += len;
    }
}

// Checks no room: the caller must have sized the buffer, and out is moved past the bytes written.
// U+20AC becomes E2 82 AC.
void AppendUtf8(char*& out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = char(cp);
    } else if (cp < 0x800) {
        *out++ = char(0xC0 | (cp >> 6));
        *out++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = char(0xE0 | (cp >> 12));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    } else {
        *out++ = char(0xF0 | (cp >> 18));
        *out++ = char(0x80 | ((cp >> 12) & 0x3F));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    }
}

inline bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
inline bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Must choose its cases as Utf16ToUtf8 does, since that writes into a buffer of exactly this size.
// A surrogate pair counts four; a lone surrogate counts three, the length of U+FFFD.
size_t Utf8LengthOfUtf16(std::u16string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (IsHigh(u) && i + 1 < s.size() && IsLow(s[i + 1]))
            n += 4, ++i;
        else
            n += 3;
    }
    return n;
}

// UTF-8 text with every ill-formed part replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view s) {
    if (IsValidUtf8(s)) return std::string(s);
    // The way through UTF-16 makes the replacements, since Utf8ToUtf16 writes one U+FFFD for each
    // ill-formed part.
    return Utf16ToUtf8(Utf8ToUtf16(s));
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
    std::u16string w(bytes.size() / 2, u'\0');
    auto* p = reinterpret_cast<const Byte*>(bytes.data());
    for (size_t i = 0; i < w.size(); ++i) {
        Byte a = p[2 * i], b = p[2 * i + 1];
        w[i] = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    // An odd last byte is half a unit: 41 00 42 in little-endian gives A and U+FFFD.
    if (bytes.size() % 2) w.push_back(kReplacement16);
    return Utf16ToUtf8(w);
}

std::string Utf8ToUtf16Bytes(std::string_view utf8, bool bigEndian) {
    std::u16string w = Utf8ToUtf16(utf8);
    std::string out(w.size() * 2, '\0');
    for (size_t i = 0; i < w.size(); ++i) {
        // Split by shifts, so the result does not depend on the machine's byte order.
        char hi = char(w[i] >> 8), lo = char(w[i] & 0xFF);
        out[2 * i] = bigEndian ? hi : lo;
        out[2 * i + 1] = bigEndian ? lo : hi;
    }
    return out;
}

enum class Kind { Utf8, Utf16LE, Utf16BE, Iconv };

struct CodePageInfo {
    Kind kind;
    std::string iconvName;
    bool asciiCompatible = false; // ASCII bytes stand for themselves
};

CodePageInfo Resolve(std::string_view codePage) {
    if (codePage == "65001") return {Kind::Utf8, {}};
    if (codePage == "1200") return {Kind::Utf16LE, {}};
    if (codePage == "1201") return {Kind::Utf16BE, {}};
    if (codePage == "54936") return {Kind::Iconv, "GB18030", true};
    // For these pages pure ASCII text is copied without opening a converter. Other numbers, such
    // as 932, become "CP932" without that shortcut.
    for (std::string_view known : {"936", "950", "437", "1252"})
        if (codePage == known) return {Kind::Iconv, "CP" + std::string(codePage), true};
    // One to five digits are accepted. Whether iconv knows the page shows only when ConverterCache
    // opens it.
    bool numeric = !codePage.empty() && codePage.size() <= 5;
    for (char c : codePage)
        numeric = numeric && c >= '0' && c <= '9';
    if (!numeric) throw EConvertError("Unknown code page \"" + std::string(codePage) + "\"");
    return {Kind::Iconv, "CP" + std::string(codePage)};
}

// One converter per (direction, code page) and thread, opened on first use.
class ConverterCache {
public:
    ~ConverterCache() {
        for (auto& e : entries_)
            iconv_close(e.cd);
    }

    // The cache keeps ownership of the handle, so callers must not close it. A failed open throws
    // before anything is stored, and a later call tries again.
    iconv_t Get(std::string_view codePage, const std::string& iconvName, bool encode) {
        for (auto& e : entries_)
            if (e.encode == encode && e.codePage == codePage) return e.cd;
        iconv_t cd = encode ? iconv_open(iconvName.c_str(), "UTF-8")
                            : iconv_open("UTF-8", iconvName.c_str());
        if (cd == iconv_t(-1))
            throw EConvertError("Unknown code page \"" + std::string(codePage) + "\"");
        entries_.push_back({std::string(codePage), encode, cd});
        return cd;
    }

private:
    struct Entry {
        std::string codePage;
        bool encode;
        iconv_t cd;
    };
    std::vector<Entry> entries_;
};

// Per thread, because one iconv descriptor must not be used by two threads at once; the destructor
// closes them when the thread ends.
thread_local ConverterCache tConverters;

int Utf8SequenceLength(const char* p, size_t left) {
    int len;
    auto* b = reinterpret_cast<const Byte*>(p);
    DecodeOne(b, b + left, len);
    return len;
}

// Appends the conversion of `in` to `out`, replacing whatever iconv rejects and carrying on.
void Transcode(iconv_t cd, std::string_view in, bool encode, std::string& out) {
    // A cached converter may still be in the shift state of its last text; this puts it back to
    // the initial one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string_view replacement = encode ? std::string_view("?") : kReplacement8;
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    size_t used = out.size();
    // A first guess only, as grow() doubles it when needed. The extra 16 keep the size above zero,
    // so doubling has an effect even for tiny input.
    out.resize(used + in.size() * (encode ? 1 : 2) + 16);
    auto grow = [&] { out.resize(out.size() * 2); };
    while (left > 0) {
        // Worked out anew on each pass, because grow() may have moved the buffer.
        char* dst = out.data() + used;
        size_t room = out.size() - used;
        size_t rc = iconv(cd, &src, &left, &dst, &room);
        // Taken over before the error is looked at: iconv keeps what it converted before stopping,
        // and has moved src and left past it.
        used = size_t(dst - out.data());
        if (rc != size_t(-1)) break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        // EILSEQ or EINVAL: an ill-formed or unencodable sequence
        size_t skip = encode ? size_t(Utf8SequenceLength(src, left)) : 1;
        // One doubling is enough: the buffer has at least 16 bytes and a replacement at most
        // three.
        if (out.size() - used < replacement.size()) grow();
        std::memcpy(out.data() + used, replacement.data(), replacement.size());
        used += replacement.size();
        // When encoding, the whole UTF-8 character is skipped, so a four-byte one gives a single
        // "?". When decoding, one byte is skipped and iconv tries again at the next.
        src += skip;
        left -= skip;
    }
    // Back to the initial shift state, for the stateful encodings.
    for (;;) {
        char* dst = out.data() + used;
        size_t room = out.size() - used;
        // With no input but an output buffer, iconv writes the bytes that return to the initial
        // state, if there are any. The loop repeats only when they did not fit.
        size_t rc = iconv(cd, nullptr, nullptr, &dst, &room);
        used = size_t(dst - out.data());
        if (rc != size_t(-1) || errno != E2BIG) break;
        grow();
    }
    out.resize(used);
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view s) {
    auto* p = reinterpret_cast<const Byte*>(s.data());
    size_t ascii = AsciiPrefix(p, s.size());
    // The first pass counts units and the second writes them unchecked, so both must treat each
    // code point alike: two units above 0xFFFF, one for the rest and for kBad.
    size_t units = ascii;
    if (ascii < s.size())
        ForEachCodePoint(s, ascii,
                         [&](char32_t cp) { units += cp != kBad && cp > 0xFFFF ? 2 : 1; });
    std::u16string out(units, u'\0');
    char16_t* o = out.data();
    for (size_t i = 0; i < ascii; ++i)
        *o++ = p[i];
    if (ascii < s.size())
        ForEachCodePoint(s, ascii, [&](char32_t cp) {
            // Tested before the pair case, which kBad would also meet. U+1F600 less 0x10000 is
            // 0xF600, which splits into 0x3D and 0x200 and gives D83D DE00.
            if (cp == kBad) {
                *o++ = kReplacement16;
            } else if (cp > 0xFFFF) {
                *o++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
                *o++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                *o++ = char16_t(cp);
            }
        });
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out(Utf8LengthOfUtf16(s), '\0');
    char* o = out.data();
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (u < 0x80) {
            *o++ = char(u);
        } else if (IsHigh(u) && i + 1 < s.size() && IsLow(s[i + 1])) {
            // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The low half
            // is then stepped over.
            AppendUtf8(o, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(o, IsHigh(u) || IsLow(u) ? char32_t(kReplacement16) : char32_t(u));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view s) {
    auto* p = reinterpret_cast<const Byte*>(s.data());
    auto* end = p + s.size();
    // Markup is mostly ASCII between the characters of the texts; those are
    // mostly three-byte sequences whose lead byte allows any continuation.
    while (p < end) {
        const Byte b = *p;
        if (b < 0x80) {
            p += AsciiPrefix(p, size_t(end - p));
            continue;
        }
        // E0 and ED are left out because they restrict their second byte. The length is tested
        // before p[1] and p[2] are read.
        if (b >= 0xE1 && b <= 0xEF && b != 0xED && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
            (p[2] & 0xC0) == 0x80) {
            p += 3;
            continue;
        }
        int len;
        // Takes what the quick paths leave: two- and four-byte sequences, E0 and ED, and anything
        // cut off or ill-formed.
        if (DecodeOne(p, end, len) == kBad) return false;
        p += len;
    }
    return true;
}

std::string EncodeText(std::string_view utf8, std::string_view codePage) {
    CodePageInfo cp = Resolve(codePage);
    switch (cp.kind) {
    case Kind::Utf8:
        return SanitizeUtf8(utf8);
    case Kind::Utf16LE:
        return Utf8ToUtf16Bytes(utf8, false);
    case Kind::Utf16BE:
        return Utf8ToUtf16Bytes(utf8, true);
    case Kind::Iconv:
        break;
    }
    // Skips the converter, and with it the cache lookup, for plain ASCII.
    if (cp.asciiCompatible && IsAscii(utf8)) return std::string(utf8);
    std::string out;
    Transcode(tConverters.Get(codePage, cp.iconvName, true), utf8, true, out);
    return out;
}

std::string DecodeText(std::string_view bytes, std::string_view codePage) {
    CodePageInfo cp = Resolve(codePage);
    switch (cp.kind) {
    case Kind::Utf8:
        return SanitizeUtf8(bytes);
    case Kind::Utf16LE:
        return Utf16BytesToUtf8(bytes, false);
    case Kind::Utf16BE:
        return Utf16BytesToUtf8(bytes, true);
    case Kind::Iconv:
        break;
    }
    if (cp.asciiCompatible && IsAscii(bytes)) return std::string(bytes);
    std::string out;
    Transcode(tConverters.Get(codePage, cp.iconvName, false), bytes, false, out);
    return out;
}

// Follows the same cases as EncodeText, replacements included, so the count matches the size of
// its result up to the cap at INT32_MAX.
int ByteLengthInCodePage(std::string_view utf8, std::string_view codePage) {
    CodePageInfo cp = Resolve(codePage);
    size_t n = 0;
    switch (cp.kind) {
    case Kind::Utf8:
        n = IsValidUtf8(utf8) ? utf8.size() : SanitizeUtf8(utf8).size();
        break;
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        n = 2 * Utf8ToUtf16(utf8).size();
        break;
    case Kind::Iconv: {
        if (cp.asciiCompatible && IsAscii(utf8)) {
            n = utf8.size();
            break;
        }
        // A reused buffer: counting should not allocate once warmed up.
        thread_local std::string scratch;
        scratch.clear();
        Transcode(tConverters.Get(codePage, cp.iconvName, true), utf8, true, scratch);
        n = scratch.size();
        // One huge text should not keep over a megabyte tied to the thread; n has been taken
        // already.
        if (scratch.capacity() > (1u << 20)) std::string().swap(scratch);
        break;
    }
    }
    return n > size_t(INT32_MAX) ? INT32_MAX : int(n);
}

namespace {
// Guards gOverride, which any thread may read or set.
std::mutex gOverrideMutex;
std::string gOverride;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Folds ASCII letters by hand, so the result does not depend on the C locale.
        char a = s[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

std::string_view LocaleName() {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable that is set but empty is passed over. The view points into the environment,
        // so it must be used before that changes.
        if (v && *v) return v;
    }
    return {};
}
} // namespace

std::string SystemCodePage() {
    {
        std::lock_guard lock(gOverrideMutex);
        // The copy is made while the lock is held. Neither the override nor the variable below is
        // checked here; Resolve rejects a bad name when it is used.
        if (!gOverride.empty()) return gOverride;
    }
    if (const char* v = std::getenv("KV_SYSTEM_CODEPAGE"); v && *v) return v;
    std::string_view loc = LocaleName();
    // Cuts off encoding and modifier: "zh_CN.UTF-8" leaves "zh_CN". The encoding named there has
    // no influence on the result.
    loc = loc.substr(0, loc.find_first_of(".@"));
    // With exactly five characters the prefix tests below compare the whole name.
    if (loc.size() == 5) {
        if (StartsWithNoCase(loc, "zh_CN") || StartsWithNoCase(loc, "zh_SG")) return "936";
        if (StartsWithNoCase(loc, "zh_TW") || StartsWithNoCase(loc, "zh_HK")) return "950";
    }
    return "437";
}

void SetSystemCodePageOverride(std::string codePage) {
    std::lock_guard lock(gOverrideMutex);
    // An empty string removes the override, and the environment decides again.
    gOverride = std::move(codePage);
}

} // namespace kv
