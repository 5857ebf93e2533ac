// A file image of OpenCC's dictionaries, mapped from disk: the keys of each
// dictionary sorted bytewise with their default values, so that a converter
// is ready without building OpenCC's tries and lexicons (tens of
// milliseconds for the phrase dictionary). The image is made at build time
// from the installed dictionaries and names their sizes and modification
// times; when those differ at run time the image is not used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvlanguage {

// One dictionary of the image: keys sorted bytewise, each with its default value.
class ImageDictView {
public:
    struct Entry {
        std::uint32_t keyOff, keyLen, valueOff, valueLen;
    };
    ImageDictView() = default;
    // firstChars: a bit for each character of the Basic Multilingual Plane that
    // starts a key, or nullptr when the image has none. wholeChars: every key is a
    // run of whole UTF-8 characters, so that keys are looked up a character at a time.
    // runs (with firstChars and wholeChars only): kRankWords numbers of the bits set
    // before each 64 bits of firstChars, then runCount numbers: the first entry of
    // each character's keys, and one past the last key starting in the plane.
    ImageDictView(const char* base, const Entry* entries, std::uint32_t count, std::uint32_t maxKey,
                  const unsigned char* firstChars = nullptr, bool wholeChars = false,
                  const char* runs = nullptr, std::uint32_t runCount = 0)
        : base_(base), entries_(entries), count_(count), maxKey_(maxKey), firstChars_(firstChars),
          wholeChars_(wholeChars), runs_(runs), runCount_(runCount) {}
    static constexpr std::size_t kRankWords = 0x10000 / 64;

    std::size_t Count() const { return count_; }
    std::size_t MaxKeyLength() const { return maxKey_; }
    std::string_view Key(std::size_t i) const {
        return {base_ + entries_[i].keyOff, entries_[i].keyLen};
    }
    std::string_view Value(std::size_t i) const {
        return {base_ + entries_[i].valueOff, entries_[i].valueLen};
    }
    // The index of the key, or -1.
    long Find(std::string_view key) const;
    // The index of the longest key that is a prefix of word, or -1.
    long LongestPrefix(std::string_view word) const;
    // False when no key starts with the character (code point) ch.
    bool MayStart(char32_t ch) const {
        return !firstChars_ || ch > 0xFFFF || (firstChars_[ch >> 3] >> (ch & 7) & 1);
    }

private:
    long LongestPrefixByBytes(std::string_view word) const;
    long LongestPrefixByChars(std::string_view word) const;
    // The entries [lo, hi) whose keys start with ch, a character of the plane.
    void FirstRun(char32_t ch, std::size_t& lo, std::size_t& hi) const;

    const char* base_ = nullptr;
    const Entry* entries_ = nullptr;
    std::uint32_t count_ = 0, maxKey_ = 0;
    const unsigned char* firstChars_ = nullptr;
    bool wholeChars_ = false;
    const char* runs_ = nullptr;
    std::uint32_t runCount_ = 0;
};

// Bytes of the first-character bits of a dictionary (ImageDictView).
constexpr std::size_t kFirstCharBytes = 0x10000 / 8;

// A source dictionary as the image records it.
struct DictSource {
    std::string name; // file name in OpenCC's data folder, "STPhrases.ocd2"
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
};

// The state of a dictionary file now; size -1 when it cannot be read.
DictSource StatDictSource(const std::string& folder, const std::string& name);

// A mapped image; every offset is checked when it is opened.
class DictImage {
public:
    ~DictImage();
    DictImage(const DictImage&) = delete;
    DictImage& operator=(const DictImage&) = delete;

    // Nothing when the file is missing or not a well-formed image.
    static std::unique_ptr<DictImage> Open(const std::string& path);
    // The dictionary of that file name when the image has it and the installed file in
    // folder still has the recorded size and modification time; nothing otherwise.
    const ImageDictView* Dict(const std::string& folder, const std::string& name) const;

private:
    DictImage() = default;
    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::vector<std::pair<DictSource, ImageDictView>> dicts_;
};

// Writes an image of the given dictionaries: (source, sorted (key, value) pairs).
using ImageEntries = std::vector<std::pair<std::string, std::string>>;
bool WriteDictImage(const std::string& path,
                    const std::vector<std::pair<DictSource, ImageEntries>>& dicts);

} // namespace kvlanguage
