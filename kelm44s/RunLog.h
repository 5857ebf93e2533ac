// The run log a job writes beside its PDF when the log option is "Y": what it
// was asked for, each order printed or left out and why, and the totals.
#pragma once
#include <string>
#include <vector>

#include "OrderPdf.h"
#include "PrintConditions.h"

namespace kelm44s {

struct TRunSummary {
    TPrintHeader Header;
    std::string UserId, Started; // Started "yyyy/mm/dd hh:nn:ss"
    const TPrintConditions* Conditions = nullptr;
    const std::vector<TPurchaseOrder>* Orders = nullptr; // printed and left out
    std::string OutputFile;                              // "" when nothing was printed
};

// The log as text, one line per entry ("\n").
std::string RunLogText(const TRunSummary& Run);

// What the condition asked for, as the log and messages show it.
std::string DescribeOrders(const TOrderCondition& Orders);

} // namespace kelm44s
