// Opening a file with the desktop's program for its type (xdg-open), started
// directly with the path as its one argument: no shell reads the path.
#pragma once
#include "kelm44/Export.h"
#include <string>

namespace kv {

// False with the reason when the file is missing or no opener could start.
KV_EXPORT bool OpenDocument(const std::string& path, std::string& why);

} // namespace kv
