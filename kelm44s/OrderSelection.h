// The purchase orders a print job covers, read from the company database.
#pragma once
#include <string>
#include <vector>

#include "PrintConditions.h"

namespace kv {
class TKvADOConnection;
}

namespace kelm44s {

struct TOrderLine {
    std::string Line, Item, Description, Spec, Unit, Delivery;
    double Quantity = 0, Price = 0, Amount = 0;
};

struct TPurchaseOrder {
    std::string Type, Number, Date;           // TC001, TC002, TC003
    std::string Supplier, SupplierName;       // TC004, PURMA.MA003 (MA002 when blank)
    std::string Currency;                     // TC005
    double Rate = 1;                          // TC006
    std::string Buyer, BuyerName;             // TC007, KVTMA.MA002
    std::string Terms, Remark;                // TC010, TC009
    double Amount = 0, Tax = 0, Quantity = 0; // TC011, TC012, TC013
    bool Voided = false;                      // TC014 = 'V'
    std::vector<TOrderLine> Lines;            // PURTD in line order
};

// The orders of the company that meet the conditions, ordered by type and
// number, each once, with their lines. Voided orders are included (marked),
// so that the caller can say it left them out. Statements bind every value.
std::vector<TPurchaseOrder> SelectOrders(kv::TKvADOConnection& Db, const std::string& CompanyId,
                                         const TPrintConditions& Conditions);

// The company's name from the system database's company list; "" when
// SystemDb is empty or the company is not listed. Raises kv::EVariantError
// for a system database name that is not a plain name.
std::string CompanyName(kv::TKvADOConnection& Db, const std::string& SystemDb,
                        const std::string& CompanyId);

} // namespace kelm44s
