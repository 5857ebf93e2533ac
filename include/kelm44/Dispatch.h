// kv::Dispatch: reference-counted objects called by member name, as the
// host's work-center object, its services and the application server are.
#pragma once
#include "kelm44/Export.h"
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kelm44/Variant.h"

namespace kv {

enum class InvokeKind { Method, PropertyGet, PropertyPut };

class Dispatch : public std::enable_shared_from_this<Dispatch> {
public:
    virtual ~Dispatch() = default;

    // Calls a member; names are compared without regard to case. Entries of
    // args the callee changes (Put on a by-reference entry, or the entry
    // itself) are seen by the caller. For PropertyPut the value is the last
    // argument. An error of the callee reaches the caller as a kv::Exception.
    virtual Variant Invoke(std::string_view name, InvokeKind kind, std::span<Variant> args) = 0;

    // Each argument is made once, in place: a list initialiser would copy every one again.
    template <class... A> Variant Call(std::string_view name, A&&... args) {
        std::array<Variant, sizeof...(A)> v{Variant(std::forward<A>(args))...};
        return Invoke(name, InvokeKind::Method, v);
    }
    template <class... A> Variant Get(std::string_view name, A&&... index) {
        std::array<Variant, sizeof...(A)> v{Variant(std::forward<A>(index))...};
        return Invoke(name, InvokeKind::PropertyGet, v);
    }
    void Set(std::string_view name, Variant value) {
        Variant args[1] = {std::move(value)};
        Invoke(name, InvokeKind::PropertyPut, args);
    }
};

// A Dispatch object with a table of members, for objects written in C++.
class KV_EXPORT DispatchObject : public Dispatch {
public:
    using Method = std::function<Variant(std::span<Variant> args)>;
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;

    Variant Invoke(std::string_view name, InvokeKind kind, std::span<Variant> args) override;
    bool HasMember(std::string_view name) const;

protected:
    void AddMethod(std::string name, Method fn);
    void AddProperty(std::string name, Getter get, Setter set = {});

private:
    struct Member {
        Method method;
        Getter get;
        Setter set;
    };
    std::unordered_map<std::string, Member> members_; // keyed by lower-case name
};

// Checks that a method got at least n arguments.
KV_EXPORT void RequireArgs(std::string_view member, std::span<Variant> args, size_t n);

// Late-bound calls on a variant that holds a Dispatch object.
template <class... A> Variant CallMethod(const Variant& obj, std::string_view name, A&&... args);
KV_EXPORT Variant GetProperty(const Variant& obj, std::string_view name);
KV_EXPORT void SetProperty(const Variant& obj, std::string_view name, Variant value);
KV_EXPORT DispatchPtr DispatchOf(const Variant& obj); // EOleError when obj holds no object

// Local objects by program identifier ("TallivoxS.dmTallivox"): factories
// registered in-process first, then the registry file (HKEY_CLASSES_ROOT\<ProgId>
// with values Library and Factory; the factory is an extern "C" function
// returning a new kv::Dispatch*).
using OleFactory = std::function<DispatchPtr()>;
KV_EXPORT void RegisterOleFactory(const std::string& progId, OleFactory factory);
KV_EXPORT void UnregisterOleFactory(const std::string& progId);
KV_EXPORT DispatchPtr CreateOleObject(const std::string& progId);

template <class... A> Variant CallMethod(const Variant& obj, std::string_view name, A&&... args) {
    return DispatchOf(obj)->Call(name, std::forward<A>(args)...);
}

} // namespace kv
