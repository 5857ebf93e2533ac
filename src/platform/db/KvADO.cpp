#include "platform/db/KvADO.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DBDateTime.h"
#include "platform/db/DBDriver.h"
#include "platform/db/SqlLexer.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace kv {

namespace {

constexpr size_t kMaxCommands = 256;

// A static object, because Cell hands out references that must outlive the call.
const Variant& NullValue() {
    static const Variant null = Variant::Null();
    return null;
}

// Adds the component's name, and for an engine error the statement, to an
// error on its way out. Parameters are bound, so the text holds no data.
[[noreturn]] void Rethrow(Exception& e, const std::string& where, const std::string& sql) {
    // Call only inside a catch block: the bare throw below passes on the exception being handled,
    // which is e itself, so its type survives and the new message goes with it.
    std::string m = where + ": " + e.Message();
    if (dynamic_cast<EDBEngineError*>(&e)) {
        // The byte at n is the first one cut off. If a two-byte character sits at 199 and 200,
        // byte 200 is a continuation byte, n drops to 199 and the whole character goes.
        size_t n = std::min<size_t>(sql.size(), 200);
        while (n < sql.size() && n > 0 && (static_cast<unsigned char>(sql[n]) & 0xC0) == 0x80)
            --n; // never cut a character in two
        m += " [SQL: " + sql.substr(0, n) + (n < sql.size() ? " ...]" : "]");
    }
    e.SetMessage(std::move(m));
    throw;
}

} // namespace

// ---- TKvADOConnection ------------------------------------------------------

TKvADOConnection::TKvADOConnection(std::string name) : name_(std::move(name)) {}

TKvADOConnection::~TKvADOConnection() {
    // Queries may outlive the connection. Clearing their pointer keeps their destructors from
    // calling back into it.
    Close();
    for (TKvADOQuery* q : queries_)
        q->connection_ = nullptr;
}

void TKvADOConnection::SetConnectionString(std::string text) {
    if (Connected())
        throw EDatabaseError((name_.empty() ? "TKvADOConnection" : name_) +
                             ": the connection string cannot change while connected");
    connectionString_ = std::move(text);
}

void TKvADOConnection::Open() {
    if (session_) return;
    // If parsing or the driver raises, session_ stays null and the generation is unchanged, so
    // Open can be tried again.
    session_ = db::OpenSession(db::ConnectionString::Parse(connectionString_));
    ++generation_;
}

void TKvADOConnection::Close() {
    // Queries let go of their commands first, then the cache does, and the session goes last.
    // Queries stay registered and can be opened again after a reconnect.
    for (TKvADOQuery* q : queries_)
        q->Forget();
    commands_.clear();
    if (session_) ++generation_;
    session_.reset();
}

db::Session& TKvADOConnection::Session() {
    // Connects on demand, so starting a transaction or preparing a statement on a closed
    // connection opens it. InTransaction does not come through here and never connects.
    Open();
    return *session_;
}

void TKvADOConnection::BeginTrans() {
    Session().BeginTransaction();
}
void TKvADOConnection::BeginWriteTrans() {
    Session().BeginWriteTransaction();
}
void TKvADOConnection::CheckIntegrity() {
    Session().CheckIntegrity();
}
void TKvADOConnection::CommitTrans() {
    Session().Commit();
}
void TKvADOConnection::RollbackTrans() {
    Session().Rollback();
}
bool TKvADOConnection::InTransaction() const {
    return session_ && session_->InTransaction();
}

