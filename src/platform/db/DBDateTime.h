// Date-times as the ERP database keeps them: texts, because SQLite has no
// date type. Dates are "yyyymmdd"; date-times "YYYY-MM-DD hh:nn:ss"; stamps
// the module writes are "yyyymmddhhnnsszzz".
#pragma once
#include "kelm44/Export.h"
#include "platform/rtl/DateUtils.h"

#include <string>
#include <string_view>

namespace kv::db {

// Reads, blanks around ignored:
//   yyyymmdd, yyyymmddhhnnss, yyyymmddhhnnsszzz
//   YYYY-MM-DD or YYYY/MM/DD, optionally followed by a blank or "T" and
//   hh:nn, hh:nn:ss or hh:nn:ss.fraction (milliseconds are kept)
// False for any other text or a date that does not exist.
KV_EXPORT bool TryParseDbDateTime(std::string_view text, TDateTime& value);

// "YYYY-MM-DD hh:nn:ss", with ".zzz" when the milliseconds are not 0.
// Raises EConvertError for a value outside 0001-01-01 .. 9999-12-31.
KV_EXPORT std::string FormatDbDateTime(TDateTime value);

} // namespace kv::db
