// The seam between the ADO components and a database engine. A driver opens
// a Session from a parsed connection string; a Session prepares Statements of
// its engine's SQL (the ERP dialect is translated by the components with the
// session's SqlTarget first). Drivers are chosen by the connection string's
// Provider; SQLite and PostgreSQL are built in, others register a factory.
#pragma once
#include "kelm44/Export.h"
#include "kelm44/Variant.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/SqlDialect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::db {

// One prepared statement. Parameters are numbered from 1. A statement is run
// by binding, stepping until Step answers false (or stopping early) and
// Reset; Reset also clears the bindings.
class KV_EXPORT Statement {
public:
    virtual ~Statement() = default;
    virtual void Bind(int index, const Variant& value) = 0; // null binds SQL NULL
    virtual int ParamCount() const = 0;
    // The statement yields rows (a SELECT or anything else with columns).
    virtual bool ReturnsRows() const = 0;
    // The statement does not write to any database.
    virtual bool IsReadOnly() const = 0;
    virtual int ColumnCount() const = 0;
    virtual const std::string& ColumnName(int column) const = 0; // from 0
    // Runs to the next row; false when there is none. Engine errors raise EDBEngineError.
    virtual bool Step() = 0;
    // A column of the current row: Null, an integer (varInteger when it fits,
    // else varInt64), a double, text (varString, UTF-8) or bytes (an array of varByte).
    virtual Variant Column(int column) const = 0;
    // Rows the last run inserted, changed or deleted itself; 0 for other statements.
    virtual int64_t RowsAffected() const = 0;
    virtual void Reset() noexcept = 0;
};

// What the engines' statements share: the column names and whether the
// statement only reads, both known once it is prepared.
class KV_EXPORT ColumnsStatement : public Statement {
public:
    bool ReturnsRows() const override { return !names_.empty(); }
    bool IsReadOnly() const override { return readOnly_; }
    int ColumnCount() const override { return static_cast<int>(names_.size()); }
    const std::string& ColumnName(int column) const override { return names_.at(column); }

protected:
    std::vector<std::string> names_;
    bool readOnly_ = false;
};

class KV_EXPORT Session {
public:
    virtual ~Session() = default;
    virtual std::string_view ProviderName() const = 0;
    virtual const SqlTarget& Dialect() const = 0;
    // A statement of the engine's SQL; exactly one statement per text.
    // Sessions keep prepared statements by text, so asking again is cheap.
    // A statement handed out stays usable after the session is gone, but the
    // caller must not keep two runs of the same text interleaved.
    virtual std::shared_ptr<Statement> Prepare(const std::string& sql) = 0;
    virtual void BeginTransaction() = 0;
    // A transaction that will write: it takes the write lock at once (waiting
    // at most the busy timeout for another writer), so that it cannot fail
    // later for a lock another writer holds, and no other write transaction
    // of the database commits until it ends: a number it reads (the next job
    // number) is still free when it inserts it. The default, a plain
    // transaction, is right only for an engine whose transactions already
    // exclude each other that way.
    virtual void BeginWriteTransaction() { BeginTransaction(); }
    virtual void Commit() = 0;
    // Rolls back the open transaction; nothing to do when the engine ended it
    // already (after a failed statement), so the first error stays the one reported.
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
    // Checks the stored pages of every database of the session (quickly: the
    // structure, not every index entry) and raises EDBEngineError naming the
    // damaged file. An engine that guards its own storage (a database server)
    // has nothing to check here.
    virtual void CheckIntegrity() {}
};

using DriverFactory = std::function<std::unique_ptr<Session>(const ConnectionString&)>;

// Registers (or replaces) the driver for a provider name (any case).
KV_EXPORT void RegisterDriver(std::string provider, DriverFactory factory);
// Opens a session with the driver the connection string's Provider names.
// Raises EDatabaseError for a missing or unknown provider.
KV_EXPORT std::unique_ptr<Session> OpenSession(const ConnectionString& cs);

} // namespace kv::db
