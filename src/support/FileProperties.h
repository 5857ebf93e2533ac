// The file properties dialog Ctrl+Alt+V opens on a form: path, size,
// modification time and file version of a file, shown modally. Headless it is
// answered like any other modal form (kv::SetModalResponder).
#pragma once
#include "kelm44/Export.h"
#include <string>

namespace kelm44 {

// Shows the properties of the file at path; a missing or unreadable file shows
// what can be told (the path and "not found") and never raises.
KV_EXPORT void ShowFileProperties(const std::string& path);

} // namespace kelm44
