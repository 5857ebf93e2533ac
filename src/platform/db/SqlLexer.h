// Tokens of the ERP's SQL dialect. Whitespace and comments are not tokens:
// the text between two tokens is kept as it was written, so a translator can
// copy it unchanged. Literals and quoted identifiers are single tokens, so
// nothing inside them is ever taken for SQL.
#pragma once
#include "kelm44/Export.h"
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::db {

enum class SqlTokenKind {
    Identifier,       // bare name or keyword: SELECT, ISNULL, MD001, 采购
    QuotedIdentifier, // "name", [name] or `name`
    String,           // 'text' ('' inside); N'text' too, see National
    Number,           // 12, 1.5, .5, 1e3, 0x1F
    Parameter,        // :NAME
    OtherParameter,   // ?, ?1, @name, $name: placeholders the dialect does not use
    Operator,         // punctuation and operators: ( ) , . + || <> ...
};

struct KV_EXPORT SqlToken {
    SqlTokenKind Kind;
    size_t Begin;          // offset into the statement
    size_t End;            // one past the last character
    bool National = false; // a String written N'...'

    std::string_view Text(std::string_view sql) const { return sql.substr(Begin, End - Begin); }
    bool Is(std::string_view sql, std::string_view op) const {
        return Kind == SqlTokenKind::Operator && Text(sql) == op;
    }
    // An identifier (not quoted) equal to word, ignoring ASCII case.
    bool IsWord(std::string_view sql, std::string_view word) const;
};

// Splits a statement into tokens. Raises ESqlDialectError for an unterminated
// string, quoted identifier or block comment, naming the offset where it starts.
KV_EXPORT std::vector<SqlToken> TokenizeSql(std::string_view sql);

// The statement's first token is the identifier word (ASCII case ignored);
// never raises, where TokenizeSql would the answer is false.
KV_EXPORT bool StartsWithWord(std::string_view sql, std::string_view word);

// Names of the :NAME parameters in order of first use, each once (names
// compare without regard to case). Never raises: text that does not tokenize
// gives the names found before the fault.
KV_EXPORT std::vector<std::string> SqlParameterNames(std::string_view sql);

// "at offset 23: ISNULL(MD007) ..." for messages about a place in a statement.
KV_EXPORT std::string SqlPlace(std::string_view sql, size_t offset);

} // namespace kv::db
