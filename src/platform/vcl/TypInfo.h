// Run-time type information: every class publishes its properties, event
// handlers and component fields, so that form descriptions, language files and
// the framework can read and write them by name (names compare without regard
// to case) and convert texts to property values.
#pragma once
#include "kelm44/Exception.h"
#include "kelm44/Export.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Method.h"
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {

KV_EXCEPTION_CLASS(EPropertyError, Exception);
KV_EXCEPTION_CLASS(EPropertyConvertError, EConvertError);
KV_EXCEPTION_CLASS(EClassNotFound, Exception);

class TObject;
class TClassInfo;
class TComponent;

// ---- names -------------------------------------------------------------------

struct KV_EXPORT TNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const;
};
struct KV_EXPORT TNameEqual {
    using is_transparent = void;
    // Names are mostly written as registered: the exact match first.
    bool operator()(std::string_view a, std::string_view b) const {
        return a.size() == b.size() && (a == b || SameText(a, b));
    }
};
// A map keyed by names compared without regard to case.
template <class V> using TNameMap = std::unordered_map<std::string, V, TNameHash, TNameEqual>;
// The same over names kept elsewhere for as long as the map lives.
template <class V>
using TNameViewMap = std::unordered_map<std::string_view, V, TNameHash, TNameEqual>;

// A table of entries with a Name, made once and then only read: one array,
// no allocation per entry. Each entry keeps the place it was first put at,
// so that a list in that order can be kept beside the table.
template <class T> class TNameTable {
public:
    void Reserve(std::size_t n) {
        std::size_t size = 8;
        while (size < 2 * n)
            size *= 2;
        slots_.assign(size, Slot{});
        used_ = 0;
    }
    // hash: TNameHash of the entry's name. A new entry is put at place; an
    // entry of the same name is replaced and keeps its place, returned in place.
    // Returns the entry replaced, or nullptr.
    const T* Put(const T* entry, std::size_t hash, std::size_t& place) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (!s.entry) {
                s = Slot{hash, place, entry};
                ++used_;
                return nullptr;
            }
            if (s.hash == hash && TNameEqual()(s.entry->Name, entry->Name)) {
                const T* old = s.entry;
                s.entry = entry;
                place = s.place;
                return old;
            }
        }
    }
    const T* Find(std::string_view name) const {
        if (slots_.empty()) return nullptr;
        const std::size_t h = TNameHash()(name);
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (!s.entry) return nullptr;
            if (s.hash == h && TNameEqual()(s.entry->Name, name)) return s.entry;
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t place = 0;
        const T* entry = nullptr;
    };
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        Reserve(old.empty() ? 1 : old.size());
        for (const Slot& s : old)
            if (s.entry) {
                std::size_t place = s.place;
                Put(s.entry, s.hash, place);
            }
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// ---- enumerations ----------------------------------------------------------

class KV_EXPORT TEnumInfo {
public:
    // names: the value names separated by commas, in ordinal order from 0.
    TEnumInfo(std::string typeName, std::string_view names);
    TEnumInfo(std::string typeName, std::initializer_list<const char*> names);

    const std::string& TypeName() const { return typeName_; }
    int Count() const { return static_cast<int>(names_.size()); }
    // The name of an ordinal; empty for an ordinal out of range.
    std::string NameOf(std::int64_t ordinal) const;
    // The ordinal of a name (trimmed, any case); -1 when there is none.
    int ValueOf(std::string_view name) const;

private:
    std::string typeName_;
    std::vector<std::string> names_;
};

KV_EXPORT const TEnumInfo& BooleanInfo();

