// Byte strings in code pages 936 and 950 to UTF-8 and back, through iconv, with the
// library's replacement rules: nothing is ever dropped or cut short.
#pragma once
#include <string>
#include <string_view>

namespace kvlanguage {

enum class CodePage { GBK, Big5 };

// Decodes bytes of the code page; every invalid or truncated sequence becomes "?".
std::string DecodeToUtf8(std::string_view bytes, CodePage page);

// Encodes converted UTF-8 text. A character the code page has no code for is replaced by
// the character at the same position of `original` (the text before script conversion)
// when both texts have the same number of characters and the code page has that one;
// otherwise by "?".
std::string EncodeFromUtf8(std::string_view converted, std::string_view original, CodePage page);

} // namespace kvlanguage
