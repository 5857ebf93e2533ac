// What the system says about itself: names, folders, versions.
#pragma once
#include "kelm44/Export.h"
#include <string>

namespace kv {

KV_EXPORT std::string GetComputerName(); // host name
KV_EXPORT std::string GetUserName();     // login name of the effective user, else $USER, else ""
KV_EXPORT std::string GetTempFolder();   // $TMPDIR when it is a folder, else /tmp; ends with "/"
KV_EXPORT std::string GetOSVersion();    // kernel release
KV_EXPORT std::string ExecutableFileName();
KV_EXPORT std::string ExecutableFolder(); // with trailing "/"

} // namespace kv
