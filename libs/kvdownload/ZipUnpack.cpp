/*
 * Extracts a ZIP archive into an existing folder in three passes. UnpackArchive first checks every
 * entry name, then writes each file entry to a temporary file beside its target, creating
 * sub-folders on the way, and finally commits the temporaries in archive order. Folders are
 * entered one part at a time by descriptor, and these stay open until the commits are done. A
 * failure before the last pass replaces no target, though sub-folders already created remain.
 */
#include "ZipUnpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "DlError.h"
#include "FileOps.h"
#include "KVDownLoad.h"

namespace kvdl {

namespace {

using ZipPtr = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using ZipFilePtr = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

// The parts of a safe name, without empty and "." parts.
std::vector<std::string> PartsOf(std::string_view name) {
    // For example, "a//./b/" gives "a" and "b".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

// The sub-folder `name` of `dir`, created when missing; a symlink is refused.
Fd SubFolder(int dir, const std::string& name) {
    Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd && errno == ENOENT) {
        // EEXIST means someone else created the name since the first attempt; the second openat
        // then decides, again refusing a symlink.
        if (::mkdirat(dir, name.c_str(), 0755) != 0 && errno != EEXIST)
            FailErrno(KVDL_WRITE, "cannot create the folder " + name);
        fd = Fd(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!fd) FailErrno(KVDL_UNSAFE_ENTRY, name + " is not a folder");
    return fd;
}

// Mode of an unpacked file that replaces nothing: the archive's, without group and
// other write; 0644 when the archive does not say.
unsigned NewFileMode(zip_t* za, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        // Keeps only the permission bits, so set-user-ID and the like are dropped. 0775 becomes
        // 0755, and 0444 becomes 0644 because the owner can always read and write.
        unsigned mode = (attributes >> 16) & 0777;
        if (mode) return (mode & ~022u) | 0600;
    }
    return 0644;
}

// Writes one entry in full to a temporary file beside its target.
TempFile UnpackEntry(zip_t* za, zip_uint64_t index, int dir, const std::string& base,
                     const std::string& name) {
    struct stat target;
    // A folder cannot be replaced by a file, so this fails before any data is written. A symlink
    // to a folder is not followed and does not count as one.
    if (::fstatat(dir, base.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(target.st_mode))
        throw Failure(KVDL_WRITE, name + " is a folder");
    zip_stat_t st;
    zip_stat_init(&st);
    ZipFilePtr in(zip_fopen_index(za, index, 0), &zip_fclose);
    if (zip_stat_index(za, index, 0, &st) != 0 || !in)
        throw Failure(KVDL_BAD_ARCHIVE, "cannot read " + name + ": " + zip_strerror(za));
    TempFile out(dir, base);
    char buf[65536];
    zip_uint64_t total = 0;
    for (;;) {
        zip_int64_t n = zip_fread(in.get(), buf, sizeof buf);
        // libzip compares the checksum when it reaches the end of the data, so damage may show
        // only on the last read.
        if (n < 0)
            throw Failure(KVDL_BAD_ARCHIVE,
                          "cannot read " + name + ": " + zip_file_strerror(in.get()));
        if (n == 0) break;
        out.Write(buf, size_t(n));
        total += zip_uint64_t(n);
    }
    // Catches data that ends cleanly but is not as long as the archive's directory states.
    if ((st.valid & ZIP_STAT_SIZE) && total != st.size)
        throw Failure(KVDL_BAD_ARCHIVE, name + " is damaged");
    return out;
}

// A fully written file waiting for the commit pass, with the mode to hand to Commit.
struct Pending {
    TempFile file;
    unsigned mode;
};

} // namespace

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    // Refuses any name with a colon in second place, "a:b" as well as "C:x".
    if (name.size() >= 2 && name[1] == ':') return false; // a drive prefix
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        // Only a whole part counts: "a/../b" is refused, while "a..b" passes.
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    // Names such as "." or "./" have no parts left; UnpackArchive relies on at least one when it
    // takes parts.size() - 1 and parts.back().
    return !PartsOf(name).empty();
}

int UnpackArchive(const std::string& zipFile, const std::string& destFolder) {
    int zerr = 0;
    // The archive is only read, so the deleter discards it and has nothing to save.
    ZipPtr za(zip_open(zipFile.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr), &zip_discard);
    if (!za) {
        zip_error_t err;
        zip_error_init_with_code(&err, zerr);
        std::string reason = zipFile + " is not a readable archive: " + zip_error_strerror(&err);
        zip_error_fini(&err);
        // A file that is missing or cannot be opened is a source problem; other errors are blamed
        // on the archive.
        throw Failure(zerr == ZIP_ER_NOENT || zerr == ZIP_ER_OPEN ? KVDL_NO_SOURCE
                                                                  : KVDL_BAD_ARCHIVE,
                      reason);
    }
    zip_int64_t count = zip_get_num_entries(za.get(), 0);
    std::vector<std::string> names;
    names.reserve(size_t(count > 0 ? count : 0));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* n = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!n) throw Failure(KVDL_BAD_ARCHIVE, zipFile + " is damaged");
        if (!IsSafeEntryName(n))
            throw Failure(KVDL_UNSAFE_ENTRY, std::string("unsafe entry name in archive: ") + n);
        names.emplace_back(n);
    }

    Fd root = OpenFolder(destFolder);
    std::vector<Fd> folders; // keeps the folders of the pending files open
    std::vector<Pending> pending;
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string& name = names[size_t(i)];
        std::vector<std::string> parts = PartsOf(name);
        bool isFolder = name.back() == '/';
        // "a/b/" has two folder parts, while "a/b.txt" has one and leaves "b.txt" as the file
        // name.
        size_t folderParts = isFolder ? parts.size() : parts.size() - 1;
        int dir = root.Get();
        for (size_t p = 0; p < folderParts; ++p) {
            folders.push_back(SubFolder(dir, parts[p]));
            dir = folders.back().Get();
        }
        if (isFolder) continue;
        unsigned mode = NewFileMode(za.get(), zip_uint64_t(i));
        pending.push_back({UnpackEntry(za.get(), zip_uint64_t(i), dir, parts.back(), name), mode});
    }
    // Only now, with every entry written in full, are the old files replaced.
    for (Pending& p : pending)
        p.file.Commit(p.mode);
    // Folder entries are not counted.
    return int(pending.size());
}

} // namespace kvdl
