// Publishing a class's properties, handlers and fields. Used in .cpp files:
//
//   KV_IMPLEMENT_CLASS(TControl, {
//       r.Integer("Left", &TControl::Left, &TControl::SetLeft);
//       r.Enum("Align", &TControl::Align, &TControl::SetAlign);
//       r.Event("OnClick", &TControl::OnClick);
//   })
//
// Getters are anything callable with a const reference to the class (member
// functions, lambdas); setters anything callable with a reference and the value,
// or nullptr for a read-only property.
#pragma once
#include "platform/vcl/Classes.h"
#include <limits>
#include <type_traits>

namespace kv {

namespace detail {

// Tells whether a type is a TSet and, when it is, names its element type as Element. Set() uses
// the first to reject other types at compile time and the second to find the enumeration whose
// values are the members.
template <class T> struct IsTSet : std::false_type {};
template <class E> struct IsTSet<TSet<E>> : std::true_type { using Element = E; };

// Splits a pointer to a member function into its class and its plain signature. The one
// specialisation takes a non-const function that returns void, so Handler does not compile for a
// const function or one that returns a value.
template <class T> struct MemberSig;
template <class C, class... A> struct MemberSig<void (C::*)(A...)> {
    using Class = C;
    using Signature = void(A...);
};

[[noreturn]] void RangeError(const TPropInfo& p, std::int64_t v);

} // namespace detail

// Wraps typed getters and setters in closures that work on a plain TObject and adds the resulting
// records to the class info. The closures downcast with static_cast, without a run-time check, so
// a record may only be used on an object that really is a C or a descendant of C. The property
// methods return the record from AddProp so that a caller can go on adjusting it.
template <class C> class TClassBuilder {
public:
    explicit TClassBuilder(TClassInfo& info) : info_(info) {}

    // The value type is taken from the getter's result with const and reference removed. Leaving
    // the setter out makes S nullptr_t, and SetOrd is then not assigned, which is what marks the
    // property as read-only.
    template <class G, class S = std::nullptr_t>
    TPropInfo& Integer(std::string name, G get, S set = nullptr,
                       const TIdentMap* idents = nullptr) {
        using T = std::decay_t<std::invoke_result_t<G, const C&>>;
        static_assert(std::is_integral_v<T>);
        TPropInfo& p = Ordinal<T>(std::move(name), tkInteger, get, set);
        // Filled in after AddProp has run, so this works only because AddProp hands back a
        // reference to the record and not a copy.
        p.Idents = idents;
        return p;
    }

    template <class G, class S = std::nullptr_t>
    TPropInfo& Char(std::string name, G get, S set = nullptr) {
        // The type is fixed as char instead of being deduced, which selects the 0 to 255 range in
        // Ordinal.
        return Ordinal<char>(std::move(name), tkChar, get, set);
    }

    template <class G, class S = std::nullptr_t>
    TPropInfo& Bool(std::string name, G get, S set = nullptr) {
        // A Boolean is published as an enumeration with the range 0 to 1, so it travels through
        // GetOrd and SetOrd like the other ordinals.
        TPropInfo& p = Ordinal<bool>(std::move(name), tkEnumeration, get, set);
        p.Enum = &BooleanInfo();
        return p;
    }

    template <class G, class S = std::nullptr_t>
    TPropInfo& Enum(std::string name, G get, S set = nullptr) {
        using E = std::decay_t<std::invoke_result_t<G, const C&>>;
        static_assert(std::is_enum_v<E>);
        // The value E{} carries no information; its type is what selects the enumeration's
        // description.
        const TEnumInfo& info = EnumInfoOf(E{});
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = tkEnumeration;
        p.Enum = &info;
        // The values are taken to run from 0 without gaps, so an enumeration of three names gets
        // the range 0 to 3 - 1 = 2.
        p.MinValue = 0;
        p.MaxValue = info.Count() - 1;
        p.GetOrd = [get](const TObject& o) -> std::int64_t {
            return static_cast<std::int64_t>(std::invoke(get, static_cast<const C&>(o)));
        };
        // The test has to be made at compile time: with S as nullptr_t the closure's call of set
        // would not compile, and no read-only property could be published.
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set](TObject& o, std::int64_t v) {
                // The number is cast as it comes, with no range test at this point; the limits are
                // in MinValue and MaxValue.
                std::invoke(set, static_cast<C&>(o), static_cast<E>(v));
            };
        return info_.AddProp(std::move(p));
    }

