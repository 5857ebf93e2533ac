#include "DictImage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kvlanguage {
namespace {

constexpr char kMagic[8] = {'K', 'V', 'D', 'I', 'C', 'T', '0', '1'};

struct Header {
    char magic[8];
    std::uint32_t dictCount;
    std::uint32_t fileSize;
};

struct DirEntry {
    std::int64_t sourceSize;
    std::int64_t sourceModifiedNs;
    std::uint32_t nameOff, nameLen;
    std::uint32_t entriesOff, count;
    std::uint32_t maxKey;
    std::uint32_t firstCharsOff; // 0: the image has no first-character bits
};

bool InFile(std::uint64_t off, std::uint64_t len, std::size_t size) {
    return off <= size && len <= size - off;
}

// Every entry's key and value lie in the file and every key is 1 to maxKey bytes
// long. Without branches, so that the walk over some 50,000 entries vectorises.
bool EntriesInFile(const ImageDictView::Entry* entries, std::uint32_t count, std::uint32_t maxKey,
                   std::size_t size) {
    const auto n = static_cast<std::uint32_t>(size); // Open maps less than 4 GiB
    std::uint32_t bad = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const ImageDictView::Entry& x = entries[i];
        bad |= static_cast<std::uint32_t>(x.keyOff > n) | (x.keyLen > n - x.keyOff) |
               (x.valueOff > n) | (x.valueLen > n - x.valueOff) | (x.keyLen - 1u >= maxKey);
    }
    return bad == 0;
}

// The bits of the characters of the Basic Multilingual Plane that start the keys;
// empty when a key does not start with a whole character.
std::string FirstCharBits(const ImageEntries& list) {
    std::string bits(kFirstCharBytes, '\0');
    for (const auto& entry : list) {
        const std::string& k = entry.first;
        const auto b = [&](std::size_t i) { return static_cast<unsigned char>(k[i]); };
        const auto tail = [&](std::size_t i) { return i < k.size() && (b(i) & 0xC0) == 0x80; };
        char32_t ch;
        if (k.empty()) return {};
        if (b(0) < 0x80)
            ch = b(0);
        else if ((b(0) & 0xE0) == 0xC0 && tail(1))
            ch = char32_t(b(0) & 0x1F) << 6 | (b(1) & 0x3F);
        else if ((b(0) & 0xF0) == 0xE0 && tail(1) && tail(2))
            ch = char32_t(b(0) & 0x0F) << 12 | char32_t(b(1) & 0x3F) << 6 | (b(2) & 0x3F);
        else if ((b(0) & 0xF8) == 0xF0 && tail(1) && tail(2) && tail(3))
            continue; // beyond the plane: such characters are always looked up
        else
            return {};
        bits[ch >> 3] = static_cast<char>(bits[ch >> 3] | 1 << (ch & 7));
    }
    return bits;
}

} // namespace

