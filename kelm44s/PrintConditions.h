// The conditions of a purchase order print job, read from the condition-value
// block the purchase order form sends (low bound 1):
//   1 order numbers: a range [#4, from, to] or a list [#5, [caption, ...], ...]
//     of "type + number" values without the "-" (empty: every order)
//   2 purchase dates: a range [#4, from, to] of "yyyymmdd" texts, open ends empty
//   3 the run-log option "Y" or "N"
//   4 the print date "yyyymmdd" (empty: today)
#pragma once
#include <string>
#include <vector>

#include "kelm44/Variant.h"

namespace kelm44s {

// An order type (up to four characters) and an order number (up to eleven).
// An empty number stands for every order of the type.
struct TOrderKey {
    std::string Type, Number;
    bool operator==(const TOrderKey&) const = default;
};

// How the form writes an order: the mask's four type positions and eleven
// number positions without the "-", blanks for positions left empty, the
// whole trimmed. A blank inside separates the type from the number (a type
// shorter than four characters); otherwise the first four characters are the
// type and the rest the number.
TOrderKey SplitOrderValue(const std::string& Value);

struct TOrderCondition {
    enum Kind { All, Range, List };
    Kind Mode = All;
    bool HasFrom = false, HasTo = false; // Range: each end may be open
    TOrderKey From, To;
    std::vector<TOrderKey> Keys; // List: in the order given, without repeats
};

struct TPrintConditions {
    TOrderCondition Orders;
    std::string DateFrom, DateTo; // "yyyymmdd" or "" for an open end
    bool WriteLog = false;
    std::string PrintDate; // "yyyymmdd"
};

// Raises kv::EVariantError naming the condition when the block is not the
// purchase order job's or a value is of the wrong kind or no valid date.
// Ranges given the wrong way round are put in order. Today stands for an
// empty print date.
TPrintConditions ReadPrintConditions(const kv::Variant& Block);

} // namespace kelm44s
