// The PostgreSQL driver: its dialect, its connection string and, on the
// server of the engine pass of scripts/test, statements, transactions, the
// writer lock, lost connections and refused sign-ons.
#include "platform/db/ConnectionString.h"
#include "platform/db/DBDriver.h"
#include "platform/db/KvADO.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqlDialect.h"

#include "DbTestUtil.h"

#include <atomic>
#include <set>
#include <thread>

using namespace kv;

namespace {

// Translates with DEMO01 as the main database and TOVRENSYS as an attached one, and returns just
// the SQL text of the result.
std::string Tr(const std::string& sql) {
    static const db::PgDialect d("DEMO01", {"TOVRENSYS"});
    return db::TranslateSql(sql, d).Sql;
}

TEST(PgDialect, Translates) {
    // Parameters are numbered by name without regard to case, so :A and :a share $1 and :b gets
    // $2. A + becomes || beside a string but stays an addition in CAST(...) + 1, and ':A' inside
    // quotes is left alone. CHAR(14) pads to its full width while VARCHAR(8) only cuts. The main
    // database's prefix is dropped; an attached one becomes a quoted lower-case schema.
    const std::pair<const char*, std::string> cases[] = {
        {"SELECT ISNULL(MD007, '') MD007 FROM T", "SELECT COALESCE(MD007, '') MD007 FROM T"},
        {" SELECT GETDATE() DATEX ",
         " SELECT TO_CHAR(CLOCK_TIMESTAMP(), 'YYYY-MM-DD HH24:MI:SS.MS') DATEX "},
        {"CONVERT(CHAR(14), CAST(MAX(TC001) AS BIGINT) + 1)",
         "RPAD(CAST(CAST(MAX(TC001) AS BIGINT) + 1 AS TEXT), 14)"},
        {"CONVERT(VARCHAR(8), X)", "SUBSTR(CAST(X AS TEXT), 1, 8)"},
        {"FROM TOVRENSYS..TMCMD, DEMO01..PURTC", "FROM \"tovrensys\".TMCMD, PURTC"},
        {"WHERE A = :A AND B = :b AND C = :a", "WHERE A = $1 AND B = $2 AND C = $1"},
        {"SELECT 'x' + A + 'y'", "SELECT 'x' || A || 'y'"},
        {"SELECT ':A' + \"B\"", "SELECT ':A' || \"B\""},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(Tr(sql), expected) << sql;
    // A database that is neither the main one nor attached is an error, not a name passed through
    // for the server to reject.
    EXPECT_THROW(Tr("SELECT * FROM OTHER..T"), ESqlDialectError);
}

TEST(PgConnectionString, RefusesWhatItCannotUse) {
    // Attach takes a schema name here, not NAME=file as with SQLite. The doubled quotes in the
    // fourth case are one quoted value that contains a quote. S and s count as the same name, and
    // 99999 lies above 65535, the highest port number.
    const std::pair<const char*, const char*> cases[] = {
        {"Provider=PostgreSQL;Host=/tmp", "has no Database"},
        {"Provider=PostgreSQL;Database=d;Data Source=x", "key 'Data Source' is not used"},
        {"Provider=PostgreSQL;Database=d;Attach=TOVRENSYS=/x.db", "not a valid name"},
        {"Provider=PostgreSQL;Database=d;Attach=\"a\"\"; DROP SCHEMA x\"", "not a valid name"},
        {"Provider=PostgreSQL;Database=d;Attach=S;Attach=s", "attached twice"},
        {"Provider=PostgreSQL;Database=d;Port=99999", "Port must be"},
        {"Provider=PostgreSQL;Database=d;Mode=Sometimes", "Mode must be"},
        {"Provider=Oracle;Database=d", "Unknown database provider 'Oracle'"},
        {"Database=d", "names no Provider"},
    };
    for (const auto& [cs, what] : cases) {
        // Parsing happens inside the lambda as well, so a case passes whether the string is
        // refused while being parsed or while being opened.
        std::string m = dbtest::ErrorOf<EDatabaseError>(
            [&] { db::OpenSession(db::ConnectionString::Parse(cs)); });
        EXPECT_NE(m.find(what), std::string::npos) << cs << ": " << m;
    }
}

TEST(PgConnectionString, AnUnreachableServerIsNamed) {
    dbtest::TempDir dir; // a socket folder with no server in it
    // A Host that is a folder path means a Unix socket in that folder, so this fails without any
    // network or running server.
    std::string m = dbtest::ErrorOf<EDBEngineError>([&] {
        db::OpenSession(db::ConnectionString::Parse(
            "Provider=PostgreSQL;Database=erp;Host=" + dir.Path().string() + ";Port=5999"));
    });
    EXPECT_NE(m.find("Cannot connect to the PostgreSQL server (database erp on " +
                     dir.Path().string() + " port 5999)"),
              std::string::npos)
        << m;
}

// ---- on a server -----------------------------------------------------------

class PgServerTest : public ::testing::Test {
protected:
    // Skipping here also keeps the test body from running. Otherwise every test gets a database
    // built anew, with T empty and a single row in S.
    void SetUp() override {
        if (dbtest::PgServer().empty())
            GTEST_SKIP() << "no PostgreSQL server: KV_TEST_POSTGRESQL is set by the PostgreSQL "
                            "pass of scripts/test";
        server = db::ConnectionString::Parse(dbtest::PgServer());
        name = dbtest::PgDatabaseName("drv");
        // The last field of each script names the schema it runs in: empty for the main one,
        // TOVRENSYS for the one the tests reach as an attached database.
        db::CreatePgDatabase(
            server, name,
            {{"t.sql",
              "CREATE TABLE T (K VARCHAR(20) NOT NULL PRIMARY KEY, N INTEGER, "
              "X NUMERIC(12, 2), B BLOB, R REAL);",
              ""},
             {"s.sql", "CREATE TABLE S (A VARCHAR(10)); INSERT INTO S VALUES ('sys');",
              "TOVRENSYS"}});
        cs = With("Attach", "TOVRENSYS");
    }
    // The server's keys with the test database and `key`=`value`.
    std::string With(const std::string& key, const std::string& value) const {
        // Works on a copy, so the keys shared by all tests stay as they were given. An empty `key`
        // adds nothing but the database name.
        db::ConnectionString c = server;
        c.Add("Database", name);
        if (!key.empty()) c.Add(key, value);
        return c.Text();
    }
    // `c` must not be connected yet, because its connection string cannot be changed while it is.
    void Open(TKvADOConnection& c, const std::string& text) {
        c.SetConnectionString(text);
        c.SetLoginPrompt(false);
        c.Open();
    }
    // Uses a new query for each call, so no parameters or open rows carry over. Errors go through
    // to the caller, and many tests rely on that.
    int64_t Exec(TKvADOConnection& c, const std::string& sql) {
        TKvADOQuery q;
        q.SetConnection(&c);
        q.SetSQL(sql);
        return q.ExecSQL();
    }
    // Gives the first column of the first row as text whatever its type, which is why counts are
    // compared with strings such as "3".
    std::string One(TKvADOConnection& c, const std::string& sql) {
        TKvADOQuery q;
        q.SetConnection(&c);
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).AsString();
    }

    // `server` holds the keys as given, without the test database; `cs` is the complete string
    // with TOVRENSYS attached.
    db::ConnectionString server;
    std::string name, cs;
};

TEST_F(PgServerTest, BindsAndReadsEveryKindOfValue) {
    TKvADOConnection c;
    Open(c, cs);
    TKvADOQuery ins;
    ins.SetConnection(&c);
    ins.SetSQL("INSERT INTO T (K, N, X, B, R) VALUES (:K, :N, :X, :B, :R)");
    // This key would end the statement if it were pasted into the SQL. The SELECT below has to
    // find the row by the same text.
    ins.ParamByName("K").SetAsString("a'; DROP TABLE T; --");
    ins.ParamByName("N").SetAsInteger(42);
    ins.ParamByName("X").SetValue(Variant(12.5));
    // The bounds 0 to 2 are inclusive, giving the three bytes 200, 0 and 202. The zero in the
    // middle would cut the value short if it were handled as a C string anywhere on the way.
    Variant bytes = VarArrayCreate({{0, 2}}, varByte);
    for (int i = 0; i < 3; ++i)
        bytes[i] = Variant::OfType(varByte, i == 1 ? 0 : 200 + i);
    ins.ParamByName("B").SetValue(bytes);
    // A parameter has to be given a value before the statement runs, so a NULL must be set
    // explicitly.
    ins.ParamByName("R").SetNull();
    EXPECT_EQ(ins.ExecSQL(), 1);

    TKvADOQuery q;
    q.SetConnection(&c);
    // The two computed columns check types and NULL handling: 42 + 0.5 must keep its fraction, and
    // ISNULL(R, 7) must give 7 because R was stored as NULL.
    q.SetSQL("SELECT k, N, X, B, R, N + 0.5 h, ISNULL(R, 7) r7 FROM T WHERE K = :K");
    q.ParamByName("K").SetAsString("a'; DROP TABLE T; --");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields(0).FieldName(), "K"); // the server folded it; given back in upper case
    EXPECT_EQ(q.FieldByName("N").Value().Type(), varInteger);
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 42);
    EXPECT_DOUBLE_EQ(q.FieldByName("X").AsFloat(), 12.5);
    const Variant b = q.FieldByName("B").Value();
    ASSERT_TRUE(b.IsArray());
    EXPECT_EQ(b.Array().Size(), 3);
    EXPECT_EQ(b.Array()[1].ToInt(), 0);
    EXPECT_EQ(b.Array()[2].ToInt(), 202);
    EXPECT_TRUE(q.FieldByName("R").IsNull());
    EXPECT_DOUBLE_EQ(q.FieldByName("H").AsFloat(), 42.5);
    EXPECT_EQ(q.FieldByName("R7").AsInteger(), 7);
    EXPECT_EQ(One(c, "SELECT A FROM TOVRENSYS..S"), "sys");
    EXPECT_EQ(One(c, "SELECT COUNT(*) FROM T"), "1");
}

