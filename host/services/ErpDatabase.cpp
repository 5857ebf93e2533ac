#include "host/services/ErpDatabase.h"

#include "host/services/HostError.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DBError.h"
#include "platform/rtl/SysUtils.h"

namespace kvhost {

namespace {

// The tables the services read; a database without one of them is not an
// ERP database this host can serve.
constexpr const char* SystemTables[] = {"TMCMP", "TMMSG", "TMPRM"};
constexpr const char* CompanyTables[] = {"ADMMB", "ADMSY", "KVTMA",   "PURTC",
                                         "GENES", "ADMPH", "KVTINTMA"};

// SQLite attaches NAME=file, PostgreSQL names the schema NAME.
std::string FirstAttachName(const kv::db::ConnectionString& cs) {
    for (const std::string& a : cs.Values("Attach"))
        if (std::string n = kv::Trim(a.substr(0, a.find('='))); !n.empty()) return n;
    return {};
}

} // namespace

TErpDatabase::TErpDatabase(std::string connectString)
    : connectString_(std::move(connectString)), conn_("HostDB"), outside_("SimpleSQL") {
    kv::db::ConnectionString cs;
    try {
        cs = kv::db::ConnectionString::Parse(connectString_);
    } catch (const std::exception& e) {
        throw EHostError(std::string("ERP database: ") + e.what());
    }
    systemDb_ = FirstAttachName(cs);
    if (systemDb_.empty())
        throw EHostError("ERP database: the connection string attaches no system database "
                         "(Attach=NAME=file, on PostgreSQL Attach=NAME)");
    try {
        conn_.SetConnectionString(connectString_);
        conn_.SetLoginPrompt(false);
        conn_.Open();
        // A damaged page would otherwise go unnoticed until a job reads it.
        conn_.CheckIntegrity();
    } catch (const std::exception& e) {
        throw EHostError(std::string("ERP database cannot be opened: ") + e.what());
    }
    // One statement over every table answers for all of them when they are
    // all there; only a failure looks at each in turn, to name the table.
    std::string all;
    for (const char* t : SystemTables)
        all += (all.empty() ? "" : ", ") + SystemPrefix() + t;
    for (const char* t : CompanyTables)
        all += std::string(", ") + t;
    try {
        Select("SELECT 1 FROM " + all + " WHERE 1 = 0", {});
        return;
    } catch (const std::exception&) {
    }
    auto check = [&](const std::string& prefix, const char* table, const std::string& where) {
        try {
            Select("SELECT 1 FROM " + prefix + table + " WHERE 1 = 0", {});
        } catch (const std::exception& e) {
            throw EHostError("ERP database: the " + where + " has no usable table " + table + " (" +
                             e.what() + ")");
        }
    };
    for (const char* t : SystemTables)
        check(SystemPrefix(), t, "system database " + systemDb_);
    for (const char* t : CompanyTables)
        check("", t, "company database");
}

// Members are destroyed in reverse order of declaration, so outside_ goes before readOnly_ and
// queries_ before conn_. Keep that order in the class: the queries were given plain pointers to
// their connections.
TErpDatabase::~TErpDatabase() = default;

bool TErpDatabase::IsSystemDb(std::string_view name) const {
    return kv::SameText(kv::Trim(name), systemDb_);
}

// Queries are kept by their exact text and stay for the life of the object, so a changing value
// belongs in a parameter; written into the text it would add a query per value. The unique_ptr
// keeps the returned reference valid when the map grows.
kv::TKvADOQuery& TErpDatabase::Prepared(std::string_view sql) {
    auto it = queries_.find(sql);
    if (it != queries_.end()) return *it->second;
    auto q = std::make_unique<kv::TKvADOQuery>("HostQuery");
    q->SetConnection(&conn_);
    q->SetSQL(std::string(sql));
    return *queries_.emplace(std::string(sql), std::move(q)).first->second;
}

void TErpDatabase::Bind(kv::TKvADOQuery& q, const kv::Variant* values, size_t count) {
    if (count != static_cast<size_t>(q.ParamCount()))
        throw kv::EDatabaseError("The statement takes " + std::to_string(q.ParamCount()) +
                                 " parameters, " + std::to_string(count) + " were given");
    for (size_t i = 0; i < count; ++i)
        q.Params(static_cast<int>(i)).SetValue(values[i]);
}

TRows TErpDatabase::ReadRows(kv::TKvADOQuery& q) {
    TRows rows;
    rows.reserve(static_cast<size_t>(q.RecordCount()));
    const int n = q.FieldCount();
    for (q.First(); !q.Eof(); q.Next()) {
        std::vector<kv::Variant> row;
        row.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c)
            row.push_back(q.Fields(c).Value());
        rows.push_back(std::move(row));
    }
    return rows;
}

TRows TErpDatabase::Select(std::string_view sql, std::initializer_list<kv::Variant> values) {
    kv::TKvADOQuery& q = Prepared(sql);
    // An earlier run that raised after Open may have left this cached query open.
    q.Close();
    Bind(q, values.begin(), values.size());
    q.Open();
    TRows rows = ReadRows(q);
    q.Close();
    return rows;
}

TRows TErpDatabase::Select(std::string_view sql, const std::vector<kv::Variant>& values) {
    kv::TKvADOQuery& q = Prepared(sql);
    q.Close();
    Bind(q, values.data(), values.size());
    q.Open();
    TRows rows = ReadRows(q);
    q.Close();
    return rows;
}

kv::Variant TErpDatabase::Value(std::string_view sql, std::initializer_list<kv::Variant> values) {
    kv::TKvADOQuery& q = Prepared(sql);
    q.Close();
    Bind(q, values.begin(), values.size());
    q.Open();
    kv::Variant v = q.IsEmpty() ? kv::Variant() : q.Fields(0).Value();
    q.Close();
    return v;
}

TErpDatabase::TOutsideResult TErpDatabase::SelectOutside(const std::string& sql,
                                                         const std::vector<kv::Variant>& values) {
    if (!readOnly_) {
        // A second connection that cannot write at all, whatever the text says.
        kv::db::ConnectionString cs;
        const kv::db::ConnectionString given = kv::db::ConnectionString::Parse(connectString_);
        // A mode given in the installation's string is dropped, so that the one added below is the
        // single Mode entry; the other entries, Attach among them, carry over.
        for (const auto& e : given.Entries())
            if (kv::db::ConnectionString::NormalKey(e.Key) != "mode") cs.Add(e.Key, e.Value);
        cs.Add("Mode", "ReadOnly");
        auto c = std::make_unique<kv::TKvADOConnection>("HostReadOnly");
        c->SetConnectionString(cs.Text());
        c->SetLoginPrompt(false);
        c->Open();
        // Stored after Open has succeeded, so a failed attempt leaves readOnly_ empty and the next
        // call tries again.
        readOnly_ = std::move(c);
        outside_.SetConnection(readOnly_.get());
        outside_.SetReadOnlyStatements(true);
    }
    outside_.Close();
    try {
        outside_.SetSQL(sql);
        Bind(outside_, values.data(), values.size());
        outside_.Open();
    } catch (const std::exception& e) {
        throw kv::EDatabaseError(std::string("only one read-only SELECT may run here: ") +
                                 e.what());
    }
    TOutsideResult r;
    // Names are read from the open query's fields, not from its rows, so an empty result still
    // reports its columns.
    for (int c = 0; c < outside_.FieldCount(); ++c)
        r.Columns.push_back(outside_.Fields(c).FieldName());
    r.Rows = ReadRows(outside_);
    outside_.Close();
    return r;
}

} // namespace kvhost
