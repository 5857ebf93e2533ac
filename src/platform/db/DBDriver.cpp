#include "platform/db/DBDriver.h"

#include "platform/db/DBError.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqliteDriver.h"

#include <map>
#include <mutex>

namespace kv::db {

namespace {

struct Registry {
    std::mutex lock;
    struct Driver {
        std::string name; // as registered
        DriverFactory open;
    };
    std::map<std::string, Driver> drivers; // by normalised name

    Registry() {
        drivers["sqlite"] = {"SQLite", OpenSqliteSession};
        drivers["postgresql"] = {"PostgreSQL", OpenPgSession};
    }
    static Registry& Get() {
        static Registry r;
        return r;
    }
};

} // namespace

void RegisterDriver(std::string provider, DriverFactory factory) {
    Registry& r = Registry::Get();
    std::lock_guard g(r.lock);
    std::string key = ConnectionString::NormalKey(provider);
    r.drivers[key] = {std::move(provider), std::move(factory)};
}

std::unique_ptr<Session> OpenSession(const ConnectionString& cs) {
    std::string provider = cs.Value("Provider");
    if (provider.empty())
        throw EDatabaseError("Connection string names no Provider (for example Provider=SQLite)");
    // Copied under the lock but called after it is released, so a factory may itself register
    // drivers without a deadlock.
    DriverFactory factory;
    std::string known;
    {
        Registry& r = Registry::Get();
        std::lock_guard g(r.lock);
        auto it = r.drivers.find(ConnectionString::NormalKey(provider));
        if (it != r.drivers.end()) factory = it->second.open;
        for (const auto& [key, d] : r.drivers)
            known += (known.empty() ? "" : ", ") + d.name;
    }
    if (!factory)
        throw EDatabaseError("Unknown database provider '" + provider +
                             "' in the connection string (available: " + known + ")");
    return factory(cs);
}

} // namespace kv::db