TEST_F(PgServerTest, CountsRowsAndRefusesTwoStatements) {
    TKvADOConnection c;
    Open(c, cs);
    EXPECT_EQ(Exec(c, "INSERT INTO T (K, N) VALUES ('a', 1), ('b', 2), ('c', 3)"), 3);
    // Only b and c have N above 1, so two rows change.
    EXPECT_EQ(Exec(c, "UPDATE T SET N = N + 1 WHERE N > 1"), 2);
    EXPECT_EQ(Exec(c, "DELETE FROM T WHERE K = 'zz'"), 0);
    // The text is refused before its first DELETE runs; the count of 3 at the end would show
    // otherwise.
    std::string m = dbtest::ErrorOf<EDatabaseError>(
        [&] { Exec(c, "DELETE FROM T; DELETE FROM TOVRENSYS..S"); });
    EXPECT_NE(m.find("only one statement"), std::string::npos) << m;
    m = dbtest::ErrorOf<EDBEngineError>([&] { Exec(c, "INSERT INTO T (K) VALUES ('a')"); });
    EXPECT_NE(m.find("duplicate key"), std::string::npos) << m;
    EXPECT_EQ(One(c, "SELECT COUNT(*) FROM T"), "3");
}

TEST_F(PgServerTest, ReadOnlyModeRefusesWrites) {
    TKvADOConnection c;
    Open(c, With("Mode", "ReadOnly"));
    std::string m =
        dbtest::ErrorOf<EDBEngineError>([&] { Exec(c, "INSERT INTO T (K) VALUES ('x')"); });
    EXPECT_NE(m.find("read-only"), std::string::npos) << m;
    TKvADOQuery q;
    q.SetConnection(&c);
    q.SetReadOnlyStatements(true);
    // This begins with WITH and ends in a SELECT, yet it deletes rows on the way. Returning rows
    // is not enough to make a statement count as a read.
    q.SetSQL("WITH D AS (DELETE FROM T RETURNING K) SELECT K FROM D");
    EXPECT_THROW(q.Open(), EDatabaseError);
}

