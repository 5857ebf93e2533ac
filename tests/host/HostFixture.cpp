/*
 * Builds what a host test runs against. The demo databases are created on the first
 * DemoConnectString() call and shared by later ones, on a PostgreSQL server if one is configured
 * and otherwise as SQLite files in DemoDataFolder(). MakeManager joins that connection with the
 * test's own scratch folder, scripted answers and print log.
 */
#include "HostFixture.h"

#include <fstream>

#include <unistd.h>

#include "platform/db/DBScripts.h"
#include "platform/db/SqliteDriver.h"

#include "EngineUnderTest.h"

namespace hosttest {

// Process id and counter keep names apart: process 4321 makes kvhost-4321-0, then kvhost-4321-1.
// Leftovers under a reused id are removed first.
TempDir::TempDir() {
    static int n = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("kvhost-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(File(name), std::ios::binary) << text;
    return File(name);
}

const TempDir& DemoDataFolder() {
    static TempDir dir;
    return dir;
}

const std::string& DemoConnectString() {
    static const std::string cs = [] {
        const TempDir& d = DemoDataFolder();
        if (!enginetest::PgServer().empty())
            return kv::db::CreatePgErpDatabases(KV_DATA_DIR, enginetest::PgServer(),
                                                enginetest::PgDatabaseName("host"), "TOVRENSYS");
        kv::db::CreateErpDatabases(KV_DATA_DIR, d.File("TOVRENSYS.db"), d.File("DEMO01.db"));
        return kv::db::SqliteConnectionString(d.File("DEMO01.db"),
                                              {{"TOVRENSYS", d.File("TOVRENSYS.db")}});
    }();
    return cs;
}

std::shared_ptr<kvhost::TWorkCenter> ServiceTest::MakeManager(const std::string& codePage,
                                                              const std::string& dateType) {
    kvhost::THostSetup s;
    s.DateType = dateType;
    s.ConnectString = DemoConnectString();
    s.CodePage = codePage;
    s.MasterFolder = scratch.Path();
    s.Answers = answers;
    // The callback holds a plain this, so the work center must not log after the fixture is
    // destroyed.
    s.Log = [this](const std::string& line) { printed.push_back(line); };
    return std::make_shared<kvhost::TWorkCenter>(std::move(s));
}

void ServiceTest::Script(std::initializer_list<const char*> entries) {
    for (const char* e : entries) {
        std::string error;
        // A fatal assertion returns from Script only; the calling test continues.
        ASSERT_TRUE(answers->Add(e, error)) << error;
    }
}

std::vector<std::string> ServiceTest::Printed(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : printed)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

} // namespace hosttest
