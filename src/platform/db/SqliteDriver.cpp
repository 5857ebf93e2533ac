/*
 * Runs the ERP's sessions on SQLite database files. Opening checks the whole connection string
 * first, then each file, and attaches further databases under their names before a session is
 * built. The session prepares and caches statements; they share the connection handle with it, so
 * the connection closes when the last holder lets go. Write transactions first queue at a gate
 * shared by the process's sessions on the same main file, then take the engine's write lock.
 * Around each write transaction and the close, the check memory is told, so an integrity check can
 * skip files whose state is still that of a good check.
 */
#include "platform/db/SqliteDriver.h"

#include <cstdlib>

#include "platform/db/DBDateTime.h"
#include "platform/db/DBError.h"
#include "platform/db/SqliteCheckMemory.h"
#include "platform/db/SqlLexer.h"
#include "platform/rtl/SysUtils.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

namespace kv::db {

namespace {

// A full cache is emptied as a whole; statements still in use live on through their shared
// pointers.
constexpr size_t kMaxCachedStatements = 256;

// Owned jointly by the session and its statements. The session fills in the files, so a handle
// dropped while opening fails closes the connection without touching the check memory's counts.
struct DbHandle {
    sqlite3* db = nullptr;
    std::vector<std::string> files; // in the check memory (checkmemory::Opened)
    // close_v2 waits for statements still handed out, so neither order of
    // release can leave a statement without its connection. The last
    // connection of a file may write it at close (folding the log back).
    ~DbHandle() {
        for (const std::string& f : files)
            checkmemory::WriteBegins(f);
        sqlite3_close_v2(db);
        for (const std::string& f : files) {
            // Closed stamps a file only if a write was noted, so the state after the close has to
            // be taken in by WriteEnded first.
            checkmemory::WriteEnded(f);
            checkmemory::Closed(f);
        }
    }
};

// Message and code belong to the connection's latest call, so this must run before another call on
// it. Without a connection, the text comes from the code alone.
[[noreturn]] void ThrowEngine(sqlite3* db, int rc, const std::string& context) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int code = db ? sqlite3_extended_errcode(db) : rc;
    throw EDBEngineError(context + ": " + msg, {{code, msg}});
}

[[noreturn]] void ThrowFile(int code, const std::string& text) {
    throw EDBEngineError(text, {{code, text}});
}

// A database file must be there: a connection never creates one.
void CheckDatabaseFile(const std::string& path, const std::string& role) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Saved at once, because building the message may change errno.
        int err = errno;
        if (err == ENOENT) ThrowFile(SQLITE_CANTOPEN, role + " file '" + path + "' does not exist");
        ThrowFile(SQLITE_CANTOPEN,
                  role + " file '" + path + "' cannot be read: " + std::strerror(err));
    }
    if (S_ISDIR(st.st_mode))
        ThrowFile(SQLITE_CANTOPEN, role + " '" + path + "' is a folder, not a file");
    // SQLite itself would take a file of zero bytes as a new, empty database.
    if (st.st_size == 0)
        ThrowFile(SQLITE_NOTADB, role + " file '" + path + "' is empty, not a database");
}

// Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xFF is 5, SQLITE_BUSY.
bool IsLockCode(int code) {
    return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
}

// An engine error met while reading a database file as a whole: held by
// another writer, or not a database at all.
[[noreturn]] void ThrowFileState(int code, const std::string& path, const std::string& role,
                                 const std::string& msg) {
    if (IsLockCode(code))
        ThrowFile(code, role + " file '" + path + "' is locked by another writer (" + msg + ")");
    ThrowFile(code,
              role + " file '" + path + "' is not a SQLite database or is damaged (" + msg + ")");
}

// Reads the schema once, so a file that is no database fails here and not
// at the first statement.
void CheckReadable(sqlite3* db, const std::string& schema, const std::string& path,
                   const std::string& role) {
    // Opening alone does not read the file; the count makes the engine read the header and the
    // schema. The name goes between quotes unescaped, which the rule in IsSchemaName allows.
    std::string sql = "SELECT count(*) FROM \"" + schema + "\".sqlite_master";
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    if (rc != SQLITE_OK) ThrowFileState(sqlite3_extended_errcode(db), path, role, msg);
}

