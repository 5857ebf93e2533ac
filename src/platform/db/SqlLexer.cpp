/*
 * Cuts a statement into tokens that hold offsets into the text, not copies, so the statement must
 * still be there when their text is read. One loop skips blanks and comments, picks the token kind
 * from the first characters, finds the token's end and goes on from there. Unterminated text
 * raises ESqlDialectError: the full tokenizer lets it through, while the parameter list and the
 * first-word test catch it, the list keeping the tokens found so far.
 */
#include "platform/db/SqlLexer.h"

#include "platform/db/DBError.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>

namespace kv::db {

namespace {

// Bytes from 0x80 up count as letters, so a name in UTF-8 characters outside ASCII stays one token
// without being decoded.
bool IsIdentStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
// '$' may continue a name but not begin one: a$b is one identifier, while $b is read as a
// placeholder.
bool IsIdentChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void Unterminated(std::string_view sql, size_t at, const char* what) {
    throw ESqlDialectError(std::string("SQL: unterminated ") + what + " " + SqlPlace(sql, at));
}

// End of a quoted run starting at i (the opening quote); the closing quote is
// doubled to stand for itself, except in [...] where "]]" does.
size_t QuotedEnd(std::string_view sql, size_t i, char close, const char* what) {
    // For 'it''s' from offset 0, the quote at 3 is followed by another at 4, so the scan jumps to
    // 5; the quote at 6 stands alone and the result is 7.
    size_t j = i + 1;
    for (;;) {
        // Tested before each read, also after a doubled quote that ends the text: 'a'' has no
        // closing quote and raises.
        if (j >= sql.size()) Unterminated(sql, i, what);
        if (sql[j] == close) {
            if (j + 1 < sql.size() && sql[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
}

size_t NumberEnd(std::string_view sql, size_t i) {
    size_t j = i;
    // Tested first, since the decimal path would end 0x1F after the 0 and leave x1F as an
    // identifier.
    if (sql[j] == '0' && j + 1 < sql.size() && (sql[j + 1] == 'x' || sql[j + 1] == 'X')) {
        j += 2;
        while (j < sql.size() && std::isxdigit(static_cast<unsigned char>(sql[j])))
            ++j;
        return j;
    }
    while (j < sql.size() && IsDigit(sql[j]))
        ++j;
    if (j < sql.size() && sql[j] == '.') {
        ++j;
        while (j < sql.size() && IsDigit(sql[j]))
            ++j;
    }
    if (j < sql.size() && (sql[j] == 'e' || sql[j] == 'E')) {
        size_t k = j + 1;
        if (k < sql.size() && (sql[k] == '+' || sql[k] == '-')) ++k;
        // The exponent counts only when a digit follows: 1e3 is taken whole, while 1e+ ends after
        // the 1 and leaves e and + as tokens of their own.
        if (k < sql.size() && IsDigit(sql[k])) {
            j = k;
            while (j < sql.size() && IsDigit(sql[j]))
                ++j;
        }
    }
    return j;
}

size_t OperatorLength(std::string_view sql, size_t i) {
    static constexpr std::string_view two[] = {"||", "<>", "<=", ">=", "!=", "==", "<<", ">>"};
    for (std::string_view op : two)
        if (sql.substr(i, 2) == op) return 2;
    return 1;
}

// Skips blanks and comments from i; returns the next token's offset.
size_t SkipGap(std::string_view sql, size_t i) {
    while (i < sql.size()) {
        unsigned char c = sql[i];
        if (std::isspace(c)) {
            ++i;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            size_t e = sql.find('\n', i);
            // A line comment may end with the text instead of a newline; unlike an open block
            // comment this is no error.
            i = e == std::string_view::npos ? sql.size() : e + 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            if (e == std::string_view::npos) Unterminated(sql, i, "comment");
            i = e + 2;
        } else {
            break;
        }
    }
    return i;
}

// Appends the tokens to out as they are found, so a caller that catches the
// error keeps those before the fault.
void Tokenize(std::string_view sql, std::vector<SqlToken>& out) {
    size_t i = SkipGap(sql, 0);
    while (i < sql.size()) {
        unsigned char c = sql[i];
        SqlToken t{SqlTokenKind::Operator, i, i + 1};
        // Must come before the identifier test, which would take the N as a name and leave the
        // literal as a separate token.
        if ((c == 'N' || c == 'n') && i + 1 < sql.size() && sql[i + 1] == '\'') {
            t.Kind = SqlTokenKind::String;
            t.National = true;
            t.End = QuotedEnd(sql, i + 1, '\'', "string literal");
        } else if (IsIdentStart(c)) {
            t.Kind = SqlTokenKind::Identifier;
            size_t j = i + 1;
            while (j < sql.size() && IsIdentChar(sql[j]))
                ++j;
            t.End = j;
        } else if (c == '\'') {
            t.Kind = SqlTokenKind::String;
            t.End = QuotedEnd(sql, i, '\'', "string literal");
        } else if (c == '"' || c == '`') {
            t.Kind = SqlTokenKind::QuotedIdentifier;
            t.End = QuotedEnd(sql, i, static_cast<char>(c), "quoted identifier");
        } else if (c == '[') {
            t.Kind = SqlTokenKind::QuotedIdentifier;
            t.End = QuotedEnd(sql, i, ']', "quoted identifier");
        } else if (IsDigit(c) || (c == '.' && i + 1 < sql.size() && IsDigit(sql[i + 1]))) {
            t.Kind = SqlTokenKind::Number;
            t.End = NumberEnd(sql, i);
        } else if (c == ':' && i + 1 < sql.size() && IsIdentChar(sql[i + 1])) {
            t.Kind = SqlTokenKind::Parameter;
            size_t j = i + 1;
            while (j < sql.size() && IsIdentChar(sql[j]))
                ++j;
            t.End = j;
        } else if (c == '?' || ((c == '@' || c == '$') && i + 1 < sql.size() &&
                                (IsIdentChar(sql[i + 1]) || sql[i + 1] == '@'))) {
            t.Kind = SqlTokenKind::OtherParameter;
            size_t j = i + 1;
            while (j < sql.size() && (IsIdentChar(sql[j]) || sql[j] == '@'))
                ++j;
            t.End = j;
        } else {
            t.End = i + OperatorLength(sql, i);
        }
        // Pushed before the next gap is skipped, so an unterminated comment after this token does
        // not lose it.
        out.push_back(t);
        i = SkipGap(sql, t.End);
    }
}

} // namespace

bool StartsWithWord(std::string_view sql, std::string_view word) {
    size_t i;
    try {
        // Looks no further than the first token, so a fault later in the statement does not change
        // the answer.
        i = SkipGap(sql, 0);
    } catch (const ESqlDialectError&) {
        return false;
    }
    if (i >= sql.size() || !IsIdentStart(sql[i])) return false;
    if ((sql[i] == 'N' || sql[i] == 'n') && i + 1 < sql.size() && sql[i + 1] == '\'') return false;
    size_t j = i + 1;
    while (j < sql.size() && IsIdentChar(sql[j]))
        ++j;
    return SameText(sql.substr(i, j - i), word);
}

bool SqlToken::IsWord(std::string_view sql, std::string_view word) const {
    return Kind == SqlTokenKind::Identifier && SameText(Text(sql), word);
}

std::string SqlPlace(std::string_view sql, size_t offset) {
    size_t begin = std::min(offset, sql.size());
    size_t end = std::min(begin + 40, sql.size());
    // If a three-byte character starts 39 bytes in, the limit of 40 falls on its second byte and
    // moves back to 39.
    while (end < sql.size() && end > begin && (static_cast<unsigned char>(sql[end]) & 0xC0) == 0x80)
        --end; // never cut a character in two
    std::string s = "at offset " + std::to_string(offset);
    if (end > begin)
        s += ": " + std::string(sql.substr(begin, end - begin)) + (end < sql.size() ? " ..." : "");
    return s;
}

std::vector<SqlToken> TokenizeSql(std::string_view sql) {
    std::vector<SqlToken> out;
    Tokenize(sql, out);
    return out;
}

std::vector<std::string> SqlParameterNames(std::string_view sql) {
    std::vector<std::string> names;
    std::vector<SqlToken> tokens;
    try {
        // tokens is declared outside the try block and filled in place, so what was found before a
        // fault is still there for the loop below.
        Tokenize(sql, tokens);
    } catch (const ESqlDialectError&) {
        // Open reports the fault; the names before it are still useful.
    }
    for (const SqlToken& t : tokens) {
        if (t.Kind != SqlTokenKind::Parameter) continue;
        std::string_view name = t.Text(sql).substr(1);
        bool seen = false;
        // The first spelling is kept: :Id followed by :ID gives just Id.
        for (const std::string& n : names)
            if (SameText(n, name)) seen = true;
        if (!seen) names.emplace_back(name);
    }
    return names;
}

} // namespace kv::db
