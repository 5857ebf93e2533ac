/*
 * Rewrites a statement of the ERP dialect into the text a database engine accepts and collects its
 * parameter names. The statement is cut into tokens, parentheses are paired, each + that joins
 * strings is marked, and the tokens are then written out in order, with the target supplying the
 * engine's spelling where a construct differs. Constructs recognised as unsupported raise
 * ESqlDialectError, in the translator with the place in the statement. ConnectionTarget, at the
 * end, builds the engine's pieces from its words and the database names of the connection.
 */
#include "platform/db/SqlDialect.h"

#include "platform/db/DBError.h"
#include "platform/rtl/SysUtils.h"
#include "platform/db/SqlLexer.h"

#include <cctype>
#include <charconv>

namespace kv::db {

namespace {

char UpperLetter(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Stands for "no token": in match_ for tokens that are not parentheses, and as the result of the
// operand searches.
constexpr size_t npos = static_cast<size_t>(-1);

// Strips the outer quotes and makes a doubled closing quote single, so [a]]b] gives a]b. The token
// must not be empty, because its first character decides which character closes it.
std::string Unquote(std::string_view q) {
    char close = q.front() == '[' ? ']' : q.front();
    std::string s;
    for (size_t i = 1; i + 1 < q.size(); ++i) {
        s += q[i];
        if (q[i] == close) ++i; // doubled
    }
    return s;
}

// Sets fixed on every call, also when the word is no character type and the result is false.
bool IsCharType(std::string_view w, bool& fixed) {
    fixed = SameText(w, "CHAR") || SameText(w, "NCHAR");
    return fixed || SameText(w, "VARCHAR") || SameText(w, "NVARCHAR");
}

// Types a CAST may keep: the engines agree on what they mean.
bool IsPlainNumericType(std::string_view w) {
    for (std::string_view t : {"INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT", "FLOAT", "REAL"})
        if (SameText(w, t)) return true;
    return false;
}

// Translates one statement. An instance serves for a single Run, which moves the result out of it.
class Translator {
public:
    Translator(std::string_view sql, const SqlTarget& target) : sql_(sql), target_(target) {}

    // The order of the passes matters: MarkConcat jumps over parentheses by match_, and the
    // emission reads both match_ and concat_.
    TranslatedSql Run() {
        t_ = TokenizeSql(sql_);
        MatchParens();
        MarkConcat();
        std::string s;
        s.reserve(sql_.size() + 32);
        if (t_.empty()) {
            s = sql_;
        } else {
            // Emit copies only the gaps between tokens, so the text before the first and after the
            // last token is added here.
            s.append(sql_.substr(0, t_.front().Begin));
            Emit(0, t_.size(), s);
            s.append(sql_.substr(t_.back().End));
        }
        out_.Sql = std::move(s);
        return std::move(out_);
    }

private:
    [[noreturn]] void Fail(size_t token, const std::string& what) const {
        throw ESqlDialectError("SQL: " + what + " " + SqlPlace(sql_, t_[token].Begin));
    }
    std::string_view Text(size_t i) const { return t_[i].Text(sql_); }
    // Is, IsWord and IsKind answer false past the last token, so callers may look ahead without
    // checking the range. Text does not check.
    bool Is(size_t i, std::string_view op) const { return i < t_.size() && t_[i].Is(sql_, op); }
    bool IsWord(size_t i, std::string_view w) const {
        return i < t_.size() && t_[i].IsWord(sql_, w);
    }
    bool IsKind(size_t i, SqlTokenKind k) const { return i < t_.size() && t_[i].Kind == k; }
    bool IsName(size_t i) const {
        return IsKind(i, SqlTokenKind::Identifier) || IsKind(i, SqlTokenKind::QuotedIdentifier);
    }

    // Links each parenthesis to its partner in both directions. Later steps index match_ at a
    // parenthesis without a test, which holds only because an unbalanced statement fails here.
    void MatchParens() {
        match_.assign(t_.size(), npos);
        std::vector<size_t> open;
        for (size_t i = 0; i < t_.size(); ++i) {
            if (Is(i, "(")) {
                open.push_back(i);
            } else if (Is(i, ")")) {
                if (open.empty()) Fail(i, "unbalanced parentheses: ')' without '('");
                match_[i] = open.back();
                match_[open.back()] = i;
                open.pop_back();
            }
        }
        if (!open.empty()) Fail(open.back(), "unbalanced parentheses: '(' is never closed");
    }

    // Commas directly inside the parentheses opened at token `open`.
    std::vector<size_t> TopLevelCommas(size_t open) const {
        std::vector<size_t> commas;
        for (size_t j = open + 1; j < match_[open]; ++j) {
            // Jumping to the partner skips nested arguments: ISNULL(F(a, b), 0) has one top-level
            // comma, not two.
            if (Is(j, "("))
                j = match_[j];
            else if (Is(j, ","))
                commas.push_back(j);
        }
        return commas;
    }

    // ---- string concatenation with + ------------------------------------

    bool IsStringLit(size_t i) const { return IsKind(i, SqlTokenKind::String); }
    bool IsNumberLit(size_t i) const { return IsKind(i, SqlTokenKind::Number); }
    // Tells a + between two operands from a sign: after "(", "," or "=" no operand has ended.
    bool EndsOperand(size_t i) const {
        return IsName(i) || IsStringLit(i) || IsNumberLit(i) ||
               IsKind(i, SqlTokenKind::Parameter) || Is(i, ")");
    }
    bool IsArithmetic(size_t i) const {
        return Is(i, "*") || Is(i, "/") || Is(i, "%") || Is(i, "-");
    }

    // First token of the operand that ends at token j, or npos.
    size_t OperandStart(size_t j) const {
        if (Is(j, ")")) {
            // A plain identifier before the "(" is taken as the function's name, so the operand
            // ending at the ")" of F(x) starts at F.
            size_t m = match_[j];
            return m > 0 && IsKind(m - 1, SqlTokenKind::Identifier) ? m - 1 : m;
        }
        if (IsName(j)) {
            // Walks back over a dotted name two tokens at a time, so for s.t.c the start is s.
            while (j >= 2 && Is(j - 1, ".") && IsName(j - 2))
                j -= 2;
            return j;
        }
        if (IsStringLit(j) || IsNumberLit(j) || IsKind(j, SqlTokenKind::Parameter)) return j;
        return npos;
    }
    // One past the operand that starts at token j, or npos.
    size_t OperandEnd(size_t j) const {
        if (j >= t_.size()) return npos;
        if (Is(j, "(")) return match_[j] + 1;
        if (IsName(j)) {
            // A function call ends after its closing parenthesis; the arguments are not looked at.
            if (IsKind(j, SqlTokenKind::Identifier) && Is(j + 1, "(")) return match_[j + 1] + 1;
            while (Is(j + 1, ".") && IsName(j + 2))
                j += 2;
            return j + 1;
        }
        if (IsStringLit(j) || IsNumberLit(j) || IsKind(j, SqlTokenKind::Parameter)) return j + 1;
        return npos;
    }

    // Without column types, only a string literal shows that + joins text. A + next to one, with
    // no number literal on its other side, is a seed, and the mark spreads from it along the chain
    // both ways. In a + b + 'x' the second + is the seed and the first is marked from it; a + b
    // alone stays an addition.
    void MarkConcat() {
        concat_.assign(t_.size(), false);
        for (size_t i = 1; i + 1 < t_.size(); ++i) {
            if (!Is(i, "+") || concat_[i] || !EndsOperand(i - 1)) continue;
            bool seed = (IsStringLit(i - 1) && !IsNumberLit(i + 1)) ||
                        (IsStringLit(i + 1) && !IsNumberLit(i - 1));
            if (!seed) continue;
            concat_[i] = true;
            for (size_t j = i - 1;;) { // leftwards
                size_t start = OperandStart(j);
                if (start == npos || start == 0) break;
                size_t k = start - 1;
                // 'x' + a * 2 is refused, while 'x' + (a * 2) passes, because the parenthesised
                // part is stepped over as one operand.
                if (IsArithmetic(k)) FailMixed(k);
                if (!Is(k, "+") || k == 0) break;
                concat_[k] = true;
                j = k - 1;
            }
            for (size_t j = i + 1;;) { // rightwards
                size_t end = OperandEnd(j);
                if (end == npos || end >= t_.size()) break;
                if (IsArithmetic(end)) FailMixed(end);
                if (!Is(end, "+")) break;
                concat_[end] = true;
                j = end + 1;
            }
        }
    }
    [[noreturn]] void FailMixed(size_t k) const {
        Fail(k, "string concatenation with + mixed with arithmetic; put the arithmetic in "
                "parentheses");
    }

    // ---- emission ---------------------------------------------------------

    void Emit(size_t from, size_t to, std::string& s) {
        for (size_t i = from; i < to;) {
            // Copies the gap before this token. Where EmitOne consumed several tokens, the gaps
            // among them are not copied, since i already stands past the construct.
            if (i > from) s.append(sql_.substr(t_[i - 1].End, t_[i].Begin - t_[i - 1].End));
            i = EmitOne(i, to, s);
        }
    }
    std::string EmitToString(size_t from, size_t to) {
        std::string s;
        Emit(from, to, s);
        return s;
    }

    // Emits the construct starting at token i; returns the token after it.
    size_t EmitOne(size_t i, size_t to, std::string& s) {
        const SqlToken& tok = t_[i];
        switch (tok.Kind) {
        case SqlTokenKind::Identifier:
        case SqlTokenKind::QuotedIdentifier:
            // Four tokens make a database-qualified table: name, two dots, table. The target gets
            // the database both as written and unquoted, so it can compare the bare name and quote
            // the original in a message.
            if (i + 3 < to && Is(i + 1, ".") && Is(i + 2, ".") && IsName(i + 3)) {
                std::string name = tok.Kind == SqlTokenKind::QuotedIdentifier
                                       ? Unquote(Text(i))
                                       : std::string(Text(i));
                s += target_.QualifiedName(Text(i), name, Text(i + 3));
                return i + 4;
            }
            if (tok.Kind == SqlTokenKind::Identifier) return EmitWord(i, to, s);
            break;
        case SqlTokenKind::String:
            // Drops the N of a national literal: N'abc' becomes 'abc'.
            s += tok.National ? Text(i).substr(1) : Text(i);
            return i + 1;
        case SqlTokenKind::Parameter:
            // ParamIndex counts from 0, the target's parameters from 1.
            s += target_.Parameter(ParamIndex(Text(i).substr(1)) + 1);
            return i + 1;
        case SqlTokenKind::OtherParameter:
            Fail(i,
                 "only named parameters :NAME are supported, not '" + std::string(Text(i)) + "'");
        case SqlTokenKind::Operator:
            if (concat_[i]) {
                s += target_.Concat();
                return i + 1;
            }
            break;
        case SqlTokenKind::Number:
            break;
        }
        s += Text(i);
        return i + 1;
    }

    size_t EmitWord(size_t i, size_t to, std::string& s) {
        // Every word handled below starts with one of these letters; names pass as they are.
        switch (Text(i).empty() ? '\0' : UpperLetter(Text(i).front())) {
        // A new word handled below needs its first letter here as well, or it is copied unchanged
        // before its test is reached.
        case 'C': case 'G': case 'I': case 'T': case 'W':
            break;
        default:
            s += Text(i);
            return i + 1;
        }
        if (IsWord(i, "ISNULL")) {
            // Only the function's name is replaced; the parentheses and arguments go through the
            // normal emission and are translated there. The test for "(" must come first, as
            // TopLevelCommas needs an opening parenthesis.
            if (!Is(i + 1, "(") || TopLevelCommas(i + 1).size() != 1)
                Fail(i, "ISNULL is supported only as the function ISNULL(value, replacement)");
            s += target_.IsNullFunction();
            return i + 1;
        }
        if (IsWord(i, "GETDATE")) {
            if (!Is(i + 1, "(") || !Is(i + 2, ")")) Fail(i, "GETDATE must be written GETDATE()");
            s += target_.CurrentDateTime();
            // Skips the word and both parentheses, since the target's text replaces the whole
            // call.
            return i + 3;
        }
        if (IsWord(i, "CURRENT_TIMESTAMP")) {
            s += target_.CurrentDateTime();
            return i + 1;
        }
        if (IsWord(i, "CONVERT") && Is(i + 1, "(")) return EmitConvert(i, s);
        if (IsWord(i, "CAST") && Is(i + 1, "(")) return EmitCast(i, s);
        // TOP is refused only where it can follow SELECT, so a column of that name elsewhere
        // passes.
        if (IsWord(i, "TOP") && i > 0 &&
            (IsWord(i - 1, "SELECT") || IsWord(i - 1, "DISTINCT") || IsWord(i - 1, "ALL")))
            Fail(i, "SELECT TOP is not supported");
        // WITH followed by a name, as in a common table expression, is not a hint and passes.
        if (IsWord(i, "WITH") && Is(i + 1, "("))
            Fail(i, "table hints WITH (...) are not supported");
        if (IsWord(i, "CURRENT_DATE") || IsWord(i, "CURRENT_TIME"))
            Fail(i, std::string(Text(i)) + " is not supported; use GETDATE()");
        s += Text(i);
        return i + 1;
    }

    // Reads CHAR(n) / VARCHAR(MAX) ... from token `at` up to token `end`.
    // Returns false when the tokens name no character type.
    bool ReadCharType(size_t at, size_t end, int& length, bool& fixed) const {
        // On success length is 1 to 8000, or 0 for MAX. False means another type, which the caller
        // judges; a character type written wrongly fails here.
        if (at >= end || !IsCharType(Text(at), fixed)) return false;
        if (at + 1 == end)
            Fail(at,
                 std::string(Text(at)) + " needs a length, e.g. " + std::string(Text(at)) + "(20)");
        // The type must be exactly four tokens, word, "(", length and ")", and end at `end`.
        if (!Is(at + 1, "(") || match_[at + 1] + 1 != end || match_[at + 1] != at + 3)
            Fail(at, "the length of " + std::string(Text(at)) + " must be a number or MAX");
        size_t n = at + 2;
        if (IsWord(n, "MAX")) {
            length = 0;
            return true;
        }
        std::string_view digits = Text(n);
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), length);
        // The whole token must be digits: 20.5 stops from_chars at the point, and a number too
        // large for int gives an error code. Refusing 0 keeps that value free to mean MAX.
        if (!IsNumberLit(n) || r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
            length < 1 || length > 8000)
            Fail(n, "the length of " + std::string(Text(at)) + " must be 1 to 8000 or MAX");
        return true;
    }

