/*
 * Tests the query and connection classes against throwaway SQLite files. One fixture builds a main
 * database and a second one attached as SYS, then drives a shared connection and a shared query
 * through the usual path: set the SQL, give the parameters values, open or execute, read the
 * fields. A separate counting query on the same connection checks what really reached the table.
 * The other fixture starts with just a temporary folder and looks at how connecting fails. Errors
 * are matched by class and by a piece of their text, so rewording a message can break a test.
 */
#include "platform/db/KvADO.h"
#include "platform/db/SqliteDriver.h"
#include "platform/rtl/DateUtils.h"

#include "DbTestUtil.h"

#include <cmath>

using namespace kv;

namespace {

// The rows are picked for their edges: b has a NULL number, c has a NULL text and an N above
// 2147483647, the largest 32-bit integer. D holds a separated date and time, a bare eight-digit
// date and a 17-digit form ending in milliseconds. Several tests depend on there being exactly
// these three rows.
const char* kSchema = R"(
CREATE TABLE T (K VARCHAR(10) PRIMARY KEY, S TEXT, N INTEGER, R REAL, D VARCHAR(30));
INSERT INTO T VALUES ('a', 'alpha', 1, 1.5, '2026-12-18 15:30:45');
INSERT INTO T VALUES ('b', 'beta', 2, NULL, '20261218');
INSERT INTO T VALUES ('c', NULL, 3000000000, 2.25, '20261218153045123');
)";

// The test framework builds a new fixture object for each test, so rows changed by one test are
// not seen by the next.
class KvADOTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = dbtest::MakeDb(dir, "c.db", kSchema);
        sys = dbtest::MakeDb(
            dir, "s.db",
            "CREATE TABLE TMCMD (MD001 TEXT); INSERT INTO TMCMD VALUES ('N1'), ('N2');");
        // Nothing connects here. The string only has to be in place before the first query opens,
        // since it cannot be changed while connected.
        ado.SetConnectionString(db::SqliteConnectionString(file, {{"SYS", sys}}));
        ado.SetLoginPrompt(false);
        q.SetConnection(&ado);
    }
    // The text in `where` is joined on as it stands, so it must bring its own WHERE keyword. A
    // query of its own leaves the SQL, parameters and position of q untouched.
    int Count(const std::string& where = "") {
        TKvADOQuery c("Count");
        c.SetConnection(&ado);
        c.SetSQL("SELECT COUNT(*) N FROM T " + where);
        c.Open();
        return c.FieldByName("N").AsInteger();
    }

    // Members are destroyed in reverse order, so q goes first, then the connection, and the folder
    // that holds their files last.
    dbtest::TempDir dir;
    std::string file, sys;
    TKvADOConnection ado{"ADO1"};
    TKvADOQuery q{"Query2"};
};

TEST_F(KvADOTest, WalksRowsAndReadsFields) {
    q.SetSQL("SELECT K, S, N, R FROM T WHERE K >= :FROM ORDER BY K");
    // The SQL says :FROM and the lookup says "from": parameter names are matched without regard to
    // case, as field names are below.
    q.ParamByName("from").SetAsString("a");
    q.Open();
    EXPECT_TRUE(ado.Connected()); // opened on first use
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_TRUE(q.Bof());
    std::string keys;
    for (q.First(); !q.Eof(); q.Next())
        keys += q.FieldByName("k").AsString();
    EXPECT_EQ(keys, "abc");
    EXPECT_EQ(q.RecNo(), 3); // Eof keeps the last row
    // The loop ended on row c, and the fields still read from it. A NULL text reads as an empty
    // string, so only IsNull tells the two apart.
    EXPECT_TRUE(q.FieldByName("S").IsNull());
    EXPECT_EQ(q.FieldByName("S").AsString(), "");
    EXPECT_EQ(q.FieldByName("N").AsLargeInt(), 3000000000LL);
    // The type follows the value, not the column: 3000000000 needs 64 bits, while the 2 in the row
    // before comes back as a plain varInteger.
    EXPECT_EQ(q.FieldByName("N").Value().Type(), varInt64);
    // From Eof, with the last row still current, Prior goes to row 2 and not back to row 3.
    q.Prior();
    EXPECT_EQ(q.FieldByName("N").Value().Type(), varInteger);
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);
    EXPECT_TRUE(q.FieldByName("R").IsNull());
    EXPECT_EQ(q.FieldByName("R").AsFloat(), 0.0);
    q.First();
    EXPECT_EQ(q.FieldByName("R").AsFloat(), 1.5);
    EXPECT_EQ(q.FieldByName("S").Value().Type(), varString);

    q.Close();
    q.ParamByName("FROM").SetAsString("z"); // reopened with another value: same statement
    q.Open();
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.RecordCount(), 0);
    // With no rows the columns are still known by name, and their values read as null instead of
    // raising an error.
    EXPECT_TRUE(q.FieldByName("K").IsNull());
}