// Declares an enumeration with contiguous values from 0 and publishes its value
// names: KV_ENUM(TAlign, alNone, alTop, ...).
#define KV_ENUM(Name, ...)                                                                         \
    enum Name : int { __VA_ARGS__ };                                                               \
    inline const ::kv::TEnumInfo& EnumInfoOf(Name) {                                               \
        static const ::kv::TEnumInfo* info = new ::kv::TEnumInfo(#Name, #__VA_ARGS__);             \
        return *info;                                                                              \
    }

// A set of enumeration values (at most 64), as the original's Pascal sets.
template <class E> class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items) {
        for (E e : items)
            bits_ |= Bit(e);
    }
    static constexpr TSet FromBits(std::uint64_t b) {
        TSet s;
        s.bits_ = b;
        return s;
    }
    constexpr std::uint64_t Bits() const { return bits_; }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TSet& Include(E e) {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr TSet& Exclude(E e) {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
    constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
    constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
    constexpr TSet operator+(E e) const { return FromBits(bits_ | Bit(e)); }
    constexpr TSet operator-(E e) const { return FromBits(bits_ & ~Bit(e)); }
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr std::uint64_t Bit(E e) { return std::uint64_t{1} << static_cast<int>(e); }
    std::uint64_t bits_ = 0;
};

// ---- identifiers of integer values (colours, cursors, character sets) -------

struct KV_EXPORT TIdentEntry {
    std::int64_t Value;
    const char* Name;
};

class KV_EXPORT TIdentMap {
public:
    TIdentMap(std::initializer_list<TIdentEntry> entries) : entries_(entries) {}
    bool IdentToInt(std::string_view ident, std::int64_t& value) const;
    // nullptr when the value has no identifier.
    const char* IntToIdent(std::int64_t value) const;

private:
    std::vector<TIdentEntry> entries_;
};

// ---- properties ------------------------------------------------------------

enum TTypeKind { tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod };

struct KV_EXPORT TPropInfo {
    std::string Name;
    TTypeKind Kind = tkInteger;
    const TEnumInfo* Enum = nullptr;   // enumeration type, or the element type of a set
    const TIdentMap* Idents = nullptr; // identifiers of an integer property
    // Class of a class property, looked up on first use: two classes may name
    // each other, and neither's type information may need the other's while it is made.
    const TClassInfo& (*PropClassOf)() = nullptr;
    const std::type_info* Signature = nullptr; // call signature of a method property
    std::int64_t MinValue = 0, MaxValue = 0;   // range of an integer or char property

    std::function<std::int64_t(const TObject&)> GetOrd;
    std::function<void(TObject&, std::int64_t)> SetOrd;
    std::function<double(const TObject&)> GetFloat;
    std::function<void(TObject&, double)> SetFloat;
    std::function<std::string(const TObject&)> GetStr;
    std::function<void(TObject&, const std::string&)> SetStr;
    std::function<TObject*(const TObject&)> GetObj;
    std::function<void(TObject&, TObject*)> SetObj;
    std::function<TMethod(const TObject&)> GetMethod;
    std::function<void(TObject&, const TMethod&)> SetMethod;

    bool Writable() const;
    const TClassInfo* PropClass() const { return PropClassOf ? &PropClassOf() : nullptr; }
};

// A published handler (e.g. a form's btnOkClick), bound to an instance on request.
struct KV_EXPORT TMethodInfo {
    std::string Name;
    const std::type_info* Signature = nullptr;
    std::function<TMethod(TObject&)> Bind;
};

// A published component field: the reader stores the component of that name in it.
struct KV_EXPORT TFieldInfo {
    std::string Name;
    const TClassInfo& (*FieldClassOf)() = nullptr;     // looked up on first use, as PropClassOf
    std::function<bool(TObject&, TComponent*)> Assign; // false when the class does not fit
    std::function<TComponent*(const TObject&)> Get;

    const TClassInfo* FieldClass() const { return FieldClassOf ? &FieldClassOf() : nullptr; }
};

// ---- classes ---------------------------------------------------------------

class KV_EXPORT TClassInfo {
public:
    using Factory = TComponent* (*)(TComponent* owner);

    TClassInfo(std::string name, const TClassInfo* parent, Factory factory);
    ~TClassInfo();
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    const std::string& Name() const { return name_; }
    const TClassInfo* Parent() const { return parent_; }
    bool InheritsFrom(const TClassInfo& other) const;
    bool InheritsFrom(std::string_view className) const;

    // Properties, own and inherited (base class first); a class may republish
    // a base property under the same name.
    const TPropInfo* FindProp(std::string_view name) const;
    const std::vector<const TPropInfo*>& Props() const { return Lookup().all; }
    const TMethodInfo* FindMethod(std::string_view name) const;
    // Published handlers, own and inherited (base class first).
    const std::vector<const TMethodInfo*>& Methods() const { return Lookup().methods; }
    const TFieldInfo* FindField(std::string_view name) const;
    // Own fields only (a form class's components of its own description).
    const std::vector<TFieldInfo>& OwnFields() const { return fields_; }

    bool CanCreate() const { return factory_ != nullptr; }
    // A new component of this class (constructed and AfterConstruction run).
    TComponent* Create(TComponent* owner) const;

    // Building, while the class info is made.
    TPropInfo& AddProp(TPropInfo p);
    void AddMethod(TMethodInfo m);
    void AddField(TFieldInfo f);

private:
    // Own and inherited properties and handlers by name, made on first look-up
    // from the chain of classes: most classes are never looked into, and the
    // base classes of those that are need no tables of their own.
    struct Tables {
        std::vector<const TPropInfo*> all;
        TNameTable<TPropInfo> byName;
        std::vector<const TMethodInfo*> methods;
        TNameTable<TMethodInfo> methodsByName;
    };
    const Tables& Lookup() const;
    void DropTables();

    std::string name_;
    const TClassInfo* parent_;
    Factory factory_;
    std::vector<std::unique_ptr<TPropInfo>> own_;
    std::vector<std::unique_ptr<TMethodInfo>> methods_;
    mutable std::atomic<const Tables*> tables_{nullptr}; // own or the parent's
    mutable std::unique_ptr<const Tables> ownTables_;
    std::vector<TFieldInfo> fields_;
    TNameMap<std::size_t> fieldIndex_; // the first own field of each name
};

// The root of every class with type information.
class KV_EXPORT TObject {
public:
    using inherited = void;
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const TClassInfo& StaticClass();
    virtual const TClassInfo& ClassType() const { return StaticClass(); }
    const std::string& ClassName() const { return ClassType().Name(); }
    bool InheritsFrom(const TClassInfo& c) const { return ClassType().InheritsFrom(c); }
    bool InheritsFrom(std::string_view className) const {
        return ClassType().InheritsFrom(className);
    }

    // Runs BeforeDestruction, then destroys the object (FreeAndNil takes nullptr).
    void Free();
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    // A published handler of this object bound to it; the empty handler when the class has none.
    TMethod MethodAddress(std::string_view name);
    // The published name of a handler bound to this object; empty when it is none of them.
    std::string MethodName(const TMethod& m) const;
};

template <class T> void FreeAndNil(T*& obj) {
    T* o = obj;
    obj = nullptr;
    if (o) o->Free();
}

// Deleter for smart pointers to objects that must go through Free.
struct KV_EXPORT TFreeDeleter {
    void operator()(TObject* o) const { o->Free(); }
};

// Creates an object and runs its AfterConstruction (forms load their description
// and run OnCreate there); the object is freed when that fails.
template <class T, class... A> T* New(A&&... args) {
    T* obj = new T(std::forward<A>(args)...);
    try {
        obj->AfterConstruction();
    } catch (...) {
        obj->Free();
        throw;
    }
    return obj;
}

// In a class body: KV_CLASS(TMyForm, TForm). The class info itself is defined in
// the .cpp with KV_IMPLEMENT_CLASS (ClassBuilder.h).
#define KV_CLASS(Cls, Base)                                                                        \
public:                                                                                            \
    using inherited = Base;                                                                        \
    static const ::kv::TClassInfo& StaticClass();                                                  \
    const ::kv::TClassInfo& ClassType() const override {                                           \
        return Cls::StaticClass();                                                                 \
    }                                                                                              \
                                                                                                   \
private:

// ---- the class registry that form descriptions use ---------------------------

KV_EXPORT void RegisterClass(const TClassInfo& cls);
// Registers a class by its name and the function that makes its info on first
// use (the name must be the info's and stay valid for the life of the process).
KV_EXPORT void RegisterClass(std::string_view name, const TClassInfo& (*get)());
void UnRegisterClass(const TClassInfo& cls);
// nullptr when no class of that name is registered.
KV_EXPORT const TClassInfo* GetClass(std::string_view name);
// Raises EClassNotFound when no class of that name is registered.
const TClassInfo& FindClass(std::string_view name);

// ---- property access -------------------------------------------------------

// nullptr when the object is nullptr or its class does not publish the property.
KV_EXPORT const TPropInfo* GetPropInfo(const TObject* obj, std::string_view name);
KV_EXPORT std::vector<const TPropInfo*> GetPropList(const TObject* obj);
// Raises EPropertyError when the object's class does not publish the property.
KV_EXPORT const TPropInfo& FindPropInfo(const TObject& obj, std::string_view name);

KV_EXPORT std::int64_t GetOrdProp(const TObject& obj, const TPropInfo& p);
KV_EXPORT void SetOrdProp(TObject& obj, const TPropInfo& p, std::int64_t value);
KV_EXPORT double GetFloatProp(const TObject& obj, const TPropInfo& p);
KV_EXPORT void SetFloatProp(TObject& obj, const TPropInfo& p, double value);
KV_EXPORT std::string GetStrProp(const TObject& obj, const TPropInfo& p);
KV_EXPORT void SetStrProp(TObject& obj, const TPropInfo& p, const std::string& value);
KV_EXPORT TObject* GetObjectProp(const TObject& obj, const TPropInfo& p);
KV_EXPORT void SetObjectProp(TObject& obj, const TPropInfo& p, TObject* value);
KV_EXPORT TMethod GetMethodProp(const TObject& obj, const TPropInfo& p);
KV_EXPORT void SetMethodProp(TObject& obj, const TPropInfo& p, const TMethod& value);

// The property's value as text: numbers, identifiers of integers where the
// property has them, enumeration names, sets as "[a,b]", texts as they are.
KV_EXPORT std::string GetPropText(const TObject& obj, const TPropInfo& p);
// Converts the text to the property's type and sets it; a text that does not
// convert raises EPropertyConvertError and leaves the property unchanged.
KV_EXPORT void SetPropText(TObject& obj, const TPropInfo& p, std::string_view text);

// By name or path ("Font.Name"); unknown properties raise EPropertyError.
KV_EXPORT std::string GetPropText(const TObject& obj, std::string_view path);
KV_EXPORT void SetPropText(TObject& obj, std::string_view path, std::string_view text);

// Walks a property path such as "Font.Name": every segment but the last names
// a class property. Returns the object holding the last property and that
// property, or {nullptr, nullptr} when a segment is not published or selects no object.
struct KV_EXPORT TPropTarget {
    TObject* Object = nullptr;
    const TPropInfo* Prop = nullptr;
};
TPropTarget ResolvePropPath(TObject* root, std::string_view path);

// ---- text conversions ------------------------------------------------------

KV_EXPORT std::string GetEnumName(const TEnumInfo& info, std::int64_t ordinal);
KV_EXPORT int GetEnumValue(const TEnumInfo& info, std::string_view name); // -1 when unknown
std::string SetToString(const TEnumInfo& elements, std::uint64_t bits, bool brackets = true);
// "[a,b]" or "a,b"; raises EPropertyConvertError for an unknown element.
std::uint64_t StringToSet(const TEnumInfo& elements, std::string_view text);
// Decimal, "-12", "$AFFFFF" or "0x..." (eight hex digits from $80000000 up are
// the 32-bit patterns of negative values); false when the text is no integer.
KV_EXPORT bool TryTextToInteger(std::string_view text, std::int64_t& value);
// A number in the C locale; false for anything else.
KV_EXPORT bool TryTextToFloat(std::string_view text, double& value);

} // namespace kv
