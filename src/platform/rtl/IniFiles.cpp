/*
 * Reads INI text into an index and answers lookups by section and key, ignoring ASCII case. Parse
 * converts the text to UTF-8, keeps a lower-case copy of the same length and stores names and
 * values as offsets that fit both copies. Sorted index arrays then let FindSection and FindEntry
 * search by halving, and the lookups in parsed text go through these two. Parsed files are kept in
 * a process-wide cache behind a mutex, and ReadString looks at a process-wide list of overrides
 * before the parsed text.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <numeric>
#include <unordered_map>

namespace kv {
namespace {

// Changes ASCII letters only, so bytes of multi-byte characters stay as they are and the folded
// text keeps its length, on which the shared offsets depend.
inline char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, the same order string_view uses. The searches compare folded
        // names that way and would miss names if the sort order differed.
        unsigned char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Control characters count as blank, so the '\r' of a CRLF line end is trimmed. The cast keeps
// bytes from 0x80 up from being negative and passing as blank.
inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    // Removes one matching pair only; the size test keeps a lone quote from counting as both ends.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Everything as UTF-8: BOMs honoured, other non-UTF-8 text taken as GBK.
std::string ToUtf8(std::string text) {
    std::string_view v(text);
    if (v.starts_with("\xEF\xBB\xBF")) return text.substr(3);
    // The byte order marks have to be tested before the UTF-8 check: FF and FE are not valid
    // UTF-8, so such text would end up read as GBK.
    if (v.starts_with("\xFF\xFE")) return DecodeText(v.substr(2), "1200");
    if (v.starts_with("\xFE\xFF")) return DecodeText(v.substr(2), "1201");
    if (IsValidUtf8(v)) return text;
    return DecodeText(v, "936");
}

// Name folded for comparing with the folded text: into buf when it fits.
std::string_view FoldName(std::string_view name, char* buf, std::size_t size, std::string& big) {
    // The result points into buf or big, so the caller must keep both alive while using it.
    char* out = buf;
    if (name.size() > size) {
        big.resize(name.size());
        out = big.data();
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        out[i] = Lower(name[i]);
    return std::string_view(out, name.size());
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

// The whole text has to be a number, blanks included in the refusal, and value is left alone when
// the result is false.
bool ParseIniInteger(std::string_view s, int& value) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int64_t v = 0;
    if (s.starts_with('$') || s.starts_with("0x") || s.starts_with("0X")) {
        s.remove_prefix(s[0] == '$' ? 1 : 2);
        // Eight hexadecimal digits are just what 32 bits hold.
        if (s.empty() || s.size() > 8) return false;
        for (char c : s) {
            int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + d;
        }
        v = int64_t(int32_t(uint32_t(v))); // $FFFFFFFF is -1, as a 32-bit value
    } else {
        if (s.empty()) return false;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
            // Lets one more than INT_MAX pass, since "-2147483648" is valid; the test below
            // refuses it without the minus. Checking after each digit also keeps v from
            // overflowing.
            if (v > int64_t(INT_MAX) + 1) return false;
        }
        if (!negative && v > INT_MAX) return false;
    }
    value = int(negative ? -v : v);
    return true;
}

// A configuration is read by many parts of a process; each version of a file
// is parsed once (once the file is at rest).
TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    struct TEntry {
        TFileStamp Stamp;
        std::shared_ptr<const TIniFile> Parsed;
    };
    static std::mutex mutex;
    static std::unordered_map<std::string, TEntry> cache;

    // Taken before the file is read: if the file changes in between, the cached entry carries the
    // older stamp and the next comparison fails, which forces a new read.
    std::optional<TFileStamp> stamp = FileStamp(fileName_);
    if (stamp) {
        std::lock_guard lock(mutex);
        auto it = cache.find(fileName_);
        if (it != cache.end() && it->second.Stamp == *stamp) {
            *this = *it->second.Parsed;
            return;
        }
    }
    // Reading and parsing happen outside the lock, so a slow file does not block others. Two
    // threads may parse the same file, and the later one replaces the entry.
    std::optional<std::string> text = ReadFileText(fileName_);
    // An unreadable file acts as an empty one, so reads return their defaults.
    Parse(text ? std::move(*text) : std::string());
    std::lock_guard lock(mutex);
    if (stamp && StampAtRest(*stamp))
        cache.insert_or_assign(fileName_, TEntry{*stamp, std::make_shared<const TIniFile>(*this)});
    else
        cache.erase(fileName_);
}

TIniFile TIniFile::FromText(std::string_view text, std::string fileName) {
    TIniFile ini;
    ini.fileName_ = std::move(fileName);
    ini.Parse(std::string(text));
    return ini;
}

// Appends to entries_, sections_ and byName_, so it must run on an object where they are still
// empty.
void TIniFile::Parse(std::string raw) {
    std::string utf8 = ToUtf8(std::move(raw));
    if (utf8.size() > UINT32_MAX) utf8.clear(); // offsets are 32-bit; no INI is that large
    auto text = std::make_shared<std::string>(std::move(utf8));
    text_ = text;
    auto folded = std::make_shared<std::string>(*text);
    for (char& c : *folded)
        c = Lower(c);
    folded_ = std::move(folded);
    std::string_view all(*text);
    // part must be a piece of all, as its offset comes from subtracting pointers; Trim and substr
    // keep to that.
    auto span = [&](std::string_view part) {
        return Span{uint32_t(part.data() - all.data()), uint32_t(part.size())};
    };

    // Pass 1: headers and key lines, each key tagged with the header it follows.
    std::vector<Span> headers;
    for (size_t pos = 0; pos < all.size();) {
        size_t eol = all.find('\n', pos);
        if (eol == std::string_view::npos) eol = all.size();
        std::string_view line = Trim(all.substr(pos, eol - pos));
        pos = eol + 1;
        // A ';' starts a comment only at the beginning of a line; later in a line it belongs to
        // the value.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            std::string_view name = line.substr(1);
            // Without a ']' the name runs to the end of the line, and text after the bracket is
            // ignored.
            name = Trim(name.substr(0, name.find(']')));
            headers.push_back(span(name));
            continue;
        }
        // The first '=' splits the line: "a=b=c" is key a with value "b=c".
        size_t eq = line.find('=');
        if (headers.empty() || eq == std::string_view::npos) continue; // junk
        std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        // The section field holds the number of the header for now; pass 2 replaces it with the
        // final section number.
        entries_.push_back({uint32_t(headers.size() - 1), span(key),
                            span(Trim(line.substr(eq + 1))), span(line), false});
    }

    // Pass 2: a repeated header continues the section of its first occurrence.
    std::vector<uint32_t> byName(headers.size());
    std::iota(byName.begin(), byName.end(), 0u);
    // Stable, so headers with equal names stay in file order and the first of a group is the
    // earliest in the file.
    std::stable_sort(byName.begin(), byName.end(), [&](uint32_t a, uint32_t b) {
        return CompareNoCase(View(headers[a]), View(headers[b])) < 0;
    });
    std::vector<uint32_t> canonical(headers.size());
    for (size_t i = 0; i < byName.size(); ++i) {
        bool same =
            i > 0 && CompareNoCase(View(headers[byName[i]]), View(headers[byName[i - 1]])) == 0;
        // For headers A, B, a (0, 1, 2) the sorted order is 0, 2, 1, so header 2 maps to 0 while 0
        // and 1 map to themselves.
        canonical[byName[i]] = same ? canonical[byName[i - 1]] : byName[i];
    }
    std::vector<uint32_t> sectionOf(headers.size());
    for (uint32_t h = 0; h < headers.size(); ++h) {
        if (canonical[h] != h) continue;
        // Sections are numbered in file order, which is the order ReadSections returns; byName_
        // holds the sorted order separately.
        sectionOf[h] = uint32_t(sections_.size());
        sections_.push_back({headers[h], 0, 0});
    }
    for (uint32_t h : byName)
        if (canonical[h] == h) byName_.push_back(sectionOf[h]);
    for (auto& e : entries_)
        e.section = sectionOf[canonical[e.section]];
    // Brings the entries of a repeated section together, so one begin/end range describes it.
    // Stability keeps its lines in file order.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.section < b.section; });

    // Pass 3: per section, the entry range and the entries sorted by key.
    byKey_.resize(entries_.size());
    std::iota(byKey_.begin(), byKey_.end(), 0u);
    for (uint32_t i = 0, s = 0; s < sections_.size(); ++s) {
        Section& sec = sections_[s];
        sec.begin = i;
        while (i < entries_.size() && entries_[i].section == s)
            ++i;
        sec.end = i;
        auto b = byKey_.begin() + sec.begin, e = byKey_.begin() + sec.end;
        // Duplicate keys stay in file order, so the lower bound in FindEntry lands on the earliest
        // and that one wins.
        std::stable_sort(b, e, [&](uint32_t x, uint32_t y) {
            return CompareNoCase(View(entries_[x].key), View(entries_[y].key)) < 0;
        });
        // Marks the earliest of equal keys, which lets ReadSection list a repeated key once.
        for (auto it = b; it != e; ++it)
            entries_[*it].first =
                it == b || CompareNoCase(View(entries_[*it].key), View(entries_[*(it - 1)].key));
    }
}

// The names are sorted by CompareNoCase, which is the byte order of the folded names.
const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
    char buf[128];
    std::string big;
    const std::string_view n = FoldName(Trim(name), buf, sizeof buf, big);
    auto it = std::lower_bound(byName_.begin(), byName_.end(), n, [&](uint32_t x, std::string_view v) {
        return Folded(sections_[x].name) < v;
    });
    // The lower bound is only where the name would stand, so equality still has to be tested.
    if (it == byName_.end() || Folded(sections_[*it].name) != n) return nullptr;
    return &sections_[*it];
}

const TIniFile::Entry* TIniFile::FindEntry(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    char buf[128];
    std::string big;
    const std::string_view k = FoldName(Trim(key), buf, sizeof buf, big);
    // The same range serves both arrays, because byKey_ is sorted within each section and never
    // across sections.
    auto b = byKey_.begin() + s->begin, e = byKey_.begin() + s->end;
    auto it = std::lower_bound(b, e, k, [&](uint32_t x, std::string_view v) {
        return Folded(entries_[x].key) < v;
    });
    if (it == e || Folded(entries_[*it].key) != k) return nullptr;
    return &entries_[*it];
}

namespace {

struct TIniOverride {
    std::string File, Section, Key, Value;
};

std::vector<TIniOverride>& Overrides() {
    static std::vector<TIniOverride> o;
    return o;
}

} // namespace

void SetIniOverride(std::string fileName, std::string section, std::string key, std::string value) {
    // Replacing an existing match keeps one override for a file, section and key.
    for (TIniOverride& o : Overrides())
        if (CompareNoCase(o.File, fileName) == 0 && CompareNoCase(o.Section, section) == 0 &&
            CompareNoCase(o.Key, key) == 0) {
            o.Value = std::move(value);
            return;
        }
    Overrides().push_back(
        {std::move(fileName), std::move(section), std::move(key), std::move(value)});
}

void ClearIniOverrides() {
    Overrides().clear();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    if (!Overrides().empty()) {
        // Matched by file name without its directory, so an override applies to files of that name
        // in any folder. Its value is returned as given, quotes included.
        const std::string name = ExtractFileName(fileName_);
        for (const TIniOverride& o : Overrides())
            if (CompareNoCase(o.File, name) == 0 && CompareNoCase(o.Section, Trim(section)) == 0 &&
                CompareNoCase(o.Key, Trim(key)) == 0)
                return o.Value;
    }
    const Entry* e = FindEntry(section, key);
    // Blanks were trimmed outside the quotes before they are removed here, so quoting is how a
    // value keeps leading or trailing blanks.
    return std::string(e ? Unquote(View(e->value)) : def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    const Entry* e = FindEntry(section, key);
    int v;
    // v is read only after a successful parse; a missing key and text that is no number both give
    // def.
    return e && ParseIniInteger(Trim(Unquote(View(e->value))), v) ? v : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // Any non-zero number is true, while a word such as "yes" is no number and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> r;
    r.reserve(sections_.size());
    for (const Section& s : sections_)
        r.emplace_back(View(s.name));
    return r;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> r;
    // Walks entries_ and not byKey_, so the keys come in file order.
    if (const Section* s = FindSection(section))
        for (uint32_t i = s->begin; i < s->end; ++i)
            if (entries_[i].first) r.emplace_back(View(entries_[i].key));
    return r;
}

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) const {
    std::vector<std::string> r;
    // Returns whole trimmed lines with their quotes, repeated keys included, unlike ReadSection.
    if (const Section* s = FindSection(section))
        for (uint32_t i = s->begin; i < s->end; ++i)
            r.emplace_back(View(entries_[i].line));
    return r;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    // A key with an empty value exists too, since Parse drops only lines with an empty key.
    return FindEntry(section, key) != nullptr;
}

} // namespace kv
