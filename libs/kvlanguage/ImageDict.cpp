/*
 * Lets OpenCC's own segmentation and conversion run on a mapped dictionary image. A lookup asks
 * the view for an index, and a hit is turned into an OpenCC entry that is built once and kept.
 * ImageConverter wraps each file of the direction's plan in an ImageDict and chains them; it also
 * hands out the same views, with which AnyKeyOccurs tells beforehand whether a text needs
 * converting. The DictImage must outlive the converter, since the dictionaries refer to views
 * inside it.
 */
#include "ImageDict.h"

#include <algorithm>
#include <cstring>
#include <opencc/Conversion.hpp>
#include <opencc/ConversionChain.hpp>
#include <opencc/DictGroup.hpp>
#include <opencc/Lexicon.hpp>
#include <opencc/MaxMatchSegmentation.hpp>

namespace kvlanguage {
namespace {

const opencc::Optional<const opencc::DictEntry*> kNone =
    opencc::Optional<const opencc::DictEntry*>::Null();

} // namespace

// Builds the entry at its first hit and returns the same pointer afterwards. Entries are heap
// objects of their own, so growth of built_ does not move them and a pointer stays valid as long
// as this dictionary. The lock is needed because const lookups change the map.
const opencc::DictEntry* ImageDict::EntryAt(long index) const {
    std::lock_guard lock(mutex_);
    std::unique_ptr<opencc::DictEntry>& e = built_[index];
    if (!e)
        e = std::make_unique<opencc::StrSingleValueDictEntry>(std::string(view_.Key(index)),
                                                              std::string(view_.Value(index)));
    return e.get();
}

opencc::Optional<const opencc::DictEntry*> ImageDict::Match(const char* word, size_t len) const {
    long i = view_.Find(std::string_view(word, len));
    return i < 0 ? kNone : opencc::Optional<const opencc::DictEntry*>(EntryAt(i));
}

opencc::Optional<const opencc::DictEntry*> ImageDict::MatchPrefix(const char* word,
                                                                  size_t len) const {
    // No key holds a NUL byte, so none reaches past one.
    len = ::strnlen(word, std::min(len, view_.MaxKeyLength()));
    long i = view_.LongestPrefix(std::string_view(word, len));
    return i < 0 ? kNone : opencc::Optional<const opencc::DictEntry*>(EntryAt(i));
}

// Makes new entries for all keys, because the lexicon takes ownership and those in built_ must
// stay here.
opencc::LexiconPtr ImageDict::GetLexicon() const {
    auto lexicon = std::make_shared<opencc::Lexicon>();
    for (size_t i = 0; i < view_.Count(); ++i)
        lexicon->Add(std::unique_ptr<opencc::DictEntry>(new opencc::StrSingleValueDictEntry(
            std::string(view_.Key(i)), std::string(view_.Value(i)))));
    return lexicon;
}

bool AnyKeyOccurs(std::string_view utf8, const std::vector<const ImageDictView*>& views) {
    for (std::size_t p = 0; p < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[p]);
        const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                                          : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || n > utf8.size() - p) return true;
        for (std::size_t i = 1; i < n; ++i)
            if ((static_cast<unsigned char>(utf8[p + i]) & 0xC0) != 0x80) return true;
        // The lead byte's payload, then six bits from each following byte: E4 B8 AD gives 4,
        // 0x138, 0x4E2D. Four-byte characters all become 0x10000, which MayStart lets through, so
        // LongestPrefix alone decides for them.
        char32_t ch = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : 0x10000;
        for (std::size_t i = 1; i < n && n < 4; ++i)
            ch = ch << 6 | (static_cast<unsigned char>(utf8[p + i]) & 0x3F);
        const std::string_view rest = utf8.substr(p);
        for (const ImageDictView* v : views)
            if (v->MayStart(ch) && v->LongestPrefix(rest) >= 0) return true;
        p += n;
    }
    return false;
}

std::shared_ptr<opencc::Converter> ImageConverter(const DictImage& image, const std::string& folder,
                                                  Script to,
                                                  std::vector<const ImageDictView*>* views) {
    const DictPlan& plan = PlanOf(to);
    if (!image.Dict(folder, plan.config)) return nullptr; // the configuration changed
    std::vector<opencc::DictPtr> dicts;
    for (const char* name : plan.files) {
        const ImageDictView* view = image.Dict(folder, name);
        if (!view) return nullptr;
        dicts.push_back(std::make_shared<ImageDict>(*view));
        // When a later file makes this return null, views keeps what was added so far; the caller
        // must clear it.
        if (views) views->push_back(view);
    }
    auto group = [&](int a, int b) -> opencc::DictPtr {
        return std::make_shared<opencc::DictGroup>(std::list<opencc::DictPtr>{dicts[a], dicts[b]});
    };
    // As the configurations say: segmentation by the first file, then the chain.
    std::list<opencc::ConversionPtr> chain;
    // The numbers are positions in plan.files. Towards simplified, the Taiwan variants are turned
    // back first, and the second step works on that result.
    if (to == Script::Traditional) {
        chain.push_back(std::make_shared<opencc::Conversion>(group(0, 1)));
        chain.push_back(std::make_shared<opencc::Conversion>(dicts[2]));
    } else {
        chain.push_back(std::make_shared<opencc::Conversion>(group(1, 2)));
        chain.push_back(std::make_shared<opencc::Conversion>(group(0, 3)));
    }
    return std::make_shared<opencc::Converter>(
        plan.config, std::make_shared<opencc::MaxMatchSegmentation>(dicts[0]),
        std::make_shared<opencc::ConversionChain>(chain));
}

} // namespace kvlanguage