    // CONVERT(type, expr)
    size_t EmitConvert(size_t i, std::string& s) {
        size_t open = i + 1, close = match_[open];
        std::vector<size_t> commas = TopLevelCommas(open);
        if (commas.empty()) Fail(i, "CONVERT needs a type and a value: CONVERT(VARCHAR(n), x)");
        if (commas.size() > 1) Fail(commas[1], "CONVERT with a style argument is not supported");
        int length = 0;
        bool fixed = false;
        if (!ReadCharType(open + 1, commas[0], length, fixed))
            Fail(open + 1, "CONVERT is supported only to CHAR(n), VARCHAR(n), NCHAR(n) or "
                           "NVARCHAR(n)");
        if (commas[0] + 1 == close) Fail(i, "CONVERT has no value to convert");
        // The value is translated on its own first, so nested calls, parameters and concatenations
        // in it are rewritten too.
        s += target_.ToText(EmitToString(commas[0] + 1, close), length, fixed);
        return close + 1;
    }

    // CAST(expr AS type)
    size_t EmitCast(size_t i, std::string& s) {
        size_t open = i + 1, close = match_[open], as = npos;
        // Nested parentheses are skipped, so CAST(CAST(a AS INT) AS VARCHAR(5)) is split at the
        // outer AS.
        for (size_t j = open + 1; j < close; ++j) {
            if (Is(j, "("))
                j = match_[j];
            else if (IsWord(j, "AS"))
                as = j;
        }
        if (as == npos || as + 1 == close || as == open + 1)
            Fail(i, "CAST must be written CAST(value AS type)");
        int length = 0;
        bool fixed = false;
        if (ReadCharType(as + 1, close, length, fixed)) {
            s += target_.ToText(EmitToString(open + 1, as), length, fixed);
            return close + 1;
        }
        // A numeric type must be a single word, so one with a precision such as DECIMAL(10, 2) is
        // refused.
        if (as + 2 != close || !IsPlainNumericType(Text(as + 1)))
            Fail(as + 1, "CAST to " +
                             std::string(sql_.substr(t_[as + 1].Begin,
                                                     t_[close].Begin - t_[as + 1].Begin)) +
                             " is not supported");
        // Only the word CAST is written; the caller's loop goes on with the rest and translates
        // the value there.
        s += Text(i);
        return i + 1;
    }

