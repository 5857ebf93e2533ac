#include "platform/vcl/TypInfo.h"
#include "platform/vcl/Classes.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>

namespace kv {

// ---- names -------------------------------------------------------------------

namespace {
// Folds ASCII letters alone and ignores the locale; bytes of other characters pass unchanged.
inline char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string_view TrimView(std::string_view s) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and would
    // be trimmed as if they were blanks. Control characters are trimmed along with spaces.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}
} // namespace

std::size_t TNameHash::operator()(std::string_view s) const {
    std::size_t h = 1469598103934665603ull;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(Lower(c))) * 1099511628211ull;
    return h;
}

// ---- handlers ------------------------------------------------------------------

namespace detail {
namespace {
// Orders code records by content: the rebind function, then the size, then the stored bytes of the
// function pointer. The key refers to a record and does not copy it, so the record must live as
// long as the key.
struct CodeKey {
    const MethodCode* code;
    bool operator<(const CodeKey& o) const {
        const MethodCode& a = *code;
        const MethodCode& b = *o.code;
        if (a.rebind != b.rebind)
            return std::less<const void*>()(reinterpret_cast<const void*>(a.rebind),
                                            reinterpret_cast<const void*>(b.rebind));
        if (a.fnSize != b.fnSize) return a.fnSize < b.fnSize;
        return std::memcmp(a.fn, b.fn, a.fnSize) < 0;
    }
};
std::map<CodeKey, std::unique_ptr<MethodCode>>& Codes() {
    // Allocated once and not freed, so record addresses handed out stay valid even while static
    // objects are destroyed at exit.
    static auto* m = new std::map<CodeKey, std::unique_ptr<MethodCode>>;
    return *m;
}
} // namespace

// Gives equal records one shared address, so handlers to the same method have the same code
// pointer whichever place made them.
const MethodCode* InternMethodCode(const MethodCode& proto) {
    auto& codes = Codes();
    auto it = codes.find(CodeKey{&proto});
    if (it != codes.end()) return it->second.get();
    auto owned = std::make_unique<MethodCode>(proto);
    const MethodCode* p = owned.get();
    // The key must point to the stored copy; proto belongs to the caller and may be gone after the
    // call.
    codes.emplace(CodeKey{p}, std::move(owned));
    return p;
}

// Compares addresses without reading through the given pointer, so an unknown value yields
// nullptr. The search is linear.
const MethodCode* FindMethodCode(const void* code) {
    for (auto& [key, owned] : Codes())
        if (owned.get() == code) return owned.get();
    return nullptr;
}
} // namespace detail

// Rebuilds a handler from its two raw pointers. A null pointer or a code address that was not
// interned gives an unassigned handler; data is taken as it is and must point to an object of the
// class the code belongs to.
TMethod TMethod::FromCodeData(const void* code, void* data) {
    const detail::MethodCode* c = code ? detail::FindMethodCode(code) : nullptr;
    if (!c || !data) return TMethod();
    TMethod m;
    m.code_ = c;
    m.data_ = data;
    m.impl_ = c->rebind(*c, data);
    return m;
}

// ---- enumerations --------------------------------------------------------------