TEST_F(PgServerTest, AWrongPasswordIsRefusedWithoutShowingIt) {
    TKvADOConnection c;
    // The server must ask for a password for this test to mean anything; one that lets every local
    // user in would accept the wrong one.
    c.SetConnectionString(With("Password", "not-the-Secret-7"));
    std::string m = dbtest::ErrorOf<EDBEngineError>([&] { c.Open(); });
    EXPECT_NE(m.find("password authentication failed"), std::string::npos) << m;
    // Error messages end up on screens and in logs, so the password must not be part of them.
    EXPECT_EQ(m.find("not-the-Secret-7"), std::string::npos) << m;
    EXPECT_FALSE(c.Connected());
}

// Each writer reads the greatest number and inserts the next one, as job
// registration does: the writer lock a write transaction takes keeps them apart.
TEST_F(PgServerTest, TransactionsOfManyWritersDoNotRace) {
    // 8 writers with 25 rows each make 200 rows, numbered 1 to 200.
    constexpr int kWriters = 8, kEach = 25;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&] {
            // An exception that leaves a thread's function ends the whole process, so it is caught
            // here and reported as a test failure.
            try {
                // Every thread has its own connection and queries; only the connection string and
                // the failure counter are shared.
                TKvADOConnection c;
                Open(c, cs);
                TKvADOQuery max, ins;
                max.SetConnection(&c);
                ins.SetConnection(&c);
                // MAX over an empty table is NULL, so ISNULL turns it into 0 and the first number
                // is 1.
                max.SetSQL("SELECT ISNULL(MAX(N), 0) + 1 FROM T");
                ins.SetSQL("INSERT INTO T (K, N) VALUES (:K, :N)");
                for (int i = 0; i < kEach; ++i) {
                    c.BeginWriteTrans();
                    // The number has to be read again after the lock is taken. Left open, max
                    // would still hold the answer of the previous round, from before other writers
                    // added their rows.
                    max.Close();
                    max.Open();
                    int next = max.Fields(0).AsInteger();
                    // The key is made from the number, so two writers that drew the same number
                    // would collide on the primary key and not pass unnoticed.
                    ins.ParamByName("K").SetAsString("k" + std::to_string(next));
                    ins.ParamByName("N").SetAsInteger(next);
                    ins.ExecSQL();
                    c.CommitTrans();
                }
            } catch (const std::exception& e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    TKvADOConnection c;
    Open(c, cs);
    // A count and a maximum that are both 200, with no number used twice, mean that there are no
    // gaps either.
    EXPECT_EQ(One(c, "SELECT COUNT(*) || '/' || MAX(N) FROM T"),
              std::to_string(kWriters * kEach) + "/" + std::to_string(kWriters * kEach));
}

// What a server restart does to a connection: the server ends it. The
// transaction is gone whole, the error says so, and the next statement
// connects again.
TEST_F(PgServerTest, ALostConnectionLosesNoHalfTransaction) {
    TKvADOConnection c, admin;
    Open(c, cs);
    Open(admin, cs);
    const std::string pid = One(c, "SELECT pg_backend_pid()");
    c.BeginTrans();
    Exec(c, "INSERT INTO T (K, N) VALUES ('half', 1)");
    // Ends the server side of c from another connection. c has no part in this and learns of it
    // with its next statement.
    One(admin, "SELECT pg_terminate_backend(" + pid + ")");
    std::string m = dbtest::ErrorOf<EDBEngineError>(
        [&] { Exec(c, "INSERT INTO T (K, N) VALUES ('other half', 2)"); });
    EXPECT_NE(m.find("connection to the PostgreSQL server was lost"), std::string::npos) << m;
    // Until the caller gives the transaction up, nothing runs outside it.
    m = dbtest::ErrorOf<EDBEngineError>([&] { Exec(c, "INSERT INTO T (K) VALUES ('after')"); });
    EXPECT_NE(m.find("transaction was rolled back"), std::string::npos) << m;
    // There is no transaction left on the server to roll back, so this only clears the state on
    // the client and must not fail.
    EXPECT_NO_THROW(c.RollbackTrans());
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(One(c, "SELECT COUNT(*) FROM T"), "0");
    // A different process id shows that the connection is really a new one.
    EXPECT_NE(One(c, "SELECT pg_backend_pid()"), pid);

    // Outside a transaction the failing statement reports, the next one works.
    One(admin, "SELECT pg_terminate_backend(" + One(c, "SELECT pg_backend_pid()") + ")");
    // The statement is not quietly repeated on a new connection; the caller gets the error and
    // decides.
    EXPECT_THROW(One(c, "SELECT COUNT(*) FROM T"), EDBEngineError);
    EXPECT_EQ(Exec(c, "INSERT INTO T (K) VALUES ('again')"), 1);
}

// More sign-ons at once than the server takes: each one that is turned away
// gets a clear error, the others work, nothing hangs.
TEST_F(PgServerTest, SignOnsOverTheServersLimitAreRefusedClearly) {
    TKvADOConnection admin;
    Open(admin, cs);
    // Roles belong to the whole server and not to one database, so the process id keeps test runs
    // at the same time apart.
    const std::string role = "kvt_limited_" + std::to_string(::getpid());
    Exec(admin, "DROP ROLE IF EXISTS " + role);
    Exec(admin, "CREATE ROLE " + role + " LOGIN PASSWORD 'Limited-Role-1' CONNECTION LIMIT 4");
    Exec(admin, "GRANT ALL ON T TO " + role);
    db::ConnectionString limited;
    const db::ConnectionString given = db::ConnectionString::Parse(With("", ""));
    // Copies every key except the sign-on ones. Keys are compared in their normal form, in which
    // "User ID" reads "userid".
    for (const auto& e : given.Entries())
        if (db::ConnectionString::NormalKey(e.Key) != "userid" &&
            db::ConnectionString::NormalKey(e.Key) != "password")
            limited.Add(e.Key, e.Value);
    limited.Add("User ID", role).Add("Password", "Limited-Role-1");
    constexpr int kClients = 40;
    std::atomic<int> ok{0}, refused{0}, other{0};
    // Holds all threads back until the last one has been started, so that the sign-ons arrive
    // together.
    std::atomic<bool> go{false};
    // Sized in advance, and each thread writes only to its own slot, so no lock is needed.
    std::vector<std::unique_ptr<TKvADOConnection>> held(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            auto c = std::make_unique<TKvADOConnection>();
            c->SetConnectionString(limited.Text());
            try {
                c->Open();
                ++ok;
                held[i] = std::move(c); // keeps its place until all have tried
            } catch (const EDBEngineError& e) {
                // Errors with any other wording are counted apart, so a timeout or a vague message
                // cannot pass for a clear refusal.
                std::string m = e.what();
                (m.find("too many connections") != std::string::npos ? refused : other)++;
            }
        });
    go = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(ok.load(), 4);
    // 40 clients less the 4 admitted leave 36, and each of them must have been given the clear
    // message.
    EXPECT_EQ(refused.load(), kClients - 4);
    EXPECT_EQ(other.load(), 0);
    held.clear();
    // PostgreSQL does not drop a role that still holds rights on a table, so the grant has to be
    // taken back first.
    Exec(admin, "REVOKE ALL ON T FROM " + role);
    Exec(admin, "DROP ROLE " + role);
}

TEST_F(PgServerTest, AFailingScriptLeavesTheOldDatabase) {
    std::string m = dbtest::ErrorOf<EDBEngineError>([&] {
        db::CreatePgDatabase(
            server, name,
            {{"bad.sql", "CREATE TABLE NEW (A INTEGER);\n\nINSERT INTO NOPE VALUES (2);\n", ""}});
    });
    EXPECT_NE(m.find("script 'bad.sql' line 3"), std::string::npos) << m;
    TKvADOConnection c;
    Open(c, cs);
    EXPECT_EQ(One(c, "SELECT COUNT(*) FROM T"), "0"); // the old database, T and all
}

} // namespace
