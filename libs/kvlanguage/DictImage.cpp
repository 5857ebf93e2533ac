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

constexpr char kMagic[8] = {'K', 'V', 'D', 'I', 'C', 'T', '0', '3'};

// DirEntry::flags: every key is a run of whole UTF-8 characters.
constexpr std::uint32_t kWholeChars = 1;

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
    std::uint32_t flags;
    std::uint32_t runsOff; // 0: the image has no runs of first characters
    std::uint32_t runCount;
    std::uint32_t reserved;
};

// The length of the UTF-8 character led by byte c; 0 when c leads none.
std::size_t CharLength(unsigned char c) {
    return c < 0x80             ? 1
           : (c & 0xE0) == 0xC0 ? 2
           : (c & 0xF0) == 0xE0 ? 3
           : (c & 0xF8) == 0xF0 ? 4
                                : 0;
}

// Four bytes from p as a big-endian number.
std::uint32_t Load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_bswap32(v);
}

// The first len (1 to 4) bytes from p as a big-endian number, the rest zero.
std::uint32_t Load32(const char* p, std::size_t len) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < len; ++i)
        v |= std::uint32_t(static_cast<unsigned char>(p[i])) << (24 - 8 * i);
    return v;
}

bool IsWholeChars(std::string_view s) {
    for (std::size_t p = 0; p < s.size();) {
        const std::size_t n = CharLength(static_cast<unsigned char>(s[p]));
        if (n == 0 || n > s.size() - p) return false;
        for (std::size_t i = 1; i < n; ++i)
            if ((static_cast<unsigned char>(s[p + i]) & 0xC0) != 0x80) return false;
        p += n;
    }
    return true;
}

bool InFile(std::uint64_t off, std::uint64_t len, std::size_t size) {
    return off <= size && len <= size - off;
}

// Every entry's key and value lie in the file, every key is 1 to maxKey bytes long
// and starts at most at keyLimit. Without branches, so that the walk vectorises.
bool EntriesInFileScalar(const ImageDictView::Entry* entries, std::uint32_t count,
                         std::uint32_t maxKey, std::uint32_t n, std::uint32_t k) {
    std::uint32_t bad = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const ImageDictView::Entry& x = entries[i];
        bad |= static_cast<std::uint32_t>(x.keyOff > k) | (x.keyLen > n - x.keyOff) |
               (x.valueOff > n) | (x.valueLen > n - x.valueOff) | (x.keyLen - 1u >= maxKey);
    }
    return bad == 0;
}

// The same by lanes of two entries: the largest of every field and of the two
// ends, the smallest key length. With every field at most n < 2^31 no end wraps.
using Lanes = std::uint32_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) bool EntriesInFileAvx2(const ImageDictView::Entry* entries,
                                                       std::uint32_t count, std::uint32_t maxKey,
                                                       std::uint32_t n, std::uint32_t k) {
    static_assert(sizeof(Lanes) == 2 * sizeof(ImageDictView::Entry));
    Lanes most{}, ends{}, least = ~Lanes{};
    const Lanes swap{1, 0, 3, 2, 5, 4, 7, 6};
    auto step = [&](const ImageDictView::Entry* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        most = v > most ? v : most;
        least = v < least ? v : least;
        const Lanes end = v + __builtin_shuffle(v, swap);
        ends = end > ends ? end : ends;
    };
    std::uint32_t i = 0;
    for (const ImageDictView::Entry* p = entries; i + 8 <= count; i += 8, p += 8) {
        step(p);
        step(p + 2);
        step(p + 4);
        step(p + 6);
    }
    for (; i + 2 <= count; i += 2)
        step(entries + i);
    std::uint32_t keyOff = std::max(most[0], most[4]), keyLen = std::max(most[1], most[5]);
    std::uint32_t valueOff = std::max(most[2], most[6]), valueLen = std::max(most[3], most[7]);
    std::uint32_t keyEnd = std::max(ends[0], ends[4]), valueEnd = std::max(ends[2], ends[6]);
    std::uint32_t shortest = std::min(least[1], least[5]);
    return keyOff <= k && keyLen <= n && valueOff <= n && valueLen <= n && keyEnd <= n &&
           valueEnd <= n && shortest >= 1 && keyLen <= maxKey &&
           EntriesInFileScalar(entries + i, count - i, maxKey, n, k);
}

