// The printed purchase orders: one PDF document, one page per order (more when
// its lines do not fit one), drawn with cairo and laid out with pango, so that
// Chinese texts come out in the CJK fonts fontconfig finds.
#pragma once
#include <string>
#include <vector>

#include "OrderSelection.h"

namespace kelm44s {

struct TPrintHeader {
    std::string CompanyId, CompanyName;
    std::string PrintDate; // "yyyymmdd"
    std::string JobId;
};

// The document as bytes. Raises kv::Exception when cairo cannot make it.
std::string RenderOrdersPdf(const TPrintHeader& Header,
                            const std::vector<const TPurchaseOrder*>& Orders);

// Rows of order lines on one page; an order with more lines goes on over
// further pages, each with the order's header again.
constexpr int LinesPerPage = 30;

// Texts as the document shows them: "yyyy/mm/dd" for a "yyyymmdd" date,
// numbers grouped by thousands with a fixed number of decimals, or with at
// most that many when TrimZeros (trailing zeros dropped).
std::string DisplayDate(const std::string& Date8);
std::string DisplayNumber(double Value, int Decimals, bool TrimZeros = false);

} // namespace kelm44s
