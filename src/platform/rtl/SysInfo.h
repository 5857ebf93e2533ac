// What the system says about itself: names, folders, versions.
#pragma once
#include <string>
#include <vector>

namespace kv {

std::string GetComputerName(); // host name
std::string GetUserName();     // login name of the effective user, else $USER, else ""
std::string GetTempFolder();   // $TMPDIR when it is a folder, else /tmp; ends with "/"
std::string GetOSVersion();    // kernel release
std::string ExecutableFileName();
std::string ExecutableFolder(); // with trailing "/"
// The process's command line, the program first; empty when it cannot be read.
std::vector<std::string> CommandLineArguments();

} // namespace kv
