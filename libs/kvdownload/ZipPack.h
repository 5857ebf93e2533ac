// Packing files into a ZIP archive held in memory.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace kvdl {

// The archive bytes of one entry per (path, entry name), with the files' contents and
// modes. Raises a Failure when a file cannot be read.
std::string PackFiles(const std::vector<std::pair<std::string, std::string>>& files);
// The content of a file; Failure when it cannot be read.
std::string ReadWholeFile(const std::string& path);

} // namespace kvdl
