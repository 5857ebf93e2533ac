// Packing one file into a ZIP archive held in memory.
#pragma once
#include <string>

namespace kvdl {

// The archive bytes of one entry `entryName` with the content of the file `path`.
// Raises a Failure when the file cannot be read.
std::string PackFile(const std::string& path, const std::string& entryName);
// The content of a file; Failure when it cannot be read.
std::string ReadWholeFile(const std::string& path);

} // namespace kvdl
