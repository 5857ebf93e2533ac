// The ERP's SQL dialect and its translation for an engine.
//
// Statements are written as the ERP's database server takes them. The
// translator works on tokens (never inside literals, quoted names or
// comments) and changes only these constructs; the rest is passed on as
// written, and what the engine does not know it reports itself.
//
//   ISNULL(a, b)                    the engine's two-argument null replacement
//   GETDATE(), CURRENT_TIMESTAMP    the current local date-time
//   CONVERT(CHAR(n), x)             x as text of n characters, padded with blanks
//   CONVERT(VARCHAR(n), x)          x as text, cut to n characters
//                                   (NCHAR, NVARCHAR alike; (MAX) means no limit)
//   CAST(x AS CHAR(n)) and so on    as CONVERT
//   db..table                       table in the database attached as db
//   :NAME                           a bound parameter; the same name twice is one parameter
//   N'text'                         'text'
//   a + b                           string concatenation when a string literal stands
//                                   on one side and no number literal on the other, and
//                                   then for the whole chain of + it belongs to; every
//                                   other + is arithmetic
//
// Refused with ESqlDialectError, because the engine would take them with a
// different meaning or silently: ISNULL other than as a two-argument call,
// GETDATE without "()", CONVERT to other types or with a style argument, CAST
// to date types or to types the engines disagree on, ?, @name and $name
// placeholders, SELECT TOP, table hints WITH (...), a string + chain mixed
// with * / % or -, and unbalanced parentheses.
#pragma once
#include "kelm44/Export.h"
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::db {

// What an engine writes for the constructs that differ.
class KV_EXPORT SqlTarget {
public:
    virtual ~SqlTarget() = default;
    virtual std::string_view IsNullFunction() const = 0;
    virtual std::string_view CurrentDateTime() const = 0;
    // expr is already translated; length 0 means no limit; fixed pads with blanks.
    virtual std::string ToText(std::string_view expr, int length, bool fixed) const = 0;
    // db..table; dbToken and table as written, dbName without quotes. Raises
    // ESqlDialectError for a database the connection does not know.
    virtual std::string QualifiedName(std::string_view dbToken, std::string_view dbName,
                                      std::string_view table) const = 0;
    // Placeholder of the parameter numbered from 1.
    virtual std::string Parameter(int index) const = 0;
    virtual std::string_view Concat() const = 0;
};

// The target of a connection that knows its main database (Initial Catalog)
// by name and others that db..table may name (schemas, attached files);
// strings are joined with ||. An engine says what differs in Words and
// writes the other databases' tables and the padded text itself.
class KV_EXPORT ConnectionTarget : public SqlTarget {
public:
    struct Words {
        std::string_view isNull, now;
        char parameter;                // before the parameter's number
        std::string_view mainPrefix;   // before a table of the main database
        std::string_view notKnown;     // what a database the connection does not know is
        std::string_view attachSuffix; // after NAME in the Attach= hint
    };

    std::string_view IsNullFunction() const override { return words_.isNull; }
    std::string_view CurrentDateTime() const override { return words_.now; }
    std::string ToText(std::string_view expr, int length, bool fixed) const override;
    std::string QualifiedName(std::string_view dbToken, std::string_view dbName,
                              std::string_view table) const override;
    std::string Parameter(int index) const override;
    std::string_view Concat() const override { return "||"; }

protected:
    // The words are literals: they are kept as views.
    ConnectionTarget(const Words& words, std::string mainName, std::vector<std::string> others)
        : words_(words), mainName_(std::move(mainName)), others_(std::move(others)) {}
    // db..table of another database, `name` as the connection string names it.
    virtual std::string OtherTable(const std::string& name, std::string_view dbToken,
                                   std::string_view table) const = 0;
    // `text` (a TEXT expression) padded with blanks and cut to `length` characters.
    virtual std::string PaddedText(const std::string& text, const std::string& length) const = 0;

private:
    Words words_;
    std::string mainName_;
    std::vector<std::string> others_;
};

struct KV_EXPORT TranslatedSql {
    std::string Sql;
    // Parameter i (from 0) has the placeholder Parameter(i + 1).
    std::vector<std::string> ParamNames;
};

// Raises ESqlDialectError naming the construct and where it stands.
KV_EXPORT TranslatedSql TranslateSql(std::string_view sql, const SqlTarget& target);

} // namespace kv::db
