// A look at a shared object file before the loader maps it: a file cut short or built for
// another machine must be refused with a reason, not crash the process inside dlopen.
#pragma once
#include "kelm44/Export.h"
#include <string>
#include <string_view>

namespace kv {

// "" when the bytes are a complete ELF shared object for the machine this code runs on;
// otherwise why not. Complete means the file covers its program and section header tables
// and the file extent of every loadable segment.
KV_EXPORT std::string CheckSharedObjectImage(std::string_view bytes);
// The same for a file; reads only the headers and the file's size.
KV_EXPORT std::string CheckSharedObjectFile(const std::string& path);

} // namespace kv
