#include "FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sys/random.h>

#include "DlError.h"
#include "KVDownLoad.h"

namespace kvdl {

void FailErrno(int code, const std::string& reason) {
    throw Failure(code, reason + ": " + std::strerror(errno));
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

namespace {

std::string RandomPart() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // From the kernel: no generator state, so nothing thread-local in a library
    // opened at run time (the leak checker misreads such blocks).
    unsigned char bytes[8] = {};
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += size_t(n);
        else if (errno != EINTR) break;
    }
    std::string s(8, 'x');
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = kChars[bytes[i] % (sizeof kChars - 1)];
    return s;
}

} // namespace

TempFile::TempFile(int dirFd, const std::string& base) : dirFd_(dirFd), base_(base) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name_ = "." + base + "." + RandomPart();
        int fd = ::openat(dirFd, name_.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fd_ = Fd(fd);
            return;
        }
        // Only a name collision is worth another random name; other errors would recur, so they
        // end the loop at once.
        if (errno != EEXIST) FailErrno(KVDL_WRITE, "cannot create a file beside " + base);
    }
    throw Failure(KVDL_WRITE, "cannot create a file beside " + base);
}

TempFile::TempFile(TempFile&& o) noexcept
    : dirFd_(o.dirFd_), base_(std::move(o.base_)), name_(std::move(o.name_)), fd_(std::move(o.fd_)),
      done_(o.done_) {
    // The moved-from object must not unlink the file its successor now owns.
    o.done_ = true;
}

TempFile::~TempFile() {
    if (!done_) ::unlinkat(dirFd_, name_.c_str(), 0);
}

void TempFile::Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_.Get(), p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) FailErrno(KVDL_WRITE, "cannot write " + base_);
        // A write may be partial: if 4 of 10 bytes went out, the next round sends the remaining 6.
        p += n;
        size -= size_t(n);
    }
}

void TempFile::Commit(unsigned newMode) {
    struct stat st;
    mode_t mode = newMode;
    if (::fstatat(dirFd_, base_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;
    // Mode and data must be settled before the rename exposes the file under the target name.
    if (::fchmod(fd_.Get(), mode) != 0 || ::fsync(fd_.Get()) != 0)
        FailErrno(KVDL_WRITE, "cannot write " + base_);
    if (::renameat(dirFd_, name_.c_str(), dirFd_, base_.c_str()) != 0)
        FailErrno(KVDL_WRITE, "cannot replace " + base_);
    // Set only after the rename, so a failure above still leaves the destructor to remove the
    // temporary file.
    done_ = true;
}

std::string FolderOf(const std::string& path) {
    auto at = path.rfind('/');
    if (at == std::string::npos) return ".";
    // "/a" gives "/", since cutting at position 0 would leave an empty path.
    return at == 0 ? "/" : path.substr(0, at);
}

std::string NameOf(const std::string& path) {
    auto at = path.rfind('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

Fd OpenFolder(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) FailErrno(KVDL_WRITE, "cannot open the folder " + path);
    return fd;
}

} // namespace kvdl
