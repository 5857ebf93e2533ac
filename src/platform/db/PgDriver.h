// The PostgreSQL driver, over libpq.
//
// Connection string keys (see ConnectionString.h for the syntax):
//   Provider=PostgreSQL              required
//   Host=NAME | /socket/folder       the server, or the folder of its Unix
//                                    socket; default libpq's (the local socket)
//   Port=N                           default 5432
//   Database=NAME                    required: the company database
//   User ID=NAME                     the role to sign on as
//   Password=TEXT                    only in memory: installations store it
//                                    scrambled in the server configuration and
//                                    the configuration reader adds it here
//   Attach=NAME                      a schema of the same database, reached in
//                                    statements as NAME..table (the system
//                                    database under its name); repeat for more
//   Initial Catalog=NAME             optional name of the company database, so
//                                    that NAME..table reaches it as well
//   Mode=ReadWrite | ReadOnly        ReadOnly makes every transaction read-only
//                                    on the server
//   Busy Timeout=MS                  how long to wait for a lock, default 5000
//   Connect Timeout=S                how long to wait for the server, default 10
//   SSL Mode=MODE                    libpq's sslmode (disable, require, ...)
// Any other key is refused. Values go to libpq as parameters of their own,
// never pasted into a connection text.
//
// A schema name is a letter or "_" followed by letters, digits or "_", and
// stands for the schema of that name in lower case (as the server folds an
// unquoted name); it is always written quoted.
//
// Names of result columns that the server folded to lower case are given in
// upper case, as the ERP's database server would give them back.
//
// A write transaction (BeginWriteTransaction) takes the database's writer
// lock when it begins (a transaction-scoped advisory lock), so one of them
// runs at a time, as BEGIN IMMEDIATE does on SQLite: a transaction that reads
// a maximum and inserts the next number cannot race another one. A plain
// transaction takes no lock, as BEGIN on SQLite.
//
// A closed session leaves its server connection, with its prepared
// statements, in a pool for the next session of the same connection string
// (at most 256 idle ones per string); a connection taken from the pool is
// checked for a server that ended it meanwhile.
//
// When the connection to the server is lost, the statement that was running
// fails with EDBEngineError saying so; the open transaction, if any, is gone
// (Rollback then does nothing), and the next statement outside a transaction
// connects again. A transaction that finds its connection ended when it
// begins connects again at once: nothing of it has run.
#pragma once
#include "kelm44/Export.h"
#include "platform/db/DBDriver.h"

#include <string>
#include <utility>
#include <vector>

namespace kv::db {

KV_EXPORT std::unique_ptr<Session> OpenPgSession(const ConnectionString& cs);

// A SQL script for CreatePgDatabase: plain SQL (not the ERP dialect); SQLite's
// BLOB, REAL and DATETIME are taken as BYTEA, DOUBLE PRECISION and TIMESTAMP.
struct KV_EXPORT PgScript {
    std::string File; // for messages
    std::string Text;
    std::string Schema; // where its tables go; "" for the default schema
};

// Makes database `name` new on the server of `server` (whose Database, default
// "postgres", is where the commands run) from the scripts, all in one
// transaction. The database is built under another name and takes `name`
// only when every script succeeded, replacing a database of that name.
// Raises EDBEngineError naming the script and line of a failing statement.
KV_EXPORT void CreatePgDatabase(const ConnectionString& server, const std::string& name,
                                const std::vector<PgScript>& scripts);

// The key of the advisory lock the writing transactions take.
inline constexpr long long PgWriterLockKey = 0x4b454c4d3434LL; // "KELM44"

// How the ERP dialect is written for PostgreSQL (see SqlDialect.h):
//   ISNULL -> COALESCE;
//   GETDATE() -> TO_CHAR(CLOCK_TIMESTAMP(), 'YYYY-MM-DD HH24:MI:SS.MS');
//   CONVERT(VARCHAR(n), x) -> SUBSTR(CAST(x AS TEXT), 1, n);
//   CONVERT(CHAR(n), x) -> RPAD(CAST(x AS TEXT), n);
//   db..t -> "db".t (t for the Initial Catalog); :NAME -> $n; + -> ||.
class KV_EXPORT PgDialect : public ConnectionTarget {
public:
    PgDialect(std::string mainName, std::vector<std::string> schemas);

private:
    std::string PaddedText(const std::string& text, const std::string& length) const override;
    std::string OtherTable(const std::string& name, std::string_view dbToken,
                           std::string_view table) const override;
};

// A schema or database name as the server keeps it: validated, lower case.
// Raises EDatabaseError naming `role` for anything else.
KV_EXPORT std::string PgName(std::string_view name, std::string_view role);
// PgName in double quotes, for statement text.
KV_EXPORT std::string PgQuotedName(std::string_view name, std::string_view role);

} // namespace kv::db
