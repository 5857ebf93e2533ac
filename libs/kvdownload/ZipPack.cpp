/*
 * Reads files whole into memory and builds a ZIP archive from them there, through libzip.
 * PackFiles loads the contents first, adds each as an entry with its Unix permissions, closes the
 * archive and only then copies out the finished bytes. Unreadable files raise KVDL_NO_SOURCE,
 * libzip failures KVDL_WRITE. ReadWholeFile can also be called alone, for an archive that already
 * exists.
 */
#include "ZipPack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>

#include "DlError.h"
#include "FileOps.h"
#include "KVDownLoad.h"

namespace kvdl {

namespace {

[[noreturn]] void FailZip(const std::string& what, zip_error_t* err) {
    // The text is copied before zip_error_fini, which may free the string that zip_error_strerror
    // returned.
    std::string reason = what + ": " + zip_error_strerror(err);
    zip_error_fini(err);
    throw Failure(KVDL_WRITE, reason);
}

// The bytes a closed in-memory archive holds.
std::string TakeBytes(zip_source_t* src) {
    std::string bytes;
    // Trouble here yields an empty string, which PackFiles turns into a Failure.
    if (zip_source_open(src) < 0) return bytes;
    if (zip_source_seek(src, 0, SEEK_END) == 0) {
        zip_int64_t size = zip_source_tell(src);
        if (size > 0 && zip_source_seek(src, 0, SEEK_SET) == 0) {
            bytes.resize(size_t(size));
            if (zip_source_read(src, bytes.data(), zip_uint64_t(size)) != size) bytes.clear();
        }
    }
    zip_source_close(src);
    return bytes;
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    // Checks the opened descriptor, not the path, so the file tested is the one that is read.
    if (!fd || ::fstat(fd.Get(), &st) != 0) FailErrno(KVDL_NO_SOURCE, "cannot read " + path);
    if (!S_ISREG(st.st_mode)) throw Failure(KVDL_NO_SOURCE, path + " is not a file");
    std::string data;
    // The size is only a hint for the allocation; the loop reads up to end of file.
    data.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FailErrno(KVDL_NO_SOURCE, "cannot read " + path);
        if (n == 0) break;
        data.append(buf, size_t(n));
    }
    return data;
}

std::string PackFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    if (files.empty()) throw Failure(KVDL_BAD_ARGUMENT, "nothing to pack");
    std::vector<std::string> contents; // must outlive the archive's sources
    contents.reserve(files.size());
    for (const auto& f : files)
        contents.push_back(ReadWholeFile(f.first));

    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!out) FailZip("cannot make an archive", &err);
    // Closing or discarding the archive drops its reference to the source; this extra one keeps
    // the bytes alive for TakeBytes.
    zip_source_keep(out);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    if (!za) {
        zip_source_free(out);
        FailZip("cannot make an archive", &err);
    }
    auto fail = [&](const std::string& path) {
        // Must come before zip_discard, because the error text belongs to the archive.
        std::string reason = "cannot pack " + path + ": " + zip_strerror(za);
        zip_discard(za);
        zip_source_free(out);
        throw Failure(KVDL_WRITE, reason);
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& [path, entryName] = files[i];
        struct stat st {};
        unsigned mode = ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0644;
        // The final 0 leaves the buffer owned by `contents`; libzip reads it as late as zip_close.
        zip_source_t* in = zip_source_buffer(za, contents[i].data(), contents[i].size(), 0);
        zip_int64_t index = in ? zip_file_add(za, entryName.c_str(), in, ZIP_FL_ENC_UTF_8) : -1;
        // zip_file_add takes over the source only when it succeeds.
        if (in && index < 0) zip_source_free(in);
        // The Unix mode goes in the upper 16 bits: for 0644, 0100644 (0x81A4) becomes 0x81A40000.
        if (index < 0 ||
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (S_IFREG | mode) << 16) != 0)
            fail(path);
    }
    if (zip_close(za) < 0) fail(files[0].first);
    std::string bytes = TakeBytes(out);
    zip_source_free(out);
    if (bytes.empty()) throw Failure(KVDL_WRITE, "cannot pack " + files[0].first);
    return bytes;
}

} // namespace kvdl
