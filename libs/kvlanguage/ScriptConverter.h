// Simplified <-> traditional Chinese (Taiwan standard) on UTF-8 text, by OpenCC.
#pragma once
#include <string>
#include <string_view>

namespace kvlanguage {

enum class Script { Traditional, Simplified };

// Converts UTF-8 text to the given script. Each direction's converter is built on first
// use, once per process; false when it cannot be built (its dictionaries are missing).
bool ConvertScript(std::string_view utf8, Script to, std::string& out);

} // namespace kvlanguage
