// What of an error text a person is shown: the technical parts (the statement
// of a database error, the class or component name in front) stay in the
// alert log, which gets the whole text.
#pragma once
#include "kelm44/Export.h"
#include <string>
#include <string_view>

namespace kv {

// Drops "[SQL: ...]" parts and leading "TClassName: " prefixes, says
// "database error" for an engine's "SQL error", and turns a written "\r" or
// "\n" (backslash and letter) into a line break.
KV_EXPORT std::string TextForPerson(std::string_view technical);

} // namespace kv
