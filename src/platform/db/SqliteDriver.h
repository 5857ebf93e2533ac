// The SQLite driver, the embedded default.
//
// Connection string keys (see ConnectionString.h for the syntax):
//   Provider=SQLite                  required
//   Data Source=PATH                 the company database file; it must exist
//   Attach=NAME=PATH                 another existing database file, reached in
//                                    statements as NAME..table (the system
//                                    database under its name); repeat the key
//                                    for more; NAME is a letter or "_" followed
//                                    by letters, digits or "_"
//   Initial Catalog=NAME             optional name of the Data Source database,
//                                    so that NAME..table reaches it as well
//   Mode=ReadWrite | ReadOnly        default ReadWrite; ReadOnly opens every
//                                    file read-only
//   Busy Timeout=MS                  how long a writer waits for another
//                                    writer (of this process or another),
//                                    default 5000
//   Journal Mode=WAL | Delete        optional; WAL (with synchronous NORMAL)
//                                    for servers with many writers
// Any other key is refused, so a misspelt key is not silently ignored.
//
// Files are never created by a connection: a missing, empty or damaged file
// raises EDBEngineError naming the file; a file another writer holds longer
// than the busy timeout is reported as locked, not as damaged. Double-quoted text is always a name
// (never a string literal), and extension loading stays off.
#pragma once
#include "kelm44/Export.h"
#include "platform/db/DBDriver.h"

#include <string>
#include <utility>
#include <vector>

namespace kv::db {

KV_EXPORT std::unique_ptr<Session> OpenSqliteSession(const ConnectionString& cs);

// The engine gave up waiting for a lock another connection holds (busy or locked).
// Another writer holds the lock (SQLite busy or locked, a PostgreSQL lock timeout).
KV_EXPORT bool IsBusyError(const EDBEngineError& e);

// "Provider=SQLite;Data Source=...;Attach=NAME=..." with the paths quoted
// where they need it.
KV_EXPORT std::string
SqliteConnectionString(const std::string& dataSource,
                       const std::vector<std::pair<std::string, std::string>>& attach = {});

// How the ERP dialect is written for SQLite (see SqlDialect.h):
//   ISNULL -> IFNULL; GETDATE() -> STRFTIME('%Y-%m-%d %H:%M:%f', 'now', 'localtime');
//   CONVERT(VARCHAR(n), x) -> SUBSTR(CAST(x AS TEXT), 1, n);
//   CONVERT(CHAR(n), x) -> SUBSTR(CAST(x AS TEXT) || PRINTF('%ns', ''), 1, n);
//   db..t -> db.t (main.t for the Initial Catalog); :NAME -> ?n; + -> ||.
class KV_EXPORT SqliteDialect : public ConnectionTarget {
public:
    SqliteDialect(std::string mainName, std::vector<std::string> attached);

private:
    std::string OtherTable(const std::string& name, std::string_view dbToken,
                           std::string_view table) const override;
    std::string PaddedText(const std::string& text, const std::string& length) const override;
};

} // namespace kv::db
