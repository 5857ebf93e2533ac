// The exported entries of the translation library (see Kvlanguage.h).
#include "Kvlanguage.h"

#include "ScriptConverter.h"
#include "Transcoder.h"

#include <cstring>
#include <string_view>

namespace kvlanguage {
namespace {

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

size_t Deliver(std::string_view result, char* out, size_t cap) {
    // A 6-byte result with a cap of 4 writes nothing and still returns 6, the size to retry with.
    // The empty check keeps a null `out` away from memcpy.
    if (result.size() <= cap && !result.empty()) std::memcpy(out, result.data(), result.size());
    return result.size();
}

size_t Translate(const char* src, size_t len, char* out, size_t cap, CodePage from, CodePage to,
                 Script script) noexcept {
    try {
        if (len == 0 || !src) return 0;
        std::string_view source(src, len);
        // Both code pages keep ASCII as it is, and the script converters leave it alone.
        if (IsAscii(source)) return Deliver(source, out, cap);
        // Kept after the script conversion, because EncodeFromUtf8 falls back on its characters
        // where the target code page lacks the converted one.
        std::string utf8 = DecodeToUtf8(source, from);
        std::string converted;
        if (!ConvertScript(utf8, script, converted)) return KVLANGUAGE_ERROR;
        return Deliver(EncodeFromUtf8(converted, utf8, to), out, cap);
    } catch (...) {
        // Catches failed allocations and a missing iconv converter alike; an exception leaving a
        // noexcept function would end the process.
        return KVLANGUAGE_ERROR;
    }
}

} // namespace
} // namespace kvlanguage

using namespace kvlanguage;

extern "C" __attribute__((visibility("default"))) size_t GBtoBIG5(const char* src, size_t len,
                                                                  char* out, size_t cap) {
    return Translate(src, len, out, cap, CodePage::GBK, CodePage::Big5, Script::Traditional);
}

extern "C" __attribute__((visibility("default"))) size_t BIG5toGB(const char* src, size_t len,
                                                                  char* out, size_t cap) {
    return Translate(src, len, out, cap, CodePage::Big5, CodePage::GBK, Script::Simplified);
}
