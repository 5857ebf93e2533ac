/*
 * Sets up one temporary installation for the whole test program and offers helpers to rewrite and
 * inspect it. The environment creates the folder before the first test and removes it after the
 * last; gFolder is the shared state from which the other paths are built. Tests that change the
 * registry or the log call Reset to get back to the start.
 */
#include "TestInstall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Registry.h"

namespace fs = std::filesystem;

namespace testinstall {

namespace {

// Empty until the environment's SetUp has run, so paths must not be built from it during static
// initialisation.
std::string gFolder;

std::string RegistryPath() {
    return gFolder + "registry.ini";
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kvsupport.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        gFolder = tmpl + "/";
        setenv("TMPDIR", gFolder.c_str(), 1);
        // Needs gFolder to be set; Reset then writes the file that is named here.
        kv::SetRegistryFile(RegistryPath());
        Reset();
    }
    void TearDown() override {
        kv::SetRegistryFile("");
        std::error_code ec;
        fs::remove_all(gFolder, ec);
    }
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] const auto* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

const std::string& Folder() {
    return gFolder;
}

void SetPaths(const std::string& clientPath, const std::string& serverPath) {
    // Truncating also drops any other keys that a test has appended.
    std::ofstream out(RegistryPath(), std::ios::trunc);
    out << "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell]\n";
    if (!clientPath.empty()) out << "ClientPath=" << clientPath << "\n";
    if (!serverPath.empty()) out << "ServerPath=" << serverPath << "\n";
}

void Reset() {
    SetPaths(gFolder, "");
    std::error_code ec;
    fs::remove_all(gFolder + "Log", ec);
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a missing folder gives an empty list and no exception. Subfolders are
    // listed too.
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testinstall
