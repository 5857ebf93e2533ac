// The SQLite driver when the file is held, damaged or full: each reported
// for what it is, naming the file, and a transaction that fails keeps the
// first error and nothing of its work.
#include "DbTestUtil.h"

#include "platform/db/KvADO.h"
#include "platform/db/SqliteDriver.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

using dbtest::ErrorOf;
using dbtest::MakeDb;
using dbtest::TempDir;

namespace {

// These tests put a scratch SQLite file into trouble (held by a writer, contended, full or
// damaged) and check the text of the EDBEngineError that comes back and what the file still holds.
// Each test builds its databases from this one script through MakeDb in its own TempDir, so the
// tests share no files. Where an error is expected, ErrorOf runs the failing calls and hands over
// the message, and Rows then counts T to show that the stored rows survived. The recursion stops
// after producing 3000, so a file starts with IDs 1 to 3000, and the 80-digit texts in both table
// and index spread it over many pages.
const char* Schema =
    "CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT NOT NULL);\n"
    "CREATE INDEX T_V ON T (V);\n"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)\n"
    "INSERT INTO T (ID, V) SELECT i, printf('%080d', i) FROM n;\n";

// The extra text is appended as it stands, so it has to bring its own leading semicolon, as in
// ";Busy Timeout=100".
std::string Cs(const std::string& file, const std::string& extra = "") {
    return kv::db::SqliteConnectionString(file) + extra;
}

// The connection may have nothing but its connection string set: the writers test passes one that
// was never opened and relies on the query to open it.
int64_t Rows(kv::TKvADOConnection& c) {
    kv::TKvADOQuery q;
    q.SetConnection(&c);
    q.SetSQL("SELECT COUNT(*) N FROM T");
    q.Open();
    return q.Fields(0).AsLargeInt();
}

} // namespace

TEST(DbFaults, AFileHeldByAnotherWriterIsReportedAsLocked) {
    TempDir dir;
    const std::string file = MakeDb(dir, "held.db", Schema);
    // A writer of the old journal kind in the middle of its commit keeps readers out.
    sqlite3* raw = nullptr;
    // The holder uses the plain SQLite API, so its lock does not depend on the driver under test.
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    // The journal mode is changed first because in WAL mode an exclusive transaction would still
    // let readers in, and because the mode cannot be switched inside a transaction.
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; "
                           "UPDATE T SET V = 'x' WHERE ID = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    kv::TKvADOConnection c;
    // The short timeout lets Open give up quickly; the holder only lets go further down in this
    // same thread, so a longer wait could not succeed.
    c.SetConnectionString(Cs(file, ";Busy Timeout=100"));
    const std::string m = ErrorOf<kv::EDBEngineError>([&] { c.Open(); });
    EXPECT_NE(m.find("'" + file + "' is locked by another writer"), std::string::npos) << m;
    // A lock passes by itself while damage does not, so the message must not mix them up.
    EXPECT_EQ(m.find("damaged"), std::string::npos) << m;
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    // The connection whose Open failed is used again, so a failed Open must leave it in a state
    // that can be opened. The UPDATE changed no row count; the 3000 shows that the file can be
    // read again.
    c.Open();
    EXPECT_EQ(Rows(c), 3000);
}

TEST(DbFaults, AWriterWaitsForAnotherAndGivesUpAsLocked) {
    TempDir dir;
    const std::string file = MakeDb(dir, "w.db", Schema);
    kv::TKvADOConnection a, b;
    a.SetConnectionString(Cs(file));
    b.SetConnectionString(Cs(file, ";Busy Timeout=100"));
    // The first connection takes the write lock before the second asks. Both run in one thread, so
    // the first cannot commit during the wait and the second can only time out.
    a.BeginWriteTrans();
    const std::string m = ErrorOf<kv::EDBEngineError>([&] { b.BeginWriteTrans(); });
    EXPECT_NE(m.find("database is locked"), std::string::npos) << m;
    a.CommitTrans();
    // This also needs the failed attempt above to have left no half-begun transaction on the
    // second connection.
    b.BeginWriteTrans(); // free again
    b.RollbackTrans();
}

