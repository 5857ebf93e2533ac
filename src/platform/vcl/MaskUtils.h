// The edit-mask engine of the masked edit. A mask has up to three fields
// separated by ";": the mask proper, whether literal characters are kept in
// the text ("0" drops them, anything else or nothing keeps them) and the
// character that stands for an unfilled position (default "_").
//
// Mask characters: 0 digit, 9 optional digit, # optional digit or sign,
// L letter, l optional letter, A letter or digit, a optional letter or digit,
// C any character, c optional any character; > upper-cases what follows,
// < lower-cases it, <> stops converting; \ makes the next character a
// literal; ! puts unfilled optional positions at the front of the text
// instead of the end; _ is a literal blank; / and : are the date and time
// separators; every other character is a literal.
//
// Texts are UTF-8; positions count characters, not bytes.
#pragma once
#include "kelm44/Exception.h"
#include "kelm44/Export.h"
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A text that does not fit the mask, or an incomplete entry.
KV_EXCEPTION_CLASS(EDBEditError, Exception);

// UTF-8 <-> code points; an ill-formed byte maps to U+DC80 + byte and back,
// so no byte of a text is ever lost on the way through an edit.
KV_EXPORT std::u32string ToCodePoints(std::string_view utf8);
KV_EXPORT std::string FromCodePoints(std::u32string_view text);

// What "/" and ":" stand for in a mask: the process-wide date and time
// separators (GetFormatSettings), read when the mask is parsed.
char32_t MaskDateSeparator();
char32_t MaskTimeSeparator();

class KV_EXPORT ParsedMask {
public:
    enum class Kind { Literal, Digit, Sign, Letter, AlphaNum, Any };
    enum class Case { None, Upper, Lower };
    struct Slot {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letterCase = Case::None;
        char32_t literal = 0; // for Kind::Literal
    };

    ParsedMask() = default;
    explicit ParsedMask(std::string_view editMask);

    const std::string& Source() const { return source_; }
    bool IsMasked() const { return !slots_.empty(); }
    bool SavesLiterals() const { return saveLiterals_; }
    char32_t Blank() const { return blank_; }
    bool Reverse() const { return reverse_; }
    int Length() const { return static_cast<int>(slots_.size()); }
    const Slot& At(int pos) const { return slots_[static_cast<std::size_t>(pos)]; }
    bool IsLiteral(int pos) const { return At(pos).kind == Kind::Literal; }

    // Whether c may stand at input position pos, and c as it is stored there.
    bool Accepts(int pos, char32_t c) const;
    char32_t Convert(int pos, char32_t c) const;

    // The edit text of an empty edit: literals in place, blanks elsewhere.
    std::u32string BlankTemplate() const;
    // Lays a text out over the positions. Literals in the text are matched
    // where they stand and supplied where they are missing; a blank or space
    // leaves a position unfilled; a literal met early skips the optional
    // positions before it ("2024/3/5" under 9999/99/99). With strict, a
    // character that fits no position raises EDBEditError; otherwise it is
    // dropped. The text is filled from the end when the mask has "!".
    std::u32string Layout(std::u32string_view text, bool strict) const;
    // The Text of an edit showing edit: with literal saving, every position
    // (unfilled ones as spaces); without, only the input positions, unfilled
    // ones at the end (or with "!" at the front) cut off, the rest as spaces.
    std::u32string TextOf(std::u32string_view edit) const;
    // The input positions only, as TextOf without literal saving.
    std::u32string DataOf(std::u32string_view edit) const;
    // -1 when the entry is complete (every required position filled) or
    // nothing was entered at all; else the first required position unfilled.
    int FirstIncomplete(std::u32string_view edit) const;

    // The position of a literal c reached from pos across optional input
    // positions only (typing a separator early jumps past it); -1 if none.
    int LiteralAhead(int pos, char32_t c) const { return SkipToLiteral(pos, c, 1); }
    // Caret helpers for typing through the mask.
    int NextInput(int pos) const; // first input position >= pos, or Length()
    int PrevInput(int pos) const; // last input position < pos, or -1

private:
    bool IsFilled(int pos, char32_t c) const;
    int SkipToLiteral(int pos, char32_t c, int step) const;

    std::string source_;
    std::vector<Slot> slots_;
    bool saveLiterals_ = true;
    bool reverse_ = false;
    char32_t blank_ = U'_';
};

// The text a masked edit shows for value under editMask (unfilled
// positions as the mask's blank character); never raises.
KV_EXPORT std::string FormatMaskText(std::string_view editMask, std::string_view value);
// The blank template of a mask as UTF-8.
KV_EXPORT std::string MaskBlankText(std::string_view editMask);
// Text entered under oldMask, re-laid out for newMask the way a masked edit
// keeps its entry when its mask changes: the entered characters (literals of
// oldMask removed) go through newMask, and the result is the edit's Text
// under newMask. Characters that do not fit are dropped; never raises.
KV_EXPORT std::string ReformatMask(std::string_view text, std::string_view oldMask,
                                   std::string_view newMask);

} // namespace kv
