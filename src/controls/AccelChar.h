// Accelerator characters of captions: the character after a single "&".
#pragma once
#include <string_view>

namespace kelm44 {

// True when ch (any case) is the accelerator of caption; "&&" stands for a
// plain "&" and marks nothing.
bool IsAccel(char32_t ch, std::string_view caption);
// True when the caption holds an "&" (as the drawn text leaves it out).
bool HasAccelPrefix(std::string_view caption);

} // namespace kelm44