    template <class G, class S = std::nullptr_t>
    TPropInfo& Set(std::string name, G get, S set = nullptr) {
        using T = std::decay_t<std::invoke_result_t<G, const C&>>;
        static_assert(detail::IsTSet<T>::value);
        using E = typename detail::IsTSet<T>::Element;
        // A set shares the 64-bit slot of the ordinals, but the number is a bit mask. MinValue and
        // MaxValue are left alone because a lowest and a highest value do not describe a mask.
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = tkSet;
        p.Enum = &EnumInfoOf(E{});
        p.GetOrd = [get](const TObject& o) -> std::int64_t {
            return static_cast<std::int64_t>(std::invoke(get, static_cast<const C&>(o)).Bits());
        };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set](TObject& o, std::int64_t v) {
                // Going through the unsigned type keeps the bit pattern, so a mask that uses the
                // top bit and reads as a negative number still arrives whole.
                std::invoke(set, static_cast<C&>(o), T::FromBits(static_cast<std::uint64_t>(v)));
            };
        return info_.AddProp(std::move(p));
    }

    template <class G, class S = std::nullptr_t>
    TPropInfo& Float(std::string name, G get, S set = nullptr) {
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = tkFloat;
        p.GetFloat = [get](const TObject& o) -> double {
            return static_cast<double>(std::invoke(get, static_cast<const C&>(o)));
        };
        // The setter is handed the double itself, so one that takes a narrower type relies on the
        // implicit conversion.
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetFloat = [set](TObject& o, double v) { std::invoke(set, static_cast<C&>(o), v); };
        return info_.AddProp(std::move(p));
    }

    template <class G, class S = std::nullptr_t>
    TPropInfo& String(std::string name, G get, S set = nullptr) {
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = tkString;
        p.GetStr = [get](const TObject& o) -> std::string {
            // The explicit construction lets a getter return a string, a reference, a view or a
            // character pointer, and the caller gets a copy that does not depend on the object.
            return std::string(std::invoke(get, static_cast<const C&>(o)));
        };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetStr = [set](TObject& o, const std::string& v) {
                std::invoke(set, static_cast<C&>(o), v);
            };
        return info_.AddProp(std::move(p));
    }

    // A class property: an owned sub-object (Font) or a reference (PopupMenu, Images).
    template <class G, class S = std::nullptr_t>
    TPropInfo& Class(std::string name, G get, S set = nullptr) {
        using P = std::remove_pointer_t<std::decay_t<std::invoke_result_t<G, const C&>>>;
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = tkClass;
        // The function is stored, not its result. Calling it here would build the other class's
        // info while this one is still being made, and two classes with properties of each other's
        // type would then re-enter a static that is being initialised.
        p.PropClassOf = &P::StaticClass;
        p.GetObj = [get](const TObject& o) -> TObject* {
            // A getter may return a pointer to const for a sub-object it owns; GetObj deals in
            // plain TObject pointers, so the const is taken off.
            return const_cast<std::remove_const_t<P>*>(std::invoke(get, static_cast<const C&>(o)));
        };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetObj = [set](TObject& o, TObject* v) {
                // A null pointer is passed on and clears the reference. An object of the wrong
                // class is refused before the setter runs, so the property keeps its old value.
                P* typed = v ? dynamic_cast<P*>(v) : nullptr;
                if (v && !typed)
                    throw EPropertyConvertError("A " + v->ClassName() + " does not fit a " +
                                                P::StaticClass().Name() + " property");
                std::invoke(set, static_cast<C&>(o), typed);
            };
        return info_.AddProp(std::move(p));
    }

    // An event property kept in a TEvent member.
    template <class B, class... A> TPropInfo& Event(std::string name, TEvent<A...> B::*field) {
        // B is separate from C because the address of an inherited event has the type of the base
        // that declares it, even when it is written with the name of the descendant.
        static_assert(std::is_base_of_v<B, C>);
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = tkMethod;
        // Handler records its signature in the same void(A...) form, so an event and a handler can
        // be matched by comparing the two. The parameter types must agree exactly, references
        // included.
        p.Signature = &typeid(void(A...));
        p.GetMethod = [field](const TObject& o) {
            return (static_cast<const C&>(o).*field).Method();
        };
        p.SetMethod = [field](TObject& o, const TMethod& m) {
            // Assignment replaces what was there: the event holds one handler, not a list.
            static_cast<C&>(o).*field = TEvent<A...>(m);
        };
        return info_.AddProp(std::move(p));
    }

    // A published handler that form descriptions bind events to by name.
    template <class M> void Handler(std::string name, M fn) {
        using Sig = typename detail::MemberSig<M>::Signature;
        TMethodInfo m;
        m.Name = std::move(name);
        m.Signature = &typeid(Sig);
        // Only the function is captured. The object is supplied when Bind is called, so one record
        // serves every instance of the class.
        m.Bind = [fn](TObject& o) { return TMethod::Bind(&static_cast<C&>(o), fn); };
        info_.AddMethod(std::move(m));
    }

    // A published component field that the reader fills with the component of that name.
    template <class F> void Field(std::string name, F* C::*field) {
        TFieldInfo f;
        f.Name = std::move(name);
        f.FieldClassOf = &F::StaticClass;
        f.Assign = [field](TObject& o, TComponent* c) {
            F* typed = c ? dynamic_cast<F*>(c) : nullptr;
            // A component of another class is reported with false and the field keeps its value,
            // while a null pointer is accepted and empties the field.
            if (c && !typed) return false;
            static_cast<C&>(o).*field = typed;
            return true;
        };
        f.Get = [field](const TObject& o) -> TComponent* {
            return static_cast<const C&>(o).*field;
        };
        info_.AddField(std::move(f));
    }