// PRAGMA quick_check of one database of the connection: "ok", or the first
// problem it found.
void QuickCheck(sqlite3* db, const std::string& schema, const std::string& path,
                const std::string& role) {
    const std::string sql = "PRAGMA \"" + schema + "\".quick_check(1)";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    std::string result;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            if (t && result.empty()) result = reinterpret_cast<const char*>(t);
        }
    }
    // Read before the statement is finalized, while they still describe the last step.
    const int code = sqlite3_extended_errcode(db);
    const std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK) ThrowFileState(code, path, role, msg);
    // Anything but "ok" counts as damage, a check that gave no text included.
    if (result != "ok")
        ThrowFile(SQLITE_CORRUPT,
                  role + " file '" + path + "' is damaged (integrity check: " + result + ")");
}

// Names that pass can be put into SQL text without escaping: DB_2 passes, while 2DB, DB-2 and an
// empty name do not.
bool IsSchemaName(std::string_view n) {
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// One prepared statement, stepped until Step returns false. The session's cache hands out the same
// object for the same text, so it has to be Reset before it is used again, and two users must not
// run it at once.
class SqliteStatement : public ColumnsStatement {
public:
    SqliteStatement(std::shared_ptr<DbHandle> h, sqlite3_stmt* st) : h_(std::move(h)), st_(st) {
        int n = sqlite3_column_count(st_);
        names_.reserve(n);
        for (int i = 0; i < n; ++i) {
            // The engine returns null when it runs out of memory, and a string cannot be built
            // from that.
            const char* name = sqlite3_column_name(st_, i);
            names_.emplace_back(name ? name : "");
        }
        readOnly_ = sqlite3_stmt_readonly(st_) != 0;
    }
    // The body runs before h_ is released, so the connection still exists when the statement is
    // finalized.
    ~SqliteStatement() override { sqlite3_finalize(st_); }

    // Parameters count from 1. Text and blobs are bound with SQLITE_TRANSIENT, which makes the
    // engine copy them, because the local strings end with their case.
    void Bind(int index, const Variant& value) override {
        const Variant& v = value.Target();
        int rc = SQLITE_OK;
        // The integer kinds bind alike.
        switch (VarIsOrdinalType(v.Type()) ? varInt64 : v.Type()) {
        case varEmpty:
        case varNull:
            rc = sqlite3_bind_null(st_, index);
            break;
        case varBoolean:
            rc = sqlite3_bind_int(st_, index, v.ToBool() ? 1 : 0);
            break;
        case varInt64:
            rc = sqlite3_bind_int64(st_, index, v.ToInt64());
            break;
        case varSingle:
        case varDouble:
        case varCurrency:
            rc = sqlite3_bind_double(st_, index, v.ToDouble());
            break;
        case varDate: {
            std::string s = FormatDbDateTime(v.ToDate());
            rc = sqlite3_bind_text(st_, index, s.data(), static_cast<int>(s.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        case varString:
        case varOleStr: {
            std::string s = v.ToString();
            // The length goes along, so zero bytes inside the text are kept, and an empty string
            // is bound as empty text, not as NULL.
            rc = sqlite3_bind_text64(st_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        default:
            // Of the arrays, only a one-dimensional one of bytes can be stored, as a blob; other
            // arrays end in the error below.
            if (v.IsArray() && VarArrayDimCount(v) == 1 && v.Array().ElemType() == varByte) {
                std::string bytes;
                for (const Variant& b : v.Array().Elements())
                    bytes += static_cast<char>(b.ToInt());
                rc = sqlite3_bind_blob64(st_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
                break;
            }
            throw EDatabaseError("Parameter " + std::to_string(index) + ": a value of type " +
                                 VarTypeName(v.Type()) + " cannot be stored in the database");
        }
        if (rc != SQLITE_OK) ThrowEngine(h_->db, rc, "Binding parameter " + std::to_string(index));
    }
    int ParamCount() const override { return sqlite3_bind_parameter_count(st_); }

    bool Step() override {
        // The first step of a run notes the connection's total. With 10 before and an UPDATE of 3
        // rows, the total ends at 13 and changes_ becomes 3; an UPDATE that matches nothing leaves
        // 10, and changes_ stays 0.
        if (!running_) {
            running_ = true;
            totalBefore_ = sqlite3_total_changes64(h_->db);
            changes_ = 0;
        }
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) {
            // changes() keeps the count of the last write statement, so it
            // is this statement's only when the total moved.
            if (sqlite3_total_changes64(h_->db) != totalBefore_)
                changes_ = sqlite3_changes64(h_->db);
            return false;
        }
        ThrowEngine(h_->db, rc, "SQL error");
    }

    // The stored value's own type decides, not the column's declared one, so rows of one column
    // may give different variant types.
    Variant Column(int column) const override {
        switch (sqlite3_column_type(st_, column)) {
        case SQLITE_NULL:
            return Variant::Null();
        case SQLITE_INTEGER: {
            sqlite3_int64 n = sqlite3_column_int64(st_, column);
            // 2147483647 still comes back as int, 2147483648 as long long.
            if (n >= INT32_MIN && n <= INT32_MAX) return Variant(static_cast<int>(n));
            return Variant(static_cast<long long>(n));
        }
        case SQLITE_FLOAT:
            return Variant(sqlite3_column_double(st_, column));
        case SQLITE_TEXT: {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
            // Copied, because the engine's buffer lasts only until the next step or reset. The
            // size is asked for after the text, so it is that of the UTF-8 form.
            return Variant(std::string(p, sqlite3_column_bytes(st_, column)));
        }
        default: {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st_, column));
            int n = sqlite3_column_bytes(st_, column);
            // The bounds are inclusive: a blob of 3 bytes gets indexes 0 to 2.
            Variant a = VarArrayCreate({{0, n - 1}}, varByte);
            for (int i = 0; i < n; ++i)
                a[i] = Variant::OfType(varByte, p[i]);
            return a;
        }
        }
    }
    // Set when Step reaches the end. Reset leaves it alone, so it can still be read until the next
    // run begins.
    int64_t RowsAffected() const override { return changes_; }
    void Reset() noexcept override {
        // The result is ignored: it would only repeat the error of the last step, which Step has
        // raised already.
        sqlite3_reset(st_);
        // A reset keeps the bound values; without this, a parameter left unbound in the next run
        // would carry the old one instead of NULL.
        sqlite3_clear_bindings(st_);
        running_ = false;
    }

private:
    std::shared_ptr<DbHandle> h_;
    sqlite3_stmt* st_;
    bool running_ = false;
    int64_t totalBefore_ = 0;
    int64_t changes_ = 0;
};

// Writers of one database in this process queue here before they ask the
// engine for the write lock: the engine's own wait polls with sleeps that
// grow to 100 ms, so under many writers some would wait for seconds. Other
// processes still meet the engine's lock and the busy timeout.
class WriterGate {
public:
    static std::shared_ptr<WriterGate> For(const std::string& path) {
        static std::mutex lock;
        // Weak, so that a gate goes away with the last session that holds it; a later session
        // finds the expired entry and puts a new gate there.
        static std::map<std::string, std::weak_ptr<WriterGate>> gates;
        std::error_code ec;
        // Different spellings of one path must lead to the same gate. If the path cannot be
        // resolved, it is used as written.
        std::string key = std::filesystem::weakly_canonical(path, ec).string();
        if (ec) key = path;
        // Held over both lookup and creation, so two sessions opening at once cannot end up with a
        // gate each.
        std::lock_guard g(lock);
        auto& w = gates[key];
        auto gate = w.lock();
        if (!gate) w = gate = std::make_shared<WriterGate>();
        return gate;
    }
    // In order of arrival, so that a writer that just left cannot take the
    // gate again before those waiting; false after waitMs.
    bool Enter(int waitMs) {
        std::unique_lock l(m_);
        // A free gate is not enough: while others are queued, a newcomer lines up behind them.
        if (!busy_ && queue_.empty()) return busy_ = true;
        const uint64_t me = next_++;
        queue_.push_back(me);
        // The lock is released while waiting and held again on return, also after a timeout, so
        // the queue can be changed below.
        const bool ok = cv_.wait_for(l, std::chrono::milliseconds(waitMs),
                                     [&] { return !busy_ && queue_.front() == me; });
        if (!ok) {
            // A waiter can give up from the middle of the queue. If tickets 0 and 1 wait and 0
            // gives up, 1 moves to the front and must be woken to see it.
            queue_.erase(std::find(queue_.begin(), queue_.end(), me));
            cv_.notify_all(); // the next in line may be free to go now
            return false;
        }
        queue_.pop_front();
        return busy_ = true;
    }
    // May be called on another thread than Enter: a transaction can end elsewhere.
    void Leave() {
        {
            std::lock_guard l(m_);
            busy_ = false;
        }
        // Wakes all waiters, since only the one at the front may go and a single wake-up could
        // reach another.
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool busy_ = false;
    std::deque<uint64_t> queue_;
    uint64_t next_ = 0;
};

// One connection with its transactions and statement cache. Commit and Rollback both end a write
// transaction in the same order: the engine first, then the check memory, then the gate.
class SqliteSession : public Session {
public:
    // Files: schema name, file and how errors name it, "main" first.
    struct File {
        std::string Schema, Path, Role;
    };
    SqliteSession(std::shared_ptr<DbHandle> h, SqliteDialect dialect, std::vector<File> files,
                  int busyMs)
        : h_(std::move(h)), dialect_(std::move(dialect)), files_(std::move(files)),
          gate_(WriterGate::For(files_.front().Path)), busyMs_(busyMs) {
        for (const File& f : files_) {
            // Each Opened is matched by the Closed that the handle's destructor calls for the path
            // added here.
            checkmemory::Opened(f.Path);
            h_->files.push_back(f.Path);
        }
    }
    ~SqliteSession() override {
        // A destructor must not throw, so a failing rollback is ignored. The gate is left here and
        // not with the handle, which a statement still held elsewhere may keep alive.
        if (InTransaction()) sqlite3_exec(h_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        LeaveGate();
    }

    std::string_view ProviderName() const override { return "SQLite"; }
    const SqlTarget& Dialect() const override { return dialect_; }

    std::shared_ptr<Statement> Prepare(const std::string& sql) override {
        // The key is the exact text: the same statement with another blank is prepared again.
        auto it = cache_.find(sql);
        if (it != cache_.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v3(h_->db, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &st, &tail);
        if (rc != SQLITE_OK) ThrowEngine(h_->db, rc, "SQL error");
        // Text of nothing but blanks and comments prepares without an error but yields no
        // statement.
        if (!st) throw EDatabaseError("SQL: the statement is empty");
        // Wrapped before the check of the rest, so that a raise there finalizes the statement.
        auto stmt = std::make_shared<SqliteStatement>(h_, st);
        CheckSingleStatement(sql, static_cast<size_t>(tail - sql.data()));
        if (cache_.size() >= kMaxCachedStatements) cache_.clear();
        cache_.emplace(sql, stmt);
        return stmt;
    }

    // A plain BEGIN takes no lock until the first statement needs one, so it does not pass the
    // gate or report to the check memory.
    void BeginTransaction() override { Exec("BEGIN"); }
    // A deferred transaction that reads first cannot wait for the write lock
    // (the engine refuses the upgrade at once), so writers lock up front.
    void BeginWriteTransaction() override {
        // The gate does not know its holder: entering twice would make the session wait for itself
        // until the time is up.
        if (!inGate_) {
            // The engine's own wait comes after this one, so with the default of 5000 ms a writer
            // may wait about 5 seconds here and 5 more at BEGIN IMMEDIATE. The error carries
            // SQLITE_BUSY, so IsBusyError treats both alike.
            if (!gate_->Enter(busyMs_))
                throw EDBEngineError("BEGIN IMMEDIATE: database is locked (another writer of "
                                     "this process holds it)",
                                     {{SQLITE_BUSY, "database is locked"}});
            inGate_ = true;
        }
        try {
            Exec("BEGIN IMMEDIATE");
        } catch (...) {
            // If BEGIN failed because a transaction is already open, the gate is kept until that
            // one ends.
            if (!InTransaction()) LeaveGate();
            throw;
        }
        // The files are compared once the write lock is held, so a write by another process that
        // finished during the wait is noticed.
        writing_ = true;
        for (const File& f : files_)
            checkmemory::WriteBegins(f.Path);
    }
    void Commit() override {
        Exec("COMMIT"); // a failed commit leaves the transaction (and the gate) to the rollback
        // Comes before the gate is left: the next writer of this process compares the files with
        // the state noted here and would otherwise take this session's write for another's.
        WriteEnded();
        LeaveGate();
    }
    void Rollback() override {
        // A full disk, an I/O error or an interrupt ends the transaction inside
        // the engine; a ROLLBACK then would only replace the real error.
        if (InTransaction()) {
            int rc = sqlite3_exec(h_->db, "ROLLBACK", nullptr, nullptr, nullptr);
            // The error counts only if the transaction is still open; if the engine has ended it
            // after all, the aim is reached.
            if (rc != SQLITE_OK && InTransaction()) ThrowEngine(h_->db, rc, "ROLLBACK");
        }
        WriteEnded();
        LeaveGate();
    }
    // Asks the engine instead of keeping a flag, so a transaction that the engine ended by itself
    // is seen as ended.
    bool InTransaction() const override { return sqlite3_get_autocommit(h_->db) == 0; }
    // A file in the state of its last good check is not read through again.
    void CheckIntegrity() override {
        for (const File& f : files_) {
            // Read before the check begins: if the file changes during the check, its later state
            // differs from the one remembered, and it is checked again.
            const checkmemory::FileState before = checkmemory::Read(f.Path);
            if (checkmemory::Remembered(f.Path, before)) continue;
            QuickCheck(h_->db, f.Schema, f.Path, f.Role);
            checkmemory::Passed(f.Path, before);
        }
    }

private:
    // A second statement after the first would be dropped silently.
    static void CheckSingleStatement(const std::string& sql, size_t tail) {
        // For "SELECT 1; SELECT 2" the rest starts at offset 9 and its first token at 1, so the
        // error names offset 10. Further semicolons and comments are let through.
        std::string_view rest = std::string_view(sql).substr(tail);
        for (const SqlToken& t : TokenizeSql(rest))
            if (!t.Is(rest, ";"))
                throw EDatabaseError(
                    "SQL: only one statement may be run at a time; another begins " +
                    SqlPlace(sql, tail + t.Begin));
    }
    void Exec(const char* sql) {
        int rc = sqlite3_exec(h_->db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) ThrowEngine(h_->db, rc, sql);
    }

    std::shared_ptr<DbHandle> h_;
    // The files now hold this session's own writes (kept in the check memory).
    void WriteEnded() {
        // Set by BeginWriteTransaction alone, so ending a plain transaction notes nothing.
        if (!writing_) return;
        writing_ = false;
        for (const File& f : files_)
            checkmemory::WriteEnded(f.Path);
    }
    void LeaveGate() noexcept {
        // Commit, Rollback and the destructor all come here; the flag keeps a session from freeing
        // a gate that another one holds by now.
        if (!inGate_) return;
        inGate_ = false;
        gate_->Leave();
    }

    SqliteDialect dialect_;
    std::vector<File> files_;
    std::shared_ptr<WriterGate> gate_;
    int busyMs_;
    bool inGate_ = false;
    bool writing_ = false;
    // Keyed by the statement text. The statements hold the handle too, so emptying the cache never
    // closes the connection under the session.
    std::unordered_map<std::string, std::shared_ptr<Statement>> cache_;
};

void Configure(sqlite3* db, int busyMs) {
    // Without this, calls return primary codes only, and errors would lose detail.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyMs);
    // Switches off the reading of an unknown "name" as a string literal, so a misspelled quoted
    // column is an error and not a constant.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Defensive mode refuses SQL that could damage the file itself, such as direct writes to the
    // schema table. With TRUSTED_SCHEMA off, views and triggers stored in a file cannot call
    // functions that are not marked harmless.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// WAL lets readers go on while one writer commits, and commits without a
// sync of the whole file (synchronous NORMAL); the mode stays with the file.
void SetJournalMode(sqlite3* db, bool wal) {
    const char* sql = wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // Unlike WAL mode, the synchronous setting is not stored in the file and has to be made on
    // each connection.
    if (rc == SQLITE_OK && wal)
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) ThrowEngine(db, rc, sql);
}

void Attach(sqlite3* db, const std::string& name, const std::string& path) {
    sqlite3_stmt* st = nullptr;
    // The path is bound as a parameter, so quotes in it need no escaping; the name has passed
    // IsSchemaName and can stand in the text.
    std::string sql = "ATTACH DATABASE ?1 AS \"" + name + "\"";
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(st, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) return;
    int code = sqlite3_extended_errcode(db);
    // A locked file or one that is no database gets the same wording as the main file would; other
    // failures are reported as a failed attach.
    if ((code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT || IsLockCode(code))
        ThrowFileState(code, path, "Database " + name, sqlite3_errmsg(db));
    ThrowEngine(db, rc, "Attaching database " + name + " ('" + path + "')");
}

} // namespace

bool IsBusyError(const EDBEngineError& e) {
    // PostgreSQL reports its SQLSTATE read as a base-36 number, far above
    // SQLite's extended codes: lock_not_available (a lock timeout) is busy.
    static const int pgLockNotAvailable = static_cast<int>(std::strtol("55P03", nullptr, 36));
    // One busy entry in the list is enough.
    for (const auto& err : e.Errors()) {
        if (err.Code == pgLockNotAvailable) return true;
        // 55P03 read in base 36 is 8663763, far above 0x10000. The limit keeps such numbers from
        // passing as SQLite codes because their low byte happens to be 5 or 6.
        if (err.Code >= 0 && err.Code < 0x10000 &&
            ((err.Code & 0xFF) == SQLITE_BUSY || (err.Code & 0xFF) == SQLITE_LOCKED))
            return true;
    }
    return false;
}

// The main database is always called main in SQLite, whatever Initial Catalog says, hence the
// fixed prefix. The time format gives local time with milliseconds.
SqliteDialect::SqliteDialect(std::string mainName, std::vector<std::string> attached)
    : ConnectionTarget({"IFNULL", "STRFTIME('%Y-%m-%d %H:%M:%f', 'now', 'localtime')", '?',
                        "main.", "not attached to this connection", "=<file>"},
                       std::move(mainName), std::move(attached)) {}

std::string SqliteDialect::OtherTable(const std::string&, std::string_view dbToken,
                                      std::string_view table) const {
    // An attached database's name is its schema name, so DB2..T becomes DB2.T, with the token's
    // quotes kept as written.
    return std::string(dbToken) + "." + std::string(table);
}

std::string SqliteDialect::PaddedText(const std::string& text, const std::string& length) const {
    // With length 5, 'ab' gets 5 blanks appended and is cut to 'ab' and 3 blanks, while 'abcdefg'
    // is cut to 'abcde'. NULL stays NULL, since || passes it on.
    return "SUBSTR(" + text + " || PRINTF('%" + length + "s', ''), 1, " + length + ")";
}

std::string SqliteConnectionString(const std::string& dataSource,
                                   const std::vector<std::pair<std::string, std::string>>& attach) {
    ConnectionString cs;
    cs.Add("Provider", "SQLite").Add("Data Source", dataSource);
    // One Attach entry per database, in the NAME=file form that OpenSqliteSession splits again.
    for (const auto& [name, file] : attach)
        cs.Add("Attach", name + "=" + file);
    return cs.Text();
}

// The connection string is checked in full before a file is touched, so a mistake in it leaves no
// connection half open.
std::unique_ptr<Session> OpenSqliteSession(const ConnectionString& cs) {
    cs.CheckKeys({"provider", "datasource", "attach", "initialcatalog", "mode", "busytimeout",
                  "journalmode"},
                 "SQLite");
    std::string path = cs.Required("Data Source", "the database file");
    bool readOnly = cs.ReadOnlyMode();
    int busyMs = 5000;
    if (cs.Has("Busy Timeout") &&
        (!TryStrToInt(cs.Value("Busy Timeout"), busyMs) || busyMs < 0 || busyMs > 600000))
        throw EDatabaseError("Connection string: Busy Timeout must be 0 to 600000 milliseconds");
    const std::string journal = cs.Value("Journal Mode");
    if (!journal.empty() && !SameText(journal, "WAL") && !SameText(journal, "Delete"))
        throw EDatabaseError("Connection string: Journal Mode must be WAL or Delete");
    std::string mainName = cs.Value("Initial Catalog");
    if (!mainName.empty() && !IsSchemaName(mainName))
        throw EDatabaseError("Connection string: Initial Catalog '" + mainName +
                             "' is not a valid name");

    std::vector<std::pair<std::string, std::string>> attach;
    for (const std::string& a : cs.Values("Attach")) {
        // Splits at the first '=', so the file name may contain more: DB2=a=b.db gives DB2 and
        // a=b.db. Without '=' the name stays empty and is refused below.
        size_t eq = a.find('=');
        std::string name = Trim(a.substr(0, eq == std::string::npos ? 0 : eq));
        std::string file = eq == std::string::npos ? std::string() : Trim(a.substr(eq + 1));
        if (eq == std::string::npos || !IsSchemaName(name) || file.empty())
            throw EDatabaseError(
                "Connection string: Attach must be NAME=file, NAME a letter or '_' "
                "followed by letters, digits or '_'");
        // main and temp are SQLite's own schema names. An empty mainName matches nothing here,
        // because the name is known not to be empty.
        if (SameText(name, "main") || SameText(name, "temp") || SameText(name, mainName))
            throw EDatabaseError("Connection string: Attach name '" + name + "' is reserved");
        for (const auto& [n, f] : attach)
            if (SameText(n, name))
                throw EDatabaseError("Connection string: database '" + name +
                                     "' is attached twice");
        attach.emplace_back(name, file);
    }

    CheckDatabaseFile(path, "Database");
    auto h = std::make_shared<DbHandle>();
    // No create flag is given, so the engine will not make a file that vanished after the check.
    // NOMUTEX leaves out the engine's locking per connection: two threads must not use one session
    // at the same time.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &h->db, flags, nullptr);
    // The engine usually hands back a handle even when opening fails; h already owns it and closes
    // it when this throws.
    if (rc != SQLITE_OK) ThrowEngine(h->db, rc, "Opening database file '" + path + "'");
    Configure(h->db, busyMs);
    CheckReadable(h->db, "main", path, "Database");
    // Comes after the read test, so a file that is no database is reported as such, and before the
    // attaching, when the main file is the only one open. A read-only connection leaves the mode
    // as it is.
    if (!journal.empty() && !readOnly) SetJournalMode(h->db, SameText(journal, "WAL"));
    std::vector<std::string> names;
    std::vector<SqliteSession::File> files{{"main", path, "Database"}};
    // names goes to the dialect and files to the session; main stays first in files, because the
    // session picks its gate by that entry.
    for (const auto& [name, file] : attach) {
        CheckDatabaseFile(file, "Database " + name);
        Attach(h->db, name, file);
        CheckReadable(h->db, name, file, "Database " + name);
        names.push_back(name);
        files.push_back({name, file, "Database " + name});
    }
    return std::make_unique<SqliteSession>(std::move(h), SqliteDialect(mainName, std::move(names)),
                                           std::move(files), busyMs);
}

} // namespace kv::db
