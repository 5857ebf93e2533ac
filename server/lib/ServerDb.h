// The ERP database as the application server uses it: the company database
// with the system database attached, statements with bound parameters only.
#pragma once
#include <exception>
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
    // Opens the database; the first time a process opens a database, its
    // files are checked (quick check) and a damaged one is refused with
    // EDBEngineError naming the file.
    explicit TServerDb(const std::string& connectString);
    // "TOVRENSYS": the name of the first attached database, "" when none.
    const std::string& SystemDb() const { return systemDb_; }
    // Dialect statements; parameters :NAME take values in order of appearance.
    TRows Select(const std::string& sql, std::initializer_list<kv::Variant> values);
    int64_t Exec(const std::string& sql, std::initializer_list<kv::Variant> values);
    kv::TKvADOConnection& Connection() { return conn_; }

    // Runs Work in one transaction that holds the write lock from its start
    // (BEGIN IMMEDIATE on SQLite, the writer lock on PostgreSQL), so what it
    // reads stays true until it commits (next numbers, existence checks), and
    // a call is applied whole or not at all; its result is Write's. While another writer keeps the
    // database locked past the busy timeout the whole transaction is tried again, up to
    // WriteAttempts times, each retry noted on stderr; then EDatabaseError says the database stayed
    // locked. Any other error rolls back and reaches the caller as it was raised.
    template <class F> auto Write(F&& work) { return Transact(true, work); }
    // The same for work whose rows keep writers apart themselves (keys,
    // locks on what it changes or reserves, see RowLocking): on PostgreSQL it
    // runs beside other writers; SQLite only locks the whole database.
    template <class F> auto WriteRows(F&& work) { return Transact(!rowLocking_, work); }
    // The engine keeps concurrent writers apart by row (PostgreSQL): a
    // WriteRows transaction does not hold the writer lock.
    bool RowLocking() const { return rowLocking_; }
    static constexpr int WriteAttempts = 5;

private:
    template <class F> auto Transact(bool writerLock, F& work) {
        for (int attempt = 1;; ++attempt) {
            try {
                return kv::InTransaction(conn_, writerLock, work);
            } catch (...) {
                if (!RetryAfter(std::current_exception(), attempt)) throw;
            }
        }
    }
    bool RetryAfter(std::exception_ptr e, int attempt);
    kv::TKvADOQuery& Prepared(const std::string& sql, std::initializer_list<kv::Variant> values);
    kv::TKvADOConnection conn_;
    std::string systemDb_;
    bool rowLocking_ = false;
    std::unordered_map<std::string, std::unique_ptr<kv::TKvADOQuery>> queries_;
};

} // namespace tallivox