private:
    template <class T, class G, class S>
    TPropInfo& Ordinal(std::string name, TTypeKind kind, G get, S set) {
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = kind;
        // These two are picked out before the general case. For char, numeric_limits would give
        // -128 to 127 where char is signed, not the 0 to 255 that the getter below delivers.
        if constexpr (std::is_same_v<T, bool>) {
            p.MinValue = 0;
            p.MaxValue = 1;
        } else if constexpr (std::is_same_v<T, char>) {
            p.MinValue = 0;
            p.MaxValue = 255;
        } else {
            p.MinValue = static_cast<std::int64_t>(std::numeric_limits<T>::min());
            // The largest unsigned 64-bit number does not fit the slot, so the limit is cut to
            // 2^63 - 1; narrower types keep their own maximum.
            p.MaxValue = std::numeric_limits<T>::max() > std::numeric_limits<std::int64_t>::max()
                             ? std::numeric_limits<std::int64_t>::max()
                             : static_cast<std::int64_t>(std::numeric_limits<T>::max());
        }
        p.GetOrd = [get](const TObject& o) -> std::int64_t {
            auto v = std::invoke(get, static_cast<const C&>(o));
            // Without the step through unsigned char, a character with code 233 would read as -23
            // where char is signed and fall outside the published range.
            if constexpr (std::is_same_v<T, char>)
                return static_cast<unsigned char>(v);
            else
                return static_cast<std::int64_t>(v);
        };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set](TObject& o, std::int64_t v) {
                std::invoke(set, static_cast<C&>(o), static_cast<T>(v));
            };
        return info_.AddProp(std::move(p));
    }

    TClassInfo& info_;
};

namespace detail {

template <class C> TComponent* CreateInstance(TComponent* owner) {
    return New<C>(owner);
}

// A class that is no component, is abstract or cannot be built from an owner alone gets a null
// factory but still has its class info. The test at compile time also keeps CreateInstance from
// being instantiated for such a class, where it would not compile.
template <class C> constexpr TClassInfo::Factory FactoryOf() {
    if constexpr (std::is_base_of_v<TComponent, C> && !std::is_abstract_v<C> &&
                  std::is_constructible_v<C, TComponent*>)
        return &CreateInstance<C>;
    else
        return nullptr;
}

template <class C, class Fn> const TClassInfo* MakeClass(const char* name, Fn&& publish) {
    // Asking for the parent first builds the whole chain of ancestors on demand, so the order in
    // which the .cpp files are initialised does not matter.
    const TClassInfo* parent = &C::inherited::StaticClass();
    auto* info = new TClassInfo(name, parent, FactoryOf<C>());
    TClassBuilder<C> r(*info);
    publish(r);
    return info;
}

struct AutoRegister {
    AutoRegister(const char* name, const TClassInfo& (*get)()) { RegisterClass(name, get); }
};

} // namespace detail

// The class info is made on first use and never destroyed, so that objects
// freed during process exit still find it; the class is registered at load by
// name, and its info is made only when it is first asked for.
#define KV_IMPLEMENT_CLASS(Cls, ...)                                                               \
    const ::kv::TClassInfo& Cls::StaticClass() {                                                   \
        static const ::kv::TClassInfo* info = ::kv::detail::MakeClass<Cls>(                        \
            #Cls, []([[maybe_unused]] ::kv::TClassBuilder<Cls> & r) __VA_ARGS__);                  \
        return *info;                                                                              \
    }                                                                                              \
    static const ::kv::detail::AutoRegister kvAutoRegister_##Cls(#Cls, &Cls::StaticClass);

} // namespace kv
