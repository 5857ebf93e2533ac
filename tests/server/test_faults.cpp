// The application server under load and faults: many clients submitting at
// once, a database that is locked, read-only, full or damaged, and clients
// without the installation's key. Every refusal says why, and nothing
// stored is lost or half-written.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "ServerFixture.h"
#include "ServerProcess.h"
#include "config/Passwords.h"
#include "platform/db/SqliteDriver.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

using namespace kv;
using tallivox::test::JobParams;
using tallivox::test::ServerFixture;

namespace {

// The table name is pasted into the statement, since a name can't be a bound parameter; callers
// pass literals.
int64_t Count(tallivox::TServerDb& db, const char* table) {
    return db.Select(std::string("SELECT COUNT(*) FROM ") + table, {})[0][0].ToInt64();
}

// Damages a database file: cut to half its size, or every page but the
// first (the schema) given an invalid page type.
void Damage(const std::string& file, bool truncate) {
    const auto size = std::filesystem::file_size(file);
    if (truncate) {
        std::filesystem::resize_file(file, size / 2);
        return;
    }
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char h[2];
    // SQLite keeps the page size in bytes 16 and 17 of the file, high byte first, with the value 1
    // standing for 65536. Bytes 10 00 (hex) give 4096.
    f.seekg(16);
    f.read(reinterpret_cast<char*>(h), 2);
    const size_t page = h[0] == 0 && h[1] == 1 ? 65536 : (h[0] << 8 | h[1]);
    // Starts one page in, so the header and schema stay readable and the damage lies deeper. With
    // 4096-byte pages and a 12288-byte file, the bytes at 4096 and 8192 are overwritten.
    for (size_t at = page; at < size; at += page) {
        f.seekp(static_cast<std::streamoff>(at));
        f.put('\x07');
    }
}

// Reads today's alert log of the given name; a file that does not exist gives an empty string.
std::string AlertLog(const std::string& folder, const std::string& name) {
    std::ifstream in(folder + "Log/Alert_" + name + "_" + FormatDateTime("yyyymmdd", Date()) +
                     ".log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Sixteen clients submit six jobs each, 96 in all, to one server. Numbers must be unique across
// connections and across both ways of submitting.
TEST_F(ServerFixture, ManyClientsSubmittingAtOnceAreAllAcceptedWithDistinctNumbers) {
    constexpr int Clients = 16, Jobs = 6;
    // The tests compare growth, not totals, so rows already in the demo data do not matter.
    const int64_t before = Count(*db_, "ADMJA"), conditionsBefore = Count(*db_, "ADMJB");
    std::vector<std::vector<std::string>> numbers(Clients);
    std::vector<std::unique_ptr<TSocketConnection>> conns;
    // All connections are opened beforehand, so the threads compete over submitting jobs and not
    // over signing on.
    for (int i = 0; i < Clients; ++i) {
        conns.push_back(std::make_unique<TSocketConnection>(nullptr));
        Connect(*conns.back(), "DS", "DEMO01");
        conns.back()->Open();
    }
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i)
        threads.emplace_back([&, i] {
            Variant server = conns[i]->AppServer();
            ++ready;
            while (ready < Clients)
                std::this_thread::yield(); // all start together
            for (int j = 0; j < Jobs; ++j) {
                // Even rounds queue a job for the scheduler and odd rounds register a direct one,
                // three of each per client, so both members draw numbers at the same time.
                const char* member = j % 2 ? "Request1" : "Request";
                std::vector<Variant> args{JobParams("DS"), Variant("PC01")};
                // Each thread appends only to its own inner vector, and the outer one already has
                // its full size, so no lock is needed.
                numbers[i].push_back(
                    VarToStr(DispatchOf(server)->Invoke(member, InvokeKind::Method, args)));
                // Adds the reason to a refusal, so that the failed length check below prints it.
                if (numbers[i].back() == "ERROR")
                    numbers[i].back() += ": " + VarToStr(CallMethod(server, "ErrorDescript"));
            }
        });
    for (auto& t : threads)
        t.join();
    std::set<std::string> distinct;
    for (const auto& n : numbers)
        for (const std::string& job : n) {
            EXPECT_EQ(job.size(), 14u) << job; // no refusal
            distinct.insert(job);
        }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(Clients * Jobs));
    EXPECT_EQ(Count(*db_, "ADMJA"), before + Clients * Jobs);
    // Every job with both of its conditions: nothing half-written.
    EXPECT_EQ(Count(*db_, "ADMJB"), conditionsBefore + 2 * Clients * Jobs);
}

// Each case gives a server object of its own a faulty connection, while db_ looks on through a
// healthy one and shows whether any row of the refused job was stored.
TEST_F(ServerFixture, ADatabaseFaultRefusesTheJobWithItsOwnReasonAndKeepsNothingOfIt) {
    if (!enginetest::PgServer().empty())
        GTEST_SKIP() << "the faults are made on SQLite files (PRAGMA, file bytes)";
    struct {
        const char* name;
        const char* extra;  // added to the connection string
        bool holdWriteLock; // another writer holds the database
        bool fill;          // the database may not grow
        const char* reason; // in ErrorDescript
    } cases[] = {
        {"locked", ";Busy Timeout=100", true, false, "database is locked"},
        {"read-only", ";Mode=ReadOnly", false, false, "readonly database"},
        {"full", "", false, true, "database or disk is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = std::make_shared<tallivox::TServerDb>(install_.ConnectString + c.extra);
        tallivox::TdmTallivox server(db, "DS", "DEMO01");
        TKvADOConnection other;
        // Holds a write transaction open for the whole attempt. The case's timeout setting of 100
        // keeps the wait for the lock short.
        if (c.holdWriteLock) {
            other.SetConnectionString(install_.ConnectString);
            other.BeginWriteTrans();
        }
        if (c.fill) {
            // Capping the file at its present page count makes any write that needs a new page
            // fail. Free space inside existing pages could still take a small job, hence the
            // oversized value below.
            const int64_t pages = db->Select("PRAGMA page_count", {})[0][0].ToInt64();
            db->Exec("PRAGMA max_page_count = " + std::to_string(pages), {});
        }
        const int64_t jobs = Count(*db_, "ADMJA"), conditions = Count(*db_, "ADMJB");
        Variant params = JobParams("DS");
        params[2][2] = Variant(std::string(200000, 'x')); // more than the room left
        std::vector<Variant> args{params};
        EXPECT_EQ(VarToStr(server.Invoke("Request", InvokeKind::Method, args)), "ERROR");
        const std::string why =
            VarToStr(server.Invoke("ErrorDescript", InvokeKind::PropertyGet, {}));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // SQLite may end the transaction itself on an error such as a full disk, and a further
        // rollback then fails with an error of its own. That second error must not replace the
        // real reason.
        EXPECT_EQ(why.find("rollback"), std::string::npos) << why;
        // A transaction left open here would carry over into the next job on this connection.
        EXPECT_FALSE(db->Connection().InTransaction());
        if (c.holdWriteLock) other.RollbackTrans();
        EXPECT_EQ(Count(*db_, "ADMJA"), jobs);
        EXPECT_EQ(Count(*db_, "ADMJB"), conditions);
        // Lifts the cap on the same connection, so the database can grow again for the retry
        // below.
        if (c.fill) db->Exec("PRAGMA max_page_count = 1073741823", {});
        // Once the fault is gone, the same object registers jobs again.
        if (!std::string(c.extra).empty()) continue;
        // Only the "full" case gets this far, as its connection string is the normal one.
        std::vector<Variant> again{JobParams("DS")};
        EXPECT_EQ(VarToStr(server.Invoke("Request", InvokeKind::Method, again)).size(), 14u);
    }
}

// Checks the refusal at two levels: opening the database directly, then starting a server on it.
TEST_F(ServerFixture, ADamagedDatabaseIsRefusedNamingTheFile) {
    if (!enginetest::PgServer().empty())
        GTEST_SKIP() << "the faults are made on SQLite files (PRAGMA, file bytes)";
    for (bool truncate : {true, false}) {
        SCOPED_TRACE(truncate ? "truncated" : "corrupt");
        // The damage is done to a copy because the fixture's server is running on the original.
        const std::string copy = install_.DataFolder + (truncate ? "cut.db" : "bad.db");
        std::filesystem::copy_file(install_.CompanyDbFile, copy);
        Damage(copy, truncate);
        // The system database is the intact original, so the company copy is the only damaged file
        // and the message has to name that one.
        const std::string cs =
            db::SqliteConnectionString(copy, {{install_.SystemDbName, install_.SystemDbFile}});
        try {
            // The constructor itself must throw. FAIL returns from the test, so a file that opens
            // also ends the remaining cases.
            tallivox::TServerDb db(cs);
            FAIL() << "opened";
        } catch (const EDBEngineError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("'" + copy + "'"), std::string::npos) << m;
            EXPECT_TRUE(m.find("damaged") != std::string::npos) << m;
        }
        tallivox::TServerSettings s = tallivox::ReadServerSettings();
        s.Port = 0;
        s.ConnectString = cs;
        // Constructing the server on the damaged file is allowed; the database error has to come
        // out of Start.
        tallivox::TTallivoxServer server(s);
        EXPECT_THROW(server.Start(), EDBEngineError);
    }
}

// Runs the real program on the damaged installation and checks what an operator would see: no
// port, exit status 1 and a message on the error output.
TEST_F(ServerFixture, TheProgramRefusesToServeADamagedDatabase) {
    if (!enginetest::PgServer().empty())
        GTEST_SKIP() << "the faults are made on SQLite files (PRAGMA, file bytes)";
    // The fixture's server is stopped before its file is damaged. TearDown closes and stops both
    // again, so a second Close and Stop must do no harm.
    conn_.Close();
    server_->Stop();
    Damage(install_.CompanyDbFile, false);
    tallivox::test::ServerProcess p(install_.RegistryFile);
    // The port stays 0 unless the program's first output line announces one.
    EXPECT_EQ(p.Port(), 0); // it never listened
    // Wait also joins the thread that collects the error output, so Errors is complete only after
    // this call. A process ended by a signal would give -1 instead of 1.
    EXPECT_EQ(p.Wait(), 1);
    EXPECT_NE(p.Errors().find("tallivox: Database file '" + install_.CompanyDbFile + "' "),
              std::string::npos)
        << p.Errors();
    EXPECT_NE(p.Errors().find("damaged"), std::string::npos) << p.Errors();
}

// Two processes share no memory, so a lock inside one server can't keep the numbers apart; the
// shared database has to. Eight clients with five jobs each make 40 jobs and 80 conditions.
TEST_F(ServerFixture, ServerProcessesSharingADatabaseGiveDistinctNumbers) {
    constexpr int Processes = 2, ClientsEach = 4, Jobs = 5;
    std::vector<std::unique_ptr<tallivox::test::ServerProcess>> servers;
    for (int i = 0; i < Processes; ++i) {
        servers.push_back(std::make_unique<tallivox::test::ServerProcess>(install_.RegistryFile));
        // A port above 0 means the process has announced that it listens, so clients may connect.
        ASSERT_GT(servers.back()->Port(), 0);
    }
    const int64_t before = Count(*db_, "ADMJA"), conditionsBefore = Count(*db_, "ADMJB");
    std::vector<std::unique_ptr<TSocketConnection>> conns;
    for (int i = 0; i < Processes * ClientsEach; ++i) {
        conns.push_back(std::make_unique<TSocketConnection>(nullptr));
        Connect(*conns.back(), "DS", "DEMO01");
        // Connect has set the port of the fixture's own server; this replaces it before Open.
        // Clients 0, 2, 4 and 6 go to the first process, the others to the second.
        conns.back()->SetPort(servers[i % Processes]->Port());
        conns.back()->Open();
    }
    std::vector<std::vector<std::string>> numbers(conns.size());
    std::atomic<size_t> ready{0};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < conns.size(); ++i)
        threads.emplace_back([&, i] {
            Variant server = conns[i]->AppServer();
            ++ready;
            while (ready < conns.size())
                std::this_thread::yield();
            for (int j = 0; j < Jobs; ++j) {
                std::vector<Variant> args{JobParams("DS")};
                numbers[i].push_back(
                    VarToStr(DispatchOf(server)->Invoke("Request", InvokeKind::Method, args)));
            }
        });
    for (auto& t : threads)
        t.join();
    std::set<std::string> distinct;
    for (const auto& n : numbers)
        for (const std::string& job : n) {
            // A refusal would appear here as "ERROR", five characters long.
            EXPECT_EQ(job.size(), 14u) << job;
            distinct.insert(job);
        }
    const size_t total = conns.size() * Jobs;
    EXPECT_EQ(distinct.size(), total);
    EXPECT_EQ(Count(*db_, "ADMJA"), before + static_cast<int64_t>(total));
    EXPECT_EQ(Count(*db_, "ADMJB"), conditionsBefore + 2 * static_cast<int64_t>(total));
}