TEnumInfo::TEnumInfo(std::string typeName, std::string_view names)
    : typeName_(std::move(typeName)) {
    while (!names.empty()) {
        std::size_t comma = names.find(',');
        std::string_view item = TrimView(names.substr(0, comma));
        // The position in names_ is the ordinal, so "tbsButton, tbsCheck" gives 0 and 1. Empty
        // items are skipped and use up no ordinal.
        if (!item.empty()) names_.emplace_back(item);
        // Needed to end the loop: npos + 1 wraps to 0, so nothing would be removed and the last
        // item would repeat for ever.
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
}

TEnumInfo::TEnumInfo(std::string typeName, std::initializer_list<const char*> names)
    : typeName_(std::move(typeName)) {
    for (const char* n : names)
        names_.emplace_back(n);
}

// An ordinal outside the list gives an empty string, not an error.
std::string TEnumInfo::NameOf(std::int64_t ordinal) const {
    if (ordinal < 0 || ordinal >= Count()) return {};
    return names_[static_cast<std::size_t>(ordinal)];
}

// Ignores case and surrounding blanks; -1 means that no name fits.
int TEnumInfo::ValueOf(std::string_view name) const {
    name = TrimView(name);
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (SameText(names_[i], name)) return static_cast<int>(i);
    return -1;
}

const TEnumInfo& BooleanInfo() {
    static const TEnumInfo* info = new TEnumInfo("Boolean", {"False", "True"});
    return *info;
}

// ---- identifiers ---------------------------------------------------------------

bool TIdentMap::IdentToInt(std::string_view ident, std::int64_t& value) const {
    ident = TrimView(ident);
    for (const auto& e : entries_)
        if (SameText(e.Name, ident)) {
            value = e.Value;
            return true;
        }
    return false;
}

const char* TIdentMap::IntToIdent(std::int64_t value) const {
    // When several names share a value, the first entry wins, so the order of the map decides
    // which name is written out.
    for (const auto& e : entries_)
        if (e.Value == value) return e.Name;
    return nullptr;
}

// ---- classes -------------------------------------------------------------------

bool TPropInfo::Writable() const {
    switch (Kind) {
    case tkFloat:
        return static_cast<bool>(SetFloat);
    case tkString:
        return static_cast<bool>(SetStr);
    case tkClass:
        return static_cast<bool>(SetObj);
    case tkMethod:
        return static_cast<bool>(SetMethod);
    // All ordinal kinds share the SetOrd accessor.
    default:
        return static_cast<bool>(SetOrd);
    }
}

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent, Factory factory)
    : name_(std::move(name)), parent_(parent), factory_(factory) {}

TClassInfo::~TClassInfo() {
    DropTables();
}

namespace {
std::mutex& TablesMutex() {
    static auto* m = new std::mutex;
    return *m;
}
} // namespace

const TClassInfo::Tables& TClassInfo::Lookup() const {
    if (const Tables* t = tables_.load(std::memory_order_acquire)) return *t;
    if (parent_ && own_.empty() && methods_.empty()) {
        // Nothing of its own: the parent's tables are this class's.
        const Tables& inherited = parent_->Lookup();
        tables_.store(&inherited, std::memory_order_release);
        return inherited;
    }
    std::lock_guard<std::mutex> lock(TablesMutex());
    if (const Tables* t = tables_.load(std::memory_order_relaxed)) return *t;
    // Base class first: a class that republishes a property or handler replaces it in place.
    std::vector<const TClassInfo*> chain;
    std::size_t props = 0, methods = 0;
    for (const TClassInfo* c = this; c; c = c->parent_) {
        chain.push_back(c);
        props += c->own_.size();
        methods += c->methods_.size();
    }
    auto made = std::make_unique<Tables>();
    made->all.reserve(props);
    made->byName.Reserve(props);
    made->methods.reserve(methods);
    made->methodsByName.Reserve(methods);
    const TNameHash hash;
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
        for (const auto& owned : (*c)->own_) {
            const TPropInfo* p = owned.get();
            std::size_t place = made->all.size();
            if (made->byName.Put(p, hash(p->Name), place))
                made->all[place] = p;
            else
                made->all.push_back(p);
        }
        for (const auto& owned : (*c)->methods_) {
            const TMethodInfo* m = owned.get();
            std::size_t place = made->methods.size();
            if (made->methodsByName.Put(m, hash(m->Name), place))
                made->methods[place] = m;
            else
                made->methods.push_back(m);
        }
    }
    ownTables_ = std::move(made);
    tables_.store(ownTables_.get(), std::memory_order_release);
    return *ownTables_;
}

void TClassInfo::DropTables() {
    tables_.store(nullptr);
    ownTables_.reset();
}

// A class counts as inheriting from itself.
bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    for (const TClassInfo* c = this; c; c = c->parent_)
        if (c == &other) return true;
    return false;
}

bool TClassInfo::InheritsFrom(std::string_view className) const {
    for (const TClassInfo* c = this; c; c = c->parent_)
        if (SameText(c->name_, className)) return true;
    return false;
}

const TPropInfo* TClassInfo::FindProp(std::string_view name) const {
    return Lookup().byName.Find(name);
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
    return Lookup().methodsByName.Find(name);
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
    // The reader asks once per component: a walk over all fields would make
    // reading a form quadratic in its published components.
    for (const TClassInfo* c = this; c; c = c->parent_) {
        if (c->fields_.empty()) continue;
        auto it = c->fieldIndex_.find(name);
        if (it != c->fieldIndex_.end()) return &c->fields_[it->second];
    }
    return nullptr;
}

