/*
 * Reads a version text from the notes of an ELF file without loading it, and collects the
 * properties of a file around it. ReadFileVersion goes from the identification bytes to the ELF
 * header, then through the program headers; each note segment of acceptable size is read into
 * memory and searched by FindVersionNote. Header numbers pass through ByteOrder, so 32-bit and
 * 64-bit files of either byte order work on any host. Whatever does not fit the format ends in an
 * empty version, not an exception of its own.
 */
#include "platform/rtl/FileVersion.h"

#include "platform/rtl/Files.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <elf.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kv {
namespace {

// Notes of a library are a few hundred bytes; anything larger is not read.
constexpr std::size_t kMaxNoteBytes = 64 * 1024;
// Bounds the number of header reads that a count taken from the file can cause.
constexpr unsigned kMaxHeaders = 4096;

// Owns the descriptor, hence no copies: two owners would close it twice. A failed open shows up as
// the first Read returning false.
class ElfFile {
public:
    explicit ElfFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ElfFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    // All or nothing: reaching the end of the file early is a failure, even if some bytes already
    // landed in buf.
    bool Read(std::uint64_t offset, void* buf, std::size_t size) const {
        // A larger offset would turn negative as off_t.
        if (fd_ < 0 || offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
        auto* p = static_cast<char*>(buf);
        while (size > 0) {
            ssize_t n = ::pread(fd_, p, size, static_cast<off_t>(offset));
            if (n <= 0) return false;
            p += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

// Integers in the file's byte order.
struct ByteOrder {
    bool swap = false;
    std::uint16_t U16(const unsigned char* p) const {
        std::uint16_t v;
        // Copied rather than cast, because p may point at any byte and need not be aligned for the
        // integer.
        std::memcpy(&v, p, sizeof v);
        return swap ? __builtin_bswap16(v) : v;
    }
    std::uint32_t U32(const unsigned char* p) const {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return swap ? __builtin_bswap32(v) : v;
    }
    std::uint64_t U64(const unsigned char* p) const {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return swap ? __builtin_bswap64(v) : v;
    }
};

bool HostIsLittleEndian() {
    const std::uint16_t one = 1;
    unsigned char b;
    std::memcpy(&b, &one, 1);
    return b == 1;
}

// Rounds v up to a multiple of a, which must not be zero: 15 becomes 16 for an alignment of 4.
std::uint64_t AlignUp(std::uint64_t v, std::uint64_t a) {
    return (v + a - 1) / a * a;
}

// Looks for the version note in one note area.
std::string FindVersionNote(std::string_view area, std::uint64_t align, const ByteOrder& bo) {
    std::uint64_t pos = 0;
    while (pos + 12 <= area.size()) {
        const auto* h = reinterpret_cast<const unsigned char*>(area.data() + pos);
        std::uint64_t namesz = bo.U32(h), descsz = bo.U32(h + 4);
        std::uint32_t type = bo.U32(h + 8);
        std::uint64_t name = pos + 12;
        std::uint64_t desc = AlignUp(name + namesz, align);
        // The first test must come first; it keeps the subtraction in the second from wrapping
        // below zero.
        if (desc > area.size() || descsz > area.size() - desc) return {};
        std::string_view owner = area.substr(name, namesz);
        if (type == KvFileVersionNote && owner == std::string_view("KV\0", 3)) {
            std::string_view text = area.substr(desc, descsz);
            // Without a NUL, find gives npos and the whole content is taken.
            return std::string(text.substr(0, text.find('\0')));
        }
        pos = AlignUp(desc + descsz, align);
    }
    return {};
}

} // namespace

std::string ReadFileVersion(const std::string& path) {
    ElfFile f(path);
    unsigned char ident[EI_NIDENT];
    if (!f.Read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return {};
    const bool is64 = ident[EI_CLASS] == ELFCLASS64;
    if (!is64 && ident[EI_CLASS] != ELFCLASS32) return {};
    if (ident[EI_DATA] != ELFDATA2LSB && ident[EI_DATA] != ELFDATA2MSB) return {};
    ByteOrder bo;
    bo.swap = (ident[EI_DATA] == ELFDATA2LSB) != HostIsLittleEndian();

    // Sized for the 64-bit header, the larger of the two, so either kind fits.
    unsigned char eh[sizeof(Elf64_Ehdr)];
    const std::size_t ehSize = is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
    if (!f.Read(0, eh, ehSize)) return {};
    std::uint64_t phoff;
    unsigned phentsize, phnum;
    if (is64) {
        phoff = bo.U64(eh + offsetof(Elf64_Ehdr, e_phoff));
        phentsize = bo.U16(eh + offsetof(Elf64_Ehdr, e_phentsize));
        phnum = bo.U16(eh + offsetof(Elf64_Ehdr, e_phnum));
    } else {
        phoff = bo.U32(eh + offsetof(Elf32_Ehdr, e_phoff));
        phentsize = bo.U16(eh + offsetof(Elf32_Ehdr, e_phentsize));
        phnum = bo.U16(eh + offsetof(Elf32_Ehdr, e_phnum));
    }
    const std::size_t phSize = is64 ? sizeof(Elf64_Phdr) : sizeof(Elf32_Phdr);
    // Entries may be longer than the known structure, since the loop steps by phentsize; shorter
    // ones would mix in bytes of the next entry.
    if (phoff == 0 || phnum == 0 || phnum > kMaxHeaders || phentsize < phSize) return {};

    unsigned char ph[sizeof(Elf64_Phdr)];
    std::string area;
    for (unsigned i = 0; i < phnum; ++i) {
        if (!f.Read(phoff + std::uint64_t{i} * phentsize, ph, phSize)) return {};
        std::uint32_t type = bo.U32(ph); // p_type comes first in both layouts
        if (type != PT_NOTE) continue;
        std::uint64_t off, size, align;
        if (is64) {
            off = bo.U64(ph + offsetof(Elf64_Phdr, p_offset));
            size = bo.U64(ph + offsetof(Elf64_Phdr, p_filesz));
            align = bo.U64(ph + offsetof(Elf64_Phdr, p_align));
        } else {
            off = bo.U32(ph + offsetof(Elf32_Phdr, p_offset));
            size = bo.U32(ph + offsetof(Elf32_Phdr, p_filesz));
            align = bo.U32(ph + offsetof(Elf32_Phdr, p_align));
        }
        // Checked before the resize, so a size from the file cannot force a huge allocation.
        if (size == 0 || size > kMaxNoteBytes) continue;
        area.resize(static_cast<std::size_t>(size));
        if (!f.Read(off, area.data(), area.size())) continue;
        // Only an alignment of exactly 8 changes the padding; every other value, 0 and 1 included,
        // is read as 4.
        std::string v = FindVersionNote(area, align == 8 ? 8 : 4, bo);
        if (!v.empty()) return v;
    }
    return {};
}

TFileProperties ReadFileProperties(const std::string& path) {
    TFileProperties p;
    p.Path = path;
    if (path.empty()) return p;
    if (char* full = ::realpath(path.c_str(), nullptr)) {
        p.Path = full;
        std::free(full);
    } else if (!IsAbsolutePath(path)) {
        // realpath fails for a missing file, so a relative path is completed from the current
        // folder without resolving links.
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd)) p.Path = IncludeTrailingPathDelimiter(cwd) + path;
    }
    struct stat st;
    // A folder is reported like a missing file: Exists stays false and Size stays -1.
    if (::stat(p.Path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return p;
    p.Exists = true;
    p.Size = st.st_size;
    std::tm tm{};
    time_t t = st.st_mtime;
    TDateTime when;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024. If the
    // conversion fails, Modified keeps its 0.
    if (::localtime_r(&t, &tm) && TryEncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                                    tm.tm_hour, tm.tm_min, tm.tm_sec, 0, when))
        p.Modified = when;
    p.Version = ReadFileVersion(p.Path);
    return p;
}

} // namespace kv
