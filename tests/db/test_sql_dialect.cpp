#include "platform/db/DBError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/SqliteDriver.h"

#include "DbTestUtil.h"

using kv::db::TranslateSql;

namespace {

const kv::db::SqliteDialect& Sqlite() {
    static const kv::db::SqliteDialect d("DEMO01", {"TOVRENSYS"});
    return d;
}

// Keeps only the text and drops the parameter names; a refusal leaves as an exception, which the
// refusal tests catch.
std::string Tr(const std::string& sql) {
    return TranslateSql(sql, Sqlite()).Sql;
}

// In SQLite %f is seconds with their fraction, so the format needs no %S.
const std::string kNow = "STRFTIME('%Y-%m-%d %H:%M:%f', 'now', 'localtime')";

struct Case {
    const char* sql;
    std::string expected;
};

TEST(SqlDialect, Translates) {
    // CHAR(14) must pad as well as cut: "abc" gets 14 blanks appended and the first 14 characters
    // are kept, while VARCHAR(n) only cuts and max does neither. A plus becomes || when its chain
    // holds a string literal, even at the end as in A + B + 'C', but a number in the chain, as in
    // '5' + 1, leaves it alone. Names differing only in case share one number, so :MC005 and
    // :mc005 are both ?1.
    const Case cases[] = {
        {"SELECT ISNULL(MD007, '') MD007 FROM T", "SELECT IFNULL(MD007, '') MD007 FROM T"},
        {"select isnull(isnull(a, b), 'x') from t", "select IFNULL(IFNULL(a, b), 'x') from t"},
        {" SELECT GETDATE() DATEX ", " SELECT " + kNow + " DATEX "},
        {"SELECT CURRENT_TIMESTAMP", "SELECT " + kNow},
        {"CONVERT(CHAR(14), CAST(MAX(TC001) AS BIGINT) + 1)",
         "SUBSTR(CAST(CAST(MAX(TC001) AS BIGINT) + 1 AS TEXT) || PRINTF('%14s', ''), 1, 14)"},
        {"CONVERT(VARCHAR(8), GETDATE())", "SUBSTR(CAST(" + kNow + " AS TEXT), 1, 8)"},
        {"CONVERT(nvarchar(max), X)", "CAST(X AS TEXT)"},
        {"CAST(X AS VARCHAR(3))", "SUBSTR(CAST(X AS TEXT), 1, 3)"},
        {"CAST(X AS INT)", "CAST(X AS INT)"},
        {"FROM TOVRENSYS..TMCMD LEFT JOIN tovrensys..TMCMC",
         "FROM TOVRENSYS.TMCMD LEFT JOIN tovrensys.TMCMC"},
        {"FROM [TOVRENSYS]..[TMCMD]", "FROM [TOVRENSYS].[TMCMD]"},
        {"FROM DEMO01..PURTC", "FROM main.PURTC"},
        {"WHERE A = :MC005 AND B = :md004 OR C = :mc005", "WHERE A = ?1 AND B = ?2 OR C = ?1"},
        {"SELECT N'中文' + 'x'", "SELECT '中文' || 'x'"},
        {"SELECT 'A' + B + C", "SELECT 'A' || B || C"},
        {"SELECT A + B + 'C' FROM T", "SELECT A || B || 'C' FROM T"},
        {"SELECT UPPER(A) + '-' + T.B", "SELECT UPPER(A) || '-' || T.B"},
        {"SELECT X + 1, '5' + 1", "SELECT X + 1, '5' + 1"},
        // Nothing inside literals, quoted names or comments is touched.
        {"SELECT 'ISNULL( :X GETDATE() a..b + ''q''' FROM T WHERE A = :Y",
         "SELECT 'ISNULL( :X GETDATE() a..b + ''q''' FROM T WHERE A = ?1"},
        {"SELECT [ISNULL], \"GETDATE\" -- ISNULL( :X\nFROM T /* :Y */",
         "SELECT [ISNULL], \"GETDATE\" -- ISNULL( :X\nFROM T /* :Y */"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tr(c.sql), c.expected) << c.sql;
}

TEST(SqlDialect, ParameterNamesInOrderOfFirstUse) {
    kv::db::TranslatedSql t =
        TranslateSql("SELECT ':Q' WHERE A = :B AND C = :a AND D = :b", Sqlite());
    // Position gives the number: "B" is ?1 and "a" is ?2. The later :b folds into the first
    // spelling, and ':Q' is text, not a parameter.
    EXPECT_EQ(t.ParamNames, (std::vector<std::string>{"B", "a"}));
    EXPECT_EQ(kv::db::SqlParameterNames("SELECT ':Q' WHERE A = :B AND C = :a AND D = :b"),
              (std::vector<std::string>{"B", "a"}));
    // Names before a fault are still found.
    EXPECT_EQ(kv::db::SqlParameterNames("SELECT :A, 'open"), std::vector<std::string>{"A"});
}

TEST(SqlDialect, RefusesWhatWouldChangeMeaning) {
    // Each row pairs a statement with a fragment of its message. Offsets count from zero: in
    // SELECT 'abc the open quote follows seven characters, hence offset 7.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT A FROM T WHERE A ISNULL", "ISNULL is supported only as the function"},
        {"SELECT ISNULL(A) FROM T", "ISNULL is supported only as the function"},
        {"SELECT GETDATE", "GETDATE must be written GETDATE()"},
        {"SELECT CONVERT(INT, A)", "CONVERT is supported only to CHAR(n)"},
        {"SELECT CONVERT(CHAR(8), GETDATE(), 112)", "style argument"},
        {"SELECT CONVERT(VARCHAR, A)", "needs a length"},
        {"SELECT CONVERT(VARCHAR(0), A)", "must be 1 to 8000"},
        {"SELECT CAST(A AS DATETIME)", "CAST to DATETIME is not supported"},
        {"SELECT CAST(A AS DECIMAL(18, 2))", "CAST to DECIMAL(18, 2) is not supported"},
        {"SELECT * FROM T WHERE A = ?", "only named parameters :NAME"},
        {"SELECT * FROM T WHERE A = @A", "only named parameters :NAME"},
        {"SELECT * FROM T WHERE A = $A", "only named parameters :NAME"},
        {"SELECT TOP 5 * FROM T", "SELECT TOP is not supported"},
        {"SELECT * FROM T WITH (NOLOCK)", "table hints"},
        {"SELECT 'A' + B * 2", "mixed with arithmetic"},
        {"SELECT A - B + 'x'", "mixed with arithmetic"},
        {"SELECT * FROM OTHERDB..T", "database 'OTHERDB' in OTHERDB..T is not attached"},
        {"SELECT CURRENT_DATE", "use GETDATE()"},
        {"SELECT 'abc", "unterminated string literal at offset 7"},
        {"SELECT [abc", "unterminated quoted identifier"},
        {"SELECT 1 /* open", "unterminated comment"},
        {"SELECT (1", "'(' is never closed"},
        {"SELECT 1)", "')' without '('"},
    };
    // The row's SQL is printed with the message received, since the fragment alone would not tell
    // which statement failed.
    for (const auto& [sql, message] : cases) {
        std::string what = dbtest::ErrorOf<kv::ESqlDialectError>([&] { Tr(sql); });
        EXPECT_NE(what.find(message), std::string::npos) << sql << " -> " << what;
    }
}

TEST(SqlDialect, ErrorNamesThePlace) {
    std::string what = dbtest::ErrorOf<kv::ESqlDialectError>(
        [] { Tr("SELECT MD001, MD007 FROM TMCMD WHERE MD007 ISNULL AND 1 = 1"); });
    // The 43 characters up to and including the blank after the second MD007 precede ISNULL, so
    // the offset points at the word itself, and the message quotes the statement from there on.
    EXPECT_NE(what.find("at offset 43: ISNULL AND 1 = 1"), std::string::npos) << what;
}

} // namespace

TEST(SqlLexer, StartsWithWordReadsTheFirstTokenOnly) {
    const struct {
        const char* sql;
        bool select;
    } cases[] = {
        {"SELECT 1", true},
        {"  select\t1", true},
        {"-- note\n/* more */ SELECT 1", true},
        {"SELECTED FROM T", false},
        {"SELECT_1", false},
        {"\"SELECT\" FROM T", false},
        {"N'SELECT'", false},
        {"WITH X AS (SELECT 1) SELECT 1", false},
        {"/* never closed SELECT", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::db::StartsWithWord(c.sql, "SELECT"), c.select) << c.sql;
}
