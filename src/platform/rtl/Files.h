// File and folder helpers. Paths use '/'; failures are reported by the result, never thrown.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

constexpr char PathDelim = '/';

// --- names ---
KV_EXPORT std::string ExtractFilePath(std::string_view fileName); // folder with trailing '/', or ""
KV_EXPORT std::string ExtractFileName(std::string_view fileName);
KV_EXPORT std::string ExtractFileExt(std::string_view fileName); // ".ext" of the name part, or ""
KV_EXPORT std::string ChangeFileExt(std::string_view fileName, std::string_view ext);
// An empty path stays empty (it is not turned into the root folder).
KV_EXPORT std::string IncludeTrailingPathDelimiter(std::string_view path);
// The root folder "/" stays as it is.
KV_EXPORT std::string ExcludeTrailingPathDelimiter(std::string_view path);
KV_EXPORT bool IsAbsolutePath(std::string_view path);
KV_EXPORT bool IsNetworkPath(std::string_view path);              // starts with two delimiters
KV_EXPORT std::string NormalizeDelimiters(std::string_view path); // "\" -> "/"

// --- queries ---
KV_EXPORT bool FileExists(const std::string& path); // an existing entry that is not a folder
KV_EXPORT bool DirectoryExists(const std::string& path);
KV_EXPORT int64_t FileSize(const std::string& path); // -1 when it cannot be read
KV_EXPORT int64_t
FileAge(const std::string& path); // modification time in seconds since 1970, or -1
// What tells one version of a file from another: a cache keyed by it reads a
// file again only after it was replaced or written.
struct KV_EXPORT TFileStamp {
    int64_t Size = -1;
    int64_t ModifiedNs = 0; // modification time in nanoseconds since 1970
    int64_t ChangedNs = 0;  // status change time (a chmod, a rename)
    uint64_t Device = 0, Inode = 0;
    bool operator==(const TFileStamp&) const = default;
};
// The stamp of an existing entry that is not a folder; nothing otherwise.
KV_EXPORT std::optional<TFileStamp> FileStamp(const std::string& path);
// The file was last written or changed long enough ago that another write
// would give it a new stamp: a file changed moments ago may change again
// within the clock's granularity and keep its stamp, so a cache keeps what it
// read of a file only once the file is at rest.
KV_EXPORT bool StampAtRest(const TFileStamp& stamp);

// --- changes ---
// Creates the folder and any missing parents; false when it could not.
KV_EXPORT bool ForceDirectories(const std::string& path);
KV_EXPORT bool DeleteFile(const std::string& path);
// The whole file as bytes; nothing when it cannot be read.
KV_EXPORT std::optional<std::string> ReadFileText(const std::string& path);
// Replaces the file atomically (temporary file beside it, then rename), keeping the mode
// of an existing file. On failure the old content is untouched.
KV_EXPORT bool WriteFileText(const std::string& path, std::string_view text);
// Appends text and "\n" in one write (open, append, close), creating the file if needed.
// Never follows a symbolic link at the file and writes only to a regular file. ownerOnly
// creates a new file with mode 0600 and refuses one that others own or may read.
KV_EXPORT bool AppendLine(const std::string& path, std::string_view text, bool ownerOnly = false);
// True for a folder that users other than its owner may write into (like /tmp).
KV_EXPORT bool IsSharedFolder(const std::string& path);
// A private folder (mode 0700) inside a shared one, created when missing; false when the
// entry is a link, not a folder, another user's or open to others.
KV_EXPORT bool ForcePrivateDirectory(const std::string& path);
// Creates a new empty file folder/prefix + random part + ext with O_CREAT|O_EXCL and mode
// 0600 and returns its path; an existing name is never taken over. "" on failure.
KV_EXPORT std::string CreateTempFileExclusive(const std::string& folder, std::string_view prefix,
                                              std::string_view ext);

} // namespace kv