TEST_F(KvADOTest, ParametersStayData) {
    // Each text would do something if it were pasted into the SQL: end the literal, name a
    // parameter or start a function the dialect translates. The last two cover multibyte
    // characters and the empty string.
    const char* texts[] = {
        "O'Brien", "x'); DROP TABLE T; --", "' OR '1'='1", ":K", "ISNULL(", "中文 ''", ""};
    TKvADOQuery ins("Query3");
    ins.SetConnection(&ado);
    ins.SetSQL("INSERT INTO T (K, S) VALUES (:K, :S)");
    int n = 0;
    for (const char* t : texts) {
        ins.ParamByName("K").SetAsString("k" + std::to_string(n++));
        ins.ParamByName("S").SetAsString(t);
        EXPECT_EQ(ins.ExecSQL(), 1) << t;
    }
    n = 0;
    // Matching on both key and text shows that each value was stored unchanged. The empty string
    // counts too: had it been bound as NULL, S = :S would find nothing.
    q.SetSQL("SELECT S FROM T WHERE K = :K AND S = :S");
    for (const char* t : texts) {
        q.Close();
        q.ParamByName("K").SetAsString("k" + std::to_string(n++));
        q.ParamByName("S").SetAsString(t);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1) << t;
        EXPECT_EQ(q.FieldByName("S").AsString(), t);
    }
    EXPECT_EQ(Count(), 3 + 7);
    q.Close();
    // K still holds "k6" from the last round, whose S is empty. Bound as data, the text matches no
    // row; pasted in, its OR would match every row.
    q.ParamByName("S").SetAsString("' OR '1'='1");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
}

TEST_F(KvADOTest, ExecSQLCountsRows) {
    // The order matters, because each statement works on what the earlier ones left. After the
    // insert N is 1, 2, 3000000000 and 4; the update raises the three below 5 to 2, 3 and 5; the
    // last delete then removes 5 and 3000000000. A SELECT reports 0 here although rows exist.
    const std::pair<const char*, int64_t> cases[] = {
        {"INSERT INTO T (K, N) VALUES ('d', 4)", 1},
        {"UPDATE T SET N = N + 1 WHERE N < 5", 3},
        {"DELETE FROM T WHERE K = 'nothing'", 0},
        {"CREATE TABLE U (X INTEGER)", 0},
        {"SELECT * FROM T", 0},
        {"DELETE FROM T WHERE N > 4", 2},
    };
    for (const auto& [sql, rows] : cases) {
        q.SetSQL(sql);
        EXPECT_EQ(q.ExecSQL(), rows) << sql;
    }
}

TEST_F(KvADOTest, ReadsBothDateTimeForms) {
    q.SetSQL("SELECT K, D FROM T ORDER BY K");
    q.Open();
    EXPECT_EQ(q.FieldByName("D").AsDateTime(), EncodeDateTime(2026, 12, 18, 15, 30, 45, 0));
    q.Next();
    // A date without a time reads as midnight of that day.
    EXPECT_EQ(q.FieldByName("D").AsDateTime(), EncodeDate(2026, 12, 18));
    q.Next();
    EXPECT_DOUBLE_EQ(q.FieldByName("D").AsDateTime(),
                     EncodeDateTime(2026, 12, 18, 15, 30, 45, 123));

    // The fraction .5 means 500 milliseconds and not 5, seconds may be left out, spaces around the
    // text are ignored, and an empty text gives 0 instead of an error.
    const std::pair<const char*, double> texts[] = {
        {"2026-12-18 15:30:45.5", EncodeDateTime(2026, 12, 18, 15, 30, 45, 500)},
        {"2026/12/18T07:08", EncodeDateTime(2026, 12, 18, 7, 8, 0, 0)},
        {"  2026-12-18  ", EncodeDate(2026, 12, 18)},
        {"", 0},
    };
    for (const auto& [text, value] : texts) {
        q.Close();
        // The parameter comes straight back as column D, so any text can be put through the date
        // conversion without a table row.
        q.SetSQL("SELECT :V D");
        q.ParamByName("V").SetAsString(text);
        q.Open();
        EXPECT_DOUBLE_EQ(q.FieldByName("D").AsDateTime(), value) << text;
    }
    // These have a day that does not exist, a month 13, the day written first and an hour 25. Each
    // must be refused, not rolled over into a nearby valid date.
    for (const char* bad : {"2026-02-30", "20261318", "18.12.2026", "2026-12-18 25:00"}) {
        q.Close();
        q.SetSQL("SELECT :V D");
        q.ParamByName("V").SetAsString(bad);
        q.Open();
        // Opening succeeds, because the text is converted only when AsDateTime is called. The
        // error has to quote the text it could not read.
        std::string what = dbtest::ErrorOf<EConvertError>([&] { q.FieldByName("D").AsDateTime(); });
        EXPECT_NE(what.find(bad), std::string::npos) << what;
    }
}

