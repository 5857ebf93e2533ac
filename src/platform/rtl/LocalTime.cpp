#include "platform/rtl/LocalTime.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace kv {

namespace {

struct LocalParts {
    int Year, Month, Day, Hour, Min, Sec;
};

LocalParts Split(TDateTime local) {
    LocalParts p{};
    int ms = 0;
    DecodeDateTime(local, p.Year, p.Month, p.Day, p.Hour, p.Min, p.Sec, ms);
    return p;
}

// mktime for one reading of the summer-time flag; whether the result shows
// the same wall clock again.
bool TryMake(const LocalParts& p, int isDst, int64_t& out) {
    std::tm tm{};
    tm.tm_year = p.Year - 1900;
    tm.tm_mon = p.Month - 1;
    tm.tm_mday = p.Day;
    tm.tm_hour = p.Hour;
    tm.tm_min = p.Min;
    tm.tm_sec = p.Sec;
    tm.tm_isdst = isDst;
    const time_t t = std::mktime(&tm);
    out = static_cast<int64_t>(t);
    std::tm back{};
    const time_t tt = t;
    localtime_r(&tt, &back);
    return back.tm_year == p.Year - 1900 && back.tm_mon == p.Month - 1 && back.tm_mday == p.Day &&
           back.tm_hour == p.Hour && back.tm_min == p.Min && back.tm_sec == p.Sec;
}

bool LooksLikePosixZone(const std::string& tz) {
    // "CET-1CEST,M3.5.0,M10.5.0/3", "UTC0", "<+08>-8": a name and an offset.
    size_t i = 0;
    if (i < tz.size() && tz[i] == '<') {
        i = tz.find('>');
        if (i == std::string::npos) return false;
        ++i;
    } else {
        while (i < tz.size() && std::isalpha(static_cast<unsigned char>(tz[i])))
            ++i;
        if (i < 3) return false;
    }
    if (i < tz.size() && (tz[i] == '+' || tz[i] == '-')) ++i;
    return i < tz.size() && std::isdigit(static_cast<unsigned char>(tz[i]));
}

} // namespace

int64_t UnixNow() {
    return static_cast<int64_t>(std::time(nullptr));
}

TDateTime UnixToLocal(int64_t instant) {
    std::tm tm{};
    const time_t t = static_cast<time_t>(instant);
    localtime_r(&t, &tm);
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec, 0);
}

int64_t LocalToUnix(TDateTime local) {
    const LocalParts p = Split(local);
    int64_t winter = 0, summer = 0;
    const bool w = TryMake(p, 0, winter), s = TryMake(p, 1, summer);
    if (w && s) return std::min(winter, summer);
    if (w) return winter;
    if (s) return summer;
    // In the gap: the later reading is the wall clock moved on by the gap.
    return std::max(winter, summer);
}

std::string TimeZoneProblem() {
    const char* env = std::getenv("TZ");
    if (!env || !*env) return {};
    std::string name = env[0] == ':' ? env + 1 : env;
    std::error_code ec;
    if (!name.empty() && name[0] == '/') {
        if (std::filesystem::is_regular_file(name, ec)) return {};
    } else if (name.find("..") == std::string::npos &&
               std::filesystem::is_regular_file("/usr/share/zoneinfo/" + name, ec)) {
        return {};
    } else if (env[0] != ':' && LooksLikePosixZone(name)) {
        return {};
    }
    return "The time zone TZ=" + std::string(env) + " does not exist on this machine";
}

int CurrentProcessId() {
    return static_cast<int>(getpid());
}

bool ProcessExists(int pid) {
    if (pid <= 0) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace kv
