// A parameterised SELECT through TKvADOQuery against the same statement
// prepared once through the plain SQLite API: queries per second of both and
// their ratio (plain rate / component rate), also with the statement text set
// again before every open, as the forms do.
#include "bench.h"

#include "platform/db/DBScripts.h"
#include "platform/db/KvADO.h"
#include "platform/db/SqliteDriver.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds a throwaway SQLite file from a generated script and times the same 20000 key lookups over
// it in three loops. The key list is made before any timing, and the loops walk it in the same
// order and read the same two columns, so they differ in the access layer and in how the statement
// is set up. All of them add into one sum, which goes to bench::keep at the end so the reads count
// as used. The directory is removed only after both connections have done their work.
constexpr int kRows = 10000;
constexpr int kQueries = 20000;

std::string MakeDatabase(const std::filesystem::path& dir) {
    std::string script = (dir / "bench.sql").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the script is read back. The recursion adds i + 1 while i < 9999, so i runs from 0 to 9999
    // and gives exactly kRows rows.
    std::ofstream(script)
        << "CREATE TABLE PURTC (TC001 VARCHAR(4), TC002 VARCHAR(11), TC003 VARCHAR(8), "
           "TC011 NUMERIC(18,2), PRIMARY KEY (TC001, TC002));\n"
           "INSERT INTO PURTC WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
           "FROM n WHERE i < "
        << kRows - 1 << ") SELECT 'PO01', printf('%011d', i), '20261218', i * 1.25 FROM n;\n";
    std::string db = (dir / "bench.db").string();
    kv::db::CreateDatabaseFromScripts(db, {script});
    return db;
}

const char* kSql =
    "SELECT TC003, ISNULL(TC011, 0) TC011 FROM PURTC WHERE TC001 = :TYPE AND TC002 = :NO";

} // namespace

int main() {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kvbench-db-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = MakeDatabase(dir);
    std::vector<std::string> keys;
    for (int i = 0; i < kQueries; ++i) {
        char buf[16];
        // 7919 shares no factor with 10000, so the keys jump about the table (0, 7919, 5838, ...)
        // and hit each row exactly twice in 20000 queries. The largest product, 19999 * 7919,
        // still fits an int. The zero padding must match the printf in the script or no row is
        // found.
        std::snprintf(buf, sizeof buf, "%011d", (i * 7919) % kRows);
        keys.push_back(buf);
    }

    kv::TKvADOConnection ado;
    ado.SetConnectionString(kv::db::SqliteConnectionString(file));
    ado.SetLoginPrompt(false);
    kv::TKvADOQuery q;
    q.SetConnection(&ado);
    q.SetSQL(kSql);
    // Set once for the first loop, where only NO changes between opens.
    q.ParamByName("TYPE").SetAsString("PO01");
    double sum = 0;
    double adoNs = bench::median_ns(7, [&] {
        for (const std::string& k : keys) {
            q.Close();
            q.ParamByName("NO").SetAsString(k);
            q.Open();
            sum += q.FieldByName("TC011").AsFloat() + q.FieldByName("TC003").AsString().size();
        }
    });

    // As the forms do it: the statement text is set again before every open.
    double adoSetSqlNs = bench::median_ns(7, [&] {
        for (const std::string& k : keys) {
            q.Close();
            q.SetSQL(kSql);
            q.ParamByName("TYPE").SetAsString("PO01");
            q.ParamByName("NO").SetAsString(k);
            q.Open();
            sum += q.FieldByName("TC011").AsFloat() + q.FieldByName("TC003").AsString().size();
        }
    });

    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    // SQLite has no two-argument ISNULL function, so the plain statement spells it IFNULL.
    sqlite3_prepare_v2(
        db, "SELECT TC003, IFNULL(TC011, 0) TC011 FROM PURTC WHERE TC001 = ?1 AND TC002 = ?2", -1,
        &st, nullptr);
    double plainNs = bench::median_ns(7, [&] {
        for (const std::string& k : keys) {
            sqlite3_bind_text(st, 1, "PO01", 4, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string date(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                 sqlite3_column_bytes(st, 0));
                sum += sqlite3_column_double(st, 1) + date.size();
            }
            // A statement that has been stepped must be reset before new values can be bound for
            // the next key.
            sqlite3_reset(st);
        }
    });
    sqlite3_finalize(st);
    sqlite3_close(db);
    bench::keep(sum);

    // The median covers one pass over all keys: 0.1 s would give 20000 / 0.1 = 200000 queries/s.
    double adoQps = kQueries / (adoNs * 1e-9);
    double adoSetSqlQps = kQueries / (adoSetSqlNs * 1e-9);
    double plainQps = kQueries / (plainNs * 1e-9);
    bench::report("db_select_kvado", adoQps, "queries/s");
    bench::report("db_select_kvado_setsql", adoSetSqlQps, "queries/s");
    bench::report("db_select_sqlite", plainQps, "queries/s");
    bench::report("db_select_ratio", plainQps / adoQps, "ratio");
    bench::report("db_select_setsql_ratio", plainQps / adoSetSqlQps, "ratio");
    std::filesystem::remove_all(dir);
    return 0;
}