TComponent* TClassInfo::Create(TComponent* owner) const {
    // A class without a factory can be described and looked up but not created.
    if (!factory_) throw EClassNotFound("Class " + name_ + " cannot be created");
    return factory_(owner);
}

// Adding happens while the info is made, before anyone looks into it; tables
// made before are made again.
TPropInfo& TClassInfo::AddProp(TPropInfo p) {
    DropTables();
    own_.push_back(std::make_unique<TPropInfo>(std::move(p)));
    return *own_.back();
}

void TClassInfo::AddMethod(TMethodInfo m) {
    DropTables();
    methods_.push_back(std::make_unique<TMethodInfo>(std::move(m)));
}

void TClassInfo::AddField(TFieldInfo f) {
    fieldIndex_.emplace(f.Name, fields_.size());
    fields_.push_back(std::move(f));
}

const TClassInfo& TObject::StaticClass() {
    static const TClassInfo* info = new TClassInfo("TObject", nullptr, nullptr);
    return *info;
}

void TObject::Free() {
    // Runs before any destructor, while the object is still whole; a plain delete skips this step.
    BeforeDestruction();
    delete this;
}

TMethod TObject::MethodAddress(std::string_view name) {
    const TMethodInfo* m = ClassType().FindMethod(name);
    // The result is bound to this object; an unknown name gives an unassigned handler.
    return m ? m->Bind(*this) : TMethod();
}

std::string TObject::MethodName(const TMethod& m) const {
    if (!m.Assigned()) return {};
    auto* self = const_cast<TObject*>(this);
    for (const TMethodInfo* info : ClassType().Methods())
        if (info->Bind(*self) == m) return info->Name;
    return {};
}

// ---- registry ------------------------------------------------------------------

namespace {
// A registered class: its info, or the function that makes it on first use.
struct TRegistered {
    const TClassInfo* info;
    const TClassInfo& (*get)();
    const TClassInfo& Resolve() const { return info ? *info : get(); }
};
TNameViewMap<TRegistered>& Registry() {
    // Every library registers its classes while it loads: room for all of them at once.
    static auto* m = [] {
        auto* made = new TNameViewMap<TRegistered>;
        made->reserve(512);
        return made;
    }();
    return *m;
}
} // namespace

void RegisterClass(const TClassInfo& cls) {
    Registry().emplace(cls.Name(), TRegistered{&cls, nullptr});
}

void RegisterClass(std::string_view name, const TClassInfo& (*get)()) {
    Registry().emplace(name, TRegistered{nullptr, get});
}

void UnRegisterClass(const TClassInfo& cls) {
    auto it = Registry().find(cls.Name());
    if (it != Registry().end() && &it->second.Resolve() == &cls) Registry().erase(it);
}

const TClassInfo* GetClass(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second.Resolve();
}

const TClassInfo& FindClass(std::string_view name) {
    const TClassInfo* c = GetClass(name);
    if (!c) throw EClassNotFound("Class " + std::string(name) + " not found");
    return *c;
}

// ---- property access -----------------------------------------------------------

namespace {
[[noreturn]] void ReadOnly(const TObject& obj, const TPropInfo& p) {
    throw EPropertyError("Property " + p.Name + " of " + obj.ClassName() + " is read-only");
}
[[noreturn]] void WrongKind(const TObject& obj, const TPropInfo& p) {
    throw EPropertyError("Property " + p.Name + " of " + obj.ClassName() +
                         " is not of the kind asked for");
}
// The kinds whose values travel as 64-bit integers through GetOrd and SetOrd.
bool IsOrdinal(TTypeKind k) {
    return k == tkInteger || k == tkChar || k == tkEnumeration || k == tkSet;
}
} // namespace

namespace detail {
void RangeError(const TPropInfo& p, std::int64_t v) {
    throw EPropertyConvertError(std::to_string(v) + " is out of range for property " + p.Name);
}
} // namespace detail

// The lenient lookup: a null object, an empty name or an unknown property gives nullptr, where
// FindPropInfo raises.
const TPropInfo* GetPropInfo(const TObject* obj, std::string_view name) {
    if (!obj || name.empty()) return nullptr;
    return obj->ClassType().FindProp(name);
}

std::vector<const TPropInfo*> GetPropList(const TObject* obj) {
    if (!obj) return {};
    return obj->ClassType().Props();
}

