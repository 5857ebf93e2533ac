// The file version of a library or program ("9.0.0.0"), embedded in the file
// as an ELF note so that it can be read without loading the file: the note has
// the owner "KV" and the type KvFileVersionNote; its contents are the version
// text with its terminating NUL.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <string>

#include "platform/rtl/DateUtils.h"

namespace kv {

constexpr unsigned KvFileVersionNote = 1;

// The embedded version of the file at path; "" when the file cannot be read,
// is no ELF file or carries no version note. Malformed files are never trusted
// for sizes: reads stay inside the file and below a small limit.
KV_EXPORT std::string ReadFileVersion(const std::string& path);

// What a file properties dialog shows of a file.
struct KV_EXPORT TFileProperties {
    std::string Path; // the absolute path (links resolved when the file exists)
    bool Exists = false;
    std::int64_t Size = -1;
    TDateTime Modified = 0; // last modification, local time
    std::string Version;    // ReadFileVersion; "" when the file carries none
};
KV_EXPORT TFileProperties ReadFileProperties(const std::string& path);

} // namespace kv

// Embeds a version text (a string literal) in the file being built; used once
// per library, at namespace scope.
#define KV_EMBED_FILE_VERSION(version)                                                             \
    __asm__(".pushsection .note.kv.version,\"a\",%note\n"                                          \
            ".balign 4\n"                                                                          \
            ".long 3\n"                                                                            \
            ".long 2f - 1f\n"                                                                      \
            ".long 1\n"                                                                            \
            ".asciz \"KV\"\n"                                                                      \
            ".balign 4\n"                                                                          \
            "1: .asciz \"" version "\"\n"                                                          \
            "2: .balign 4\n"                                                                       \
            ".popsection\n")