TEST_F(KvADOTest, DatesAndGetDateRoundTrip) {
    TKvADOQuery ins;
    ins.SetConnection(&ado);
    ins.SetSQL("UPDATE T SET D = :D WHERE K = 'a'");
    ins.ParamByName("D").SetAsDateTime(EncodeDateTime(2027, 1, 2, 3, 4, 5, 6));
    ins.ExecSQL();
    q.SetSQL("SELECT D, GETDATE() DATEX FROM T WHERE K = 'a'");
    q.Open();
    // Dates are stored as text with each part zero-padded, so 6 milliseconds become .006.
    EXPECT_EQ(q.FieldByName("D").AsString(), "2027-01-02 03:04:05.006");
    // Date values count in days, so 60.0 / 86400 is one minute, which leaves room for a slow run.
    EXPECT_LT(std::fabs(q.FieldByName("DATEX").AsDateTime() - Now()), 60.0 / 86400);
}

TEST_F(KvADOTest, ReachesTheAttachedDatabaseByName) {
    // The lower-case sys.. prefix must find the database attached as SYS.
    q.SetSQL("SELECT COUNT(*) N FROM sys..TMCMD WHERE MD001 LIKE :P");
    q.ParamByName("P").SetAsString("N%");
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);
}

TEST_F(KvADOTest, MisuseIsReported) {
    // No SQL has been set yet, so there are no parameters; asking for one raises an error and does
    // not create it.
    EXPECT_NE(dbtest::ErrorOf<EDatabaseError>([&] {
                  q.ParamByName("X");
              }).find("Query2: parameter 'X' not found"),
              std::string::npos);
    q.SetSQL("SELECT K FROM T WHERE K = :K");
    // A parameter that was never given a value is an error, not a silent NULL.
    EXPECT_NE(dbtest::ErrorOf<EDatabaseError>([&] {
                  q.Open();
              }).find("Query2: parameter 'K' has no value"),
              std::string::npos);
    // The failed Open above left the query closed, and asking a closed query for its position
    // raises an error.
    EXPECT_NE(dbtest::ErrorOf<EDatabaseError>([&] { q.Eof(); }).find("closed dataset"),
              std::string::npos);
    q.ParamByName("K").SetAsString("a");
    q.Open();
    EXPECT_NE(dbtest::ErrorOf<EDatabaseError>([&] {
                  q.FieldByName("NOPE");
              }).find("Query2: field 'NOPE' not found"),
              std::string::npos);

    q.SetSQL("INSERT INTO T (K) VALUES ('x')");
    EXPECT_NE(dbtest::ErrorOf<EDatabaseError>([&] { q.Open(); }).find("ExecSQL"),
              std::string::npos);
    // The text must be refused as a whole before its first part runs; the row count further down
    // would show a DELETE that got through.
    q.SetSQL("SELECT 1; DELETE FROM T");
    EXPECT_NE(dbtest::ErrorOf<EDatabaseError>([&] { q.Open(); }).find("only one statement"),
              std::string::npos);
    q.SetSQL("SELECT * FROM NOTHERE");
    std::string what = dbtest::ErrorOf<EDBEngineError>([&] { q.Open(); });
    EXPECT_NE(what.find("Query2: SQL error: no such table: NOTHERE [SQL: SELECT * FROM NOTHERE]"),
              std::string::npos)
        << what;
    // ISNULL with one argument is stopped while the SQL is being translated, hence a dialect error
    // and not one from the engine.
    q.SetSQL("SELECT ISNULL(K) FROM T");
    EXPECT_NE(dbtest::ErrorOf<ESqlDialectError>([&] { q.Open(); }).find("Query2: SQL: ISNULL"),
              std::string::npos);
    EXPECT_EQ(Count(), 3); // nothing was inserted or deleted

    // This setting belongs to the query; the connection underneath can still write.
    q.SetReadOnlyStatements(true);
    for (const char* sql :
         {"UPDATE T SET N = 0", "ATTACH DATABASE 'x.db' AS X", "PRAGMA user_version = 5",
          "INSERT INTO T (K) SELECT 'z'", "DROP TABLE T"}) {
        q.SetSQL(sql);
        EXPECT_NE(
            dbtest::ErrorOf<EDatabaseError>([&] { q.ExecSQL(); }).find("only queries that read"),
            std::string::npos)
            << sql;
    }
    // A leading comment and a WITH clause are still a read, so looking for SELECT as the first
    // word would not be enough.
    q.SetSQL("/* lookup */ WITH X AS (SELECT K FROM T) SELECT COUNT(*) FROM X");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 3);
    q.SetReadOnlyStatements(false);
    // The refused UPDATE would have left rows with N = 0.
    EXPECT_EQ(Count("WHERE N = 0"), 0);
    EXPECT_FALSE(std::filesystem::exists("x.db"));

    TKvADOQuery orphan;
    orphan.SetSQL("SELECT 1");
    EXPECT_NE(dbtest::ErrorOf<EDatabaseError>([&] { orphan.Open(); }).find("no connection"),
              std::string::npos);
    EXPECT_NE(dbtest::ErrorOf<EDatabaseError>([&] {
                  ado.SetConnectionString("x");
              }).find("while connected"),
              std::string::npos);
}

