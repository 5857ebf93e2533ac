// Text encodings. Inside the process 8-bit text is UTF-8 and wide text UTF-16;
// legacy code pages are only met where bytes cross into or out of the process.
#pragma once
#include "kelm44/Export.h"
#include <string>
#include <string_view>

namespace kv {

// UTF-8 <-> UTF-16. Never throw: every ill-formed sequence (overlong forms, surrogates,
// truncated or stray bytes, unpaired surrogates) becomes U+FFFD.
KV_EXPORT std::u16string Utf8ToUtf16(std::string_view text);
KV_EXPORT std::string Utf16ToUtf8(std::u16string_view text);
KV_EXPORT bool IsValidUtf8(std::string_view text);

// UTF-8 text -> bytes in a code page, and back. Code pages are decimal texts: "936" (GBK),
// "950" (Big5), "437", "1252", "65001" (UTF-8), "1200" (UTF-16LE), "1201" (UTF-16BE),
// "54936" (GB18030); any other number N is tried as the system converter "CP<N>".
// An unknown code page throws EConvertError. Nothing is ever dropped or truncated: a
// character a legacy code page cannot hold, and an ill-formed input sequence, are written as
// "?"; the Unicode code pages and decoding write U+FFFD instead.
KV_EXPORT std::string EncodeText(std::string_view utf8, std::string_view codePage);
KV_EXPORT std::string DecodeText(std::string_view bytes, std::string_view codePage);

// Length in bytes of the text once encoded in the code page (same rules as EncodeText).
KV_EXPORT int ByteLengthInCodePage(std::string_view utf8, std::string_view codePage);

// The system's ANSI code page: "936" for zh_CN/zh_SG locales, "950" for zh_TW/zh_HK,
// "437" otherwise; KV_SYSTEM_CODEPAGE in the environment is returned as is, and an
// override set by SetSystemCodePageOverride comes before both (empty clears it).
KV_EXPORT std::string SystemCodePage();
KV_EXPORT void SetSystemCodePageOverride(std::string codePage);

} // namespace kv
