// "vantorell jobs [filters]" and "vantorell job N [--cancel|--run-now]": the
// job monitor of the application server on the command line. The server is
// the one the client configuration names (created in this process for
// 127.0.0.1, otherwise reached over the network), signed on as the user.
#pragma once
#include <string>
#include <vector>

namespace vantorell {

// True when Args (without the program name) start with "jobs" or "job".
bool IsJobsCommand(const std::vector<std::string>& Args);
// Prints the tables; the exit code of the host (ExitRan, ExitFailed, ExitUsage).
int RunJobsCommand(const std::vector<std::string>& Args);
std::string JobsUsageText();

} // namespace vantorell
