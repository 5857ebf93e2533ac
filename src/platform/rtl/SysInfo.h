// What the system says about itself: names, folders, versions.
#pragma once
#include <string>

namespace kv {

std::string GetComputerName(); // host name
std::string GetUserName();     // login name of the effective user, else $USER, else ""
std::string GetTempFolder();   // $TMPDIR when it is a folder, else /tmp; ends with "/"
std::string GetOSVersion();    // kernel release
std::string ExecutableFileName();
std::string ExecutableFolder(); // with trailing "/"

} // namespace kv
