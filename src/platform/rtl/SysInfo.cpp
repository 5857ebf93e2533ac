#include "platform/rtl/SysInfo.h"

#include "platform/rtl/Files.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace kv {

std::string GetComputerName() {
    // The zeroed buffer and the byte held back keep the name terminated even if it is cut short.
    char buf[HOST_NAME_MAX + 1] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

std::string GetUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? size_t(size) : 16384);
    passwd pw{}, *found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return found->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

std::string GetTempFolder() {
    const char* dir = std::getenv("TMPDIR");
    if (dir && *dir && DirectoryExists(dir)) return IncludeTrailingPathDelimiter(dir);
    return "/tmp/";
}

std::string GetOSVersion() {
    utsname u{};
    return uname(&u) == 0 ? std::string(u.release) : std::string();
}

std::string ExecutableFileName() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminator, so the length comes from n.
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string ExecutableFolder() {
    return ExtractFilePath(ExecutableFileName());
}

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> args;
    const std::optional<std::string> all = ReadFileText("/proc/self/cmdline");
    if (!all) return args;
    std::size_t start = 0;
    while (start < all->size()) {
        const std::size_t end = all->find('\0', start);
        args.push_back(all->substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return args;
}

} // namespace kv
