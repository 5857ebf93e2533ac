// File and folder helpers. Paths use '/'; failures are reported by the result, never thrown.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

constexpr char PathDelim = '/';

// --- names ---
std::string ExtractFilePath(std::string_view fileName); // folder with trailing '/', or ""
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName); // ".ext" of the name part, or ""
std::string ChangeFileExt(std::string_view fileName, std::string_view ext);
// An empty path stays empty (it is not turned into the root folder).
std::string IncludeTrailingPathDelimiter(std::string_view path);
// The root folder "/" stays as it is.
std::string ExcludeTrailingPathDelimiter(std::string_view path);
bool IsAbsolutePath(std::string_view path);
bool IsNetworkPath(std::string_view path);              // starts with two delimiters
std::string NormalizeDelimiters(std::string_view path); // "\" -> "/"

// --- queries ---
bool FileExists(const std::string& path); // an existing entry that is not a folder
bool DirectoryExists(const std::string& path);
int64_t FileSize(const std::string& path); // -1 when it cannot be read
int64_t FileAge(const std::string& path);  // modification time in seconds since 1970, or -1

// --- changes ---
// Creates the folder and any missing parents; false when it could not.
bool ForceDirectories(const std::string& path);
bool DeleteFile(const std::string& path);
// The whole file as bytes; nothing when it cannot be read.
std::optional<std::string> ReadFileText(const std::string& path);
// Replaces the file atomically (temporary file beside it, then rename), keeping the mode
// of an existing file. On failure the old content is untouched.
bool WriteFileText(const std::string& path, std::string_view text);
// Appends text and "\n" in one write (open, append, close), creating the file if needed.
// Never follows a symbolic link at the file and writes only to a regular file. ownerOnly
// creates a new file with mode 0600 and refuses one that others own or may read.
bool AppendLine(const std::string& path, std::string_view text, bool ownerOnly = false);
// True for a folder that users other than its owner may write into (like /tmp).
bool IsSharedFolder(const std::string& path);
// A private folder (mode 0700) inside a shared one, created when missing; false when the
// entry is a link, not a folder, another user's or open to others.
bool ForcePrivateDirectory(const std::string& path);
// Creates a new empty file folder/prefix + random part + ext with O_CREAT|O_EXCL and mode
// 0600 and returns its path; an existing name is never taken over. "" on failure.
std::string CreateTempFileExclusive(const std::string& folder, std::string_view prefix,
                                    std::string_view ext);

} // namespace kv