TEST_F(KvADOTest, ClosingTheConnectionClosesItsQueries) {
    q.SetSQL("SELECT K FROM T ORDER BY K");
    q.Open();
    ado.Close();
    EXPECT_FALSE(q.Active());
    q.Open(); // reconnects and prepares again
    EXPECT_EQ(q.FieldByName("K").AsString(), "a");
    // Held by pointer so that the connection can be destroyed while the query using it is still
    // alive.
    auto other = std::make_unique<TKvADOConnection>();
    other->SetConnectionString(ado.ConnectionString());
    TKvADOQuery q2;
    q2.SetConnection(other.get());
    q2.SetSQL("SELECT K FROM T");
    q2.Open();
    other.reset(); // the connection goes first: its query is left without one
    EXPECT_EQ(q2.Connection(), nullptr);
    EXPECT_FALSE(q2.Active());
}

TEST_F(KvADOTest, TransactionsCommitAndRollBack) {
    q.SetSQL("DELETE FROM T");
    ado.BeginTrans();
    EXPECT_TRUE(ado.InTransaction());
    EXPECT_EQ(q.ExecSQL(), 3);
    ado.RollbackTrans();
    EXPECT_EQ(Count(), 3);
    ado.BeginTrans();
    // The same query runs again without its SQL being set anew, so a rollback does not cost it its
    // statement.
    q.ExecSQL();
    ado.CommitTrans();
    EXPECT_EQ(Count(), 0);
}

// Two connections that read and then write in ordinary transactions can lock
// each other out; write transactions take the lock first and queue instead.
TEST_F(KvADOTest, WriteTransactionsTakeTheLockAtOnce) {
    TKvADOConnection other;
    // Both connections live on one thread, so waiting for the lock could never succeed; a timeout
    // of 0 makes the attempt fail at once.
    other.SetConnectionString(ado.ConnectionString() + ";Busy Timeout=0");
    TKvADOQuery w;
    w.SetConnection(&other);
    w.SetSQL("INSERT INTO T (K) VALUES (:K)");
    ado.BeginWriteTrans();
    EXPECT_TRUE(ado.InTransaction());
    q.SetSQL("DELETE FROM T WHERE K = :K");
    q.ParamByName("K").SetAsString("a");
    q.ExecSQL();
    EXPECT_THROW(other.BeginWriteTrans(), EDBEngineError); // the lock is taken
    // A write transaction that fails to start must leave none open, or the later attempt on this
    // connection could not begin.
    EXPECT_FALSE(other.InTransaction());
    TKvADOQuery r;
    r.SetConnection(&other);
    r.SetSQL("SELECT COUNT(*) N FROM T");
    r.Open(); // readers still read, and see the last committed state
    EXPECT_EQ(r.FieldByName("N").AsInteger(), 3);
    ado.CommitTrans();
    other.BeginWriteTrans();
    w.ParamByName("K").SetAsString("d");
    w.ExecSQL();
    other.CommitTrans();
    // Three rows, less a, plus d.
    EXPECT_EQ(Count(), 3);
}

