/*
 * Runs the database session interface on PostgreSQL through libpq. ConnectPg turns a connection
 * string into libpq parameters and takes a matching idle connection from the pool or makes a new
 * one; OpenPgSession wraps it in a session that begins and ends transactions and hands out
 * prepared statements. Session and statements share one PgConn, whose generation number tells a
 * statement that its server-side copy is gone and must be prepared again. The last function builds
 * a whole database from scripts under a temporary name and renames it when complete.
 */
#include "platform/db/PgDriver.h"

#include "platform/db/DBDateTime.h"
#include "platform/db/DBError.h"
#include "platform/db/SqlLexer.h"
#include "platform/rtl/SysUtils.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace kv::db {

namespace {

// Statements one session keeps by text. At the limit PgSession::Prepare empties the whole cache; a
// caller still holding a statement keeps it alive through its shared_ptr.
constexpr size_t kMaxCachedStatements = 256;
// Statements a connection keeps prepared on the server, for every session
// that gets it from the pool.
constexpr size_t kMaxPreparedStatements = 512;
// Idle connections the pool keeps for one set of connection parameters.
constexpr size_t kMaxIdleConnections = 256;

// Type numbers of the server's built-in types (pg_type.oid).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// Owns one libpq result. It can be moved but not copied, so each result is cleared once; PQclear
// accepts null, so an empty holder needs no test.
struct ResultPtr {
    PGresult* r = nullptr;
    explicit ResultPtr(PGresult* p = nullptr) : r(p) {}
    ResultPtr(ResultPtr&& o) noexcept : r(o.r) { o.r = nullptr; }
    // Swapping leaves the old result in the source, whose destructor frees it: assigning a
    // temporary ResultPtr() therefore clears the result at once.
    ResultPtr& operator=(ResultPtr&& o) noexcept {
        std::swap(r, o.r);
        return *this;
    }
    ~ResultPtr() { PQclear(r); }
};

// SQLSTATE as a number (base 36), so EDBEngineError keeps it in its code.
int StateCode(const char* state) {
    // "08001" becomes 8 * 36^3 + 1 = 373249. The largest five-character state, "ZZZZZ", gives
    // 60466175, which still fits an int. A missing state gives 0.
    return state ? static_cast<int>(std::strtol(state, nullptr, 36)) : 0;
}

// libpq ends its messages with a line break and may spread them over several lines; the result is
// one line without trailing blanks, and "" for null.
std::string OneLine(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    for (char& c : s)
        if (c == '\n') c = ' ';
    return s;
}

// The connection, shared by the session and every statement it handed out,
// and kept in the pool between sessions.
struct PgConn {
    // Parallel lists: values[i] belongs to keys[i]. Both must be complete before Key() is asked,
    // since the pool finds a connection by their exact content and order.
    std::vector<std::string> keys, values; // the libpq parameters, to connect again
    PGconn* conn = nullptr;
    // Grows with every new server connection and when the prepared
    // statements are dropped: a statement of an older one prepares again.
    uint64_t generation = 1;
    // What the server said about a statement when it was prepared, kept so that a later session
    // with the same text needs no round trip to prepare it.
    struct Prepared {
        std::string name;
        size_t params = 0;
        std::vector<std::string> columns;
    };
    std::unordered_map<std::string, Prepared> prepared; // by statement text
    // Set by Check when a call finds the connection gone, and cleared only by Connect. Begin reads
    // it to tell a dead connection from a BEGIN the server refused.
    bool lost = false;                                  // the server connection broke
    int nextStatement = 0;
    bool readOnly = false;
    bool txOpen = false; // BeginTransaction ran, Commit or Rollback not yet

    ~PgConn() { PQfinish(conn); }

    // Makes a new server connection from the stored parameters. The old one is given up only after
    // the new one stands, so a failed attempt leaves the object broken as before and the next
    // Ready tries again.
    void Connect() {
        std::vector<const char*> k, v;
        for (size_t i = 0; i < keys.size(); ++i) {
            k.push_back(keys[i].c_str());
            v.push_back(values[i].c_str());
        }
        // libpq finds the end of both lists by a null entry. The 0 in the call below makes it take
        // dbname as a plain name, not as a connection string to be expanded.
        k.push_back(nullptr);
        v.push_back(nullptr);
        PGconn* c = PQconnectdbParams(k.data(), v.data(), 0);
        if (!c) throw EDBEngineError("PostgreSQL: out of memory", {{0, "out of memory"}});
        if (PQstatus(c) != CONNECTION_OK) {
            std::string msg = OneLine(PQerrorMessage(c));
            PQfinish(c);
            throw EDBEngineError("Cannot connect to the PostgreSQL server (" + Where() +
                                     "): " + msg,
                                 {{StateCode("08001"), msg}});
        }
        // Notices ("... does not exist, skipping") are the server talking to a
        // person at a console; nobody reads them here.
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);
        PQfinish(conn);
        conn = c;
        lost = false;
        // Prepared statements live in the server session and ended with the old one. The new
        // generation makes each PgStatement notice this in Run.
        ++generation;
        prepared.clear();
    }

