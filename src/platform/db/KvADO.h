// The database components the module's forms use: a connection opened from a
// connection string, and queries on it written in the ERP's SQL dialect
// (SqlDialect.h) with named parameters :NAME that are always bound, never
// pasted into the statement.
//
//   TKvADOConnection ado;
//   ado.SetConnectionString("Provider=SQLite;Data Source=/srv/erp/DEMO01.db;"
//                           "Attach=TOVRENSYS=/srv/erp/sys.db");
//   ado.SetLoginPrompt(false);
//   ado.Open();
//   TKvADOQuery q;
//   q.SetConnection(&ado);
//   q.SetSQL("SELECT MD001, ISNULL(MD007, '') MD007 FROM TOVRENSYS..TMCMD WHERE MD004 = :MD004");
//   q.ParamByName("MD004").SetAsString("6");
//   for (q.Open(); !q.Eof(); q.Next()) use(q.FieldByName("MD007").AsString());
//
// Connection strings: "Key=Value" pairs separated by ";" (ConnectionString.h);
// Provider chooses the driver. The keys of the SQLite provider are listed in
// SqliteDriver.h: Data Source (the company database), Attach=NAME=file (the
// system database under its name, reached as NAME..table), Initial Catalog,
// Mode, Busy Timeout. Those of the PostgreSQL provider are in PgDriver.h: Host,
// Port, Database, User ID, Password, Attach=NAME (a schema of the same
// database). There is no login dialog: LoginPrompt is kept for the forms that
// set it, and everything a driver needs is in the connection string.
//
// Open reads all rows of the result at once (a static cursor), so RecordCount
// is known and the statement is free again when Open returns. Statements are
// translated and prepared once per connection and text: opening a query again
// binds and runs the prepared statement.
//
// A connection and its queries belong to one thread at a time.
#pragma once
#include "kelm44/Export.h"
#include "kelm44/Variant.h"
#include "platform/db/DBError.h"
#include "platform/rtl/DateUtils.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv {

namespace db {
class Session;
class Statement;
} // namespace db

class TKvADOQuery;

class KV_EXPORT TKvADOConnection {
public:
    explicit TKvADOConnection(std::string name = {});
    ~TKvADOConnection(); // closes; its queries are left without a connection
    TKvADOConnection(const TKvADOConnection&) = delete;
    TKvADOConnection& operator=(const TKvADOConnection&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& ConnectionString() const { return connectionString_; }
    // Raises EDatabaseError while connected.
    void SetConnectionString(std::string text);
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool on) { loginPrompt_ = on; }

    bool Connected() const { return session_ != nullptr; }
    void SetConnected(bool on) { on ? Open() : Close(); }
    // Raises EDatabaseError for a bad connection string or an unknown
    // provider, EDBEngineError for a missing or damaged database file.
    void Open();
    // Closes every query of this connection first.
    void Close();

    void BeginTrans();
    // A transaction that will write: takes the write lock at once, waiting at
    // most the connection's busy timeout for another writer.
    void BeginWriteTrans();
    void CommitTrans();
    // Nothing to do when the engine ended the transaction itself.
    void RollbackTrans();
    bool InTransaction() const;
    // Quick check of the stored pages of every database file of the
    // connection; EDBEngineError naming a damaged file.
    void CheckIntegrity();

    // For the queries: a dialect statement translated and prepared, kept per
    // connection by text.
    struct Command {
        std::string Sql; // as the engine runs it
        std::vector<std::string> ParamNames;
        std::shared_ptr<db::Statement> Stmt;
        bool IsQuery = false; // begins with SELECT or WITH, returns rows, writes nothing
    };
    std::shared_ptr<const Command> Prepare(const std::string& dialectSql);
    // Changes whenever the connection opens or closes, so queries know when
    // a Command they keep is stale.
    uint64_t Generation() const { return generation_; }

private:
    friend class TKvADOQuery;
    void AddQuery(TKvADOQuery* q);
    void RemoveQuery(TKvADOQuery* q);
    db::Session& Session();

    std::string name_;
    std::string connectionString_;
    bool loginPrompt_ = true;
    std::unique_ptr<db::Session> session_;
    std::unordered_map<std::string, std::shared_ptr<const Command>> commands_;
    std::vector<TKvADOQuery*> queries_;
    uint64_t generation_ = 0;
};

// Runs Work in a transaction, a write transaction (BeginWriteTrans) when
// WriteLock: committed when it returns, rolled back when it raises. The error
// Work raised is the one that escapes, also when the rollback fails as well.
template <class F>
auto InTransaction(TKvADOConnection& c, bool WriteLock, F&& Work) -> decltype(Work()) {
    WriteLock ? c.BeginWriteTrans() : c.BeginTrans();
    try {
        if constexpr (std::is_void_v<decltype(Work())>) {
            Work();
            c.CommitTrans();
        } else {
            auto result = Work();
            c.CommitTrans();
            return result;
        }
    } catch (...) {
        try {
            c.RollbackTrans();
        } catch (...) {
        }
        throw;
    }
}

