#include "host/services/CounterService.h"

#include "host/services/ErpDatabase.h"
#include "platform/rtl/SysUtils.h"

namespace kvhost {

namespace {

// Empty pieces are dropped, so "MA001, ,MA002," gives MA001 and MA002. When no comma is left,
// comma is npos and the oversized length makes substr stop at the end of the text.
std::vector<std::string> SplitColumns(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string c = kv::Trim(text.substr(start, comma - start));
        if (!c.empty()) out.push_back(c);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

} // namespace

TCounterService::TCounterService(std::shared_ptr<TServiceContext> context)
    : TServiceObject("Com_Counter", std::move(context)) {
    Member("GetSysInfo", [this](std::span<kv::Variant> a) {
        kv::RequireArgs("GetSysInfo", a, 1);
        return GetSysInfo(TextArg(a, 0));
    });
    Member("GetCounter", [this](std::span<kv::Variant> a) {
        kv::RequireArgs("GetCounter", a, 3);
        return GetCounter(TextArg(a, 0), a[1].Target(), a[2].Target());
    });
}

// Value gives an empty variant when no row matches, which is how an unknown company shows.
void TCounterService::CheckCompany(const std::string& company) {
    if (Db().Value("SELECT MP001 FROM " + Db().SystemPrefix() + "TMCMP WHERE MP001 = :P1",
                   {kv::Variant(company)})
            .IsEmpty())
        throw kv::EOleError("company '" + company + "' is not in the company list (TMCMP)");
}

kv::Variant TCounterService::GetSysInfo(const std::string& company) {
    CheckCompany(company);
    TRows rows = Db().Select("SELECT SY002, SY003 FROM ADMSY WHERE SY001 = :P1 ORDER BY SY002",
                             {kv::Variant(company)});
    const int n = static_cast<int>(rows.size());
    kv::Variant info = kv::VarArrayCreate({{0, 1}, {0, n - 1}});
    kv::VarArray& a = info.Array();
    for (int i = 0; i < n; ++i) {
        const bool dateType = kv::SameText(kv::VarToStr(rows[i][0]), "Sys001");
        a.At({0, i}) = std::move(rows[i][0]);
        a.At({1, i}) = dateType && !Context().DateType.empty() ? kv::Variant(Context().DateType)
                                                               : std::move(rows[i][1]);
    }
    return info;
}

kv::Variant TCounterService::GetCounter(const std::string& name, const kv::Variant& params,
                                        const kv::Variant& where) {
    if (!where.IsArray() || where.Array().DimCount() != 1 || where.Array().Size() < 2)
        throw kv::EOleError("argument 3 must be [company, system database]");
    const kv::VarArray& w = where.Array();
    std::string company = kv::VarToStr(w.Elements()[0].Target());
    // Both checks stand before the name is compared, so they apply to either counter.
    CheckCompany(company);
    CheckSystemDb(w.Elements()[1]);
    if (kv::SameText(name, "RESULTCONNECTSTRING")) return kv::Variant(Db().ConnectString());
    if (kv::SameText(name, "SIMPLESQL")) return SimpleSql(params);
    throw kv::EOleError("the host keeps no counter '" + name +
                        "' (known: RESULTCONNECTSTRING, SIMPLESQL)");
}

kv::Variant TCounterService::SimpleSql(const kv::Variant& params) {
    std::string sql;
    std::vector<std::string> columns;
    std::vector<kv::Variant> values;
    if (params.IsArray()) {
        const kv::VarArray& p = params.Array();
        auto e = p.Elements();
        if (p.DimCount() != 1 || e.empty() || !e[0].Target().IsText())
            throw kv::EOleError("SimpleSQL takes a statement or [statement, columns, values]");
        sql = kv::VarToStr(e[0].Target());
        if (e.size() > 1 && !e[1].Target().IsEmpty())
            columns = SplitColumns(kv::VarToStr(e[1].Target()));
        // Values are optional: when the third element is missing or not an array, none are bound,
        // and a statement with parameters is then refused by the count check in Bind.
        if (e.size() > 2 && e[2].Target().IsArray())
            for (const kv::Variant& v : e[2].Target().Array().Elements())
                values.push_back(v.Target());
    } else if (params.IsText()) {
        sql = params.ToString();
    } else {
        throw kv::EOleError("SimpleSQL takes a statement or [statement, columns, values]");
    }
    if (kv::Trim(sql).empty()) throw kv::EOleError("SimpleSQL got an empty statement");

    TErpDatabase::TOutsideResult r = Db().SelectOutside(sql, values);
    std::vector<size_t> pick;
    for (const std::string& c : columns) {
        // The first result column of that name wins, ignoring case. With result columns MA001,
        // MA002 and the request "MA002,MA001", pick becomes 1, 0.
        size_t i = 0;
        while (i < r.Columns.size() && !kv::SameText(r.Columns[i], c))
            ++i;
        if (i == r.Columns.size())
            throw kv::EOleError("SimpleSQL: the statement has no column " + c);
        pick.push_back(i);
    }
    // The columns are checked before this return, so an unknown name raises even when there are no
    // rows.
    if (r.Rows.empty()) return {};
    std::vector<kv::Variant> rows;
    rows.reserve(r.Rows.size());
    for (auto& row : r.Rows) {
        if (pick.empty()) {
            rows.push_back(kv::VarArrayOf(std::move(row)));
            continue;
        }
        std::vector<kv::Variant> chosen;
        // Cells are copied, not moved, because a column may be named twice in the request.
        for (size_t i : pick)
            chosen.push_back(row[i]);
        rows.push_back(kv::VarArrayOf(std::move(chosen)));
    }
    return kv::VarArrayOf(std::move(rows));
}

} // namespace kvhost
