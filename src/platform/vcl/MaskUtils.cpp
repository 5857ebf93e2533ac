/*
 * Parses edit masks and applies them to text. Work is done on code points, one per mask position,
 * with UTF-8 converted on the way in and out. The ParsedMask constructor turns a mask into a row
 * of slots, each a literal or an input position with a kind, a case and a required flag. Layout
 * pours a text into those slots, while DataOf and TextOf read a laid-out string back without or
 * with its literals. The free helpers at the end chain these steps for callers that have only
 * strings.
 */
#include "platform/vcl/MaskUtils.h"
#include "platform/rtl/SysUtils.h"

namespace kv {

// ------------------------------------------------------------ code points

namespace {

// Valid input never decodes to this range, because ToCodePoints rejects surrogates, so
// FromCodePoints can tell an escaped byte apart and restore it. Byte 0xFF becomes 0xDCFF and comes
// back as 0xFF.
constexpr char32_t kEscapeBase = 0xDC80; // ill-formed byte b maps to kEscapeBase + b - 0x80

// Returns 0 for bytes that cannot start a sequence: continuation bytes, 0xC0 and 0xC1, which could
// only begin overlong forms, and 0xF5 upward, which would exceed U+10FFFF.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

} // namespace

// Never fails: a byte that does not belong to a well-formed sequence is escaped by itself and
// decoding resumes at the next byte, so converting back gives the original bytes.
std::u32string ToCodePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int len = SequenceLength(lead);
        char32_t cp = 0;
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= utf8.size();
        if (ok && len == 1) {
            cp = lead;
        } else if (ok) {
            // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
            // for four. For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
            cp = lead & (0x7F >> len);
            for (int k = 1; k < len && ok; ++k) {
                unsigned char c = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
                ok = (c & 0xC0) == 0x80;
                cp = (cp << 6) | (c & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF are ill-formed.
            if (ok && ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                       (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
                ok = false;
        }
        if (!ok) {
            // Only bytes from 0x80 up get here, since an ASCII byte always decodes, so the
            // subtraction cannot go negative.
            out.push_back(kEscapeBase + (lead - 0x80));
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string FromCodePoints(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Tested first, because an escape would otherwise be encoded as a three-byte surrogate and
        // the original byte would be lost.
        if (c >= kEscapeBase && c < kEscapeBase + 0x80) {
            out.push_back(static_cast<char>(0x80 + (c - kEscapeBase)));
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// ------------------------------------------------------------- separators

char32_t MaskDateSeparator() {
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a huge
    // code point where char is signed.
    return static_cast<unsigned char>(GetFormatSettings().DateSeparator);
}
char32_t MaskTimeSeparator() {
    return static_cast<unsigned char>(GetFormatSettings().TimeSeparator);
}

// ---------------------------------------------------------------- parsing

namespace {

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// A range test, not a Unicode table: from 0xC0 up whatever is not excluded below counts as a
// letter. 0xD7 and 0xF7 are the multiplication and division signs amid the Latin-1 letters.
bool IsLetter(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    // Punctuation, symbols and escaped bytes are not letters; the scripts are.
    if (c >= 0x2000 && c <= 0x2BFF) return false;
    if (c >= 0x3000 && c <= 0x303F) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c >= 0xFE30 && c <= 0xFE4F) return false;
    if ((c >= 0xFF00 && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
        (c >= 0xFF5B && c <= 0xFF65) || (c >= 0xFFE0 && c <= 0xFFFF))
        return false;
    return true;
}

// Only ASCII letters change case here and in ToLower; an accented letter passes through unchanged.
char32_t ToUpper(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - 32 : c;
}
char32_t ToLower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

// Positions of the ";" field separators; a "\" escapes the character after it.
std::vector<std::size_t> FieldSeparators(std::u32string_view m) {
    std::vector<std::size_t> seps;
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (m[i] == U'\\')
            ++i;
        else if (m[i] == U';')
            seps.push_back(i);
    }
    return seps;
}

} // namespace

// Splits off the option fields, then reads the body character by character. For "!00-00;0;_" the
// body is "!00-00", literals are left out of the saved text and the blank is "_".
ParsedMask::ParsedMask(std::string_view editMask) : source_(editMask) {
    std::u32string all = ToCodePoints(editMask);
    std::u32string_view m = all;
    auto seps = FieldSeparators(m);
    std::u32string_view body = m;
    // The last two separators start the save and blank fields; any earlier
    // unescaped ";" is a literal of the mask.
    if (seps.size() >= 2) {
        // Counting from the end lets the body hold semicolons: "0;0;1;_" has three separators, so
        // its body is "0;0" with the middle ";" as a literal.
        std::size_t s1 = seps[seps.size() - 2], s2 = seps.back();
        body = m.substr(0, s1);
        std::u32string_view save = m.substr(s1 + 1, s2 - s1 - 1);
        std::u32string_view blank = m.substr(s2 + 1);
        saveLiterals_ = save.empty() || save[0] != U'0';
        if (!blank.empty()) blank_ = blank[0];
    } else if (seps.size() == 1) {
        body = m.substr(0, seps[0]);
        std::u32string_view save = m.substr(seps[0] + 1);
        saveLiterals_ = save.empty() || save[0] != U'0';
    }

    Case current = Case::None;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char32_t c = body[i];
        Slot s;
        s.letterCase = current;
        // The markers "!", ">" and "<" use continue and so take up no position; what breaks out of
        // the switch becomes one slot. Case markers hold until the next one: in ">LL<>L" the first
        // two letters are upper-cased and the third is left alone.
        switch (c) {
        case U'!':
            reverse_ = true;
            continue;
        case U'>':
            current = Case::Upper;
            continue;
        case U'<':
            if (i + 1 < body.size() && body[i + 1] == U'>') {
                current = Case::None;
                ++i;
            } else {
                current = Case::Lower;
            }
            continue;
        case U'\\':
            // The escaped character is consumed here, so "\0" is a literal zero and not a digit
            // position. A backslash at the very end stands for itself.
            s.literal = i + 1 < body.size() ? body[++i] : U'\\';
            break;
        case U'0':
            s.kind = Kind::Digit;
            s.required = true;
            break;
        case U'9':
            s.kind = Kind::Digit;
            break;
        case U'#':
            s.kind = Kind::Sign;
            break;
        case U'L':
            s.kind = Kind::Letter;
            s.required = true;
            break;
        case U'l':
            s.kind = Kind::Letter;
            break;
        case U'A':
            s.kind = Kind::AlphaNum;
            s.required = true;
            break;
        case U'a':
            s.kind = Kind::AlphaNum;
            break;
        case U'C':
            s.kind = Kind::Any;
            s.required = true;
            break;
        case U'c':
            s.kind = Kind::Any;
            break;
        case U'_':
            s.literal = U' ';
            break;
        case U'/':
            // The separator is read at parse time; a later change of the format settings does not
            // reach a mask already parsed.
            s.literal = MaskDateSeparator();
            break;
        case U':':
            s.literal = MaskTimeSeparator();
            break;
        default:
            s.literal = c;
            break;
        }
        slots_.push_back(s);
    }
}

// Literal positions accept nothing, so callers must step over them, and control characters are
// refused everywhere. A space fits only a position of kind Any.
bool ParsedMask::Accepts(int pos, char32_t c) const {
    if (pos < 0 || pos >= Length() || c < U' ') return false;
    switch (At(pos).kind) {
    case Kind::Literal:
        return false;
    case Kind::Digit:
        return IsDigit(c);
    case Kind::Sign:
        return IsDigit(c) || c == U'+' || c == U'-';
    case Kind::Letter:
        return IsLetter(c);
    case Kind::AlphaNum:
        return IsLetter(c) || IsDigit(c);
    case Kind::Any:
        return true;
    }
    return false;
}

char32_t ParsedMask::Convert(int pos, char32_t c) const {
    switch (At(pos).letterCase) {
    case Case::Upper:
        return ToUpper(c);
    case Case::Lower:
        return ToLower(c);
    default:
        return c;
    }
}

// A character equal to the blank cannot be told from an empty position, so it counts as unfilled
// even where Accepts would take it.
bool ParsedMask::IsFilled(int pos, char32_t c) const {
    return !IsLiteral(pos) && c != blank_;
}

std::u32string ParsedMask::BlankTemplate() const {
    std::u32string t(slots_.size(), blank_);
    for (int i = 0; i < Length(); ++i)
        if (IsLiteral(i)) t[static_cast<std::size_t>(i)] = At(i).literal;
    return t;
}

// From input position pos, walking by step, the position of a literal c
// reached across optional input positions only; -1 when there is none.
int ParsedMask::SkipToLiteral(int pos, char32_t c, int step) const {
    // The first literal met decides, match or not. In "99-00" a "-" at position 1 crosses the
    // optional digit and yields 2; in "00-00" the required digit stops the walk and yields -1.
    for (int k = pos; k >= 0 && k < Length(); k += step) {
        const Slot& s = At(k);
        if (s.kind == Kind::Literal) return s.literal == c ? k : -1;
        if (s.required) return -1;
    }
    return -1;
}

// Moves two cursors, i over the slots and j over the text, both from the right when the mask is
// reversed. "123" under "!99-99" with blank "_" fills positions 4, 3 and 1 and gives "_1-23". The
// result always has the mask's length. A misfit throws in strict mode; otherwise what does not fit
// is dropped.
std::u32string ParsedMask::Layout(std::u32string_view text, bool strict) const {
    std::u32string out = BlankTemplate();
    const int n = Length(), len = static_cast<int>(text.size());
    const int step = reverse_ ? -1 : 1;
    int i = reverse_ ? n - 1 : 0;
    int j = reverse_ ? len - 1 : 0;
    auto inSlots = [&] { return i >= 0 && i < n; };
    auto inText = [&] { return j >= 0 && j < len; };
    auto misfit = [&](const std::string& why) {
        throw EDBEditError(std::string("The text \"") + FromCodePoints(text) +
                           "\" does not fit the edit mask \"" + source_ + "\": " + why);
    };
    while (inSlots()) {
        const Slot& s = At(i);
        if (s.kind == Kind::Literal) {
            // Literals in the text are optional: one that matches is consumed, otherwise only the
            // slot advances. Both "1234" and "12-34" thus become "12-34" under "00-00".
            if (inText() && text[static_cast<std::size_t>(j)] == s.literal) j += step;
            i += step;
            continue;
        }
        if (!inText()) break;
        char32_t c = text[static_cast<std::size_t>(j)];
        if (Accepts(i, c)) {
            out[static_cast<std::size_t>(i)] = Convert(i, c);
            i += step;
            j += step;
        } else if (c == blank_ || c == U' ') {
            // A blank or space that the position does not accept leaves it unfilled but uses it
            // up. This keeps later characters in place when text from DataOf or TextOf, which
            // write gaps as spaces, is laid out again.
            i += step;
            j += step;
        } else if (int k = SkipToLiteral(i, c, step); k >= 0) {
            // Only i moves; the next round finds the literal and consumes it from the text. "1-23"
            // under "99-00" with blank "_" becomes "1_-23".
            i = k;
        } else {
            if (strict)
                misfit("character " + std::to_string(j + 1) + " cannot stand at position " +
                       std::to_string(i + 1));
            // In lenient mode the character is lost and its position stays blank, so the rest of
            // the text keeps its alignment.
            i += step;
            j += step;
        }
    }
    // Text beyond the last slot may only be blanks or spaces in strict mode; in lenient mode it is
    // cut off silently.
    if (strict) {
        for (; inText(); j += step) {
            char32_t c = text[static_cast<std::size_t>(j)];
            if (c != blank_ && c != U' ') misfit("the text is longer than the mask");
        }
    }
    return out;
}

// Drops the literals and the unfilled positions at the far end, which is the left end for a
// reversed mask; gaps inside become spaces. With blank "_", "1_-2_" under "99-99" gives "1 2".
std::u32string ParsedMask::DataOf(std::u32string_view edit) const {
    // Unfilled positions are marked 0 first so that only they are trimmed.
    std::u32string data;
    data.reserve(edit.size());
    for (int i = 0; i < Length() && i < static_cast<int>(edit.size()); ++i) {
        if (IsLiteral(i)) continue;
        char32_t c = edit[static_cast<std::size_t>(i)];
        // Zero is free as a marker because Accepts refuses control characters. A space really
        // typed into a position is not zero and survives the trimming.
        data.push_back(IsFilled(i, c) ? c : 0);
    }
    if (reverse_) {
        std::size_t first = data.find_first_not_of(char32_t(0));
        data.erase(0, first == std::u32string::npos ? data.size() : first);
    } else {
        std::size_t last = data.find_last_not_of(char32_t(0));
        data.erase(last == std::u32string::npos ? 0 : last + 1);
    }
    for (auto& c : data)
        if (c == 0) c = U' ';
    return data;
}

// With literals saved the result has the mask's full length and unfilled positions read as spaces:
// "12-3_" gives "12-3 ". An edit shorter than the mask is treated as blank from its end on.
std::u32string ParsedMask::TextOf(std::u32string_view edit) const {
    if (!saveLiterals_) return DataOf(edit);
    std::u32string out = BlankTemplate();
    for (int i = 0; i < Length(); ++i) {
        auto& o = out[static_cast<std::size_t>(i)];
        if (IsLiteral(i)) continue;
        char32_t c = i < static_cast<int>(edit.size()) ? edit[static_cast<std::size_t>(i)] : blank_;
        o = IsFilled(i, c) ? c : U' ';
    }
    return out;
}

// Returns the first required position still blank, or -1 when the entry is complete or wholly
// blank. Under "00-00" with blank "_", "12-3_" gives 4 and "__-__" gives -1.
int ParsedMask::FirstIncomplete(std::u32string_view edit) const {
    int firstMissing = -1;
    bool anyFilled = false;
    // The loop cannot stop at the first gap, since a filled position that makes the gap count may
    // come after it, as in "_2-34".
    for (int i = 0; i < Length(); ++i) {
        if (IsLiteral(i)) continue;
        char32_t c = i < static_cast<int>(edit.size()) ? edit[static_cast<std::size_t>(i)] : blank_;
        if (IsFilled(i, c))
            anyFilled = true;
        else if (At(i).required && firstMissing < 0)
            firstMissing = i;
    }
    return anyFilled ? firstMissing : -1;
}

// Includes pos itself and returns Length() when no input position is left, so callers must check
// before indexing.
int ParsedMask::NextInput(int pos) const {
    for (int k = std::max(pos, 0); k < Length(); ++k)
        if (!IsLiteral(k)) return k;
    return Length();
}

// Excludes pos, as it looks for what lies before a caret: under "00-00" PrevInput(3) is 1, while
// NextInput(3) is 3. Returns -1 when there is nothing before it.
int ParsedMask::PrevInput(int pos) const {
    for (int k = std::min(pos, Length()) - 1; k >= 0; --k)
        if (!IsLiteral(k)) return k;
    return -1;
}

// ------------------------------------------------------------ free helpers

std::string FormatMaskText(std::string_view editMask, std::string_view value) {
    // The lenient layout means a value that does not fit loses characters instead of raising an
    // error.
    ParsedMask m(editMask);
    if (!m.IsMasked()) return std::string(value);
    return FromCodePoints(m.Layout(ToCodePoints(value), false));
}

std::string MaskBlankText(std::string_view editMask) {
    return FromCodePoints(ParsedMask(editMask).BlankTemplate());
}

std::string ReformatMask(std::string_view text, std::string_view oldMask,
                         std::string_view newMask) {
    ParsedMask from(oldMask), to(newMask);
    std::u32string data = ToCodePoints(text);
    // Laying the text out under the old mask first lets it come with or without its literals;
    // DataOf then strips them. "12-34" from "00-00" to "00.00;1;_" goes through "1234" and ends as
    // "12.34".
    if (from.IsMasked()) data = from.DataOf(from.Layout(data, false));
    if (!to.IsMasked()) return FromCodePoints(data);
    return FromCodePoints(to.TextOf(to.Layout(data, false)));
}

} // namespace kv
