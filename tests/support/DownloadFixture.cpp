/*
 * Prepares files, archives and registry entries for the download tests and reads back the results.
 * DownloadTest resets the shared test installation, makes a folder of its own inside it and points
 * the library search at the build's modules; TearDown undoes this. The free functions take full
 * paths, so tests combine them with Dir().
 */
#include "DownloadFixture.h"

#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestInstall.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/SysInfo.h"

namespace fs = std::filesystem;

namespace dltest {

// Cuts the stamp at fixed positions, so all 14 digits are needed: "20261218100000" is 2026-12-18
// 10:00:00.
void SetModified(const std::string& path, const std::string& stamp) {
    using namespace std::chrono;
    auto num = [&](size_t at, size_t len) { return std::stoi(stamp.substr(at, len)); };
    sys_days day = year(num(0, 4)) / month(unsigned(num(4, 2))) / unsigned(num(6, 2));
    sys_seconds t = day + hours(num(8, 2)) + minutes(num(10, 2)) + seconds(num(12, 2));
    // File times run on their own clock, so the system time has to be converted.
    fs::last_write_time(path, file_clock::from_sys(t));
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A failed ASSERT returns only from this function; the calling test goes on.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr) << err;
    for (const auto& [name, content] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so entries must live until then.
        zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW), 0) << name;
    }
    ASSERT_EQ(zip_close(za), 0);
}

std::vector<std::string> DownloadLogLines() {
    return testinstall::ReadLines(kv::ExecutableFolder() + "Log/Alert_KVDownLoadNewFileU_" +
                                  kv::FormatDateTime("YYYYMMDD", kv::Now()) + ".log");
}

void DownloadTest::SetUp() {
    testinstall::Reset();
    std::string tmpl = testinstall::Folder() + "dl.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl + "/";
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
}

void DownloadTest::TearDown() {
    kv::SetLibrarySearchFolder("");
    testinstall::Reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void DownloadTest::SetUpgrader(const char* goAhead) {
    // Rewrites the registry file first, so a second call replaces the upgrader key and does not
    // add another.
    testinstall::SetPaths(testinstall::Folder(), "");
    std::ofstream out(testinstall::Folder() + "registry.ini", std::ios::app);
    out << "[HKEY_LOCAL_MACHINE\\Software\\VKPN\\Brelanthos]\n";
    if (goAhead) out << "GoAhead=" << goAhead << "\n";
}

} // namespace dltest
