// The ERP database as the host's services see it: the company database with
// the system database attached under its name, opened from the connection
// string the installation names. The host's own statements are prepared once
// and run with bound parameters; statement text from outside runs only on a
// second, read-only connection.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kelm44/Variant.h"
#include "platform/db/KvADO.h"

namespace kvhost {

// The rows of a result: one array per row, indexed from 0.
using TRows = std::vector<std::vector<kv::Variant>>;

class TErpDatabase {
public:
    // Opens the database and checks that it holds the tables the services
    // read. Raises EHostError naming the missing or damaged file, the system
    // database that is not attached or the table that is not there.
    explicit TErpDatabase(std::string connectString);
    ~TErpDatabase();
    TErpDatabase(const TErpDatabase&) = delete;
    TErpDatabase& operator=(const TErpDatabase&) = delete;

    const std::string& ConnectString() const { return connectString_; }
    // The name the system database is attached under (the first Attach).
    const std::string& SystemDbName() const { return systemDb_; }
    bool IsSystemDb(std::string_view name) const;
    // "TOVRENSYS.." for statements on the system tables.
    std::string SystemPrefix() const { return systemDb_ + ".."; }

    // Runs one of the host's own statements (dialect text with :NAME
    // parameters, bound from values in their order of appearance).
    TRows Select(std::string_view sql, std::initializer_list<kv::Variant> values);
    TRows Select(std::string_view sql, const std::vector<kv::Variant>& values);
    // The first column of the first row, or an empty variant.
    kv::Variant Value(std::string_view sql, std::initializer_list<kv::Variant> values);

    // Runs one read-only SELECT written by someone else. Its parameters, if it
    // has any, take values in their order. Raises kv::EDatabaseError for
    // anything that is not a single statement that only reads.
    struct TOutsideResult {
        std::vector<std::string> Columns;
        TRows Rows;
    };
    TOutsideResult SelectOutside(const std::string& sql, const std::vector<kv::Variant>& values);

private:
    kv::TKvADOQuery& Prepared(std::string_view sql);
    static TRows ReadRows(kv::TKvADOQuery& q);
    static void Bind(kv::TKvADOQuery& q, const kv::Variant* values, size_t count);

    std::string connectString_;
    std::string systemDb_;
    kv::TKvADOConnection conn_;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>()(s);
        }
    };
    std::unordered_map<std::string, std::unique_ptr<kv::TKvADOQuery>, TextHash, std::equal_to<>>
        queries_;
    std::unique_ptr<kv::TKvADOConnection> readOnly_; // opened on first use
    kv::TKvADOQuery outside_;
};

} // namespace kvhost
