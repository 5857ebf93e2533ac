// The print log (PURTP): one row per order a job printed.
#pragma once
#include <string>
#include <vector>

#include "OrderSelection.h"

namespace kv {
class TKvADOConnection;
}

namespace kelm44s {

struct TPrintStamp {
    std::string JobId, CompanyId, UserId;
    std::string PrintDate; // "yyyymmdd", the date on the documents
    std::string Time;      // "hh:nn:ss"
    std::string Stamp;     // "yyyymmddhhnnsszzz"
};

// Replaces the rows of the job (a job printed again keeps only its last
// printing, as its output file does) by one row per order. Runs inside the
// caller's transaction.
void RecordPrintedOrders(kv::TKvADOConnection& Db, const TPrintStamp& Stamp,
                         const std::vector<const TPurchaseOrder*>& Orders);

} // namespace kelm44s
