/*
 * Scans captions for "&" marks, code point by code point, to match a typed character.
 */
#include "controls/AccelChar.h"
#include "platform/vcl/MaskUtils.h"

namespace kelm44 {

namespace {

char32_t Fold(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - (U'a' - U'A');
    return c;
}

} // namespace

bool IsAccel(char32_t ch, std::string_view caption) {
    std::u32string text = kv::ToCodePoints(caption);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != U'&') continue;
        if (text[i + 1] == U'&') {
            ++i;
            continue;
        }
        // The first single "&" decides and later ones are ignored: "R&&D &Save" answers to "s".
        // Only ASCII letters are folded.
        return Fold(text[i + 1]) == Fold(ch);
    }
    return false;
}

bool HasAccelPrefix(std::string_view caption) {
    return caption.find('&') != std::string_view::npos;
}

} // namespace kelm44
