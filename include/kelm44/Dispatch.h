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
#include <type_traits>
#include <utility>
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

    // Invoke with arguments the caller keeps and does not see changed (only
    // what by-reference entries point at can change). By default they are
    // copied for Invoke; an object that reads them where they are, as one that
    // sends them away does, spares the copy.
    virtual Variant InvokeKept(std::string_view name, InvokeKind kind,
                               std::span<const Variant* const> args) {
        constexpr size_t Few = 4;
        if (args.size() <= Few) {
            std::array<Variant, Few> few;
            for (size_t i = 0; i < args.size(); ++i)
                few[i] = *args[i];
            return Invoke(name, kind, std::span<Variant>(few.data(), args.size()));
        }
        std::vector<Variant> copies;
        copies.reserve(args.size());
        for (const Variant* a : args)
            copies.push_back(*a);
        return Invoke(name, kind, copies);
    }

    // Each argument is made once, in place: a list initialiser would copy every one again.
    // A variant the caller holds is not copied at all where the object can read it in place.
    template <class... A> Variant Call(std::string_view name, A&&... args) {
        return Run<A...>(name, InvokeKind::Method, std::index_sequence_for<A...>(),
                         std::forward<A>(args)...);
    }
    template <class... A> Variant Get(std::string_view name, A&&... index) {
        return Run<A...>(name, InvokeKind::PropertyGet, std::index_sequence_for<A...>(),
                         std::forward<A>(index)...);
    }
    void Set(std::string_view name, Variant value) {
        Variant args[1] = {std::move(value)};
        Invoke(name, InvokeKind::PropertyPut, args);
    }

private:
    // A variant held by the caller (an lvalue), read where it is.
    template <class A>
    static constexpr bool Held =
        std::is_lvalue_reference_v<A> && std::is_same_v<std::remove_cvref_t<A>, Variant>;
    template <class A> static Variant Made(A&& a) {
        if constexpr (Held<A>)
            return Variant();
        else
            return Variant(std::forward<A>(a));
    }
    template <class A> static const Variant* At(const A& a, const Variant& made) {
        if constexpr (Held<A&&>)
            return &a;
        else
            return &made;
    }
    template <class... A, size_t... I>
    Variant Run(std::string_view name, InvokeKind kind, std::index_sequence<I...>, A&&... args) {
        std::array<Variant, sizeof...(A)> made{Made<A>(std::forward<A>(args))...};
        if constexpr ((Held<A> || ...)) {
            const std::array<const Variant*, sizeof...(A)> at{At<A>(args, made[I])...};
            return InvokeKept(name, kind, at);
        } else {
            return Invoke(name, kind, made);
        }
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
