// kv::Variant: the automation value type shared by the module, its host and
// the application server. It keeps the original's type set and conversion
// rules: text that is not a number does not cast, null is not a text, and
// variant arrays keep their bounds.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelm44/Exception.h"

namespace kv {

class Dispatch;
using DispatchPtr = std::shared_ptr<Dispatch>;

// Type codes as the automation layer numbers them.
enum VarType : uint16_t {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008, // wide (UTF-16) text
    varDispatch = 0x0009,
    varError = 0x000A,
    varBoolean = 0x000B,
    varVariant = 0x000C,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varString = 0x0100, // 8-bit text; UTF-8 inside the process
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
    varByRef = 0x4000,
};

class VarArray;
namespace detail {
struct Raw;
}

// Points at the wide text a variant holds, as a view of its characters; null
// when the variant holds no wide text. Valid while that variant is unchanged.
class WideTextRef {
public:
    WideTextRef() noexcept = default;
    WideTextRef(std::nullptr_t) noexcept {}
    explicit WideTextRef(std::u16string_view text) noexcept : text_(text), set_(true) {}
    explicit operator bool() const noexcept { return set_; }
    const std::u16string_view& operator*() const noexcept { return text_; }
    const std::u16string_view* operator->() const noexcept { return &text_; }
    friend bool operator==(const WideTextRef& r, std::nullptr_t) noexcept { return !r.set_; }

private:
    std::u16string_view text_;
    bool set_ = false;
};

class KV_EXPORT Variant {
public:
    Variant() noexcept = default;
    Variant(const Variant& other) {
        if (other.ownsStorage())
            copyFrom(other);
        else
            copyPlain(other);
    }
    Variant(Variant&& other) noexcept { moveFrom(other); }
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept {
        if (this != &other) {
            if (ownsStorage()) destroy();
            moveFrom(other);
        }
        return *this;
    }
    ~Variant() {
        if (ownsStorage()) destroy();
    }

    Variant(bool v) noexcept : vt_(varBoolean) { u_.b = v; }
    Variant(int v) noexcept : vt_(varInteger) { u_.i = v; }
    Variant(unsigned v) noexcept : vt_(varLongWord) { u_.i = v; }
    Variant(long v) noexcept : vt_(varInt64) { u_.i = v; }
    Variant(long long v) noexcept : vt_(varInt64) { u_.i = v; }
    Variant(double v) noexcept : vt_(varDouble) { u_.d = v; }
    Variant(const char* s) : Variant(std::string(s)) {}
    Variant(std::string s);
    Variant(std::string_view s) : Variant(std::string(s)) {}
    Variant(const char16_t* s) : Variant(std::u16string_view(s)) {}
    Variant(std::u16string s);
    Variant(std::u16string_view s);
    Variant(DispatchPtr d);

    // Values whose C++ type does not say their variant type.
    static Variant Null();
    static Variant OfType(VarType t, int64_t v); // integer kinds, error
    static Variant Date(double automationDate);
    static Variant Currency(double value);
    static Variant CurrencyScaled(int64_t tenThousandths);
    static Variant Single(float v);
    static Variant Error(int32_t code);
    // A reference to another variant: reads see the target, Put writes it.
    static Variant ByRef(Variant& target);

    // The type code, by-reference flag included; Type() of the target otherwise.
    VarType VType() const noexcept { return vt_; }
    VarType Type() const noexcept { return Target().vt_; } // of the value, never varByRef
    bool IsByRef() const noexcept { return vt_ == (varByRef | varVariant); }
    // The variant a by-reference value points at, or this one.
    Variant& Target() noexcept { return IsByRef() ? *u_.ref : *this; }
    const Variant& Target() const noexcept { return IsByRef() ? *u_.ref : *this; }
    // Assigns through a reference when this is one.
    void Put(Variant v);

