// Variant helpers and the conversion of texts exchanged with the application server.
#include "support/LibStrs.h"

#include <exception>
#include <span>
#include <utility>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "support/AlertLog.h"

namespace kelm44 {

kv::Variant IIf(bool Cond, const kv::Variant& A, const kv::Variant& B) {
    return Cond ? A : B;
}

bool VarIsBlank(const kv::Variant& V) {
    return kv::VarIsEmpty(V) || kv::VarIsNull(V);
}

namespace {

// The text of an element, or "" for a value that has none (an array, an object).
std::u16string ElementText(const kv::Variant& v) {
    try {
        return kv::VarToWideStr(v);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

std::u16string JoinConditionRow(const std::string& Prefix, const kv::Variant& A) {
    const kv::Variant& a = A.Target();
    if (kv::VarArrayDimCount(a) != 1) return {};
    const kv::VarArray& arr = a.Array();
    int low = arr.LowBound(1), high = arr.HighBound(1);
    if (low > 0 || high < 0) return {};
    const char16_t sep = u'\003';
    std::u16string row = CodePageToWide(Prefix, 0);
    row += sep;
    row += ElementText(arr[0]);
    row += sep;
    int count = 0;
    try {
        count = arr[0].ToInt();
    } catch (const std::exception&) {
        count = 0;
    }
    if (count > high) count = high;
    for (int i = 1; i <= count; ++i) {
        row += ElementText(arr[i]);
        row += sep;
    }
    return row;
}

std::string WideToCodePage(std::u16string_view W, int CodePage) {
    return kv::Utf16ToUtf8(W);
}

std::u16string CodePageToWide(const std::string& S, int CodePage) {
    return kv::Utf8ToUtf16(S);
}

namespace {

enum class To { CodePage, Wide };

// Arrays nested deeper than this are refused instead of risking the stack.
constexpr int kMaxDepth = 256;

bool IsWellFormedUtf16(std::u16string_view w) {
    for (std::size_t i = 0; i < w.size(); ++i) {
        char16_t c = w[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == w.size() || w[i + 1] < 0xDC00 || w[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// A value with its text converted; anything else as it is. A text already of
// the wanted kind passes through the opposite conversion only when it is
// ill-formed (the round trip is the identity otherwise).
kv::Variant ConvertedValue(const kv::Variant& v, To to, int codePage) {
    if (const std::string* s = v.StringPtr()) {
        if (to == To::Wide) return kv::Variant(CodePageToWide(*s, codePage));
        if (!kv::IsValidUtf8(*s))
            return kv::Variant(WideToCodePage(CodePageToWide(*s, codePage), codePage));
    } else if (const kv::WideTextRef w = v.WStringPtr()) {
        if (to == To::CodePage) return kv::Variant(WideToCodePage(*w, codePage));
        if (!IsWellFormedUtf16(*w))
            return kv::Variant(CodePageToWide(WideToCodePage(*w, codePage), codePage));
    }
    return v;
}

// The converted copy is built element by element, so that a text is never
// copied before it is converted. By-reference values become copies of what
// they point at: converting never writes through to the caller's variables.
kv::Variant Converted(const kv::Variant& value, To to, int codePage, int depth) {
    const kv::Variant& v = value.Target();
    if (!v.IsArray()) return ConvertedValue(v, to, codePage);
    const kv::VarArray& arr = v.Array();
    const int dims = arr.DimCount();
    if (dims > 2) return v;
    std::vector<std::pair<int, int>> bounds;
    for (int d = 1; d <= dims; ++d)
        bounds.emplace_back(arr.LowBound(d), arr.HighBound(d));
    kv::Variant result = kv::VarArrayCreate(bounds, arr.ElemType());
    std::span<const kv::Variant> from = arr.Elements();
    std::span<kv::Variant> out = result.Array().Elements();
    for (std::size_t i = 0; i < from.size(); ++i) {
        const kv::Variant& e = from[i].Target();
        if (!e.IsArray()) {
            out[i] = ConvertedValue(e, to, codePage);
        } else if (dims == 2) {
            out[i] = e; // nested arrays of a grid are not entered
        } else {
            if (depth >= kMaxDepth)
                throw kv::EVariantError("Variant arrays are nested more than " +
                                        std::to_string(kMaxDepth) + " levels deep");
            out[i] = Converted(e, to, codePage, depth + 1);
        }
    }
    return result;
}

kv::Variant Convert(const kv::Variant& V, To to, int codePage, const char* line) {
    const kv::Variant& value = V.Target();
    if (kv::VarIsEmpty(value) || kv::VarIsNull(value)) return V;
    try {
        return Converted(value, to, codePage, 1);
    } catch (const std::exception& e) {
        WriteAlertLog("libstrs", std::string(line) + e.what(), "D");
        return value;
    }
}

} // namespace

kv::Variant VarWideToCodePage(const kv::Variant& V, int CodePage) {
    return Convert(V, To::CodePage, CodePage, "LINE[2735] ");
}

kv::Variant VarCodePageToWide(const kv::Variant& V, int CodePage) {
    return Convert(V, To::Wide, CodePage, "LINE[115] ");
}

} // namespace kelm44
