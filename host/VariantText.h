// Variants as the host prints them: texts in quotes, arrays in brackets.
#pragma once
#include <string>

#include "kelm44/Variant.h"

namespace vantorell {

// (empty), (null), "text", 12, True, [a, b]; a two-dimensional array row by
// row of its last index: [[a0, b0], [a1, b1]].
std::string VariantText(const kv::Variant& v);

} // namespace vantorell