    bool IsEmpty() const noexcept { return Type() == varEmpty; }
    bool IsNull() const noexcept { return Type() == varNull; }
    bool IsArray() const noexcept { return (Type() & varArray) != 0; }
    bool IsText() const noexcept { // 8-bit or wide text
        VarType t = Type();
        return t == varString || t == varOleStr;
    }
    bool IsNumeric() const noexcept; // integer kinds, floats, currency, boolean excluded

    // Conversions with the original's rules; EVariantTypeCastError when the
    // value does not convert (null, array, text that is not a number ...).
    int32_t ToInt() const;
    int64_t ToInt64() const;
    double ToDouble() const;
    bool ToBool() const;
    double ToDate() const;
    std::string ToString() const;     // 8-bit text (UTF-8)
    std::u16string ToWString() const; // wide text
    DispatchPtr ToDispatch() const;
    int32_t ErrorCode() const;

    // Array access; EVariantError when this is no array.
    VarArray& Array();
    const VarArray& Array() const;
    // Element of a one-dimensional array, bounds checked.
    Variant& operator[](int index);
    const Variant& operator[](int index) const;

    // Direct access to the stored text without conversion; nullptr when the
    // value is not of that kind.
    const std::string* StringPtr() const noexcept {
        const Variant& t = Target();
        return t.vt_ == varString ? &t.u_.s : nullptr;
    }
    WideTextRef WStringPtr() const noexcept {
        const Variant& t = Target();
        return t.vt_ == varOleStr ? WideTextRef(t.wide()) : WideTextRef();
    }

    void Clear() noexcept;
    void swap(Variant& other) noexcept;

    friend bool operator==(const Variant& a, const Variant& b);

private:
    friend Variant VarArrayCreate(std::span<const std::pair<int, int>> bounds, VarType elemType);
    friend class VarArray;
    friend struct detail::Raw;
    // Asked for every element of an array that is freed or copied: numbers and
    // wide texts, what arrays mostly hold, are told apart first.
    bool ownsStorage() const noexcept {
        if (vt_ <= varOleStr) return vt_ == varOleStr && wn_ == HeapWide;
        return vt_ == varString || vt_ == varDispatch || (vt_ & varArray);
    }
    std::u16string_view wide() const noexcept { // of a wide text
        return wn_ == HeapWide ? std::u16string_view(u_.w) : std::u16string_view(u_.sw, wn_);
    }
    // Makes this empty variant a wide text of n characters and returns them to fill in.
    char16_t* newWide(size_t n) {
        if (n > InlineWide) return newHeapWide(n);
        wn_ = static_cast<uint8_t>(n);
        vt_ = varOleStr;
        return u_.sw;
    }
    char16_t* newHeapWide(size_t n);
    void destroy() noexcept;
    void copyFrom(const Variant& other); // of a value that owns storage
    // A value that owns nothing (a number, a short wide text, a reference) is
    // its bytes; this must be empty.
    void copyPlain(const Variant& other) noexcept {
        std::memcpy(static_cast<void*>(&u_), &other.u_, sizeof u_);
        vt_ = other.vt_;
        wn_ = other.wn_;
    }
    // Takes over what other holds and leaves it empty; this must be empty.
    void moveFrom(Variant& other) noexcept {
        if (other.vt_ == varString) {
            new (&u_.s) std::string(std::move(other.u_.s));
        } else if (other.vt_ == varOleStr && other.wn_ == HeapWide) {
            new (&u_.w) std::u16string(std::move(other.u_.w));
        } else if (other.vt_ == varDispatch) {
            new (&u_.disp) DispatchPtr(std::move(other.u_.disp));
        } else { // owns nothing, or an array now owned here
            copyPlain(other);
            other.vt_ = varEmpty;
            other.wn_ = 0;
            other.u_.i = 0;
            return;
        }
        vt_ = other.vt_;
        wn_ = other.wn_;
        other.destroy();
    }

    static constexpr uint8_t HeapWide = 0xFF;
    static constexpr size_t InlineWide = 16; // characters: as many as fill the union

