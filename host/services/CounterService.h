// Com_Counter: system information per company and the named counters.
//
//   GetSysInfo(company)                 -> [0..1, 0..n-1]: [0, i] key, [1, i] value
//   GetCounter("RESULTCONNECTSTRING", _, [company, system database])
//                                       -> the connection string of the ERP database
//   GetCounter("SIMPLESQL", statement | [statement, columns, values], [company, system database])
//                                       -> the rows, one array per row (empty when none)
//
// SimpleSQL runs exactly one read-only SELECT on a read-only connection; the
// optional columns ("MA003" or "MA001,MA002") choose and order the columns of
// every row, the optional values are bound to the statement's parameters in
// order. Anything else is refused.
#pragma once
#include "host/services/ServiceObject.h"

namespace kvhost {

class TCounterService : public TServiceObject {
public:
    explicit TCounterService(std::shared_ptr<TServiceContext> context);

private:
    kv::Variant GetSysInfo(const std::string& company);
    kv::Variant GetCounter(const std::string& name, const kv::Variant& params,
                           const kv::Variant& where);
    kv::Variant SimpleSql(const kv::Variant& params);
    void CheckCompany(const std::string& company);
};

} // namespace kvhost
