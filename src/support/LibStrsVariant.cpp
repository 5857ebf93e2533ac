// Variant helpers and the conversion of texts exchanged with the application server.
#include "support/LibStrs.h"

#include <exception>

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

std::string WideToCodePage(const std::u16string& W, int CodePage) {
    return kv::Utf16ToUtf8(W);
}

std::u16string CodePageToWide(const std::string& S, int CodePage) {
    return kv::Utf8ToUtf16(S);
}

namespace {

enum class To { CodePage, Wide };

// Arrays nested deeper than this are refused instead of risking the stack.
constexpr int kMaxDepth = 256;

bool IsWellFormedUtf16(const std::u16string& w) {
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

// Converts a text value in place; anything else stays as it is. A text already
// of the wanted kind passes through the opposite conversion only when it is
// ill-formed (the round trip is the identity otherwise).
void ConvertText(kv::Variant& v, To to, int codePage) {
    if (const std::string* s = v.StringPtr()) {
        if (to == To::Wide)
            v = kv::Variant(CodePageToWide(*s, codePage));
        else if (!kv::IsValidUtf8(*s))
            v = kv::Variant(WideToCodePage(CodePageToWide(*s, codePage), codePage));
    } else if (const std::u16string* w = v.WStringPtr()) {
        if (to == To::CodePage)
            v = kv::Variant(WideToCodePage(*w, codePage));
        else if (!IsWellFormedUtf16(*w))
            v = kv::Variant(CodePageToWide(WideToCodePage(*w, codePage), codePage));
    }
}

// A by-reference element is replaced by a copy of what it points at, so that
// converting never writes through to the caller's variable.
void Detach(kv::Variant& v) {
    if (v.IsByRef()) {
        kv::Variant copy(v.Target());
        v = std::move(copy);
    }
}

void Walk(kv::Variant& v, To to, int codePage, int depth) {
    Detach(v);
    if (!v.IsArray()) {
        ConvertText(v, to, codePage);
        return;
    }
    kv::VarArray& arr = v.Array();
    if (arr.DimCount() == 1) {
        for (kv::Variant& e : arr.Elements()) {
            Detach(e);
            if (e.IsArray()) {
                if (depth >= kMaxDepth)
                    throw kv::EVariantError("Variant arrays are nested more than " +
                                            std::to_string(kMaxDepth) + " levels deep");
                Walk(e, to, codePage, depth + 1);
            } else {
                ConvertText(e, to, codePage);
            }
        }
    } else if (arr.DimCount() == 2) {
        for (kv::Variant& e : arr.Elements()) {
            if (e.IsByRef() && e.Target().IsArray()) continue;
            Detach(e);
            ConvertText(e, to, codePage);
        }
    }
}

kv::Variant Convert(const kv::Variant& V, To to, int codePage, const char* line) {
    const kv::Variant& value = V.Target();
    if (kv::VarIsEmpty(value) || kv::VarIsNull(value)) return V;
    try {
        kv::Variant result(value);
        Walk(result, to, codePage, 1);
        return result;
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
