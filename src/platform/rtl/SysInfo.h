// What the system says about itself: names, folders, versions.
#pragma once
#include "kelm44/Export.h"
#include <string>
#include <vector>

namespace kv {

KV_EXPORT std::string GetComputerName(); // host name
KV_EXPORT std::string GetUserName();     // login name of the effective user, else $USER, else ""
KV_EXPORT std::string GetTempFolder();   // $TMPDIR when it is a folder, else /tmp; ends with "/"
KV_EXPORT std::string GetOSVersion();    // kernel release
KV_EXPORT std::string ExecutableFileName();
KV_EXPORT std::string ExecutableFolder(); // with trailing "/"
// The process's command line, the program first; empty when it cannot be read.
KV_EXPORT std::vector<std::string> CommandLineArguments();

} // namespace kv