long ImageDictView::Find(std::string_view key) const {
    std::size_t lo = 0, hi = count_;
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        int c = Key(mid).compare(key);
        if (c == 0) return static_cast<long>(mid);
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

long ImageDictView::LongestPrefix(std::string_view word) const {
    // Keys that start with the first l bytes of word are one run of the sorted
    // keys; past the one key equal to the l-1 bytes, the run is ordered by byte l.
    std::size_t lo = 0, hi = count_;
    long best = -1;
    const std::size_t n = std::min<std::size_t>(word.size(), maxKey_);
    for (std::size_t l = 1; l <= n && lo < hi; ++l) {
        if (entries_[lo].keyLen == l - 1) ++lo;
        const unsigned char c = static_cast<unsigned char>(word[l - 1]);
        auto byte = [&](std::size_t i) {
            return static_cast<unsigned char>(base_[entries_[i].keyOff + l - 1]);
        };
        std::size_t a = lo, b = hi;
        while (a < b) { // first with byte >= c
            std::size_t m = a + (b - a) / 2;
            if (byte(m) < c)
                a = m + 1;
            else
                b = m;
        }
        lo = a;
        b = hi;
        while (a < b) { // first with byte > c
            std::size_t m = a + (b - a) / 2;
            if (byte(m) <= c)
                a = m + 1;
            else
                b = m;
        }
        hi = a;
        if (lo < hi && entries_[lo].keyLen == l) best = static_cast<long>(lo);
    }
    return best;
}

DictSource StatDictSource(const std::string& folder, const std::string& name) {
    DictSource s{name, -1, 0};
    struct stat st;
    if (::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        s.size = st.st_size;
        s.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return s;
}

DictImage::~DictImage() {
    if (map_) ::munmap(map_, size_);
}

std::unique_ptr<DictImage> DictImage::Open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    void* map = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(Header)) &&
        st.st_size < (off_t(1) << 32))
        map = ::mmap(nullptr, st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return nullptr;
    std::unique_ptr<DictImage> image(new DictImage);
    image->map_ = map;
    image->size_ = static_cast<std::size_t>(st.st_size);
    const char* base = static_cast<const char*>(map);
    const std::size_t size = image->size_;
    Header h;
    std::memcpy(&h, base, sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.fileSize != size ||
        !InFile(sizeof h, std::uint64_t(h.dictCount) * sizeof(DirEntry), size))
        return nullptr;
    const auto* dir = reinterpret_cast<const DirEntry*>(base + sizeof h);
    for (std::uint32_t d = 0; d < h.dictCount; ++d) {
        const DirEntry& e = dir[d];
        if (!InFile(e.nameOff, e.nameLen, size) || e.entriesOff % alignof(ImageDictView::Entry) ||
            !InFile(e.entriesOff, std::uint64_t(e.count) * sizeof(ImageDictView::Entry), size))
            return nullptr;
        if (e.firstCharsOff && !InFile(e.firstCharsOff, kFirstCharBytes, size)) return nullptr;
        const auto* entries = reinterpret_cast<const ImageDictView::Entry*>(base + e.entriesOff);
        const auto* firstChars =
            e.firstCharsOff ? reinterpret_cast<const unsigned char*>(base + e.firstCharsOff)
                            : nullptr;
        ImageDictView view(base, entries, e.count, e.maxKey, firstChars);
        // Every entry lies in the file. The order of the keys is the writer's; the
        // first and last pair are checked as a sample, a full walk costs more than
        // the whole conversion of a form.
        if (!EntriesInFile(entries, e.count, e.maxKey, size)) return nullptr;
        if (e.count > 1 &&
            !(view.Key(0) < view.Key(1) && view.Key(e.count - 2) < view.Key(e.count - 1)))
            return nullptr;
        DictSource src{std::string(base + e.nameOff, e.nameLen), e.sourceSize, e.sourceModifiedNs};
        image->dicts_.emplace_back(std::move(src), view);
    }
    return image;
}

const ImageDictView* DictImage::Dict(const std::string& folder, const std::string& name) const {
    for (const auto& [src, view] : dicts_) {
        if (src.name != name) continue;
        DictSource now = StatDictSource(folder, name);
        if (now.size != src.size || now.modifiedNs != src.modifiedNs) return nullptr;
        return &view;
    }
    return nullptr;
}

bool WriteDictImage(const std::string& path,
                    const std::vector<std::pair<DictSource, ImageEntries>>& dicts) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.dictCount = static_cast<std::uint32_t>(dicts.size());
    std::vector<DirEntry> dir(dicts.size());
    std::size_t entryBytes = 0;
    for (const auto& d : dicts)
        entryBytes += d.second.size() * sizeof(ImageDictView::Entry);
    const std::size_t entriesStart = sizeof h + dir.size() * sizeof(DirEntry);
    std::vector<ImageDictView::Entry> entries;
    std::string pool;
    std::size_t poolStart = entriesStart + entryBytes;
    auto add = [&](const std::string& s) {
        std::uint32_t off = static_cast<std::uint32_t>(poolStart + pool.size());
        pool += s;
        return off;
    };
    for (std::size_t d = 0; d < dicts.size(); ++d) {
        const auto& [src, list] = dicts[d];
        DirEntry& e = dir[d];
        e = DirEntry{src.size,
                     src.modifiedNs,
                     add(src.name),
                     std::uint32_t(src.name.size()),
                     std::uint32_t(entriesStart + entries.size() * sizeof(ImageDictView::Entry)),
                     std::uint32_t(list.size()),
                     0,
                     0};
        for (const auto& [key, value] : list) {
            std::uint32_t k = add(key), v = add(value);
            entries.push_back({k, std::uint32_t(key.size()), v, std::uint32_t(value.size())});
            e.maxKey = std::max<std::uint32_t>(e.maxKey, key.size());
        }
        if (std::string bits = FirstCharBits(list); !bits.empty()) e.firstCharsOff = add(bits);
    }
    const std::size_t total = poolStart + pool.size();
    if (total >= (std::size_t(1) << 32)) return false;
    h.fileSize = static_cast<std::uint32_t>(total);
    std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(&h, sizeof h, 1, f) == 1 &&
              std::fwrite(dir.data(), sizeof(DirEntry), dir.size(), f) == dir.size() &&
              std::fwrite(entries.data(), sizeof(ImageDictView::Entry), entries.size(), f) ==
                  entries.size() &&
              std::fwrite(pool.data(), 1, pool.size(), f) == pool.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

} // namespace kvlanguage
