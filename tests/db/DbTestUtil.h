// A scratch folder per test and small helpers to make database files.
#pragma once
#include "platform/db/DBScripts.h"
#include "platform/db/SqliteDriver.h"

#include "EngineUnderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace dbtest {

class TempDir {
public:
    TempDir() {
        static int n = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("kvdb-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A database file made from one script.
inline std::string MakeDb(const TempDir& dir, const std::string& name, const std::string& sql) {
    std::string script = dir.Write(name + ".sql", sql);
    kv::db::CreateDatabaseFromScripts(dir.File(name), {script});
    return dir.File(name);
}

using enginetest::PgDatabaseName;
using enginetest::PgServer;

// The ERP databases from data/ on the engine of this pass; their connection
// string, the system database reached as TOVRENSYS.
inline std::string MakeErpDatabases(const TempDir& dir) {
    if (!PgServer().empty())
        return kv::db::CreatePgErpDatabases(KV_DATA_DIR, PgServer(), PgDatabaseName("erp"),
                                            "TOVRENSYS");
    kv::db::CreateErpDatabases(KV_DATA_DIR, dir.File("sys.db"), dir.File("company.db"));
    return kv::db::SqliteConnectionString(dir.File("company.db"),
                                          {{"TOVRENSYS", dir.File("sys.db")}});
}

// The message of the exception f throws as E; fails the test when it throws nothing.
template <class E, class F> std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no exception";
    return {};
}

} // namespace dbtest
