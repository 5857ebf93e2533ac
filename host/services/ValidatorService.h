// Com_Validator: checks and queries on the ERP's tables (LookupTable.h).
//
//   ProductID, BaseLimited                      properties the module sets before a call
//   CheckValue(table, kind, system db, params, var result) -> found;
//                                               result = the first matching row, or empty
//   QueryData(table, kind, system db, params, var result)  -> found;
//                                               result = every matching row, or empty
#pragma once
#include "host/services/ServiceObject.h"

namespace kvhost {

class TValidatorService : public TServiceObject {
public:
    explicit TValidatorService(std::shared_ptr<TServiceContext> context);

    int ProductID() const { return productId_; }
    const std::string& BaseLimited() const { return baseLimited_; }

private:
    kv::Variant Validate(std::span<kv::Variant> a, bool allRows);

    int productId_ = 0;
    std::string baseLimited_;
};

} // namespace kvhost
