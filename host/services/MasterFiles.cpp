/*
 * Looks up a library in a folder by name and describes it as a tagged text with its stamp and
 * path. The name is checked first, then mapped to the platform's library name, then compared with
 * the folder's entries one by one.
 */
#include "host/services/MasterFiles.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "kelm44/Exception.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/SysUtils.h"

namespace kvhost {

namespace {

std::string UtcStamp(std::filesystem::file_time_type t) {
    using namespace std::chrono;
    // Rounding down, here and for the day, keeps the remainder between 0 and 24 hours, even for
    // times before 1970.
    auto s = floor<seconds>(file_clock::to_sys(t));
    auto day = floor<days>(s);
    year_month_day ymd{sys_days(day)};
    hh_mm_ss hms{s - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u%02ld%02ld%02ld", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), long(hms.hours().count()),
                  long(hms.minutes().count()), long(hms.seconds().count()));
    return buf;
}

} // namespace

std::string MasterFileInfo(const std::string& folder, std::string_view name) {
    std::string n = kv::Trim(name);
    if (n.empty() || n == "." || n == ".." || n.find_first_of("/\\") != std::string::npos ||
        n.find('\0') != std::string::npos)
        throw kv::EOleError("'" + std::string(name) + "' is not a library file name");
    n = kv::MapLibraryName(n);
    // With ec, a folder that cannot be opened gives an empty range instead of an exception, so the
    // caller gets the same empty text as for an absent file.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!kv::SameText(e.path().filename().string(), n) || !e.is_regular_file(ec)) continue;
        auto t = e.last_write_time(ec);
        if (ec) break;
        return "<Modify>" + UtcStamp(t) + "</Modify><Path>" + e.path().string() + "</Path>";
    }
    return {};
}

} // namespace kvhost