bool EntriesInFile(const ImageDictView::Entry* entries, std::uint32_t count, std::uint32_t maxKey,
                   std::size_t size, std::size_t keyLimit) {
    const auto n = static_cast<std::uint32_t>(size); // Open maps less than 4 GiB
    const auto k = static_cast<std::uint32_t>(keyLimit);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && size < (std::size_t(1) << 31))
        return EntriesInFileAvx2(entries, count, maxKey, n, k);
    return EntriesInFileScalar(entries, count, maxKey, n, k);
}

// The code point of the whole character of the plane at the start of s, and its
// length; -1 when s starts with none (also for a longer form than needed).
long PlaneChar(std::string_view s, std::size_t& len) {
    len = s.empty() ? 0 : CharLength(static_cast<unsigned char>(s[0]));
    if (len == 0 || len == 4 || len > s.size()) return -1;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 1; i < len; ++i)
        if ((b(i) & 0xC0) != 0x80) return -1;
    if (len == 1) return b(0);
    if (len == 2) {
        const long ch = long(b(0) & 0x1F) << 6 | (b(1) & 0x3F);
        return ch < 0x80 ? -1 : ch;
    }
    const long ch = long(b(0) & 0x0F) << 12 | long(b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    return ch < 0x800 ? -1 : ch;
}

// The bits of the characters of the plane that start the keys (empty when a key
// does not start with a whole character), and the runs of ImageDictView.
struct FirstCharIndex {
    std::string bits, runs;
};

FirstCharIndex IndexFirstChars(const ImageEntries& list, bool wholeChars) {
    FirstCharIndex index{std::string(kFirstCharBytes, '\0'), {}};
    std::vector<std::uint32_t> starts;
    long last = -1;
    std::uint32_t inPlane = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& k = list[i].first;
        std::size_t len;
        const long ch = PlaneChar(k, len);
        if (ch < 0) {
            if (len == 4 && IsWholeChars(std::string_view(k).substr(0, 4)))
                continue; // beyond the plane: such characters are always looked up
            return {};
        }
        index.bits[ch >> 3] = static_cast<char>(index.bits[ch >> 3] | 1 << (ch & 7));
        if (ch < last) wholeChars = false; // not sorted: no runs
        if (ch != last) starts.push_back(static_cast<std::uint32_t>(i));
        last = ch;
        inPlane = static_cast<std::uint32_t>(i + 1);
    }
    if (!wholeChars) return index;
    starts.push_back(inPlane);
    std::vector<std::uint32_t> ranks(ImageDictView::kRankWords);
    std::uint32_t set = 0;
    for (std::size_t w = 0; w < ranks.size(); ++w) {
        ranks[w] = set;
        std::uint64_t word;
        std::memcpy(&word, index.bits.data() + 8 * w, 8);
        set += static_cast<std::uint32_t>(__builtin_popcountll(word));
    }
    index.runs.assign(reinterpret_cast<const char*>(ranks.data()), ranks.size() * 4);
    index.runs.append(reinterpret_cast<const char*>(starts.data()), starts.size() * 4);
    return index;
}

// Narrows [lo, hi), sorted by at(i), to the entries whose at(i) equals c.
template <class At, class V> void EqualRange(std::size_t& lo, std::size_t& hi, At at, V c) {
    std::size_t a = lo, b = hi;
    while (a < b) { // first with at >= c
        std::size_t m = a + (b - a) / 2;
        if (at(m) < c)
            a = m + 1;
        else
            b = m;
    }
    lo = a;
    b = hi;
    while (a < b) { // first with at > c
        std::size_t m = a + (b - a) / 2;
        if (at(m) <= c)
            a = m + 1;
        else
            b = m;
    }
    hi = a;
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
    return wholeChars_ ? LongestPrefixByChars(word) : LongestPrefixByBytes(word);
}

long ImageDictView::LongestPrefixByBytes(std::string_view word) const {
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
        EqualRange(lo, hi, byte, c);
        if (lo < hi && entries_[lo].keyLen == l) best = static_cast<long>(lo);
    }
    return best;
}

