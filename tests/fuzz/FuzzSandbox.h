// A private temporary folder for targets that write files or logs, made once per process;
// the registry points at a file that does not exist there, so nothing reaches a real
// installation.
#pragma once
#include <string>

namespace kvfuzz {

const std::string& Sandbox(); // ends with "/"
// Writes bytes to a file in the sandbox and returns its path.
std::string WriteSandboxFile(const std::string& name, std::string_view bytes);

} // namespace kvfuzz
