// POSIX file work of the download library: exclusive temporary files beside a
// target, writing them in full, and renaming them over the target.
#pragma once
#include <string>
#include <string_view>

namespace kvdl {

// A file descriptor closed on destruction.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept;
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// A new file in the folder `dirFd` created with O_EXCL|O_NOFOLLOW and mode 0600, named
// "." + base + ".XXXXXX" (random). It is removed on destruction unless Commit renamed it.
class TempFile {
public:
    TempFile(int dirFd, const std::string& base);
    ~TempFile();
    TempFile(TempFile&&) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Get() const { return fd_.Get(); }
    // Writes all bytes; raises a Failure on error.
    void Write(const void* data, size_t size);
    // Flushes to disk, sets the mode of an existing target (else `newMode`) and renames
    // the temporary file over the target; renaming replaces a symlink instead of following it.
    void Commit(unsigned newMode);

private:
    int dirFd_;
    std::string base_, name_;
    Fd fd_;
    bool done_ = false;
};

// The folder part of a path ("." when it has none) and the name part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// Opens a folder for use with the *at calls.
Fd OpenFolder(const std::string& path);

} // namespace kvdl
