/*
 * Runs the fixed check statements for modules and hands the rows back through the fifth argument,
 * with found or not found as the return value. CheckValue and QueryData share Validate and differ
 * only in how many rows they hand over. The two properties are stored for the module and play no
 * part in the checks.
 */
#include "host/services/ValidatorService.h"

#include "host/services/LookupTable.h"

namespace kvhost {

TValidatorService::TValidatorService(std::shared_ptr<TServiceContext> context)
    : TServiceObject("Com_Validator", std::move(context)) {
    AddProperty(
        "ProductID", [this] { return kv::Variant(productId_); },
        [this](const kv::Variant& v) { productId_ = v.ToInt(); });
    AddProperty(
        "BaseLimited", [this] { return kv::Variant(baseLimited_); },
        [this](const kv::Variant& v) { baseLimited_ = kv::VarToStr(v); });
    Member("CheckValue", [this](std::span<kv::Variant> a) { return Validate(a, false); });
    Member("QueryData", [this](std::span<kv::Variant> a) { return Validate(a, true); });
}

kv::Variant TValidatorService::Validate(std::span<kv::Variant> a, bool allRows) {
    kv::RequireArgs(allRows ? "QueryData" : "CheckValue", a, 5);
    const TLookupDef& def = FindLookup(TLookupUse::Check, TextArg(a, 0), TextArg(a, 1),
                                       allRows ? "QueryData" : "CheckValue");
    CheckSystemDb(a[2]);
    TRows rows = RunLookup(Db(), def, LookupParams(def, a[3], def.Table));
    if (rows.empty()) {
        // Overwrites whatever the caller's variable held, so an earlier result cannot be taken for
        // this one.
        a[4].Put(kv::Variant());
        return kv::Variant(false);
    }
    if (allRows) {
        std::vector<kv::Variant> all;
        all.reserve(rows.size());
        for (auto& r : rows)
            all.push_back(kv::VarArrayOf(std::move(r)));
        // QueryData's result is a list of rows even when just one matched, while CheckValue's is
        // the row itself, one level flatter.
        a[4].Put(kv::VarArrayOf(std::move(all)));
    } else {
        a[4].Put(kv::VarArrayOf(std::move(rows.front())));
    }
    return kv::Variant(true);
}

} // namespace kvhost
