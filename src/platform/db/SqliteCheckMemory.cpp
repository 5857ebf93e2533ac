#include "platform/db/SqliteCheckMemory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace kv::db::checkmemory {

namespace {

constexpr const char* kStampSuffix = ".checked";
constexpr int kStampVersion = 1;

int64_t Ns(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

FileState::Part StatPart(const std::string& path) {
    struct stat st {};
    FileState::Part p;
    if (::stat(path.c_str(), &st) != 0) return p;
    p.Exists = true;
    p.Dev = st.st_dev;
    p.Ino = st.st_ino;
    p.Size = st.st_size;
    p.MTime = Ns(st.st_mtim);
    p.CTime = Ns(st.st_ctim);
    return p;
}

struct Entry {
    int Open = 0; // connections of this process on the file
    bool Trusted = false;
    bool Written = false; // by this process since the last stamp
    FileState Last;
};

std::mutex gLock;
std::map<std::string, Entry> gFiles;

std::string Line(const FileState& s) {
    char buf[256];
    auto part = [](const FileState::Part& p, char* out, size_t n) {
        std::snprintf(out, n, "%d %" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 " %" PRId64,
                      p.Exists ? 1 : 0, p.Dev, p.Ino, p.Size, p.MTime, p.CTime);
    };
    char db[120], wal[120];
    part(s.Db, db, sizeof db);
    part(s.Wal, wal, sizeof wal);
    std::snprintf(buf, sizeof buf, "kvcheck %d %s %s\n", kStampVersion, db, wal);
    return buf;
}

bool ReadStamp(const std::string& path, std::string& line) {
    const int fd = ::open((path + kStampSuffix).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[300];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0 || n == ssize_t(sizeof buf)) return false;
    line.assign(buf, size_t(n));
    return true;
}

// Whole or not at all: a reader sees the old stamp or the new one. A stamp
// that cannot be written (a read-only folder) only means a check next time.
void WriteStamp(const std::string& path, const FileState& s) {
    const std::string stamp = path + kStampSuffix;
    const std::string part = stamp + "." + std::to_string(::getpid()) + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    const std::string line = Line(s);
    const bool ok = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    if (::close(fd) != 0 || !ok || ::rename(part.c_str(), stamp.c_str()) != 0)
        ::unlink(part.c_str());
}

} // namespace

FileState Read(const std::string& path) {
    timespec tick {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &tick);
    FileState s;
    s.Db = StatPart(path);
    s.Wal = StatPart(path + "-wal");
    // An empty log holds nothing: the engine makes one at open and removes it at close.
    if (s.Wal.Exists && s.Wal.Size == 0) s.Wal = {};
    const int64_t t0 = Ns(tick);
    s.AtRest = s.Db.Exists && s.Db.CTime < t0 && (!s.Wal.Exists || s.Wal.CTime < t0);
    return s;
}

bool Remembered(const std::string& path, const FileState& now) {
    if (!now.Db.Exists) return false;
    {
        std::lock_guard g(gLock);
        auto it = gFiles.find(path);
        if (it != gFiles.end() && it->second.Trusted) {
            if (it->second.Last == now) return true;
            it->second.Trusted = false;
        }
    }
    // Only states at rest are ever stamped, so an equal one is the checked one.
    std::string line;
    if (!ReadStamp(path, line) || line != Line(now)) return false;
    std::lock_guard g(gLock);
    Entry& e = gFiles[path];
    e.Trusted = true;
    e.Last = now;
    return true;
}

void Passed(const std::string& path, const FileState& before) {
    if (!before.Db.Exists) return;
    {
        std::lock_guard g(gLock);
        Entry& e = gFiles[path];
        e.Trusted = true;
        e.Last = before;
        e.Written = !before.AtRest; // stamped at the session's end, once at rest
    }
    if (before.AtRest) WriteStamp(path, before);
}

void WriteBegins(const std::string& path) {
    std::lock_guard g(gLock);
    auto it = gFiles.find(path);
    if (it == gFiles.end() || !it->second.Trusted) return;
    // Another hand wrote since: the next open checks again.
    if (!(Read(path) == it->second.Last)) it->second.Trusted = false;
}

void WriteEnded(const std::string& path) {
    std::lock_guard g(gLock);
    auto it = gFiles.find(path);
    if (it == gFiles.end() || !it->second.Trusted) return;
    const FileState now = Read(path);
    if (now == it->second.Last) return;
    it->second.Last = now;
    it->second.Written = true;
}

void Opened(const std::string& path) {
    std::lock_guard g(gLock);
    ++gFiles[path].Open;
}

void Closed(const std::string& path) {
    FileState last;
    {
        std::lock_guard g(gLock);
        auto it = gFiles.find(path);
        if (it == gFiles.end()) return;
        // The last connection may still change the file (a log folded back at its close).
        if (--it->second.Open > 0 || !it->second.Trusted || !it->second.Written) return;
        last = it->second.Last;
    }
    // A file written a moment ago is at rest within one clock tick (a few ms).
    for (int i = 0; i < 20; ++i) {
        const FileState now = Read(path);
        if (!(now == last)) {
            std::lock_guard g(gLock);
            gFiles[path].Trusted = false;
            return;
        }
        if (now.AtRest) {
            std::lock_guard g(gLock);
            Entry& e = gFiles[path];
            if (!e.Trusted || !(e.Last == now)) return;
            WriteStamp(path, now);
            e.Written = false;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace kv::db::checkmemory
