#include "platform/rtl/Files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

// write may take only part of the data, so the rest is offered again until nothing is left. An
// interrupted call wrote nothing and is simply repeated.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

// The process umask, read without changing it (umask() would race with other threads).
mode_t CurrentUmask() {
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return mode_t(mask);
    }
    // Used when /proc is not available or has no Umask line.
    return 022;
}

// Opens a new file from a name template, like mkostemps; returns the fd or -1.
int CreateExclusive(const std::string& folder, std::string_view prefix, std::string_view ext,
                    std::string& path) {
    // An empty folder becomes "./"; the delimiter helper alone would leave it empty.
    std::string name = IncludeTrailingPathDelimiter(folder.empty() ? "." : folder);
    name.append(prefix).append("XXXXXX").append(ext);
    // The six X are replaced inside name itself; the length of ext tells mkostemps how many bytes
    // follow them.
    int fd = ::mkostemps(name.data(), int(ext.size()), O_CLOEXEC);
    if (fd >= 0) path = std::move(name);
    return fd;
}

} // namespace

std::string ExtractFilePath(std::string_view fileName) {
    size_t p = fileName.rfind(PathDelim);
    return p == std::string_view::npos ? std::string() : std::string(fileName.substr(0, p + 1));
}

std::string ExtractFileName(std::string_view fileName) {
    size_t p = fileName.rfind(PathDelim);
    return std::string(p == std::string_view::npos ? fileName : fileName.substr(p + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
    // Looking for both characters at once keeps a dot in a folder name out: in "a.b/c" the last
    // hit is the slash, so there is no extension.
    size_t p = fileName.find_last_of("./");
    if (p == std::string_view::npos || fileName[p] != '.') return {};
    return std::string(fileName.substr(p));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view ext) {
    size_t p = fileName.find_last_of("./");
    // The new extension must bring its own dot; an empty one just removes the old: "a.txt" becomes
    // "a".
    size_t cut = (p != std::string_view::npos && fileName[p] == '.') ? p : fileName.size();
    std::string r(fileName.substr(0, cut));
    r.append(ext);
    return r;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string r(path);
    if (!r.empty() && r.back() != PathDelim) r += PathDelim;
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    if (path.size() > 1 && path.back() == PathDelim) path.remove_suffix(1);
    return std::string(path);
}

bool IsAbsolutePath(std::string_view path) {
    return !path.empty() && path[0] == PathDelim;
}

bool IsNetworkPath(std::string_view path) {
    return path.size() >= 2 && path[0] == PathDelim && path[1] == PathDelim;
}

std::string NormalizeDelimiters(std::string_view path) {
    std::string r(path);
    for (char& c : r)
        if (c == '\\') c = PathDelim;
    return r;
}

bool FileExists(const std::string& path) {
    // stat follows links, so a link whose target is gone does not count as existing.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

int64_t FileAge(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return int64_t(st.st_mtime);
}

std::optional<TFileStamp> FileStamp(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return TFileStamp{int64_t(st.st_size), ns(st.st_mtim), ns(st.st_ctim), uint64_t(st.st_dev),
                      uint64_t(st.st_ino)};
}

bool StampAtRest(const TFileStamp& stamp) {
    constexpr int64_t kQuietNs = 100'000'000;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return now - std::max(stamp.ModifiedNs, stamp.ChangedNs) > kQuietNs;
}

bool ForceDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    // Create each missing level from the top; a level made meanwhile by someone else is fine.
    for (size_t p = path.find(PathDelim, 1);; p = path.find(PathDelim, p + 1)) {
        // For "/a/b" the parts are "/a" and "/a/b"; the search starts at 1 so that the leading
        // slash gives no empty part. At the last level p is npos and substr returns the whole
        // path.
        std::string part = path.substr(0, p);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (p == std::string::npos) break;
    }
    // EEXIST is also reported for a plain file of that name, so the result is checked once more.
    return DirectoryExists(path);
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

std::optional<std::string> ReadFileText(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    struct stat st;
    // The size is only a hint for the allocation. The loop reads to the end, so files that report
    // 0, such as those in /proc, still come back whole.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, size_t(n));
    }
    ::close(fd);
    return text;
}

bool WriteFileText(const std::string& path, std::string_view text) {
    // The temporary file must be in the target's folder, because rename cannot move between file
    // systems.
    std::string folder = ExtractFilePath(path);
    std::string tmp;
    int fd = CreateExclusive(folder, "." + ExtractFileName(path) + ".", ".tmp", tmp);
    if (fd < 0) return false;
    struct stat st;
    // mkostemps creates the file with 0600, so the final mode has to be set by hand. A new file
    // gets what open would give it: 0666 with umask 022 is 0644.
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    // The data is flushed before the rename, so that a crash does not leave the final name on a
    // file whose contents never reached the disk.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failure; "ok && close" would leak the
    // descriptor.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool AppendLine(const std::string& path, std::string_view text, bool ownerOnly) {
    // Never through a link, never blocking on a FIFO; only a regular file takes the line.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                    ownerOnly ? 0600 : 0666);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              (!ownerOnly || (st.st_uid == ::geteuid() && (st.st_mode & 077) == 0));
    if (ok) {
        std::string line;
        line.reserve(text.size() + 1);
        line.append(text).push_back('\n');
        off_t before = st.st_size;
        ok = WriteAll(fd, line);
        // A full disk leaves no half line behind, unless someone appended meanwhile.
        struct stat now;
        if (!ok && ::fstat(fd, &now) == 0 && now.st_size > before &&
            now.st_size <= before + off_t(line.size()))
            (void)!::ftruncate(fd, before);
    }
    return (::close(fd) == 0) && ok;
}

bool IsSharedFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & (S_IWOTH | S_IWGRP));
}

bool ForcePrivateDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

std::string CreateTempFileExclusive(const std::string& folder, std::string_view prefix,
                                    std::string_view ext) {
    std::string path;
    int fd = CreateExclusive(folder, prefix, ext, path);
    // On success the empty file stays on disk, and removing it is up to the caller.
    if (fd < 0) return {};
    ::close(fd);
    return path;
}

} // namespace kv