    VarType vt_ = varEmpty;
    // A wide text of up to InlineWide characters is kept in the union with its
    // length here, so short texts cost no allocation; a longer one is a
    // std::u16string there and this is HeapWide.
    uint8_t wn_ = 0;
    // Texts and object references live inside the variant: a text costs no
    // allocation beyond its own characters.
    union U {
        U() noexcept : i(0) {}
        ~U() {}
        int64_t i;
        double d;
        bool b;
        std::string s;
        std::u16string w;
        char16_t sw[InlineWide];
        DispatchPtr disp;
        VarArray* arr;
        Variant* ref;
    } u_;
};
KV_EXPORT bool operator==(const Variant& a, const Variant& b);

// A variant array: any number of dimensions with any bounds. Elements are
// stored with the first dimension varying fastest, so growing the last
// dimension (VarArrayRedim) keeps every element where it is.
class KV_EXPORT VarArray {
public:
    struct Bound {
        int Low;
        int Count;
    };
    VarArray(std::vector<Bound> bounds, VarType elemType);

    int DimCount() const noexcept { return static_cast<int>(bounds_.size()); }
    int LowBound(int dim) const;  // dim counts from 1
    int HighBound(int dim) const; // dim counts from 1
    VarType ElemType() const noexcept { return elemType_; }
    size_t Size() const noexcept { return data_.size(); }

    Variant& At(std::initializer_list<int> index);
    const Variant& At(std::initializer_list<int> index) const;
    Variant& At(std::span<const int> index);
    const Variant& At(std::span<const int> index) const;
    // One-dimensional shorthand.
    Variant& operator[](int index) { return At({index}); }
    const Variant& operator[](int index) const { return At({index}); }

    // Elements in storage order, for walks that visit every element.
    std::span<Variant> Elements() noexcept { return data_; }
    std::span<const Variant> Elements() const noexcept { return data_; }

    // Changes the high bound of the last dimension.
    void Redim(int highBound);

    friend bool operator==(const VarArray& a, const VarArray& b);

private:
    size_t offset(std::span<const int> index) const;
    std::vector<Bound> bounds_;
    VarType elemType_;
    std::vector<Variant> data_;
};
KV_EXPORT bool operator==(const VarArray& a, const VarArray& b);

// Creates an array from (low, high) pairs, one per dimension.
KV_EXPORT Variant VarArrayCreate(std::span<const std::pair<int, int>> bounds,
                                 VarType elemType = varVariant);
KV_EXPORT Variant VarArrayCreate(std::initializer_list<std::pair<int, int>> bounds,
                                 VarType elemType = varVariant);
// A one-dimensional array [0..n-1] of the given values.
KV_EXPORT Variant VarArrayOf(std::initializer_list<Variant> values);
KV_EXPORT Variant VarArrayOf(std::vector<Variant> values);

// The integer kinds: Smallint, Integer, ShortInt, Byte, Word, LongWord, Int64.
KV_EXPORT bool VarIsOrdinalType(VarType t) noexcept;
KV_EXPORT bool VarIsArray(const Variant& v) noexcept;
KV_EXPORT bool VarIsNull(const Variant& v) noexcept;
KV_EXPORT bool VarIsEmpty(const Variant& v) noexcept;
KV_EXPORT int VarArrayDimCount(const Variant& v) noexcept; // 0 for no array
KV_EXPORT int VarArrayLowBound(const Variant& v, int dim);
KV_EXPORT int VarArrayHighBound(const Variant& v, int dim);
KV_EXPORT void VarArrayRedim(Variant& v, int highBound);
// The text of a value; null gives an empty text (unlike ToString).
KV_EXPORT std::string VarToStr(const Variant& v);
KV_EXPORT std::u16string VarToWideStr(const Variant& v);
// Type name as error messages show it: "String", "Integer", "Null" ...
KV_EXPORT std::string VarTypeName(VarType t);

} // namespace kv
