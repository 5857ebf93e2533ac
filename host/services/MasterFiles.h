// The file information the host gives for a library in the server's master
// folder, in the tag notation modules read:
//   <Modify>20250131093000</Modify><Path>/srv/kvt/S_PKG/KELM44S.so</Path>
// The stamp is the file's modification time in UTC, "YYYYMMDDHHNNSS".
#pragma once
#include <string>
#include <string_view>

namespace kvhost {

// The information for `name` (any case; a ".dll" name means the ".so" of the
// same base name), or an empty text when the folder holds no such file.
// Raises kv::EOleError for a name that is not a plain file name.
std::string MasterFileInfo(const std::string& folder, std::string_view name);

} // namespace kvhost
