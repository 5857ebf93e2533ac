#include "ScriptConverter.h"

#include "DictImage.h"
#include "ImageDict.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <opencc/Converter.hpp>
#include <opencc/SimpleConverter.hpp>
#include <unordered_map>

namespace kvlanguage {
namespace {

// One direction: OpenCC's converter over the mapped image when it matches the
// installed dictionaries, else OpenCC's own from its configuration. A form
// converts the same captions and list items again and again, so results are
// kept (conversion depends on the text alone). Most interface texts hold no
// key of any dictionary at all; those are given back without OpenCC.
class Direction {
public:
    explicit Direction(Script to);
    bool Ready() const { return imageConverter_ || plain_; }
    bool UsesImage() const { return imageConverter_ != nullptr; }
    std::string Convert(std::string_view text) const;

private:
    static constexpr std::size_t kMemoBytes = 4 << 20;
    std::shared_ptr<opencc::Converter> imageConverter_;
    std::unique_ptr<opencc::SimpleConverter> plain_;
    std::vector<const ImageDictView*> views_; // the image converter's dictionaries
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, std::string> memo_;
    mutable std::size_t memoBytes_ = 0;
};

std::string Direction::Convert(std::string_view text) const {
    if (imageConverter_ && !AnyKeyOccurs(text, views_)) return std::string(text);
    std::string key(text);
    {
        std::lock_guard lock(mutex_);
        auto it = memo_.find(key);
        if (it != memo_.end()) return it->second;
    }
    std::string out =
        imageConverter_ ? imageConverter_->Convert(key) : plain_->Convert(key.data(), key.size());
    std::lock_guard lock(mutex_);
    if (memoBytes_ > kMemoBytes) {
        memo_.clear();
        memoBytes_ = 0;
    }
    memoBytes_ += key.size() + out.size();
    memo_.emplace(std::move(key), out);
    return out;
}

std::string LibraryFolder() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&ConvertScript), &info) || !info.dli_fname) return ".";
    std::string path = info.dli_fname;
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

const DictImage* Image() {
    static const std::unique_ptr<DictImage> image =
        DictImage::Open(LibraryFolder() + "/" + kDictImageName);
    return image.get();
}

Direction::Direction(Script to) {
    try {
        if (const DictImage* image = Image())
            imageConverter_ = ImageConverter(*image, kOpenccDataFolder, to, &views_);
        if (!imageConverter_) views_.clear();
        if (!imageConverter_) plain_ = std::make_unique<opencc::SimpleConverter>(PlanOf(to).config);
    } catch (...) {
        // remembered: a missing dictionary is not retried on every call
    }
}

// Magic statics make the first build thread-safe; the library is never unloaded, so the
// converters live until the process ends.
const Direction& Converter(Script to) {
    if (to == Script::Traditional) {
        static const Direction s2tw(to);
        return s2tw;
    }
    static const Direction tw2s(to);
    return tw2s;
}

} // namespace

const DictPlan& PlanOf(Script to) {
    // The Taiwan configurations: plain s2t yields forms such as 爲 that Big5 has no code for.
    // Segmentation uses the first file; the conversion chain is that of the configuration.
    static const DictPlan s2tw{"s2tw.json",
                               {"STPhrases.ocd2", "STCharacters.ocd2", "TWVariants.ocd2"}};
    static const DictPlan tw2s{
        "tw2s.json",
        {"TSPhrases.ocd2", "TWVariantsRevPhrases.ocd2", "TWVariantsRev.ocd2", "TSCharacters.ocd2"}};
    return to == Script::Traditional ? s2tw : tw2s;
}

bool ConvertScript(std::string_view utf8, Script to, std::string& out) {
    const Direction& conv = Converter(to);
    if (!conv.Ready()) return false;
    out.clear();
    out.reserve(utf8.size() + 16);
    // OpenCC stops at a NUL byte, so each NUL-separated piece is converted on its own.
    while (true) {
        size_t nul = utf8.find('\0');
        std::string_view piece = utf8.substr(0, nul);
        if (!piece.empty()) out += conv.Convert(piece);
        if (nul == std::string_view::npos) break;
        out += '\0';
        utf8.remove_prefix(nul + 1);
    }
    return true;
}

bool UsesDictImage(Script to) {
    return Converter(to).UsesImage();
}

} // namespace kvlanguage