long ImageDictView::LongestPrefixByChars(std::string_view word) const {
    // As by bytes, a whole character of word at a time: when every key is made of
    // whole characters, none ends inside one of word's. A character is compared as
    // one big-endian number of its bytes; a key's first byte at pos is its own, and
    // when it equals word's the key's character has the same length. The image has
    // room for the four bytes after each key's last one (Open checks it).
    std::size_t lo = 0, hi = count_, pos = 0;
    long best = -1;
    const std::size_t n = std::min<std::size_t>(word.size(), maxKey_);
    if (runs_ && n > 0) { // the first character's keys at once
        std::size_t len;
        const long ch = PlaneChar(word.substr(0, n), len);
        if (ch >= 0) {
            FirstRun(static_cast<char32_t>(ch), lo, hi);
            pos = len;
            if (lo < hi && entries_[lo].keyLen == pos) best = static_cast<long>(lo);
        } else if (len != 4) {
            return -1; // no key starts with a piece of a character
        }
    }
    while (pos < n && lo < hi) {
        const std::size_t len = CharLength(static_cast<unsigned char>(word[pos]));
        if (len == 0 || len > n - pos) break;
        if (entries_[lo].keyLen == pos) ++lo;
        const std::uint32_t mask = ~std::uint32_t(0) << (32 - 8 * len);
        const std::uint32_t c = Load32(word.data() + pos, len);
        auto at = [&](std::size_t i) { return Load32(base_ + entries_[i].keyOff + pos) & mask; };
        EqualRange(lo, hi, at, c);
        pos += len;
        if (lo < hi && entries_[lo].keyLen == pos) best = static_cast<long>(lo);
    }
    return best;
}

void ImageDictView::FirstRun(char32_t ch, std::size_t& lo, std::size_t& hi) const {
    lo = hi = 0;
    std::uint64_t word;
    std::memcpy(&word, firstChars_ + 8 * (ch >> 6), sizeof word);
    const unsigned bit = ch & 63;
    if (!(word >> bit & 1)) return;
    std::uint32_t rank, start, end;
    std::memcpy(&rank, runs_ + 4 * (ch >> 6), sizeof rank);
    const std::size_t r = rank + __builtin_popcountll(word & ((std::uint64_t(1) << bit) - 1));
    if (r + 1 >= runCount_) return;
    std::memcpy(&start, runs_ + 4 * (kRankWords + r), sizeof start);
    std::memcpy(&end, runs_ + 4 * (kRankWords + r + 1), sizeof end);
    // Kept inside the entries whatever the image holds.
    lo = std::min<std::size_t>(start, count_);
    hi = std::clamp<std::size_t>(end, lo, count_);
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
        const bool whole = (e.flags & kWholeChars) != 0;
        const char* runs = nullptr;
        if (e.runsOff) {
            if (!firstChars || !whole || e.runCount == 0 ||
                !InFile(e.runsOff, 4 * (std::uint64_t(ImageDictView::kRankWords) + e.runCount),
                        size))
                return nullptr;
            runs = base + e.runsOff;
        }
        ImageDictView view(base, entries, e.count, e.maxKey, firstChars, whole, runs, e.runCount);
        // Every entry lies in the file; keys looked up a character at a time are read
        // four bytes at once, up to 3 bytes past the longest key's length. The order of
        // the keys is the writer's; the first and last pair are checked as a sample, a
        // full walk costs more than the whole conversion of a form.
        const std::uint64_t room = whole ? std::uint64_t(e.maxKey) + 3 : 0;
        if (room > size || !EntriesInFile(entries, e.count, e.maxKey, size, size - room))
            return nullptr;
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
                     0,
                     0,
                     0,
                     0,
                     0};
        bool whole = true;
        for (const auto& [key, value] : list) {
            std::uint32_t k = add(key), v = add(value);
            entries.push_back({k, std::uint32_t(key.size()), v, std::uint32_t(value.size())});
            e.maxKey = std::max<std::uint32_t>(e.maxKey, key.size());
            whole = whole && IsWholeChars(key);
        }
        if (whole) e.flags |= kWholeChars;
        FirstCharIndex index = IndexFirstChars(list, whole);
        if (!index.bits.empty()) e.firstCharsOff = add(index.bits);
        if (!index.runs.empty()) {
            e.runsOff = add(index.runs);
            e.runCount =
                static_cast<std::uint32_t>(index.runs.size() / 4 - ImageDictView::kRankWords);
        }
    }
    // Room for reading four bytes at once from any byte of any key (Open checks it).
    std::uint32_t maxKey = 0;
    for (const DirEntry& e : dir)
        maxKey = std::max(maxKey, e.maxKey);
    pool.append(std::size_t(maxKey) + 3, '\0');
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
