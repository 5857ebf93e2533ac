// A throw-away installation for the configuration tests: a temporary folder, a
// registry file pointing at it and helpers to write the INI files.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Registry.h"

namespace kelm44::test {

class InstallFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvconfig-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        base = (root / "install").string() + "/";
        std::filesystem::create_directories(base);
        registryFile = (root / "registry.ini").string();
        kv::SetRegistryFile(registryFile);
        kv::SetSystemCodePageOverride("936");
        Registry("ClientPath=" + base + "\nServerPath=" + base + "\n");
    }
    void TearDown() override {
        kv::SetRegistryFile("");
        kv::SetSystemCodePageOverride("");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Values of the installation key, one "name=value" per line.
    void Registry(const std::string& values) {
        Write(registryFile, "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell]\n" + values);
    }
    static void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void Client(const std::string& text) { Write(base + "VantorellC.ini", text); }
    void Server(const std::string& text) { Write(base + "VantorellS.ini", text); }

    // Everything in the error-report logs of the installation's Log folder.
    std::string ErrorReportText() const {
        std::string all;
        std::filesystem::path log = std::filesystem::path(base) / "Log";
        if (!std::filesystem::exists(log)) return all;
        for (auto& f : std::filesystem::directory_iterator(log)) {
            if (f.path().filename().string().rfind("Alert_ZONTAGenerator_", 0) != 0) continue;
            std::ifstream in(f.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }
    // Reports begin with a header line of dashes.
    int ErrorReports() const {
        std::string all = ErrorReportText(), header(34, '-');
        int n = 0;
        for (size_t at = all.find(header); at != std::string::npos; ++n)
            at = all.find(header, all.find('\n', at));
        return n;
    }

    std::filesystem::path root;
    std::string base, registryFile;
};

} // namespace kelm44::test
