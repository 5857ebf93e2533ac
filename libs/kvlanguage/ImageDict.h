// An OpenCC dictionary over one dictionary of a mapped image (DictImage.h).
// OpenCC's own segmentation and conversion run over it unchanged, so results
// are those of the installed dictionaries; only the entries a text touches
// are ever built.
#pragma once
#include "DictImage.h"
#include "ScriptConverter.h"

#include <memory>
#include <mutex>
#include <opencc/Converter.hpp>
#include <opencc/Dict.hpp>
#include <opencc/DictEntry.hpp>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvlanguage {

class ImageDict : public opencc::Dict {
public:
    // The view and the image it points into must outlive the dictionary.
    explicit ImageDict(const ImageDictView& view) : view_(view) {}

    opencc::Optional<const opencc::DictEntry*> Match(const char* word, size_t len) const override;
    // The longest key that is a prefix of word[0, len); word ends at a NUL byte
    // before len when it is shorter (OpenCC asks with the longest key's length).
    opencc::Optional<const opencc::DictEntry*> MatchPrefix(const char* word,
                                                           size_t len) const override;
    size_t KeyMaxLength() const override { return view_.MaxKeyLength(); }
    opencc::LexiconPtr GetLexicon() const override;

private:
    const opencc::DictEntry* EntryAt(long index) const;

    const ImageDictView& view_;
    mutable std::mutex mutex_;
    mutable std::unordered_map<long, std::unique_ptr<opencc::DictEntry>> built_;
};

// OpenCC's converter of the direction's configuration (s2tw.json, tw2s.json) over
// the image's dictionaries; nothing when the image lacks one or the installed
// files in folder changed since it was made. views, when given, receives the
// dictionaries the converter runs over.
std::shared_ptr<opencc::Converter> ImageConverter(const DictImage& image, const std::string& folder,
                                                  Script to,
                                                  std::vector<const ImageDictView*>* views = nullptr);

// Whether a key of one of the dictionaries starts at some character of utf8; also
// true when utf8 is not well-formed. When false, every step of the conversion finds
// nothing to replace and gives the text back as it is.
bool AnyKeyOccurs(std::string_view utf8, const std::vector<const ImageDictView*>& views);

} // namespace kvlanguage
