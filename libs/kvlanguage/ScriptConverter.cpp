#include "ScriptConverter.h"

#include <memory>
#include <opencc/SimpleConverter.hpp>

namespace kvlanguage {
namespace {

// The Taiwan configurations: plain s2t yields forms such as 爲 that Big5 has no code for.
std::unique_ptr<opencc::SimpleConverter> Build(const char* config) {
    try {
        return std::make_unique<opencc::SimpleConverter>(config);
    } catch (...) {
        return nullptr; // remembered: a missing dictionary is not retried on every call
    }
}

// Magic statics make the first build thread-safe; the library is never unloaded, so the
// converters live until the process ends.
const opencc::SimpleConverter* Converter(Script to) {
    if (to == Script::Traditional) {
        static const auto s2tw = Build("s2tw.json");
        return s2tw.get();
    }
    static const auto tw2s = Build("tw2s.json");
    return tw2s.get();
}

} // namespace

bool ConvertScript(std::string_view utf8, Script to, std::string& out) {
    const opencc::SimpleConverter* conv = Converter(to);
    if (!conv) return false;
    out.clear();
    out.reserve(utf8.size() + 16);
    // OpenCC stops at a NUL byte, so each NUL-separated piece is converted on its own.
    while (true) {
        size_t nul = utf8.find('\0');
        std::string_view piece = utf8.substr(0, nul);
        if (!piece.empty()) out += conv->Convert(piece.data(), piece.size());
        if (nul == std::string_view::npos) break;
        out += '\0';
        utf8.remove_prefix(nul + 1);
    }
    return true;
}

} // namespace kvlanguage