// Tries an empty and a wrong key against the running server, then reads what it logged about them.
TEST_F(ServerFixture, OnlyClientsWithTheInstallationsKeySignOnAndRefusalsAreLogged) {
    const std::string key = kelm44::ServerKey(kelm44::TVantorellIniS());
    ASSERT_GE(key.size(), 32u);                                  // the demo made one
    EXPECT_EQ(key, kelm44::ServerKey(kelm44::TVantorellIniC())); // both files hold it
    for (const char* wrong : {"", "guessed"}) {
        SCOPED_TRACE(wrong);
        TSocketConnection c(nullptr);
        Connect(c, "DS", "DEMO01");
        // Replaces the correct key that Connect filled in, leaving user and company valid, so the
        // key is the only reason to refuse.
        c.SetSignOnKey(wrong);
        try {
            c.Open();
            FAIL() << "signed on";
        } catch (const ESocketConnectionError& e) {
            EXPECT_NE(std::string(e.what()).find("sign-on key is wrong or missing"),
                      std::string::npos)
                << e.what();
        }
    }
    const std::string log = AlertLog(install_.Folder, "tallivox");
    // The expected text stops at the colon because the client's port, which differs on each run,
    // follows it.
    EXPECT_NE(log.find("Refused the sign-on of user DS of company DEMO01 from 127.0.0.1:"),
              std::string::npos)
        << log;
    // The log must not give away the key, neither in plain form here nor scrambled in the next
    // check.
    EXPECT_EQ(log.find(key), std::string::npos);
    EXPECT_EQ(log.find(kelm44::ScramblePassword(key)), std::string::npos);
}