// Each writer reads the highest ID and inserts the next one, so read and insert must sit under one
// write lock. If the lock came only with the insert, two threads could both read 3000 and both try
// to store 3001.
TEST(DbFaults, WritersThatReadFirstNeverLoseTheirLock) {
    TempDir dir;
    const std::string file = MakeDb(dir, "n.db", Schema);
    constexpr int Threads = 8, Each = 10;
    // The outer vector gets its full size before the threads start and each thread appends only to
    // its own element, so no mutex is needed.
    std::vector<std::vector<int64_t>> got(Threads);
    std::atomic<int> ready{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < Threads; ++t)
        ts.emplace_back([&, t] {
            kv::TKvADOConnection c;
            c.SetConnectionString(Cs(file));
            c.Open();
            kv::TKvADOQuery next, insert;
            next.SetConnection(&c);
            next.SetSQL("SELECT MAX(ID) + 1 N FROM T");
            insert.SetConnection(&c);
            insert.SetSQL("INSERT INTO T (ID, V) VALUES (:ID, 'new')");
            // The threads wait for each other here, so that opening the connections does not
            // spread them out and the transactions really compete.
            ++ready;
            while (ready < Threads)
                std::this_thread::yield();
            for (int i = 0; i < Each; ++i) {
                try {
                    got[t].push_back(kv::InWriteTransaction(c, [&] {
                        // If an earlier round threw between Open and Close, the query is still
                        // open, so it is closed before it is run again.
                        next.Close();
                        next.Open();
                        const int64_t id = next.Fields(0).AsLargeInt();
                        // The value is copied out and the result closed before the insert, so no
                        // read is pending when the transaction commits.
                        next.Close();
                        insert.ParamByName("ID").SetValue(kv::Variant(static_cast<long long>(id)));
                        insert.ExecSQL();
                        return id;
                    }));
                } catch (const std::exception& e) {
                    // An exception leaving a thread function would end the whole process, so it is
                    // recorded as a test failure and the loop goes on.
                    ADD_FAILURE() << e.what();
                }
            }
        });
    for (auto& t : ts)
        t.join();
    // The set folds duplicates, so 80 distinct IDs from 8 threads with 10 inserts each prove that
    // no number was given out twice.
    std::set<int64_t> ids;
    for (const auto& g : got)
        ids.insert(g.begin(), g.end());
    EXPECT_EQ(ids.size(), static_cast<size_t>(Threads * Each));
    kv::TKvADOConnection c;
    c.SetConnectionString(Cs(file));
    EXPECT_EQ(Rows(c), 3000 + Threads * Each);
}

TEST(DbFaults, AFullDatabaseReportsTheFirstErrorAndKeepsWhatWasStored) {
    TempDir dir;
    const std::string file = MakeDb(dir, "full.db", Schema);
    kv::TKvADOConnection c;
    c.SetConnectionString(Cs(file));
    kv::TKvADOQuery q;
    q.SetConnection(&c);
    q.SetSQL("PRAGMA page_count");
    q.Open();
    const std::string pages = q.Fields(0).AsString();
    q.Close();
    // Capping the file at its present page count means it cannot grow by a single page. SQLite
    // keeps this limit per connection and not in the file, so the inserts must run on this same
    // connection.
    q.SetSQL("PRAGMA max_page_count = " + pages);
    q.ExecSQL();
    q.SetSQL("INSERT INTO T (V) VALUES (:V)");
    const std::string m = ErrorOf<kv::EDBEngineError>([&] {
        kv::InWriteTransaction(c, [&] {
            // The loop would add 4,000,000 bytes to the table and as much again to the index, far
            // more than the free space inside existing pages, so an insert must fail on the way.
            for (int i = 0; i < 1000; ++i) {
                q.ParamByName("V").SetAsString(std::string(4000, 'f'));
                q.ExecSQL();
            }
        });
    });
    EXPECT_NE(m.find("database or disk is full"), std::string::npos) << m;
    // SQLite may roll the transaction back by itself when the disk is full, and a further ROLLBACK
    // then fails as well. That second error must not replace the first.
    EXPECT_EQ(m.find("rollback"), std::string::npos) << m;
    EXPECT_FALSE(c.InTransaction());
    c.RollbackTrans(); // nothing left to roll back: no error either
    // Inserts that succeeded before the failing one are gone too, which leaves the 3000 rows of
    // the script.
    EXPECT_EQ(Rows(c), 3000);
}

