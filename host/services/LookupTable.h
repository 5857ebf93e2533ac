// The tables and kinds the host answers checks and lookup windows for, each
// with its statement. A request's parameters are always bound: checks match
// them exactly, lookup windows as the beginning of the column's text (an
// empty parameter matches every row).
//
// A check answers a row with the columns its callers read by position:
//   ADMMB 01, 11  [0] name, [1] module, [2] kind, [3] background only,
//                 [4] run log, [5] traditional name, [6] revision, [7] English name
//   GENES 01      [0] scheme name, [1] user, [2] program, [3] created, [4] default
//   KVTMA 01      [0] user code, [1] name, [2] mobile, [3] e-mail, [4] department, ...
//   PURTC 01      [0] order type, [1] order number, [2] date, [3] supplier, [4] approved
// A lookup window answers rows of:
//   PURTC 01      [order type, order number]
//   KVTMA 04      [user code, name, mobile, e-mail] of the active users
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/services/ErpDatabase.h"
#include "kelm44/Variant.h"

namespace kvhost {

enum class TLookupUse { Check, Window };

struct TLookupDef {
    std::string_view Table;
    std::string_view Kind;
    TLookupUse Use;
    int Params; // how many the request gives
    std::string_view Sql;
};

// The definition for a table (any case) and kind. Raises kv::EOleError
// naming `member` and what is unknown: the table, or the kind of a known table.
const TLookupDef& FindLookup(TLookupUse use, std::string_view table, std::string_view kind,
                             std::string_view member);

// The request's parameters as texts: a single value or an array of values,
// each a text, a number or null (an empty text). A check needs exactly
// def.Params of them; a window takes up to that many, the rest empty.
// Raises kv::EOleError naming `member` otherwise.
std::vector<std::string> LookupParams(const TLookupDef& def, const kv::Variant& params,
                                      std::string_view member);

// The matching rows, in the order of the definition.
TRows RunLookup(TErpDatabase& db, const TLookupDef& def, const std::vector<std::string>& params);

// A LIKE pattern for "begins with text", escaped with '!'.
std::string LikePrefix(std::string_view text);

} // namespace kvhost
