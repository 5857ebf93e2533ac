// Every test of this folder runs against a temporary installation: a registry
// file whose ClientPath is a fresh temporary folder (also TMPDIR), so that
// alert logs written by the code under test land there and nowhere else.
#pragma once
#include <string>
#include <vector>

namespace testinstall {

// The temporary installation folder, ending with "/".
const std::string& Folder();
// Rewrites the registry's installation key; an empty value is left out.
void SetPaths(const std::string& clientPath, const std::string& serverPath);
// ClientPath back to Folder(), no ServerPath, and an empty Log folder.
void Reset();
// Lines of a file ("\n"-separated, without the last empty one); none when absent.
std::vector<std::string> ReadLines(const std::string& path);
// Names of the files in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

} // namespace testinstall