TEST(DbFaults, TheIntegrityCheckFindsDamageAndNamesTheFile) {
    struct {
        const char* name;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"truncated",
         [](const std::string& f) {
             // Cutting a third off the end removes pages that the remaining ones still refer to.
             std::filesystem::resize_file(f, std::filesystem::file_size(f) * 2 / 3);
         }},
        {"index page overwritten",
         [](const std::string& f) {
             // The last pages hold the index: scramble one in the middle.
             const auto size = std::filesystem::file_size(f);
             // Opening with both in and out keeps the content; out alone would empty the file.
             std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
             // With 4096-byte pages this is 200 bytes into the third page from the end: for a file
             // of 614400 bytes, offset 602312. The size stays the same, so only the page content
             // gives the damage away.
             s.seekp(static_cast<std::streamoff>(size - 4096 * 3 + 200));
             s << std::string(600, '\x5a');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The attached file is sound, so a message naming it instead of the main file would fail
        // the test.
        const std::string good = MakeDb(dir, "sys.db", Schema);
        const std::string file = MakeDb(dir, "company.db", Schema);
        c.damage(file);
        kv::TKvADOConnection conn;
        conn.SetConnectionString(kv::db::SqliteConnectionString(file, {{"SYS", good}}));
        // Damage may show up as early as Open or only in the full check, so both calls stand in
        // the one expected failure.
        const std::string m = ErrorOf<kv::EDBEngineError>([&] {
            conn.Open();
            conn.CheckIntegrity();
        });
        EXPECT_NE(m.find("'" + file + "'"), std::string::npos) << m;
        EXPECT_NE(m.find("damaged"), std::string::npos) << m;
    }
    // A sound pair passes; damage in the attached file names that file.
    TempDir dir;
    const std::string company = MakeDb(dir, "company.db", Schema);
    const std::string sys = MakeDb(dir, "sys.db", Schema);
    kv::TKvADOConnection conn;
    conn.SetConnectionString(kv::db::SqliteConnectionString(company, {{"SYS", sys}}));
    // Nothing is compared here: an exception would fail the test.
    conn.CheckIntegrity();
    // The connection is closed before the file is cut, so the next Open starts from the damaged
    // file.
    conn.Close();
    std::filesystem::resize_file(sys, std::filesystem::file_size(sys) / 2);
    const std::string m = ErrorOf<kv::EDBEngineError>([&] {
        conn.Open();
        conn.CheckIntegrity();
    });
    EXPECT_NE(m.find("Database SYS file '" + sys + "'"), std::string::npos) << m;
}

// A good check is remembered (the stamp beside the file) until the file
// changes: whatever changed it afterwards, the next open checks it again.
TEST(DbFaults, AFileChangedAfterAGoodCheckIsCheckedAgain) {
    auto scramble = [](const std::string& f) {
        const auto size = std::filesystem::file_size(f);
        std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
        s.seekp(static_cast<std::streamoff>(size - 4096 * 3 + 200));
        s << std::string(600, '\x5a');
    };
    struct {
        const char* name;
        bool ownWrite; // this process wrote the file just before it was damaged
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"a page overwritten in place", false, scramble},
        {"a page overwritten right after this process wrote", true, scramble},
        {"replaced by a damaged copy with the same size and times", false,
         [&](const std::string& f) {
             const std::string copy = f + ".copy";
             std::filesystem::copy_file(f, copy);
             scramble(copy);
             // The time is set back after the scrambling, since writing would renew it. The copy
             // then matches in size and modification time, and the rename puts a different file
             // under the old name, so a stamp comparing only those two values would miss it.
             std::filesystem::last_write_time(copy, std::filesystem::last_write_time(f));
             std::filesystem::rename(copy, f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string company = MakeDb(dir, "company.db", Schema);
        const std::string sys = MakeDb(dir, "sys.db", Schema);
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // both at rest
        kv::TKvADOConnection conn;
        conn.SetConnectionString(kv::db::SqliteConnectionString(company, {{"SYS", sys}}));
        conn.Open();
        conn.CheckIntegrity();
        EXPECT_TRUE(std::filesystem::exists(company + ".checked"));
        if (c.ownWrite) {
            conn.BeginWriteTrans();
            kv::TKvADOQuery q;
            q.SetConnection(&conn);
            // ID 5000 lies outside the script's 1 to 3000, so the insert cannot clash with an
            // existing key.
            q.SetSQL("INSERT INTO T (ID, V) VALUES (5000, 'x')");
            q.ExecSQL();
            conn.CommitTrans();
        }
        conn.Close();
        // Unchanged, the file opens again (its check remembered).
        conn.Open();
        conn.CheckIntegrity();
        conn.Close();
        c.damage(company);
        const std::string m = ErrorOf<kv::EDBEngineError>([&] {
            conn.Open();
            conn.CheckIntegrity();
        });
        EXPECT_NE(m.find("Database file '" + company + "' is damaged"), std::string::npos) << m;
    }
}