    // The pool's key: every parameter, so a connection is reused only with
    // the very same sign-on and settings.
    std::string Key() const {
        std::string k;
        for (size_t i = 0; i < keys.size(); ++i)
            k += keys[i] + '\0' + values[i] + '\0';
        return k;
    }

    // The place for error messages, such as "database DEMO01 on db1 port 5432"; host and port are
    // left out when not given. User and password are not part of it.
    std::string Where() const {
        std::string host, port, db;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == "host") host = values[i];
            if (keys[i] == "port") port = values[i];
            if (keys[i] == "dbname") db = values[i];
        }
        return "database " + db + (host.empty() ? "" : " on " + host) +
               (port.empty() ? "" : " port " + port);
    }

    // Asks libpq's local state only, without a round trip: a connection the server has closed
    // still looks good until something is read from it or sent on it.
    bool Broken() const { return lost || !conn || PQstatus(conn) == CONNECTION_BAD; }
    bool Idle() const { return !Broken() && PQtransactionStatus(conn) == PQTRANS_IDLE; }

    // Before a statement: a broken connection is made again, but only where
    // no transaction can be lost by it.
    void Ready() {
        if (Broken()) {
            // A silent reconnect here would run the rest of the transaction without its first
            // part. txOpen stays set, so further statements fail the same way until Commit or
            // Rollback clears it.
            if (txOpen)
                throw EDBEngineError("The connection to the PostgreSQL server was lost; the "
                                     "transaction was rolled back",
                                     {{StateCode("08006"), "connection lost"}});
            Connect();
        }
    }

    // Raises for a result that is not a success.
    void Check(const ResultPtr& res, const std::string& context) {
        // libpq returns no result at all when it runs out of memory or cannot send the command, so
        // null counts as a fatal error.
        ExecStatusType st = res.r ? PQresultStatus(res.r) : PGRES_FATAL_ERROR;
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
        // Tested before the SQLSTATE is read, so that a broken connection is marked lost and
        // reported as 08006 whatever the result itself says.
        if (PQstatus(conn) == CONNECTION_BAD) {
            lost = true;
            std::string msg = OneLine(PQerrorMessage(conn));
            throw EDBEngineError("The connection to the PostgreSQL server was lost (" + Where() +
                                     "): " + msg,
                                 {{StateCode("08006"), msg}});
        }
        const char* state = res.r ? PQresultErrorField(res.r, PG_DIAG_SQLSTATE) : nullptr;
        std::string msg = OneLine(res.r ? PQresultErrorMessage(res.r) : PQerrorMessage(conn));
        throw EDBEngineError(context + ": " + msg, {{StateCode(state), msg}});
    }

    // For fixed commands without parameters: the text goes out as it stands and is not prepared.
    // conn must exist, as neither Ready nor a reconnect happens here.
    ResultPtr Exec(const std::string& sql, const std::string& context) {
        ResultPtr r(PQexec(conn, sql.c_str()));
        Check(r, context);
        return r;
    }
};

// Whether a statement can write: the server is asked nothing, so this looks
// at its words. The read-only mode makes the server refuse writes anyway.
bool LooksReadOnly(const std::string& sql) {
    // The first word must be a reading one and no writing word may follow anywhere. "WITH x AS
    // (DELETE ... RETURNING *) SELECT ..." counts as writing because of DELETE, and so does SELECT
    // ... FOR UPDATE because of UPDATE. A statement with an unlisted first word counts as writing
    // too.
    std::vector<SqlToken> t = TokenizeSql(sql);
    if (t.empty()) return true;
    bool reads = false;
    for (const char* w : {"SELECT", "WITH", "VALUES", "TABLE", "SHOW"})
        reads = reads || t[0].IsWord(sql, w);
    if (!reads) return false;
    for (const SqlToken& k : t)
        for (const char* w : {"INSERT", "UPDATE", "DELETE", "MERGE", "INTO", "LOCK", "NEXTVAL",
                              "SETVAL", "CALL", "COPY"})
            if (k.IsWord(sql, w)) return false;
    return true;
}