const TPropInfo& FindPropInfo(const TObject& obj, std::string_view name) {
    const TPropInfo* p = obj.ClassType().FindProp(name);
    if (!p)
        throw EPropertyError("Property " + std::string(name) + " does not exist in " +
                             obj.ClassName());
    return *p;
}

std::int64_t GetOrdProp(const TObject& obj, const TPropInfo& p) {
    if (!IsOrdinal(p.Kind)) WrongKind(obj, p);
    return p.GetOrd(obj);
}

void SetOrdProp(TObject& obj, const TPropInfo& p, std::int64_t value) {
    if (!IsOrdinal(p.Kind)) WrongKind(obj, p);
    if (!p.SetOrd) ReadOnly(obj, p);
    if (p.Kind == tkSet) {
        int n = p.Enum ? p.Enum->Count() : 64;
        // No bit may lie beyond the last element: with 5 elements, 31 passes, while 32 >> 5 leaves
        // 1 and raises. A count of 64 or more is left out because shifting by the full width is
        // undefined.
        if (n < 64 && (static_cast<std::uint64_t>(value) >> n) != 0) detail::RangeError(p, value);
    } else if (value < p.MinValue || value > p.MaxValue) {
        detail::RangeError(p, value);
    }
    p.SetOrd(obj, value);
}

double GetFloatProp(const TObject& obj, const TPropInfo& p) {
    if (p.Kind != tkFloat) WrongKind(obj, p);
    return p.GetFloat(obj);
}

void SetFloatProp(TObject& obj, const TPropInfo& p, double value) {
    if (p.Kind != tkFloat) WrongKind(obj, p);
    if (!p.SetFloat) ReadOnly(obj, p);
    p.SetFloat(obj, value);
}

std::string GetStrProp(const TObject& obj, const TPropInfo& p) {
    if (p.Kind != tkString) WrongKind(obj, p);
    return p.GetStr(obj);
}

void SetStrProp(TObject& obj, const TPropInfo& p, const std::string& value) {
    if (p.Kind != tkString) WrongKind(obj, p);
    if (!p.SetStr) ReadOnly(obj, p);
    p.SetStr(obj, value);
}

TObject* GetObjectProp(const TObject& obj, const TPropInfo& p) {
    if (p.Kind != tkClass) WrongKind(obj, p);
    return p.GetObj(obj);
}

void SetObjectProp(TObject& obj, const TPropInfo& p, TObject* value) {
    if (p.Kind != tkClass) WrongKind(obj, p);
    if (!p.SetObj) ReadOnly(obj, p);
    p.SetObj(obj, value);
}

TMethod GetMethodProp(const TObject& obj, const TPropInfo& p) {
    if (p.Kind != tkMethod) WrongKind(obj, p);
    return p.GetMethod(obj);
}

void SetMethodProp(TObject& obj, const TPropInfo& p, const TMethod& value) {
    if (p.Kind != tkMethod) WrongKind(obj, p);
    if (!p.SetMethod) ReadOnly(obj, p);
    // An unassigned handler fits any event, since it clears it. Otherwise the signatures must
    // match, because the event will call the handler with its own argument types.
    if (value.Assigned() && p.Signature && *value.Signature() != *p.Signature)
        throw EPropertyConvertError("Handler does not fit event " + p.Name + " of " +
                                    obj.ClassName());
    p.SetMethod(obj, value);
}

// ---- text ----------------------------------------------------------------------

bool TryTextToInteger(std::string_view text, std::int64_t& value) {
    std::string_view s = TrimView(text);
    bool neg = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    // The magnitude is read unsigned, which leaves room for the lowest negative value and makes a
    // second sign an error.
    std::uint64_t u = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), u, base);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    // So "$FFFFFFFF" gives -1, while decimal 4294967295 and "-$FFFFFFFF" keep their full size.
    if (base == 16 && !neg && u <= 0xFFFFFFFFull && u > 0x7FFFFFFFull) {
        // "$80000000" and up are the 32-bit patterns of negative values (system colours).
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
        return true;
    }
    if (neg) {
        if (u > static_cast<std::uint64_t>(INT64_MAX) + 1) return false;
        // Unsigned subtraction wraps to the right bit pattern even for 9223372036854775808, whose
        // negative has no positive counterpart in 64 bits.
        value = static_cast<std::int64_t>(0 - u);
    } else {
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return false;
        value = static_cast<std::int64_t>(u);
    }
    return true;
}