template <class F> auto InWriteTransaction(TKvADOConnection& c, F&& Work) -> decltype(Work()) {
    return InTransaction(c, true, std::forward<F>(Work));
}

// A column of the query's current row. Valid until the query closes or
// opens again. On an empty result every field reads as null.
class KV_EXPORT TKvField {
public:
    TKvField(const TKvADOQuery* query, int index, std::string name)
        : query_(query), index_(index), name_(std::move(name)) {}

    const std::string& FieldName() const { return name_; }
    int Index() const { return index_; }
    const Variant& Value() const; // Null for SQL NULL
    bool IsNull() const;
    std::string AsString() const; // "" for null
    int AsInteger() const;        // 0 for null; EVariantTypeCastError for text that is no number
    int64_t AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    // Texts in the forms of DBDateTime.h; 0 for null or blank text;
    // EConvertError for other text. Numbers are automation dates.
    TDateTime AsDateTime() const;

private:
    const TKvADOQuery* query_;
    int index_;
    std::string name_;
};

class KV_EXPORT TKvParameter {
public:
    explicit TKvParameter(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    // Empty until a value is set; Open refuses to run with an empty parameter.
    const Variant& Value() const { return value_; }
    void SetValue(Variant v) { value_ = std::move(v); }
    std::string AsString() const { return VarToStr(value_); }
    void SetAsString(std::string s) { value_ = Variant(std::move(s)); }
    int AsInteger() const { return value_.IsNull() ? 0 : value_.ToInt(); }
    void SetAsInteger(int n) { value_ = Variant(n); }
    void SetAsDateTime(TDateTime d) { value_ = Variant::Date(d); }
    void SetNull() { value_ = Variant::Null(); }

private:
    std::string name_;
    Variant value_;
};

class KV_EXPORT TKvADOQuery {
public:
    explicit TKvADOQuery(std::string name = {});
    ~TKvADOQuery();
    TKvADOQuery(const TKvADOQuery&) = delete;
    TKvADOQuery& operator=(const TKvADOQuery&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TKvADOConnection* Connection() const { return connection_; }
    void SetConnection(TKvADOConnection* c); // closes the query

    const std::string& SQL() const { return sql_; }
    // Closes the query and makes one parameter per :NAME of the text (values cleared).
    void SetSQL(std::string text);
    int ParamCount() const { return static_cast<int>(params_.size()); }
    TKvParameter& Params(int index);
    TKvParameter* FindParam(std::string_view name);
    // Raises EDatabaseError when the statement has no such parameter.
    TKvParameter& ParamByName(std::string_view name);

    // Run only queries: a SELECT (or WITH ... SELECT) that returns rows and
    // changes nothing; anything else is refused before it runs. For
    // statement text that comes from outside.
    bool ReadOnlyStatements() const { return readOnlyStatements_; }
    void SetReadOnlyStatements(bool on) { readOnlyStatements_ = on; }

    // Opens the connection when needed, runs the statement and reads its rows.
    // Nothing happens when the query is open already.
    void Open();
    void Close();
    bool Active() const { return active_; }
    void SetActive(bool on) { on ? Open() : Close(); }
    // Runs a statement that returns no rows; the rows it inserted, changed or deleted.
    int64_t ExecSQL();

    void First();
    void Next(); // at the last row: Eof becomes true and the row stays
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    int RecordCount() const;
    int RecNo() const; // from 1; 0 when empty

    int FieldCount() const;
    TKvField& Fields(int index);
    TKvField* FindField(std::string_view name);
    // Raises EDatabaseError naming the query and the field when there is none.
    TKvField& FieldByName(std::string_view name);

private:
    friend class TKvADOConnection;
    friend class TKvField;
    const Variant& Cell(int column) const;
    void CheckActive() const;
    std::string Where() const;
    const TKvADOConnection::Command& Command(); // prepared for the current SQL
    void BindParams(db::Statement& st);
    void CheckReadOnly(const TKvADOConnection::Command& cmd) const;
    void Forget() noexcept; // the connection closed or went away

    std::string name_;
    TKvADOConnection* connection_ = nullptr;
    std::string sql_;
    std::vector<TKvParameter> params_;
    bool readOnlyStatements_ = false;

    std::shared_ptr<const TKvADOConnection::Command> command_;
    uint64_t commandGeneration_ = 0;
    std::vector<int> bindMap_; // command parameter -> index in params_

    bool active_ = false;
    std::vector<TKvField> fields_;
    std::vector<Variant> cells_; // row-major
    int rows_ = 0;
    int row_ = 0;
    bool eof_ = true;
    bool bof_ = true;
};

} // namespace kv
