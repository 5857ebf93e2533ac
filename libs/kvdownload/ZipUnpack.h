// Unpacking a ZIP archive into a folder, safely: nothing outside the folder is
// ever written, and targets are replaced only when every entry was unpacked.
#pragma once
#include <string>
#include <string_view>

namespace kvdl {

// True for a relative entry name without "..", drive prefix, backslash or NUL.
bool IsSafeEntryName(std::string_view name);
// Unpacks the archive; returns the number of files. Raises a Failure.
int UnpackArchive(const std::string& zipFile, const std::string& destFolder);

} // namespace kvdl