bool TryTextToFloat(std::string_view text, double& value) {
    std::string_view s = TrimView(text);
    // std::from_chars does not accept a leading plus. It also ignores the locale, so the decimal
    // separator is a point.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Trailing characters, infinities and NaN are refused, but value may have been overwritten by
    // then.
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(value);
}

std::string GetEnumName(const TEnumInfo& info, std::int64_t ordinal) {
    return info.NameOf(ordinal);
}

int GetEnumValue(const TEnumInfo& info, std::string_view name) {
    return info.ValueOf(name);
}

// Names come in ordinal order: bits 5 over a, b, c gives "[a,c]", and no bits give "[]" or,
// without brackets, an empty string.
std::string SetToString(const TEnumInfo& elements, std::uint64_t bits, bool brackets) {
    std::string r;
    for (int i = 0; i < elements.Count() && i < 64; ++i)
        if (bits & (std::uint64_t{1} << i)) {
            if (!r.empty()) r += ',';
            r += elements.NameOf(i);
        }
    return brackets ? "[" + r + "]" : r;
}

std::uint64_t StringToSet(const TEnumInfo& elements, std::string_view text) {
    std::string_view s = TrimView(text);
    if (!s.empty() && s.front() == '[') {
        // A lone "[" fails here too, so the substr below has at least two characters to work with.
        if (s.back() != ']') throw EPropertyConvertError("Invalid set " + Quote(text));
        s = s.substr(1, s.size() - 2);
    }
    std::uint64_t bits = 0;
    while (!TrimView(s).empty()) {
        std::size_t comma = s.find(',');
        std::string_view item = TrimView(s.substr(0, comma));
        int v = elements.ValueOf(item);
        // Also catches an empty item between two commas; ordinals from 64 up have no bit in the
        // result.
        if (v < 0 || v >= 64)
            throw EPropertyConvertError(Quote(item) + " is not a value of " + elements.TypeName());
        bits |= std::uint64_t{1} << v;
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
        // A comma with nothing after it is an error; without this test the loop would end quietly
        // and accept "[a,]".
        if (TrimView(s).empty()) throw EPropertyConvertError("Invalid set " + Quote(text));
    }
    return bits;
}

std::string GetPropText(const TObject& obj, const TPropInfo& p) {
    switch (p.Kind) {
    case tkInteger: {
        std::int64_t v = p.GetOrd(obj);
        // A known name is preferred to the number; SetPropText accepts both.
        if (p.Idents)
            if (const char* id = p.Idents->IntToIdent(v)) return id;
        return std::to_string(v);
    }
    case tkChar:
        return std::string(1, static_cast<char>(p.GetOrd(obj)));
    case tkEnumeration:
        return p.Enum->NameOf(p.GetOrd(obj));
    case tkSet:
        return SetToString(*p.Enum, static_cast<std::uint64_t>(p.GetOrd(obj)));
    case tkFloat: {
        char buf[64];
        // Writes the shortest text that reads back as the same double, which fits well within the
        // buffer.
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, p.GetFloat(obj));
        return std::string(buf, ptr);
    }
    case tkString:
        return p.GetStr(obj);
    case tkClass: {
        TObject* o = p.GetObj(obj);
        // A component is shown by its name, another object by its class name, and no object as an
        // empty string.
        if (auto* c = dynamic_cast<TComponent*>(o)) return c->Name();
        return o ? o->ClassName() : std::string();
    }
    case tkMethod: {
        TMethod m = p.GetMethod(obj);
        if (!m.Assigned()) return {};
        // The handler usually belongs to an owner such as the form, so each object up the chain is
        // asked whether the method is its own. An object that is not a component has no chain and
        // gives an empty string.
        for (const TComponent* c = dynamic_cast<const TComponent*>(&obj); c; c = c->Owner()) {
            std::string n = c->MethodName(m);
            if (!n.empty()) return n;
        }
        return {};
    }
    }
    return {};
}