std::shared_ptr<const TKvADOConnection::Command>
TKvADOConnection::Prepare(const std::string& dialectSql) {
    db::Session& s = Session();
    auto it = commands_.find(dialectSql);
    if (it != commands_.end()) return it->second;
    db::TranslatedSql t = db::TranslateSql(dialectSql, s.Dialect());
    auto cmd = std::make_shared<Command>();
    cmd->Stmt = s.Prepare(t.Sql);
    if (cmd->Stmt->ParamCount() != static_cast<int>(t.ParamNames.size()))
        throw EDatabaseError("SQL: the statement has parameters other than :NAME");
    cmd->IsQuery = cmd->Stmt->ReturnsRows() && cmd->Stmt->IsReadOnly() &&
                   (db::StartsWithWord(t.Sql, "SELECT") || db::StartsWithWord(t.Sql, "WITH"));
    cmd->Sql = std::move(t.Sql);
    cmd->ParamNames = std::move(t.ParamNames);
    if (commands_.size() >= kMaxCommands) commands_.clear();
    commands_.emplace(dialectSql, cmd);
    return cmd;
}

void TKvADOConnection::AddQuery(TKvADOQuery* q) {
    queries_.push_back(q);
}

void TKvADOConnection::RemoveQuery(TKvADOQuery* q) {
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

// ---- TKvField ---------------------------------------------------------------

const Variant& TKvField::Value() const {
    // A field stores no value of its own; it reads the current row, so the same field object
    // follows the navigation.
    return query_->Cell(index_);
}
bool TKvField::IsNull() const {
    return Value().IsNull();
}

std::string TKvField::AsString() const {
    const Variant& v = Value();
    if (v.IsNull()) return {};
    if (const std::string* s = v.StringPtr()) return *s;
    // Bytes are copied one by one, so the string may contain zero bytes.
    if (v.IsArray()) { // bytes
        std::string b;
        for (const Variant& e : v.Array().Elements())
            b += static_cast<char>(e.ToInt());
        return b;
    }
    return v.ToString();
}

int TKvField::AsInteger() const {
    // Null reads as 0 here and in the other numeric getters; use IsNull to tell it from a stored
    // 0.
    return IsNull() ? 0 : Value().ToInt();
}
int64_t TKvField::AsLargeInt() const {
    return IsNull() ? 0 : Value().ToInt64();
}
double TKvField::AsFloat() const {
    return IsNull() ? 0 : Value().ToDouble();
}
bool TKvField::AsBoolean() const {
    return !IsNull() && Value().ToBool();
}

TDateTime TKvField::AsDateTime() const {
    const Variant& v = Value();
    if (v.IsNull()) return 0;
    if (!v.IsText()) return v.ToDate();
    std::string s = v.ToString();
    // Blank text counts as no date and gives 0, just like null; other text that cannot be read
    // raises.
    if (Trim(s).empty()) return 0;
    TDateTime d = 0;
    if (!db::TryParseDbDateTime(s, d))
        throw EConvertError("'" + s + "' is not a valid date and time (field " + name_ + ")");
    return d;
}

// ---- TKvADOQuery ------------------------------------------------------------

TKvADOQuery::TKvADOQuery(std::string name) : name_(std::move(name)) {}

TKvADOQuery::~TKvADOQuery() {
    if (connection_) connection_->RemoveQuery(this);
}

std::string TKvADOQuery::Where() const {
    return name_.empty() ? "TKvADOQuery" : name_;
}

void TKvADOQuery::SetConnection(TKvADOConnection* c) {
    if (c == connection_) return;
    // Data and command belong to the old connection and are dropped before the query leaves it.
    // Assigning the same connection returns earlier and keeps an open dataset open.
    Close();
    Forget();
    if (connection_) connection_->RemoveQuery(this);
    connection_ = c;
    if (c) c->AddQuery(this);
}

// Keeps the SQL text and the parameter values, so the next Open prepares again and runs with the
// same values.
void TKvADOQuery::Forget() noexcept {
    Close();
    command_.reset();
    bindMap_.clear();
}

void TKvADOQuery::SetSQL(std::string text) {
    Close();
    command_.reset();
    bindMap_.clear();
    sql_ = std::move(text);
    // Parameters are rebuilt from the new text: values set earlier are lost, even for equal names,
    // and references to old parameters become invalid.
    params_.clear();
    for (std::string& n : db::SqlParameterNames(sql_))
        params_.emplace_back(std::move(n));
}

TKvParameter& TKvADOQuery::Params(int index) {
    if (index < 0 || index >= ParamCount())
        throw EDatabaseError(Where() + ": parameter index " + std::to_string(index) +
                             " out of range");
    return params_[index];
}

TKvParameter* TKvADOQuery::FindParam(std::string_view name) {
    for (TKvParameter& p : params_)
        if (SameText(p.Name(), name)) return &p;
    return nullptr;
}

TKvParameter& TKvADOQuery::ParamByName(std::string_view name) {
    if (TKvParameter* p = FindParam(name)) return *p;
    throw EDatabaseError(Where() + ": parameter '" + std::string(name) + "' not found");
}

// Errors raised here carry no component name; Open and ExecSQL add it through Rethrow.
const TKvADOConnection::Command& TKvADOQuery::Command() {
    if (!connection_) throw EDatabaseError("no connection");
    // After a reconnect the generation differs, so a command from an earlier session is not
    // reused.
    if (command_ && connection_->Connected() && commandGeneration_ == connection_->Generation())
        return *command_;
    if (Trim(sql_).empty()) throw EDatabaseError("no SQL statement");
    command_ = connection_->Prepare(sql_);
    commandGeneration_ = connection_->Generation();
    bindMap_.clear();
    for (const std::string& n : command_->ParamNames) {
        // Maps each engine position to an index in params_: for ParamNames B, A and params_ A, B
        // the map becomes 1, 0.
        auto it = std::find_if(params_.begin(), params_.end(),
                               [&](const TKvParameter& p) { return SameText(p.Name(), n); });
        if (it == params_.end()) {
            // Without this the next call would take the shortcut above with a half-filled map.
            command_.reset();
            throw EDatabaseError("parameter '" + n + "' not found");
        }
        bindMap_.push_back(static_cast<int>(it - params_.begin()));
    }
    return *command_;
}

void TKvADOQuery::CheckReadOnly(const TKvADOConnection::Command& cmd) const {
    if (readOnlyStatements_ && !cmd.IsQuery)
        throw EDatabaseError("only queries that read (SELECT) are allowed here");
}

void TKvADOQuery::BindParams(db::Statement& st) {
    for (size_t k = 0; k < bindMap_.size(); ++k) {
        const TKvParameter& p = params_[bindMap_[k]];
        // A parameter never given a value is an error, while one set to Null is bound as SQL NULL.
        if (p.Value().IsEmpty()) throw EDatabaseError("parameter '" + p.Name() + "' has no value");
        st.Bind(static_cast<int>(k) + 1, p.Value());
    }
}

namespace {
// Leaves the shared statement ready for its next user on every path.
struct ResetGuard {
    db::Statement& st;
    ~ResetGuard() { st.Reset(); }
};
} // namespace

void TKvADOQuery::Open() {
    // An open query is not run again; to see new parameter values, Close it first.
    if (active_) return;
    try {
        const TKvADOConnection::Command& cmd = Command();
        db::Statement& st = *cmd.Stmt;
        if (!st.ReturnsRows())
            throw EDatabaseError("the statement returns no rows; run it with ExecSQL");
        CheckReadOnly(cmd);
        // Set up before binding, so a missing value halfway also clears the bindings already made.
        ResetGuard guard{st};
        BindParams(st);
        const int cols = st.ColumnCount();
        cells_.clear();
        rows_ = 0;
        // All rows are read now, one after another into a flat list. The shared statement is then
        // free for another query with the same text while this dataset stays open.
        while (st.Step()) {
            for (int c = 0; c < cols; ++c)
                cells_.push_back(st.Column(c));
            ++rows_;
        }
        fields_.clear();
        fields_.reserve(cols);
        for (int c = 0; c < cols; ++c)
            fields_.emplace_back(this, c, st.ColumnName(c));
    } catch (Exception& e) {
        cells_.clear();
        rows_ = 0;
        Rethrow(e, Where(), sql_);
    }
    // Reached only when everything succeeded; after an error the query remains closed and empty.
    active_ = true;
    row_ = 0;
    bof_ = true;
    // An empty result is at both ends at once, so a loop on Eof does not start.
    eof_ = rows_ == 0;
}

void TKvADOQuery::Close() {
    active_ = false;
    fields_.clear();
    cells_.clear();
    rows_ = row_ = 0;
    eof_ = bof_ = true;
}

int64_t TKvADOQuery::ExecSQL() {
    try {
        const TKvADOConnection::Command& cmd = Command();
        db::Statement& st = *cmd.Stmt;
        CheckReadOnly(cmd);
        ResetGuard guard{st};
        BindParams(st);
        while (st.Step()) {
        }
        // The count is taken before the guard resets the statement. Rows a statement may return
        // are discarded, and a dataset already open in this query stays as it is.
        return st.RowsAffected();
    } catch (Exception& e) {
        Rethrow(e, Where(), sql_);
    }
}

void TKvADOQuery::CheckActive() const {
    if (!active_)
        throw EDatabaseError(Where() + ": cannot perform this operation on a closed dataset");
}

void TKvADOQuery::First() {
    CheckActive();
    row_ = 0;
    bof_ = true;
    eof_ = rows_ == 0;
}

void TKvADOQuery::Next() {
    CheckActive();
    // Eof turns true only on a move past the last row, which stays current. With two rows, the
    // first Next goes to row_ 1 and the second leaves it there and sets eof_, so a loop on Eof
    // visits both.
    if (row_ + 1 < rows_) {
        ++row_;
        bof_ = false;
    } else {
        eof_ = true;
    }
}

void TKvADOQuery::Prior() {
    CheckActive();
    if (row_ > 0) {
        --row_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void TKvADOQuery::Last() {
    CheckActive();
    row_ = rows_ > 0 ? rows_ - 1 : 0;
    // Set at once, without a further Next, so a loop on Eof started after Last does not run.
    eof_ = true;
    bof_ = rows_ == 0;
}

bool TKvADOQuery::Eof() const {
    CheckActive();
    return eof_;
}
bool TKvADOQuery::Bof() const {
    CheckActive();
    return bof_;
}
bool TKvADOQuery::IsEmpty() const {
    CheckActive();
    return rows_ == 0;
}
int TKvADOQuery::RecordCount() const {
    CheckActive();
    return rows_;
}
int TKvADOQuery::RecNo() const {
    CheckActive();
    // Counts from 1, while row_ counts from 0; 0 means there is no record.
    return rows_ == 0 ? 0 : row_ + 1;
}

int TKvADOQuery::FieldCount() const {
    CheckActive();
    return static_cast<int>(fields_.size());
}

TKvField& TKvADOQuery::Fields(int index) {
    CheckActive();
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(Where() + ": field index " + std::to_string(index) + " out of range");
    return fields_[index];
}

TKvField* TKvADOQuery::FindField(std::string_view name) {
    // On a closed dataset the list is empty and the answer is null, where FieldByName raises. Case
    // is ignored, and of two columns with the same name the first wins.
    for (TKvField& f : fields_)
        if (SameText(f.FieldName(), name)) return &f;
    return nullptr;
}

TKvField& TKvADOQuery::FieldByName(std::string_view name) {
    CheckActive();
    if (TKvField* f = FindField(name)) return *f;
    throw EDatabaseError(Where() + ": field '" + std::string(name) + "' not found");
}

const Variant& TKvADOQuery::Cell(int column) const {
    CheckActive();
    // Fields exist even for an empty result; they then read as null instead of reaching outside
    // cells_.
    if (rows_ == 0) return NullValue();
    // Rows lie end to end: with 3 fields, row_ 2 and column 1 is cell 2 * 3 + 1 = 7.
    return cells_[static_cast<size_t>(row_) * fields_.size() + column];
}

} // namespace kv
