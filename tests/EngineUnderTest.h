// The database engine of a test pass. scripts/test runs the database, host
// and server suites once on SQLite files and once more on a throwaway
// PostgreSQL cluster; for that pass KV_TEST_POSTGRESQL holds the cluster's
// connection string (Host, Port, User ID, Password; no Database).
#pragma once
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace enginetest {

// "" when the tests run on SQLite.
inline std::string PgServer() {
    const char* s = std::getenv("KV_TEST_POSTGRESQL");
    return s ? s : "";
}

// A database name no other test process uses.
inline std::string PgDatabaseName(const std::string& what) {
    static int n = 0;
    return "kvt_" + what + "_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
}

} // namespace enginetest