    // A name used again, in any letter case, keeps its first number: :A, :B, :a gives 1, 2, 1.
    // Numbers thus follow the order of first appearance in the output.
    int ParamIndex(std::string_view name) {
        for (size_t k = 0; k < out_.ParamNames.size(); ++k)
            if (SameText(out_.ParamNames[k], name)) return static_cast<int>(k);
        out_.ParamNames.emplace_back(name);
        return static_cast<int>(out_.ParamNames.size() - 1);
    }

    // Tokens hold positions in this text, not copies, so it must outlive the translation.
    std::string_view sql_;
    const SqlTarget& target_;
    std::vector<SqlToken> t_;
    // Parallel to t_: for a parenthesis the index of its partner, otherwise npos.
    std::vector<size_t> match_;
    // Parallel to t_: true for each + to be written as the target's concatenation operator.
    std::vector<bool> concat_;
    TranslatedSql out_;
};

} // namespace

TranslatedSql TranslateSql(std::string_view sql, const SqlTarget& target) {
    return Translator(sql, target).Run();
}

// A length of 0 (MAX) leaves the text uncut and unpadded, even for a fixed type. Otherwise x with
// length 20 gives SUBSTR(CAST(x AS TEXT), 1, 20), or the engine's own padding when fixed.
std::string ConnectionTarget::ToText(std::string_view expr, int length, bool fixed) const {
    std::string e = "CAST(" + std::string(expr) + " AS TEXT)";
    if (length <= 0) return e;
    std::string n = std::to_string(length);
    if (fixed) return PaddedText(e, n);
    return "SUBSTR(" + e + ", 1, " + n + ")";
}

std::string ConnectionTarget::QualifiedName(std::string_view dbToken, std::string_view dbName,
                                            std::string_view table) const {
    // The main database is tried first, and an empty main name matches nothing. The table is
    // passed on as written, quotes included.
    if (!mainName_.empty() && SameText(dbName, mainName_))
        return std::string(words_.mainPrefix) + std::string(table);
    for (const std::string& s : others_)
        if (SameText(s, dbName)) return OtherTable(s, dbToken, table);
    throw ESqlDialectError("SQL: database '" + std::string(dbName) + "' in " +
                           std::string(dbToken) + ".." + std::string(table) + " is " +
                           std::string(words_.notKnown) + " (add Attach=" + std::string(dbName) +
                           std::string(words_.attachSuffix) + " to the connection string)");
}

// Joins the engine's parameter sign and the number, as in $1 for PostgreSQL.
std::string ConnectionTarget::Parameter(int index) const {
    std::string s(1, words_.parameter);
    s += std::to_string(index);
    return s;
}

} // namespace kv::db