// Rewrites the server's configuration for each case and reads the settings anew; the fixture's
// server, already running, is not restarted.
TEST_F(ServerFixture, SessionLimitsComeFromTheServerConfiguration) {
    const std::string ini = install_.Folder + "VantorellS.ini";
    struct {
        const char* line;
        const char* error; // "" when the settings are good
    } cases[] = {
        {"MaxSessions=8\nSignOnTimeout=3\nIdleTimeout=5\n", ""},
        {"MaxSessions=0\n", "[DBPasswordCtrl] MaxSessions must be 1 to 4096"},
        {"SignOnTimeout=0\n", "[DBPasswordCtrl] SignOnTimeout must be 1 to 300"},
        {"IdleTimeout=99999\n", "[DBPasswordCtrl] IdleTimeout must be 1 to 1440"},
        {"ServerKey=\n", ""},
    };
    // Kept unchanged, so every case edits the original text and no setting carries over from the
    // case before.
    std::string original;
    {
        std::ifstream in(ini);
        std::stringstream s;
        s << in.rdbuf();
        original = s.str();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = original;
        // The existing key line is emptied in place, because a second ServerKey line would leave
        // the real key in the file. The other settings are inserted right after the section
        // header, whose 16 characters and line break make the offset 17.
        if (std::string(c.line).rfind("ServerKey", 0) == 0)
            text = std::regex_replace(text, std::regex("ServerKey=[0-9a-f]+\n"), "ServerKey=\n");
        else
            text.insert(text.find("[DBPasswordCtrl]\n") + 17, c.line);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the settings are read.
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
        if (*c.error) {
            try {
                // An out-of-range value must throw, with a message that names the section, the
                // setting and its limits.
                tallivox::ReadServerSettings();
                FAIL();
            } catch (const Exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
            continue;
        }
        const tallivox::TServerSettings s = tallivox::ReadServerSettings();
        if (std::string(c.line).rfind("ServerKey", 0) == 0) {
            // No server starts without a key.
            EXPECT_TRUE(s.SignOnKey.empty());
            // An empty key gets through ReadServerSettings, and it is the server's constructor
            // that refuses it, before any Start.
            try {
                tallivox::TTallivoxServer server(s);
                FAIL();
            } catch (const Exception& e) {
                EXPECT_NE(std::string(e.what()).find("has no sign-on key"), std::string::npos);
            }
            continue;
        }
        // Only the first case comes this far; its three values lie within the limits and must
        // arrive unchanged.
        EXPECT_EQ(s.MaxSessions, 8);
        EXPECT_EQ(s.SignOnTimeoutSec, 3);
        EXPECT_EQ(s.IdleTimeoutMin, 5);
    }
}
