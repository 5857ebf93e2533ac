#include "platform/rtl/ElfImage.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kv {
namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);

// The ELF header of the library this code is in: its class, encoding and machine are the
// ones a library must have to be loaded beside it.
const Ehdr& OwnHeader() {
    static const Ehdr* own = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<const void*>(&CheckSharedObjectImage), &info);
        return static_cast<const Ehdr*>(info.dli_fbase);
    }();
    return *own;
}

// True when [offset, offset + count * size) lies within total, without overflow.
bool Covers(uint64_t total, uint64_t offset, uint64_t count, uint64_t size) {
    if (offset > total) return false;
    if (size != 0 && count > (total - offset) / size) return false;
    return true;
}

// Reads count bytes at offset; false when the file is shorter.
bool ReadAt(int fd, uint64_t offset, void* to, size_t count) {
    auto* p = static_cast<char*>(to);
    while (count > 0) {
        ssize_t n = ::pread(fd, p, count, static_cast<off_t>(offset));
        if (n <= 0) return false;
        p += n;
        offset += uint64_t(n);
        count -= size_t(n);
    }
    return true;
}

// Checks the header against this machine and the file size; "" when fine.
std::string CheckHeader(const Ehdr& h, uint64_t size) {
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return "not an ELF shared object";
    const Ehdr& own = OwnHeader();
    if (h.e_ident[EI_CLASS] != own.e_ident[EI_CLASS]) return "ELF class of another machine";
    if (h.e_ident[EI_DATA] != own.e_ident[EI_DATA]) return "byte order of another machine";
    if (h.e_machine != own.e_machine) return "built for another machine";
    if (h.e_type != ET_DYN) return "not a shared object (ELF type " + std::to_string(h.e_type) + ")";
    if (h.e_phnum == 0 || h.e_phentsize != sizeof(Phdr)) return "no valid program header table";
    if (!Covers(size, h.e_phoff, h.e_phnum, h.e_phentsize))
        return "cut short: the program header table lies past the end";
    if (h.e_shnum != 0 && !Covers(size, h.e_shoff, h.e_shnum, h.e_shentsize))
        return "cut short: the section header table lies past the end";
    return {};
}

std::string CheckSegment(const Phdr& ph, uint64_t size) {
    if (ph.p_type != PT_LOAD) return {};
    if (!Covers(size, ph.p_offset, 1, ph.p_filesz))
        return "cut short: a loadable segment lies past the end of the file";
    return {};
}

} // namespace

std::string CheckSharedObjectImage(std::string_view bytes) {
    if (bytes.size() < sizeof(Ehdr)) return "not an ELF shared object (too short)";
    Ehdr h;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::string why = CheckHeader(h, bytes.size()); !why.empty()) return why;
    for (uint64_t i = 0; i < h.e_phnum; ++i) {
        Phdr ph;
        std::memcpy(&ph, bytes.data() + h.e_phoff + i * sizeof ph, sizeof ph);
        if (std::string why = CheckSegment(ph, bytes.size()); !why.empty()) return why;
    }
    return {};
}

std::string CheckSharedObjectFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "cannot be read: " + std::string(std::strerror(errno));
    std::string why;
    struct stat st;
    Ehdr h;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (!ReadAt(fd, 0, &h, sizeof h)) {
        why = "not an ELF shared object (too short)";
    } else {
        uint64_t size = uint64_t(st.st_size);
        why = CheckHeader(h, size);
        for (uint64_t i = 0; why.empty() && i < h.e_phnum; ++i) {
            Phdr ph;
            if (!ReadAt(fd, h.e_phoff + i * sizeof ph, &ph, sizeof ph)) why = "cannot be read";
            else why = CheckSegment(ph, size);
        }
    }
    ::close(fd);
    return why;
}

} // namespace kv
