// Building database files from SQL scripts: the schema and demo rows in
// data/ become the ERP's system and company databases for the tests, the
// host and the demo installation.
#pragma once
#include "kelm44/Export.h"
#include <string>
#include <vector>

namespace kv::db {

// Creates the SQLite database file `path` by running the scripts in order,
// all in one transaction. The file is built beside the target under a
// temporary name and renamed over it only when every statement succeeded,
// so `path` is either the complete new database or what it was before. The
// new database runs in WAL mode.
// Scripts are plain SQLite SQL (not the ERP dialect) and must not begin or
// end transactions themselves. Raises EInOutError for a script that cannot
// be read or a file that cannot be written, EDBEngineError naming the
// script and line of a failing statement.
KV_EXPORT void CreateDatabaseFromScripts(const std::string& path,
                                         const std::vector<std::string>& scripts);

// The ERP databases from a data folder: the system database from
// schema_sys.sql and then demo_sys*.sql, the company database from
// schema_company.sql and then demo_company*.sql (each group in name order).
KV_EXPORT void CreateErpDatabases(const std::string& dataDir, const std::string& systemDbPath,
                                  const std::string& companyDbPath);

// The same ERP databases on a PostgreSQL server: database `database` (made
// new, see CreatePgDatabase) with the company tables in its default schema
// and the system tables in the schema `systemDb`. `server` is a connection
// string of the PostgreSQL provider without a Database (or naming the one the
// commands run in). Returns the connection string of the new database: the
// server's keys with Database and Attach=systemDb.
KV_EXPORT std::string CreatePgErpDatabases(const std::string& dataDir, const std::string& server,
                                           const std::string& database,
                                           const std::string& systemDb);

} // namespace kv::db
