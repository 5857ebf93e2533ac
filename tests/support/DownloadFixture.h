// Helpers of the download tests: a fresh folder per test, files with a chosen
// modification time, archives with any entry names, and the upgrader switch.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dltest {

// A modification time given as "YYYYMMDDHHNNSS" in UTC.
void SetModified(const std::string& path, const std::string& stamp);
void WriteFile(const std::string& path, const std::string& content);
// The content; nothing when the file cannot be read.
std::optional<std::string> ReadFile(const std::string& path);
// Writes an archive with these (name, content) entries exactly as named.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries);
// Lines of today's alert log of the download, in the executable's folder.
std::vector<std::string> DownloadLogLines();

// A new folder per test (ending with "/"), the download library found in the
// build's module folder and the registry holding only the installation key.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the upgrader key with that GoAhead value; no value at all for nullptr.
    void SetUpgrader(const char* goAhead);
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

} // namespace dltest
