#include "lib/ServerDb.h"

#include <cstdio>

#include "platform/db/ConnectionString.h"
#include "platform/db/SqliteDriver.h"
#include "platform/rtl/SysUtils.h"

#include <mutex>
#include <set>

namespace tallivox {

namespace {

// Once per process and database: every sign-on opens its own connection.
void CheckOnce(kv::TKvADOConnection& conn, const std::string& connectString) {
    static std::mutex lock;
    static std::set<std::string> checked;
    std::lock_guard g(lock);
    if (checked.count(connectString)) return;
    conn.CheckIntegrity();
    checked.insert(connectString);
}

} // namespace

TServerDb::TServerDb(const std::string& connectString) {
    const auto cs = kv::db::ConnectionString::Parse(connectString);
    const auto attached = cs.Values("Attach");
    if (!attached.empty()) systemDb_ = attached.front().substr(0, attached.front().find('='));
    rowLocking_ = kv::SameText(cs.Value("Provider"), "PostgreSQL");
    conn_.SetConnectionString(connectString);
    conn_.SetLoginPrompt(false);
    conn_.Open();
    CheckOnce(conn_, connectString);
}

bool TServerDb::RetryAfter(std::exception_ptr e, int attempt) {
    try {
        std::rethrow_exception(e);
    } catch (const kv::EDBEngineError& err) {
        if (!kv::db::IsBusyError(err)) return false;
        if (attempt >= WriteAttempts)
            throw kv::EDatabaseError("The database stayed locked by another writer through " +
                                     std::to_string(attempt) + " attempts: " + err.what());
        std::fprintf(stderr,
                     "tallivox: the database is locked by another writer; attempt %d of %d\n",
                     attempt + 1, WriteAttempts);
        return true;
    } catch (...) {
        return false;
    }
}

kv::TKvADOQuery& TServerDb::Prepared(const std::string& sql,
                                     std::initializer_list<kv::Variant> values) {
    // The exact text is the key and entries stay for the object's life, so varying data belongs in
    // parameters. The next call with the same text reuses and rebinds the same query.
    auto& q = queries_[sql];
    if (!q) {
        q = std::make_unique<kv::TKvADOQuery>();
        q->SetConnection(&conn_);
        q->SetSQL(sql);
    }
    // Also ends a result set left open by an earlier Select that threw midway.
    q->Close();
    if (static_cast<size_t>(q->ParamCount()) != values.size())
        throw kv::EDatabaseError("Statement parameters do not match: " + sql);
    int i = 0;
    for (const kv::Variant& v : values)
        q->Params(i++).SetValue(v);
    return *q;
}

TRows TServerDb::Select(const std::string& sql, std::initializer_list<kv::Variant> values) {
    kv::TKvADOQuery& q = Prepared(sql, values);
    TRows rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < q.FieldCount(); ++c)
            row.push_back(q.Fields(c).Value());
    }
    q.Close();
    return rows;
}

int64_t TServerDb::Exec(const std::string& sql, std::initializer_list<kv::Variant> values) {
    return Prepared(sql, values).ExecSQL();
}

} // namespace tallivox
