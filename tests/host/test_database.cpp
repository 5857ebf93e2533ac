// The ERP database built from data/ from scratch, and databases the host refuses.
#include "HostFixture.h"

#include <filesystem>
#include <fstream>

#include "host/services/ErpDatabase.h"
#include "host/services/HostError.h"
#include "platform/db/DBScripts.h"
#include "platform/db/SqliteDriver.h"

using namespace hosttest;
using kv::Variant;

namespace {

// Builds SQLite databases in a temporary folder and opens them through TErpDatabase. A test first
// creates the system and company files, then may damage or swap one, and joins the two with
// Connect. The constructor does the checking, so Refusal needs only to construct the object to get
// the error text. GoogleTest makes a new fixture for each test, so the repeated file names do not
// collide.
class Database : public ::testing::Test {
protected:
    // The system file is attached under the name TOVRENSYS, which is the prefix the statements
    // use, as in TOVRENSYS..TMMSG.
    std::string Connect(const std::string& company, const std::string& sys) {
        return kv::db::SqliteConnectionString(company, {{"TOVRENSYS", sys}});
    }
    std::string Refusal(const std::string& cs) {
        return ErrorOf<kvhost::EHostError>([&] { kvhost::TErpDatabase db(cs); });
    }
    TempDir dir;
};

TEST_F(Database, IsBuiltFromTheScriptsOfData) {
    std::string sys = dir.File("sys.db"), company = dir.File("company.db");
    // The files must exist before the connection is opened, since a missing file is refused and
    // not created.
    kv::db::CreateErpDatabases(KV_DATA_DIR, sys, company);
    kvhost::TErpDatabase db(Connect(company, sys));
    EXPECT_EQ(db.SystemDbName(), "TOVRENSYS");
    const std::pair<const char*, int> counts[] = {
        {"SELECT COUNT(*) FROM TOVRENSYS..TMMSG", 17},
        {"SELECT COUNT(*) FROM TOVRENSYS..TMPRM", 3},
        {"SELECT COUNT(*) FROM TOVRENSYS..TMCMP", 1},
        {"SELECT COUNT(*) FROM ADMMB", 5},
        {"SELECT COUNT(*) FROM ADMPH", 4},
        {"SELECT COUNT(*) FROM PURTC", 522},
        {"SELECT COUNT(DISTINCT TC001) FROM PURTC", 3},
    };
    // The expected counts are widened to 64 bits so that they compare as the integer type the
    // database returns.
    for (const auto& [sql, n] : counts)
        EXPECT_EQ(db.Value(sql, {}), Variant(int64_t(n))) << sql;
    // Two years of orders, numbered by their date.
    EXPECT_EQ(db.Value("SELECT MIN(TC003) || '-' || MAX(TC003) FROM PURTC", {}),
              Variant("20250103-20261231"));
    // An order number starts with its date: 20250106001 belongs to 20250106. No row may break
    // this.
    EXPECT_EQ(db.Value("SELECT COUNT(*) FROM PURTC WHERE SUBSTR(TC002, 1, 8) <> TC003", {}),
              Variant(int64_t(0)));
    EXPECT_EQ(
        db.Value("SELECT PM002 FROM TOVRENSYS..TMPRM WHERE PM001 = :K", {Variant("DefaultUser")}),
        Variant("DS"));
}

TEST_F(Database, NamesWhatIsMissingOrDamaged) {
    std::string sys = dir.File("sys.db"), company = dir.File("company.db");
    kv::db::CreateErpDatabases(KV_DATA_DIR, sys, company);
    std::string garbage = dir.Write("garbage.db", std::string(4096, 'x'));
    std::string other = dir.File("other.db");
    // A sound database with a single table. It serves twice below: as the system database it lacks
    // TMCMP, as the company database it lacks ADMSY.
    kv::db::CreateDatabaseFromScripts(other,
                                      {dir.Write("o.sql", "CREATE TABLE ADMMB (MB001 TEXT);")});

    // Each error must name the file or table at fault, so that an operator knows which one to look
    // at. The last two rows fail on the connection string itself: an unclosed quote and an unknown
    // provider.
    const std::pair<std::string, std::string> bad[] = {
        {Connect(dir.File("none.db"), sys), "none.db"},
        {Connect(company, dir.File("none-sys.db")), "none-sys.db"},
        {Connect(garbage, sys), "garbage.db"},
        {Connect(company, other), "system database TOVRENSYS has no usable table TMCMP"},
        {Connect(other, sys), "company database has no usable table ADMSY"},
        {kv::db::SqliteConnectionString(company), "attaches no system database"},
        {"Provider=SQLite;Data Source=\"" + company, "ERP database"},
        {"Provider=Nothing;Data Source=" + company + ";Attach=TOVRENSYS=" + sys, "ERP database"},
    };
    for (const auto& [cs, what] : bad) {
        std::string e = Refusal(cs);
        EXPECT_NE(e.find(what), std::string::npos) << what << "\n" << e;
    }
}

TEST_F(Database, RefusesADamagedDatabaseItWouldOtherwiseOpen) {
    std::string sys = dir.File("sys.db"), company = dir.File("company.db");
    kv::db::CreateErpDatabases(KV_DATA_DIR, sys, company);
    // One page of rows scrambled: the schema still reads, so only the page check finds it.
    {
        const auto size = std::filesystem::file_size(company);
        // Opening for both reading and writing keeps the existing content; writing alone would
        // truncate the file. The enclosing block closes the stream, so the bytes are on file
        // before the database is opened.
        std::fstream f(company, std::ios::in | std::ios::out | std::ios::binary);
        // Rounds the middle of the file down to a multiple of 4096 and skips 100 bytes more. For a
        // size of 1000000 that is 122 * 4096 + 100 = 499812, and the 1000 bytes written end before
        // the next multiple, 503808.
        f.seekp(static_cast<std::streamoff>(size / 2 / 4096 * 4096 + 100));
        f << std::string(1000, '\x5a');
    }
    const std::string e = Refusal(Connect(company, sys));
    EXPECT_NE(e.find("ERP database cannot be opened: Database file '" + company +
                     "' is damaged (integrity check: "),
              std::string::npos)
        << e;
}

TEST_F(Database, RunsOutsideStatementsOnlyToRead) {
    std::string sys = dir.File("sys.db"), company = dir.File("company.db");
    kv::db::CreateErpDatabases(KV_DATA_DIR, sys, company);
    kvhost::TErpDatabase db(Connect(company, sys));
    // The value list fills the named parameter, and the result carries the column names beside the
    // rows.
    auto r = db.SelectOutside("SELECT MA001, MA002 FROM KVTMA WHERE MA001 = :A", {Variant("0002")});
    EXPECT_EQ(r.Columns, (std::vector<std::string>{"MA001", "MA002"}));
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0][1], Variant("李晓梅"));
    // Even a write the statement check would let through could not write: the
    // connection for outside text is read-only.
    EXPECT_THROW(db.SelectOutside("DELETE FROM KVTMA", {}), kv::Exception);
    // A parameter left without a value is an error; it is not taken as null, which would quietly
    // match no rows.
    EXPECT_THROW(db.SelectOutside("SELECT * FROM KVTMA WHERE MA001 = :A", {}), kv::Exception);
    // Reads through the ordinary path to show that the refused DELETE removed nothing.
    EXPECT_EQ(db.Value("SELECT COUNT(*) FROM KVTMA", {}), Variant(int64_t(9)));
}

} // namespace