class KvADOOpenTest : public ::testing::Test {
protected:
    // Returns the class name and the message as one string, so a case can check both. A connection
    // that opens against expectation is recorded as a failure.
    std::string OpenError(const std::string& cs) {
        TKvADOConnection c;
        c.SetConnectionString(cs);
        try {
            c.Open();
        } catch (const Exception& e) {
            EXPECT_FALSE(c.Connected());
            return std::string(e.ClassName()) + ": " + e.what();
        }
        ADD_FAILURE() << cs;
        return {};
    }
    dbtest::TempDir dir;
};

TEST_F(KvADOOpenTest, BadDatabasesAndStringsAreNamed) {
    std::string good = dbtest::MakeDb(dir, "good.db", "CREATE TABLE X (A INTEGER);");
    std::string junk = dir.Write("junk.db", std::string(4096, 'x'));
    // SQLite itself accepts a file of zero length as a new, empty database, so the refusal has to
    // come from the driver.
    std::string empty = dir.Write("empty.db", "");
    std::string missing = dir.File("missing.db");
    // Entries that start with a class name also fix the type of the error; the others check only a
    // piece of the message. A fault in an attached file must name that database, as in "Database
    // SYS file".
    const std::pair<std::string, std::string> cases[] = {
        {"Provider=SQLite;Data Source=" + missing,
         "EDBEngineError: Database file '" + missing + "' does not exist"},
        {"Provider=SQLite;Data Source=" + junk,
         "EDBEngineError: Database file '" + junk + "' is not a SQLite database or is damaged"},
        {"Provider=SQLite;Data Source=" + empty,
         "EDBEngineError: Database file '" + empty + "' is empty"},
        {"Provider=SQLite;Data Source=" + dir.Path().string(), "is a folder"},
        {"Provider=SQLite;Data Source=" + good + ";Attach=SYS=" + missing,
         "EDBEngineError: Database SYS file '" + missing + "' does not exist"},
        {"Provider=SQLite;Data Source=" + good + ";Attach=SYS=" + junk,
         "Database SYS file '" + junk + "' is not a SQLite"},
        {"Provider=Oracle;Data Source=x", "EDatabaseError: Unknown database provider 'Oracle'"},
        {"Data Source=" + good, "names no Provider"},
        {"Provider=SQLite", "no Data Source"},
        {"Provider=SQLite;Data Source=" + good + ";User ID=sa",
         "key 'User ID' is not used by the SQLite provider"},
        {"Provider=SQLite;Data Source=" + good + ";Attach=1SYS=" + good,
         "Attach must be NAME=file"},
        {"Provider=SQLite;Data Source=" + good + ";Attach=main=" + good, "'main' is reserved"},
        {"Provider=SQLite;Data Source=" + good + ";Mode=Fast",
         "Mode must be ReadWrite or ReadOnly"},
    };
    for (const auto& [cs, message] : cases)
        EXPECT_NE(OpenError(cs).find(message), std::string::npos) << cs << "\n" << OpenError(cs);
    EXPECT_FALSE(std::filesystem::exists(missing)); // never created
}

TEST_F(KvADOOpenTest, ReadOnlyModeRefusesWrites) {
    std::string good = dbtest::MakeDb(dir, "good.db", "CREATE TABLE X (A INTEGER);");
    TKvADOConnection c;
    c.SetConnectionString("Provider=SQLite;Mode=ReadOnly;Data Source=" + good);
    TKvADOQuery q;
    q.SetConnection(&c);
    q.SetSQL("INSERT INTO X VALUES (1)");
    // ExecSQL connects by itself here. The connection opens normally, and the write is then
    // refused with an engine error.
    EXPECT_NE(dbtest::ErrorOf<EDBEngineError>([&] { q.ExecSQL(); }).find("readonly"),
              std::string::npos);
}

} // namespace
