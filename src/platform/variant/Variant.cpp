#include "kelm44/Variant.h"

#include "kelm44/Dispatch.h"
#include "platform/variant/VarConvert.h"

#include <algorithm>
#include <cmath>

namespace kv {

Variant::Variant(std::string s) : vt_(varString) { new (&u_.s) std::string(std::move(s)); }
Variant::Variant(std::u16string s) {
    if (s.size() <= InlineWide) {
        std::char_traits<char16_t>::copy(newWide(s.size()), s.data(), s.size());
        return;
    }
    new (&u_.w) std::u16string(std::move(s));
    wn_ = HeapWide;
    vt_ = varOleStr;
}

Variant::Variant(std::u16string_view s) {
    std::char_traits<char16_t>::copy(newWide(s.size()), s.data(), s.size());
}

char16_t* Variant::newHeapWide(size_t n) {
    static_assert(sizeof(u_.sw) <= sizeof(std::u16string));
    new (&u_.w) std::u16string(n, u'\0');
    wn_ = HeapWide;
    vt_ = varOleStr;
    return u_.w.data();
}
Variant::Variant(DispatchPtr d) : vt_(varDispatch) { new (&u_.disp) DispatchPtr(std::move(d)); }


Variant& Variant::operator=(const Variant& other) {
    // The copy is finished before the old value is released. A failing copy therefore leaves this
    // variant unchanged, and assigning an element of this variant's own array to it works.
    if (this != &other) {
        Variant tmp(other);
        swap(tmp);
    }
    return *this;
}

void Variant::destroy() noexcept {
    if (vt_ & varArray)
        delete u_.arr;
    else if (vt_ == varString)
        u_.s.~basic_string();
    else if (vt_ == varOleStr && wn_ == HeapWide)
        u_.w.~basic_string();
    else if (vt_ == varDispatch)
        u_.disp.~DispatchPtr();
    vt_ = varEmpty;
    wn_ = 0;
    u_.i = 0;
}

void Variant::copyFrom(const Variant& other) {
    if (other.vt_ & varArray) {
        u_.arr = new VarArray(*other.u_.arr);
    } else if (other.vt_ == varString) {
        new (&u_.s) std::string(other.u_.s);
    } else if (other.vt_ == varOleStr && other.wn_ == HeapWide) {
        new (&u_.w) std::u16string(other.u_.w);
    } else if (other.vt_ == varDispatch) {
        new (&u_.disp) DispatchPtr(other.u_.disp);
    } else {
        copyPlain(other);
        return;
    }
    vt_ = other.vt_;
    wn_ = other.wn_;
}

void Variant::swap(Variant& other) noexcept {
    Variant tmp(std::move(other));
    other.moveFrom(*this);
    moveFrom(tmp);
}

void Variant::Clear() noexcept { destroy(); }

Variant Variant::Null() {
    Variant v;
    v.vt_ = varNull;
    return v;
}

bool VarIsOrdinalType(VarType t) noexcept {
    switch (t) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
        return true;
    default:
        return false;
    }
}

Variant Variant::OfType(VarType t, int64_t value) {
    if (!VarIsOrdinalType(t) && t != varError)
        throw EVariantError("OfType needs an integer variant type, not " + VarTypeName(t));
    Variant v;
    v.vt_ = t;
    v.u_.i = value;
    return v;
}

Variant Variant::Date(double automationDate) {
    // Building it as a Double first puts the value in the floating-point member, where dates are
    // read from; only the type tag then changes.
    Variant v(automationDate);
    v.vt_ = varDate;
    return v;
}

Variant Variant::Currency(double value) {
    // The amount is scaled to ten-thousandths and rounded, halves away from zero: 12.34 becomes
    // 123400.
    return CurrencyScaled(static_cast<int64_t>(std::llround(value * 10000.0)));
}

Variant Variant::CurrencyScaled(int64_t tenThousandths) {
    Variant v;
    v.vt_ = varCurrency;
    v.u_.i = tenThousandths;
    return v;
}

Variant Variant::Single(float f) {
    // A Single is kept in the double member after passing through float, so it has float precision
    // but is read like a Double.
    Variant v(static_cast<double>(f));
    v.vt_ = varSingle;
    return v;
}

Variant Variant::Error(int32_t code) { return OfType(varError, code); }

