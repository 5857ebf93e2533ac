// Conversion rules of kv::Variant, shared by the variant units.
#pragma once
#include "kelm44/Variant.h"

namespace kv::detail {

// Storage access for the converters.
struct Raw {
    static int64_t I(const Variant& v) noexcept { return v.u_.i; }
    static double D(const Variant& v) noexcept { return v.u_.d; }
    static bool B(const Variant& v) noexcept { return v.u_.b; }
    // Makes the empty v an integer kind (or error) t holding i.
    static void SetInt(Variant& v, VarType t, int64_t i) noexcept {
        v.vt_ = t;
        v.u_.i = i;
    }
    // Makes the empty v a wide text of n characters and returns them to fill in.
    static char16_t* NewWide(Variant& v, size_t n) { return v.newWide(n); }
    // A wide text of up to ShortWide characters is kept inside the variant, in
    // room for all ShortWide of them: whole room may be copied at once.
    static constexpr size_t ShortWide = Variant::InlineWide;
    // The characters of a short wide text kept inside v (null for any other value).
    static const char16_t* ShortWideChars(const Variant& v) noexcept {
        return v.vt_ == varOleStr && v.wn_ != Variant::HeapWide ? v.u_.sw : nullptr;
    }
    static size_t ShortWideSize(const Variant& v) noexcept { return v.wn_; }
};

EVariantTypeCastError CastError(VarType from, VarType to);

int64_t VarToInt64(const Variant& v);
double VarToDouble(const Variant& v);
bool VarToBool(const Variant& v);
double VarToDate(const Variant& v);
std::string VarToString(const Variant& v);
std::u16string VarToWString(const Variant& v);

} // namespace kv::detail
