// The ERP database as the application server uses it: the company database
// with the system database attached, statements with bound parameters only.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/db/KvADO.h"

namespace tallivox {

using TRows = std::vector<std::vector<kv::Variant>>;

class TServerDb {
public:
    explicit TServerDb(const std::string& connectString);
    // "TOVRENSYS": the name of the first attached database, "" when none.
    const std::string& SystemDb() const { return systemDb_; }
    // Dialect statements; parameters :NAME take values in order of appearance.
    TRows Select(const std::string& sql, std::initializer_list<kv::Variant> values);
    int64_t Exec(const std::string& sql, std::initializer_list<kv::Variant> values);
    kv::TKvADOConnection& Connection() { return conn_; }
    // Runs f as one transaction: committed when f returns, rolled back when
    // it raises, so a call is applied whole or not at all. Writers take the
    // database's writer lock at the start (BEGIN IMMEDIATE on SQLite, the
    // writer lock on PostgreSQL), so a read-then-write inside cannot race.
    template <class F> auto InTransaction(F&& f) -> decltype(f()) {
        conn_.BeginWriteTrans();
        try {
            if constexpr (std::is_void_v<decltype(f())>) {
                f();
                conn_.CommitTrans();
            } else {
                auto result = f();
                conn_.CommitTrans();
                return result;
            }
        } catch (...) {
            if (conn_.InTransaction()) conn_.RollbackTrans();
            throw;
        }
    }

private:
    kv::TKvADOQuery& Prepared(const std::string& sql, std::initializer_list<kv::Variant> values);
    kv::TKvADOConnection conn_;
    std::string systemDb_;
    std::unordered_map<std::string, std::unique_ptr<kv::TKvADOQuery>> queries_;
};

} // namespace tallivox