Variant Variant::ByRef(Variant& target) {
    Variant v;
    v.vt_ = static_cast<VarType>(varByRef | varVariant);
    // The target is resolved now, so a reference made from another reference points at what that
    // one leads to. Only the address is kept, and the target must outlive the reference.
    v.u_.ref = &target.Target();
    return v;
}

void Variant::Put(Variant v) { Target() = std::move(v); }

bool Variant::IsNumeric() const noexcept {
    const VarType t = Type();
    return VarIsOrdinalType(t) || t == varSingle || t == varDouble || t == varCurrency;
}

int32_t Variant::ToInt() const {
    int64_t v = ToInt64();
    // ToInt64 has already rounded fractions and refused what exceeds 64 bits; this check covers
    // the narrower range before the cast.
    if (v < INT32_MIN || v > INT32_MAX)
        throw EVariantError("Overflow while converting variant of type (" + VarTypeName(Type()) +
                            ") into type (Integer)");
    return static_cast<int32_t>(v);
}

// The converters read the fields of the variant they are given, so this and the following methods
// pass the resolved target.
int64_t Variant::ToInt64() const { return detail::VarToInt64(Target()); }
double Variant::ToDouble() const { return detail::VarToDouble(Target()); }
bool Variant::ToBool() const { return detail::VarToBool(Target()); }
double Variant::ToDate() const { return detail::VarToDate(Target()); }
std::string Variant::ToString() const { return detail::VarToString(Target()); }
std::u16string Variant::ToWString() const { return detail::VarToWString(Target()); }

DispatchPtr Variant::ToDispatch() const {
    const Variant& t = Target();
    if (t.vt_ == varDispatch) return t.u_.disp;
    // Empty converts to a null pointer; every other type except Dispatch is an error.
    if (t.vt_ == varEmpty) return nullptr;
    throw detail::CastError(t.vt_, varDispatch);
}

int32_t Variant::ErrorCode() const {
    const Variant& t = Target();
    if (t.vt_ != varError) throw detail::CastError(t.vt_, varError);
    return static_cast<int32_t>(t.u_.i);
}

VarArray& Variant::Array() {
    Variant& t = Target();
    if (!(t.vt_ & varArray)) throw EVariantError("Variant is not an array");
    return *t.u_.arr;
}

const VarArray& Variant::Array() const {
    const Variant& t = Target();
    if (!(t.vt_ & varArray)) throw EVariantError("Variant is not an array");
    return *t.u_.arr;
}

Variant& Variant::operator[](int index) { return Array()[index]; }
const Variant& Variant::operator[](int index) const { return Array()[index]; }

bool operator==(const Variant& x, const Variant& y) {
    const Variant& a = x.Target();
    const Variant& b = y.Target();
    if (a.IsArray() || b.IsArray())
        return a.IsArray() && b.IsArray() && *a.u_.arr == *b.u_.arr;
    if (a.IsText() && b.IsText()) {
        if (a.vt_ == b.vt_)
            return a.vt_ == varString ? a.u_.s == b.u_.s : a.wide() == b.wide();
        return a.ToString() == b.ToString();
    }
    if (a.IsNumeric() && b.IsNumeric()) {
        bool aFloat = a.vt_ == varSingle || a.vt_ == varDouble || a.vt_ == varCurrency;
        bool bFloat = b.vt_ == varSingle || b.vt_ == varDouble || b.vt_ == varCurrency;
        if (!aFloat && !bFloat) return a.u_.i == b.u_.i;
        return a.ToDouble() == b.ToDouble();
    }
    if (a.vt_ != b.vt_) return false;
    switch (a.vt_) {
    case varEmpty: case varNull: return true;
    case varBoolean: return a.u_.b == b.u_.b;
    case varDate: return a.u_.d == b.u_.d;
    case varError: return a.u_.i == b.u_.i;
    case varDispatch: return a.u_.disp == b.u_.disp;
    default: return false;
    }
}

bool VarIsArray(const Variant& v) noexcept { return v.IsArray(); }
bool VarIsNull(const Variant& v) noexcept { return v.IsNull(); }
bool VarIsEmpty(const Variant& v) noexcept { return v.IsEmpty(); }

// Null gives empty text here, while ToString would throw for it.
std::string VarToStr(const Variant& v) { return v.IsNull() ? std::string() : v.ToString(); }
std::u16string VarToWideStr(const Variant& v) {
    return v.IsNull() ? std::u16string() : v.ToWString();
}

} // namespace kv