// "md007" -> "MD007": the server folds names that were not quoted.
std::string ColumnNameOf(const char* name) {
    // A capital letter shows that the name was quoted, so "MixedCase" is returned as written. A
    // quoted name in small letters only looks like a folded one and is raised too. Only ASCII
    // letters change, which leaves the bytes of UTF-8 characters alone.
    std::string s = name ? name : "";
    for (char c : s)
        if (c >= 'A' && c <= 'Z') return s;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// One prepared statement: Bind stores the values as text or bytes, the first Step sends them and
// receives the whole result, later Steps move through it and Column converts the current cell.
// Reset readies it for another run. It holds the PgConn by shared_ptr, so it may outlive its
// session, and such a connection does not go back to the pool.
class PgStatement : public ColumnsStatement {
public:
    // Prepares on the server at once, so a wrong statement raises here and not at the first Step.
    PgStatement(std::shared_ptr<PgConn> c, std::string sql)
        : c_(std::move(c)), sql_(std::move(sql)) {
        readOnly_ = LooksReadOnly(sql_);
        PrepareOnServer();
    }

    // Parameters count from 1. The old value is dropped before the new one is converted, so after
    // a refused value the parameter is an empty text, not what it was before.
    void Bind(int index, const Variant& value) override {
        if (index < 1 || index > static_cast<int>(params_.size()))
            throw EDatabaseError("Parameter " + std::to_string(index) + " out of range (1 to " +
                                 std::to_string(params_.size()) + ")");
        Param& p = params_[index - 1];
        p = Param{};
        const Variant& v = value.Target();
        if (VarIsOrdinalType(v.Type())) {
            p.text = std::to_string(v.ToInt64());
            return;
        }
        switch (v.Type()) {
        case varEmpty:
        // A value that was never set is stored as NULL, the same as an explicit Null.
        case varNull:
            p.null = true;
            break;
        case varBoolean:
            p.text = v.ToBool() ? "1" : "0";
            break;
        case varSingle:
        case varDouble:
        case varCurrency: {
            char buf[40];
            // Seventeen significant digits bring every double back unchanged: 0.1 is sent as
            // "0.10000000000000001".
            std::snprintf(buf, sizeof buf, "%.17g", v.ToDouble());
            p.text = buf;
            break;
        }
        case varDate:
            p.text = FormatDbDateTime(v.ToDate());
            break;
        case varString:
        case varOleStr:
            p.text = v.ToString();
            // Text parameters go to libpq as C strings, so the value would end at the NUL and the
            // rest be lost without an error.
            if (p.text.find('\0') != std::string::npos)
                throw EDatabaseError("Parameter " + std::to_string(index) +
                                     ": a text with a NUL character cannot be stored");
            break;
        default:
            if (v.IsArray() && VarArrayDimCount(v) == 1 && v.Array().ElemType() == varByte) {
                for (const Variant& b : v.Array().Elements())
                    p.text += static_cast<char>(b.ToInt());
                // Sent in binary format, where the length counts instead of a terminating NUL, so
                // the bytes need no escaping.
                p.binary = true;
                break;
            }
            throw EDatabaseError("Parameter " + std::to_string(index) + ": a value of type " +
                                 VarTypeName(v.Type()) + " cannot be stored in the database");
        }
    }
    int ParamCount() const override { return static_cast<int>(params_.size()); }

    // With two rows the calls return true, true, false, and row_ stays at 1, the last row. A
    // statement without rows runs on the first call and returns false. When Run raises, ran_ stays
    // false, so the next call runs the statement again.
    bool Step() override {
        if (!ran_) {
            Run();
            ran_ = true;
            row_ = -1;
        }
        if (!res_.r || row_ + 1 >= PQntuples(res_.r)) return false;
        ++row_;
        return true;
    }

    // Run asks for results in text format, so each value arrives as text and is converted by the
    // column's type. Before the first row every column reads as null.
    Variant Column(int column) const override {
        if (!res_.r || row_ < 0) return Variant::Null();
        if (PQgetisnull(res_.r, row_, column)) return Variant::Null();
        const char* text = PQgetvalue(res_.r, row_, column);
        const int len = PQgetlength(res_.r, row_, column);
        switch (PQftype(res_.r, column)) {
        case kBool:
            return Variant(text[0] == 't');
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return IntegerOf(text);
        case kFloat4:
        case kFloat8:
            return Variant(std::strtod(text, nullptr));
        case kNumeric: // whole numbers come back as integers, as SQLite gives them
            // "12" becomes an integer, "12.50" a double; the N in the set sends "NaN" to strtod as
            // well.
            if (std::string_view(text).find_first_of(".eEN") == std::string_view::npos)
                return IntegerOf(text);
            return Variant(std::strtod(text, nullptr));
        case kBytea: {
            size_t n = 0;
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
            Variant a = VarArrayCreate({{0, static_cast<int>(n) - 1}}, varByte);
            for (size_t i = 0; i < n; ++i)
                a[static_cast<int>(i)] = Variant::OfType(varByte, bytes[i]);
            PQfreemem(bytes);
            return a;
        }
        // Other types, dates and times among them, come back in the server's text form.
        default:
            return Variant(std::string(text, static_cast<size_t>(len)));
        }
    }
    int64_t RowsAffected() const override { return affected_; }
    // Drops rows and bound values but keeps the statement prepared. The values must be bound
    // again: an unbound parameter goes out as an empty text, not as NULL.
    void Reset() noexcept override {
        res_ = ResultPtr();
        ran_ = false;
        row_ = -1;
        affected_ = 0;
        for (Param& p : params_)
            p = Param{};
    }

private:
    struct Param {
        std::string text;
        bool null = false;
        bool binary = false;
    };

    static Variant IntegerOf(const char* text) {
        // 2147483647 still gives an int; 2147483648 gives a 64-bit value.
        long long n = std::strtoll(text, nullptr, 10);
        if (n >= INT32_MIN && n <= INT32_MAX) return Variant(static_cast<int>(n));
        return Variant(n);
    }

    // Finds the text among the connection's prepared statements or prepares it, then copies name,
    // parameter count and column names. All bound values are cleared, which is why Run saves them
    // first.
    void PrepareOnServer() {
        c_->Ready();
        auto it = c_->prepared.find(sql_);
        if (it == c_->prepared.end()) {
            // Done only outside a transaction; inside one the map grows past the limit. The raised
            // generation makes every other statement on this connection prepare again before its
            // next run, since its name is no longer known to the server.
            if (c_->prepared.size() >= kMaxPreparedStatements && c_->Idle()) {
                c_->Exec("DEALLOCATE ALL", "DEALLOCATE");
                c_->prepared.clear();
                ++c_->generation;
            }
            PgConn::Prepared p;
            // The counter never goes back, not even after a reconnect or a failed prepare, so a
            // name is not used twice on one connection.
            p.name = "kv" + std::to_string(++c_->nextStatement);
            // No parameter types are given: the server infers them from the statement, which lets
            // Bind send numbers and dates as text.
            ResultPtr r(PQprepare(c_->conn, p.name.c_str(), sql_.c_str(), 0, nullptr));
            c_->Check(r, "SQL error");
            ResultPtr d(PQdescribePrepared(c_->conn, p.name.c_str()));
            c_->Check(d, "SQL error");
            p.params = static_cast<size_t>(PQnparams(d.r));
            for (int i = 0; i < PQnfields(d.r); ++i)
                p.columns.push_back(ColumnNameOf(PQfname(d.r, i)));
            // Entered only after both calls succeeded, so a statement the server refused is not
            // found here later.
            it = c_->prepared.emplace(sql_, std::move(p)).first;
        }
        generation_ = c_->generation;
        name_ = it->second.name;
        params_.assign(it->second.params, Param{});
        names_ = it->second.columns;
    }

    // Reconnects if that is allowed, prepares again if the generation moved on, then executes and
    // takes the row count.
    void Run() {
        c_->Ready();
        if (generation_ != c_->generation) {
            std::vector<Param> keep = params_;
            PrepareOnServer(); // the server connection is new
            if (keep.size() == params_.size()) params_ = std::move(keep);
        }
        std::vector<const char*> values(params_.size());
        std::vector<int> lengths(params_.size()), formats(params_.size());
        for (size_t i = 0; i < params_.size(); ++i) {
            // A null pointer is how libpq is told of SQL NULL; an empty text has a pointer to "".
            // The lengths matter for binary values only.
            values[i] = params_[i].null ? nullptr : params_[i].text.c_str();
            lengths[i] = static_cast<int>(params_[i].text.size());
            formats[i] = params_[i].binary ? 1 : 0;
        }
        res_ = ResultPtr(PQexecPrepared(c_->conn, name_.c_str(), static_cast<int>(values.size()),
                                        values.data(), lengths.data(), formats.data(), 0));
        c_->Check(res_, "SQL error");
        const char* n = PQcmdTuples(res_.r);
        // An UPDATE of three rows gives 3 here. A command without a count has an empty text and
        // gives 0.
        affected_ = (n && *n && PQresultStatus(res_.r) == PGRES_COMMAND_OK)
                        ? std::strtoll(n, nullptr, 10)
                        : 0;
        if (PQresultStatus(res_.r) == PGRES_TUPLES_OK && !names_.empty() && n && *n) {
            // INSERT ... RETURNING and the like: rows and a count.
            const char* tag = PQcmdStatus(res_.r);
            // "INSERT 0 3" sets 3; "SELECT 3" leaves 0, because rows read are not rows changed.
            if (tag && std::string_view(tag).rfind("SELECT", 0) != 0)
                affected_ = std::strtoll(n, nullptr, 10);
        }
    }

    std::shared_ptr<PgConn> c_;
    std::string sql_;
    std::string name_;
    uint64_t generation_ = 0;
    std::vector<Param> params_;
    ResultPtr res_;
    bool ran_ = false;
    int row_ = -1;
    int64_t affected_ = 0;
};

// Connections of closed sessions, ready for the next session with the same
// parameters: signing on to the server (a process started, the password
// checked) costs far more than a statement.
class PgPool {
public:
    static PgPool& Get() {
        static PgPool pool;
        return pool;
    }
    // An idle connection that is still alive, or null.
    std::shared_ptr<PgConn> Take(const std::string& key) {
        std::lock_guard g(lock_);
        auto it = idle_.find(key);
        while (it != idle_.end() && !it->second.empty()) {
            std::shared_ptr<PgConn> c = std::move(it->second.back());
            it->second.pop_back();
            // Reads what the server sent meanwhile: a connection it ended
            // (a restart, a terminated backend) shows as broken here.
            PQconsumeInput(c->conn);
            if (!c->Broken() && c->Idle()) return c;
        }
        return nullptr;
    }
    void Give(std::shared_ptr<PgConn> c) {
        std::lock_guard g(lock_);
        auto& list = idle_[c->Key()];
        // With a full list the connection is not stored and closes when the last reference to it
        // goes.
        if (list.size() < kMaxIdleConnections) list.push_back(std::move(c));
    }

private:
    std::mutex lock_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<PgConn>>> idle_;
};

// A session over one PgConn. Its cache holds statement objects and ends with it, while the
// server-side statements stay with the PgConn and serve the next session that gets it from the
// pool.
class PgSession : public Session {
public:
    PgSession(std::shared_ptr<PgConn> c, PgDialect dialect)
        : c_(std::move(c)), dialect_(std::move(dialect)) {}
    ~PgSession() override {
        // The cached statements hold the connection too, so they must go before the count is
        // taken. A count above 1 then means that a caller still has a statement. A connection that
        // is not given back closes with its last holder, and the server rolls back what was open.
        cache_.clear();
        // Only a connection nobody else holds, with nothing open on it.
        if (c_.use_count() == 1 && !c_->txOpen && c_->Idle()) PgPool::Get().Give(std::move(c_));
    }

    std::string_view ProviderName() const override { return "PostgreSQL"; }
    const SqlTarget& Dialect() const override { return dialect_; }

    // The same text gives the same object, so its users share bound values and rows. The text is
    // checked before the statement is built, because building it already goes to the server.
    std::shared_ptr<Statement> Prepare(const std::string& sql) override {
        auto it = cache_.find(sql);
        if (it != cache_.end()) return it->second;
        CheckSingleStatement(sql);
        auto stmt = std::make_shared<PgStatement>(c_, sql);
        if (cache_.size() >= kMaxCachedStatements) cache_.clear();
        cache_.emplace(sql, stmt);
        return stmt;
    }

    void BeginTransaction() override { Begin(false); }
    void BeginWriteTransaction() override { Begin(true); }
    void Commit() override {
        if (!c_->txOpen) throw EDatabaseError("COMMIT: no transaction is open");
        // Cleared before anything can raise, so after a failed commit a new transaction can begin
        // and Ready may reconnect.
        c_->txOpen = false; // the server ends it whatever COMMIT answers
        if (c_->Broken())
            throw EDBEngineError("The connection to the PostgreSQL server was lost; the "
                                 "transaction was rolled back",
                                 {{StateCode("08006"), "connection lost"}});
        c_->Exec("COMMIT", "COMMIT");
    }
    void Rollback() override {
        c_->txOpen = false;
        if (c_->Broken()) return; // the server ended the transaction with the connection
        c_->Exec("ROLLBACK", "ROLLBACK");
    }
    bool InTransaction() const override { return c_->txOpen; }

private:
    // A writing transaction takes the database's writer lock before anything
    // else, as BEGIN IMMEDIATE does on SQLite.
    void Begin(bool write) {
        // Transactions do not nest: a second begin raises and leaves the open one as it was.
        if (c_->txOpen) throw EDatabaseError("A transaction is already open on this connection");
        c_->Ready();
        try {
            c_->Exec("BEGIN", "BEGIN");
        } catch (const EDBEngineError&) {
            // A connection the server ended meanwhile (a restart): nothing of
            // this transaction has run yet, so it may begin on a new one.
            if (!c_->lost) throw;
            c_->Connect();
            c_->Exec("BEGIN", "BEGIN");
        }
        c_->txOpen = true;
        // A read-only connection gets a plain transaction even when a writing one was asked for.
        if (!write || c_->readOnly) return;
        try {
            // The lock belongs to the transaction, and the server releases it at commit or
            // rollback. The wait is limited by the lock_timeout that ConnectPg sets from Busy
            // Timeout, 5000 milliseconds by default.
            c_->Exec("SELECT pg_advisory_xact_lock(" + std::to_string(PgWriterLockKey) + ")",
                     "Waiting for the database's writer lock");
        } catch (...) {
            c_->txOpen = false;
            // Sent past Exec, so that a failing rollback cannot raise and replace the error being
            // reported.
            if (!c_->Broken()) PQclear(PQexec(c_->conn, "ROLLBACK"));
            throw;
        }
    }

    // The server would run every statement of a text given as one; the
    // components run one statement per text.
    static void CheckSingleStatement(const std::string& sql) {
        bool body = false, ended = false;
        for (const SqlToken& k : TokenizeSql(sql)) {
            if (k.Is(sql, ";")) {
                // Semicolons before the first word end nothing: ";SELECT 1;" passes, while "SELECT
                // 1; SELECT 2" raises at the second SELECT. Semicolons alone count as an empty
                // statement.
                ended = body;
                continue;
            }
            if (ended)
                throw EDatabaseError("SQL: only one statement may be run at a time; another "
                                     "begins " +
                                     SqlPlace(sql, k.Begin));
            body = true;
        }
        if (!body) throw EDatabaseError("SQL: the statement is empty");
    }

    std::shared_ptr<PgConn> c_;
    PgDialect dialect_;
    std::unordered_map<std::string, std::shared_ptr<Statement>> cache_;
};

bool IsPlainName(std::string_view n) {
    // The server cuts longer names at 63 bytes, so two long names could become one. The casts are
    // needed because isalpha and isalnum are undefined for negative char values.
    if (n.empty() || n.size() > 63 ||
        !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_'))
        return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// A missing key gives def without a range check; a value that is no number or lies outside min to
// max raises, naming the key and the range.
int Number(const ConnectionString& cs, const char* key, int def, int min, int max,
           const char* unit) {
    if (!cs.Has(key)) return def;
    int n = 0;
    if (!TryStrToInt(cs.Value(key), n) || n < min || n > max)
        throw EDatabaseError(std::string("Connection string: ") + key + " must be " +
                             std::to_string(min) + " to " + std::to_string(max) + " " + unit);
    return n;
}

} // namespace

std::string PgName(std::string_view name, std::string_view role) {
    if (!IsPlainName(name))
        throw EDatabaseError(std::string(role) + " '" + std::string(name) +
                             "' is not a valid name (a letter or '_' followed by letters, digits "
                             "or '_', at most 63)");
    // The server folds unquoted names to small letters; doing the same here makes the quoted form
    // name the same object as the unquoted one.
    return LowerCase(name);
}

// A plain name contains no quote character, so nothing has to be doubled between the quotes.
std::string PgQuotedName(std::string_view name, std::string_view role) {
    return "\"" + PgName(name, role) + "\"";
}

// CLOCK_TIMESTAMP moves on during a transaction, whereas NOW would stay at the time it began.
PgDialect::PgDialect(std::string mainName, std::vector<std::string> schemas)
    : ConnectionTarget({"COALESCE", "TO_CHAR(CLOCK_TIMESTAMP(), 'YYYY-MM-DD HH24:MI:SS.MS')", '$',
                        "", "not a schema of this connection", ""},
                       std::move(mainName), std::move(schemas)) {}

std::string PgDialect::PaddedText(const std::string& text, const std::string& length) const {
    // RPAD also cuts: with length 4, 'ab' gets two spaces and 'abcdef' becomes 'abcd'.
    return "RPAD(" + text + ", " + length + ")";
}

std::string PgDialect::OtherTable(const std::string& name, std::string_view,
                                  std::string_view table) const {
    // TOVRENSYS and TMCMD give "tovrensys".TMCMD. The table part is passed on as written, and the
    // part between the two is ignored.
    return PgQuotedName(name, "Schema") + "." + std::string(table);
}

namespace {

struct PgSetup {
    std::shared_ptr<PgConn> conn;
    std::string mainName;
    std::vector<std::string> schemas;
};

// Checks the connection string and connects.
PgSetup ConnectPg(const ConnectionString& cs, bool pooled) {
    cs.CheckKeys({"provider", "host", "port", "database", "userid", "password", "attach",
                  "initialcatalog", "mode", "busytimeout", "connecttimeout", "sslmode"},
                 "PostgreSQL");
    std::string database = cs.Required("Database", "the company database");
    bool readOnly = cs.ReadOnlyMode();
    int busyMs = Number(cs, "Busy Timeout", 5000, 0, 600000, "milliseconds");
    int connectS = Number(cs, "Connect Timeout", 10, 1, 600, "seconds");
    // Only the range check is wanted here; the port itself is passed to libpq as text below.
    if (cs.Has("Port")) Number(cs, "Port", 5432, 1, 65535, "(a port number)");
    PgSetup setup;
    setup.mainName = cs.Value("Initial Catalog");
    if (!setup.mainName.empty()) PgName(setup.mainName, "Connection string: Initial Catalog");

    for (const std::string& a : cs.Values("Attach")) {
        std::string name = Trim(a);
        PgName(name, "Connection string: Attach");
        // Names that differ only in case would fold to the same schema, so the comparisons ignore
        // case. An empty Initial Catalog matches nothing, as PgName has already refused an empty
        // name.
        if (SameText(name, setup.mainName))
            throw EDatabaseError("Connection string: Attach name '" + name + "' is reserved");
        for (const std::string& s : setup.schemas)
            if (SameText(s, name))
                throw EDatabaseError("Connection string: schema '" + name + "' is attached twice");
        setup.schemas.push_back(name);
    }

    auto c = std::make_shared<PgConn>();
    c->readOnly = readOnly;
    // Everything added here becomes part of the pool's key. Timeout and read-only mode are in
    // "options", so a pooled connection has the same settings, and the same readOnly flag, as the
    // one it replaces.
    auto add = [&](const char* key, std::string value) {
        c->keys.emplace_back(key);
        c->values.push_back(std::move(value));
    };
    add("dbname", database);
    if (cs.Has("Host")) add("host", cs.Value("Host"));
    if (cs.Has("Port")) add("port", cs.Value("Port"));
    if (cs.Has("User ID")) add("user", cs.Value("User ID"));
    if (cs.Has("Password")) add("password", cs.Value("Password"));
    if (cs.Has("SSL Mode")) add("sslmode", cs.Value("SSL Mode"));
    add("connect_timeout", std::to_string(connectS));
    add("application_name", "kelm44");
    add("client_encoding", "UTF8");
    // A call must not wait forever on a server that went away without a word.
    add("keepalives", "1");
    // A silent peer is noticed after about 30 + 3 * 10 = 60 seconds.
    add("keepalives_idle", "30");
    add("keepalives_interval", "10");
    add("keepalives_count", "3");
    std::string options = "-c lock_timeout=" + std::to_string(busyMs);
    if (readOnly) options += " -c default_transaction_read_only=on";
    add("options", options);
    // Attach and Initial Catalog are not in the key: they concern only the dialect object, which
    // is made anew for each session, so sessions with different schema lists can share a
    // connection.
    if (pooled)
        if (std::shared_ptr<PgConn> idle = PgPool::Get().Take(c->Key())) {
            setup.conn = std::move(idle);
            return setup;
        }
    c->Connect();
    setup.conn = std::move(c);
    return setup;
}

// A script for the server, on the token level: the type names SQLite takes
// that mean something else here, and SQLite's function char(n) where it
// stands in an expression (after an operator; as a type it follows a name).
std::string PgScriptText(const std::string& text) {
    // Copies the text between replaced words unchanged, with "at" marking how far it has come. "A
    // CHAR(10)" stays, as the word before it is a name; "A || CHAR(10)" becomes "A || CHR(10)".
    const std::vector<SqlToken> t = TokenizeSql(text);
    std::string out;
    size_t at = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        std::string to;
        if (t[i].IsWord(text, "BLOB"))
            to = "BYTEA";
        else if (t[i].IsWord(text, "REAL"))
            to = "DOUBLE PRECISION"; // SQLite's REAL has eight bytes
        else if (t[i].IsWord(text, "DATETIME"))
            to = "TIMESTAMP";
        else if (t[i].IsWord(text, "CHAR") && i > 0 && t[i - 1].Kind == SqlTokenKind::Operator &&
                 i + 1 < t.size() && t[i + 1].Is(text, "("))
            to = "CHR";
        if (to.empty()) continue;
        out.append(text, at, t[i].Begin - at);
        out += to;
        at = t[i].End;
    }
    out.append(text, at, std::string::npos);
    return out;
}

int LineAt(const std::string& text, size_t offset) {
    // Lines count from 1: in "a\nb\nc" offset 4 has two line breaks before it and gives 3.
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

} // namespace

std::unique_ptr<Session> OpenPgSession(const ConnectionString& cs) {
    PgSetup s = ConnectPg(cs, true);
    return std::make_unique<PgSession>(std::move(s.conn),
                                       PgDialect(s.mainName, std::move(s.schemas)));
}

// Builds the database under a second name and puts it in place of the target at the end. When a
// script fails, an existing target is untouched; the unfinished database stays until the next run
// drops it.
void CreatePgDatabase(const ConnectionString& server, const std::string& name,
                      const std::vector<PgScript>& scripts) {
    const std::string target = PgName(name, "Database");
    // The suffix takes nine characters, so a name may have at most 54; a longer one raises here,
    // before anything is connected or dropped.
    const std::string building = PgName(target + "_building", "Database");
    ConnectionString admin;
    for (const auto& e : server.Entries()) {
        std::string k = ConnectionString::NormalKey(e.Key);
        if (k != "database" && k != "attach" && k != "initialcatalog") admin.Add(e.Key, e.Value);
    }
    // The server cannot drop or rename the database a connection is using, so this one must be on
    // another database than the two handled here.
    admin.Add("Database", server.Value("Database", "postgres"));
    std::shared_ptr<PgConn> c = ConnectPg(admin, false).conn;
    // The server refuses DROP DATABASE and CREATE DATABASE inside a transaction, so they go out as
    // separate calls with no BEGIN. FORCE ends sessions still using the database. Only template0
    // may be copied with a different encoding and locale.
    auto create = [&](const std::string& db) {
        c->Exec("DROP DATABASE IF EXISTS \"" + db + "\" WITH (FORCE)", "Dropping database " + db);
        // Byte order and ASCII case rules, as SQLite compares texts.
        c->Exec("CREATE DATABASE \"" + db +
                    "\" ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0",
                "Creating database " + db);
    };
    create(building);
    {
        ConnectionString cs;
        for (const auto& e : admin.Entries())
            if (ConnectionString::NormalKey(e.Key) != "database") cs.Add(e.Key, e.Value);
        cs.Add("Database", building);
        // Not pooled, and held only within this block: the server refuses to rename a database
        // while a session is connected to it.
        std::shared_ptr<PgConn> b = ConnectPg(cs, false).conn;
        b->Exec("BEGIN", "BEGIN");
        for (const PgScript& s : scripts) {
            std::string schema = "public";
            if (!s.Schema.empty()) {
                schema = PgQuotedName(s.Schema, "Schema");
                b->Exec("CREATE SCHEMA IF NOT EXISTS " + schema, "Creating schema " + schema);
            }
            // LOCAL limits the setting to the transaction begun above. Each script sets its own
            // schema, so unqualified names do not land in that of the script before.
            b->Exec("SET LOCAL search_path TO " + schema, "search_path");
            const std::string text = PgScriptText(s.Text);
            // Not sent through Exec, because a script that is empty or holds only comments answers
            // PGRES_EMPTY_QUERY, which Check would raise for. PQexec stops at the first failing
            // statement and returns its result.
            ResultPtr r(PQexec(b->conn, text.c_str()));
            ExecStatusType st = r.r ? PQresultStatus(r.r) : PGRES_FATAL_ERROR;
            if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY) {
                const char* pos =
                    r.r ? PQresultErrorField(r.r, PG_DIAG_STATEMENT_POSITION) : nullptr;
                std::string where = "script '" + s.File + "'";
                if (pos)
                    where +=
                        " line " + std::to_string(LineAt(text, std::strtoul(pos, nullptr, 10)));
                b->Check(r, "Building database '" + target + "': " + where);
            }
        }
        b->Exec("COMMIT", "COMMIT");
    }
    // Only a complete database takes the name.
    c->Exec("DROP DATABASE IF EXISTS \"" + target + "\" WITH (FORCE)",
            "Dropping database " + target);
    c->Exec("ALTER DATABASE \"" + building + "\" RENAME TO \"" + target + "\"",
            "Renaming database " + building);
}

} // namespace kv::db