void SetPropText(TObject& obj, const TPropInfo& p, std::string_view text) {
    // Does not return: it raises with the text, property and class in the message. The cases below
    // rely on this and use their values without a further test.
    auto fail = [&](const std::string& why) {
        throw EPropertyConvertError(Quote(text) + " is not a valid value for property " + p.Name +
                                    " of " + obj.ClassName() + (why.empty() ? "" : ": " + why));
    };
    if (!p.Writable()) ReadOnly(obj, p);
    switch (p.Kind) {
    case tkInteger: {
        std::int64_t v;
        // Names are tried before numbers; v is set by whichever succeeds.
        if (!(p.Idents && p.Idents->IdentToInt(text, v)) && !TryTextToInteger(text, v))
            fail("not a number");
        if (v < p.MinValue || v > p.MaxValue) fail("out of range");
        p.SetOrd(obj, v);
        return;
    }
    case tkChar: {
        if (text.size() > 1) fail("more than one character");
        // The text is not trimmed, so a single space is a valid character, and empty text stands
        // for 0. The cast keeps bytes from 0x80 up positive.
        p.SetOrd(obj, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
        return;
    }
    case tkEnumeration: {
        int v = p.Enum->ValueOf(text);
        if (v < 0) fail("no value of " + p.Enum->TypeName());
        p.SetOrd(obj, v);
        return;
    }
    case tkSet: {
        std::uint64_t bits;
        try {
            bits = StringToSet(*p.Enum, text);
        } catch (const EPropertyConvertError& e) {
            // Raised again so that the message names the property as well as the bad element.
            fail(e.Message());
        }
        // No range check is needed, as StringToSet sets bits only for names of this enumeration.
        p.SetOrd(obj, static_cast<std::int64_t>(bits));
        return;
    }
    case tkFloat: {
        double v;
        if (!TryTextToFloat(text, v)) fail("not a number");
        p.SetFloat(obj, v);
        return;
    }
    case tkString:
        p.SetStr(obj, std::string(text));
        return;
    case tkClass:
        // Text can only clear a reference here; a component name is refused because this function
        // has no means to look it up.
        if (TrimView(text).empty() || SameText(TrimView(text), "nil")) {
            p.SetObj(obj, nullptr);
            return;
        }
        fail("a reference is resolved by the form reader");
        return;
    case tkMethod:
        if (TrimView(text).empty() || SameText(TrimView(text), "nil")) {
            p.SetMethod(obj, TMethod());
            return;
        }
        {
            // A handler name: looked up on the owner chain's published handlers.
            for (TComponent* c = dynamic_cast<TComponent*>(&obj); c; c = c->Owner()) {
                // The nearest object wins: for a button on a form, the button's own methods are
                // tried before the form's.
                TMethod m = c->MethodAddress(TrimView(text));
                if (m.Assigned()) {
                    // Goes through SetMethodProp for its signature check, so a handler that was
                    // found but does not fit raises instead of being assigned.
                    SetMethodProp(obj, p, m);
                    return;
                }
            }
        }
        fail("no published handler of that name");
        return;
    }
}

namespace {
TPropTarget ResolveOrThrow(TObject& obj, std::string_view path) {
    TPropTarget t = ResolvePropPath(&obj, path);
    if (!t.Prop)
        throw EPropertyError("Property " + std::string(path) + " does not exist in " +
                             obj.ClassName());
    return t;
}
} // namespace

std::string GetPropText(const TObject& obj, std::string_view path) {
    // The cast is needed because path resolution takes a non-const object; the value is then read
    // through a const reference.
    TPropTarget t = ResolveOrThrow(const_cast<TObject&>(obj), path);
    return GetPropText(*t.Object, *t.Prop);
}

void SetPropText(TObject& obj, std::string_view path, std::string_view text) {
    TPropTarget t = ResolveOrThrow(obj, path);
    SetPropText(*t.Object, *t.Prop, text);
}

// Follows object properties up to the last name. For "Font.Name", the object in Font becomes cur
// and the result pairs it with its property Name, so the target's object may differ from root. An
// unknown name, a step through a property that is not an object, or a null object on the way gives
// an empty target.
TPropTarget ResolvePropPath(TObject* root, std::string_view path) {
    TObject* cur = root;
    while (cur) {
        std::size_t dot = path.find('.');
        std::string_view seg = TrimView(path.substr(0, dot));
        const TPropInfo* p = cur->ClassType().FindProp(seg);
        if (!p) return {};
        if (dot == std::string_view::npos) return {cur, p};
        if (p->Kind != tkClass) return {};
        cur = p->GetObj(*cur);
        path.remove_prefix(dot + 1);
    }
    return {};
}

} // namespace kv
