#include "platform/variant/VarConvert.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kv {

// Builds a readable type name for error messages. The flags are masked off for the base name and
// then put in front, so an array of Integer reads "Array Integer", and a reference flag comes
// before that.
std::string VarTypeName(VarType t) {
    std::string base;
    switch (t & varTypeMask) {
    case varEmpty: base = "Empty"; break;
    case varNull: base = "Null"; break;
    case varSmallint: base = "Smallint"; break;
    case varInteger: base = "Integer"; break;
    case varSingle: base = "Single"; break;
    case varDouble: base = "Double"; break;
    case varCurrency: base = "Currency"; break;
    case varDate: base = "Date"; break;
    case varOleStr: base = "OleStr"; break;
    case varDispatch: base = "Dispatch"; break;
    case varError: base = "Error"; break;
    case varBoolean: base = "Boolean"; break;
    case varVariant: base = "Variant"; break;
    case varShortInt: base = "ShortInt"; break;
    case varByte: base = "Byte"; break;
    case varWord: base = "Word"; break;
    case varLongWord: base = "LongWord"; break;
    case varInt64: base = "Int64"; break;
    case varString: base = "String"; break;
    default: base = "Unknown"; break;
    }
    if (t & varArray) base = "Array " + base;
    if (t & varByRef) base = "ByRef " + base;
    return base;
}

namespace detail {

// Returns the exception instead of throwing it, so that callers write the throw themselves and the
// control flow stays visible in each switch.
EVariantTypeCastError CastError(VarType from, VarType to) {
    return EVariantTypeCastError("Could not convert variant of type (" + VarTypeName(from) +
                                 ") into type (" + VarTypeName(to) + ")");
}

namespace {

std::string TextOf(const Variant& v) {
    if (auto s = v.StringPtr()) return *s;
    return Utf16ToUtf8(*v.WStringPtr());
}

// Text read as a number: blanks around it are allowed, nothing else.
bool ParseNumber(const Variant& v, double& out) {
    std::string s = Trim(TextOf(v));
    return !s.empty() && TryStrToFloat(s, out);
}

int64_t RoundToInt64(double d, VarType from) {
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
        throw EVariantError("Overflow while converting variant of type (" + VarTypeName(from) +
                            ") into type (Int64)");
    return static_cast<int64_t>(std::nearbyint(d)); // banker's rounding, as the original
}

} // namespace

int64_t VarToInt64(const Variant& v) {
    VarType t = v.VType();
    if (VarIsOrdinalType(t)) return Raw::I(v);
    switch (t) {
    case varEmpty: return 0;
    case varBoolean: return Raw::B(v) ? -1 : 0;
    case varSingle: case varDouble: case varDate: return RoundToInt64(Raw::D(v), t);
    case varCurrency: return RoundToInt64(static_cast<double>(Raw::I(v)) / 10000.0, t);
    case varString: case varOleStr: {
        std::string s = Trim(TextOf(v));
        int64_t i;
        if (TryStrToInt64(s, i)) return i;
        double d;
        if (ParseNumber(v, d)) return RoundToInt64(d, t);
        throw CastError(t, varInt64);
    }
    default: throw CastError(t, varInt64);
    }
}

double VarToDouble(const Variant& v) {
    VarType t = v.VType();
    if (VarIsOrdinalType(t)) return static_cast<double>(Raw::I(v));
    switch (t) {
    case varEmpty: return 0;
    case varBoolean: return Raw::B(v) ? -1 : 0;
    case varSingle: case varDouble: case varDate: return Raw::D(v);
    case varCurrency: return static_cast<double>(Raw::I(v)) / 10000.0;
    case varString: case varOleStr: {
        double d;
        if (ParseNumber(v, d)) return d;
        throw CastError(t, varDouble);
    }
    default: throw CastError(t, varDouble);
    }
}

bool VarToBool(const Variant& v) {
    VarType t = v.VType();
    if (t == varBoolean) return Raw::B(v);
    if (t == varString || t == varOleStr) {
        std::string s = Trim(TextOf(v));
        if (SameText(s, "True")) return true;
        if (SameText(s, "False")) return false;
        double d;
        if (ParseNumber(v, d)) return d != 0;
        throw CastError(t, varBoolean);
    }
    try {
        return VarToDouble(v) != 0;
    } catch (const EVariantTypeCastError&) {
        throw CastError(t, varBoolean);
    }
}

double VarToDate(const Variant& v) {
    VarType t = v.VType();
    if (t == varString || t == varOleStr) {
        TDateTime d;
        if (TryStrToDateTime(Trim(TextOf(v)), d)) return d;
        throw CastError(t, varDate);
    }
    try {
        return VarToDouble(v);
    } catch (const EVariantTypeCastError&) {
        throw CastError(t, varDate);
    }
}

std::string VarToString(const Variant& v) {
    VarType t = v.VType();
    if (VarIsOrdinalType(t)) return IntToStr(Raw::I(v));
    switch (t) {
    case varEmpty: return {};
    case varString: return *v.StringPtr();
    case varOleStr: return Utf16ToUtf8(*v.WStringPtr());
    case varBoolean: return Raw::B(v) ? "True" : "False";
    case varSingle: case varDouble: return FloatToStr(Raw::D(v));
    case varCurrency: return FloatToStr(static_cast<double>(Raw::I(v)) / 10000.0);
    case varDate: return DateTimeToStr(Raw::D(v));
    default: throw CastError(t, varString);
    }
}

std::u16string VarToWString(const Variant& v) {
    if (auto w = v.WStringPtr()) return std::u16string(*w);
    if (v.VType() == varNull || v.IsArray() || v.VType() == varDispatch || v.VType() == varError)
        throw CastError(v.VType(), varOleStr);
    return Utf8ToUtf16(VarToString(v));
}

} // namespace detail
} // namespace kv
