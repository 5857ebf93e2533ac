#include "platform/db/DBScripts.h"

#include "kelm44/Exception.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/PgDriver.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kv::db {

namespace {

std::string ReadScript(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Saved before the message is built, because string work may change errno.
        int err = errno;
        throw EInOutError("Cannot read SQL script '" + file + "': " + std::strerror(err), err);
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) throw EInOutError("Cannot read SQL script '" + file + "'", EIO);
    return s.str();
}

int LineAt(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

// Where the statement after offset i begins: past blanks and comments.
size_t StatementStart(const std::string& text, size_t i) {
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (text.compare(i, 2, "--") == 0) {
            size_t e = text.find('\n', i);
            i = e == std::string::npos ? text.size() : e + 1;
        } else if (text.compare(i, 2, "/*") == 0) {
            size_t e = text.find("*/", i + 2);
            i = e == std::string::npos ? text.size() : e + 2;
        } else {
            break;
        }
    }
    return i;
}

// Writes the file's data to the disk, so the rename never exposes a file whose
// content is still in flight.
void SyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class Builder {
public:
    explicit Builder(const std::string& target) : target_(target) {
        static std::atomic<unsigned> counter{0};
        // Process id and counter keep concurrent builds apart. The name extends the target's own
        // path, so both are in the same folder and rename can replace the target in one step. The
        // unlink clears a leftover of the same name.
        temp_ = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        ::unlink(temp_.c_str());
        int rc = sqlite3_open_v2(temp_.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) Fail(rc, "cannot create '" + temp_ + "'");
        sqlite3_extended_result_codes(db_, 1);
        // With both settings off, a misspelt name in double quotes is an error instead of silently
        // becoming a string literal.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // No rollback journal and no syncing while building: a failed build is thrown away whole,
        // and Finish syncs the file once. ROLLBACK does not work in this mode.
        Exec("PRAGMA journal_mode=OFF");
        Exec("PRAGMA synchronous=OFF");
        Exec("BEGIN");
    }
    ~Builder() {
        if (db_) sqlite3_close_v2(db_);
        if (!done_) ::unlink(temp_.c_str());
    }

    void Run(const std::string& file, const std::string& text) {
        const char* begin = text.c_str();
        const char* end = begin + text.size();
        for (const char* p = begin; p < end;) {
            sqlite3_stmt* st = nullptr;
            const char* tail = nullptr;
            int rc = sqlite3_prepare_v2(db_, p, static_cast<int>(end - p), &st, &tail);
            // The previous statement's tail usually starts with a newline or comments, so the
            // statement's own start is looked up for the message.
            size_t at = StatementStart(text, static_cast<size_t>(p - begin));
            if (rc != SQLITE_OK) {
                // The engine's offset counts from p, not from the start of the script; it is
                // negative when no particular token is to blame, and then the statement's start is
                // reported.
                int off = sqlite3_error_offset(db_);
                if (off >= 0) at = static_cast<size_t>(p - begin) + off;
                Fail(rc, "script '" + file + "' line " + std::to_string(LineAt(text, at)));
            }
            if (!st) break; // only blanks and comments remain
            // Rows are discarded, but stepping goes on until the statement has run to its end.
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE)
                Fail(rc, "script '" + file + "' line " + std::to_string(LineAt(text, at)));
            p = tail;
        }
    }

    void Finish() {
        Exec("COMMIT");
        // Kept in the file: readers never wait for a writer, and writers
        // commit without blocking readers.
        Exec("PRAGMA journal_mode=WAL");
        int rc = sqlite3_close(db_);
        if (rc != SQLITE_OK) Fail(rc, "closing '" + temp_ + "'");
        db_ = nullptr;
        SyncPath(temp_, O_RDONLY);
        // A log left by the file replaced would be replayed into the new one.
        ::unlink((target_ + "-wal").c_str());
        ::unlink((target_ + "-shm").c_str());
        if (::rename(temp_.c_str(), target_.c_str()) != 0) {
            int err = errno;
            throw EInOutError(
                "Cannot move the new database to '" + target_ + "': " + std::strerror(err), err);
        }
        done_ = true;
        std::string dir = std::filesystem::path(target_).parent_path().string();
        SyncPath(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY);
    }

private:
    void Exec(const char* sql) {
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) Fail(rc, sql);
    }
    // Reads the message from the connection, so call it before another SQLite call on db_ replaces
    // the error.
    [[noreturn]] void Fail(int rc, const std::string& where) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        throw EDBEngineError("Building database '" + target_ + "': " + where + ": " + msg,
                             {{code, msg}});
    }

    std::string target_;
    std::string temp_;
    sqlite3* db_ = nullptr;
    bool done_ = false;
};

std::vector<std::string> Group(const std::filesystem::path& dir, const std::string& schema,
                               const std::string& prefix) {
    std::vector<std::string> out{(dir / schema).string()};
    std::vector<std::string> demo;
    // With an error code passed in, a folder that cannot be opened gives an empty loop, and the
    // check below raises.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && e.path().extension() == ".sql")
            demo.push_back(e.path().string());
    }
    if (ec)
        throw EInOutError("Cannot list the data folder '" + dir.string() + "': " + ec.message(),
                          ec.value());
    // Folder listings come in no fixed order; sorting makes the run repeatable. The schema stays
    // first whatever its name, since it is added separately.
    std::sort(demo.begin(), demo.end());
    out.insert(out.end(), demo.begin(), demo.end());
    return out;
}

} // namespace

void CreateDatabaseFromScripts(const std::string& path, const std::vector<std::string>& scripts) {
    std::vector<std::string> texts;
    texts.reserve(scripts.size());
    for (const std::string& f : scripts)
        texts.push_back(ReadScript(f)); // every script is read before anything is written
    // Created after reading, so an unreadable script leaves no temporary file.
    Builder b(path);
    for (size_t i = 0; i < scripts.size(); ++i)
        b.Run(scripts[i], texts[i]);
    b.Finish();
}

void CreateErpDatabases(const std::string& dataDir, const std::string& systemDbPath,
                        const std::string& companyDbPath) {
    std::filesystem::path dir(dataDir);
    CreateDatabaseFromScripts(systemDbPath, Group(dir, "schema_sys.sql", "demo_sys"));
    CreateDatabaseFromScripts(companyDbPath, Group(dir, "schema_company.sql", "demo_company"));
}

std::string CreatePgErpDatabases(const std::string& dataDir, const std::string& server,
                                 const std::string& database, const std::string& systemDb) {
    std::filesystem::path dir(dataDir);
    std::vector<PgScript> scripts;
    for (const std::string& f : Group(dir, "schema_sys.sql", "demo_sys"))
        scripts.push_back({f, ReadScript(f), systemDb});
    for (const std::string& f : Group(dir, "schema_company.sql", "demo_company"))
        scripts.push_back({f, ReadScript(f), ""});
    const ConnectionString cs = ConnectionString::Parse(server);
    CreatePgDatabase(cs, database, scripts);
    ConnectionString out;
    for (const auto& e : cs.Entries()) {
        std::string k = ConnectionString::NormalKey(e.Key);
        if (k != "database" && k != "attach") out.Add(e.Key, e.Value);
    }
    out.Add("Database", PgName(database, "Database")).Add("Attach", systemDb);
    return out.Text();
}

} // namespace kv::db
