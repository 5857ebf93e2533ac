// Event handlers as values: a handler is a (code, data) pair plus the callable
// itself, so the framework can read a control's handler, keep it, install its
// own and call the kept one afterwards. Two handlers are equal when code and
// data are equal, whatever copy they come from.
#pragma once
#include "kelm44/Exception.h"
#include "kelm44/Export.h"
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace kv {

class TObject;

KV_EXCEPTION_CLASS(EInvalidCast, Exception);

namespace detail {

struct MethodImplBase {
    explicit MethodImplBase(const std::type_info& s) : sig(&s) {}
    virtual ~MethodImplBase() = default;
    const std::type_info* sig;
};

template <class Sig> struct MethodImpl final : MethodImplBase {
    explicit MethodImpl(std::function<Sig> f) : MethodImplBase(typeid(Sig)), fn(std::move(f)) {}
    std::function<Sig> fn;
};

// The code pointer of a bound member function: one record per distinct member
// function (interned by its bytes), able to bind the function to a data pointer again.
struct MethodCode {
    const std::type_info* sig;
    std::shared_ptr<const MethodImplBase> (*rebind)(const MethodCode&, void* data);
    alignas(std::max_align_t) unsigned char fn[32];
    std::size_t fnSize;
};

KV_EXPORT const MethodCode* InternMethodCode(const MethodCode& proto);
const MethodCode* FindMethodCode(const void* code);

template <class C, class... A> struct MemberBinder {
    using Fn = void (C::*)(A...);
    static std::shared_ptr<const MethodImplBase> Rebind(const MethodCode& code, void* data) {
        Fn f;
        std::memcpy(&f, code.fn, sizeof f);
        C* obj = static_cast<C*>(data);
        return std::make_shared<MethodImpl<void(A...)>>(
            std::function<void(A...)>([obj, f](A... a) { (obj->*f)(std::forward<A>(a)...); }));
    }
};

} // namespace detail

class KV_EXPORT TMethod {
public:
    TMethod() = default;

    const void* Code() const { return code_; }
    void* Data() const { return data_; }
    bool Assigned() const { return impl_ != nullptr; }
    explicit operator bool() const { return Assigned(); }
    // The call signature (e.g. void(TObject*)); nullptr for the empty handler.
    const std::type_info* Signature() const { return impl_ ? impl_->sig : nullptr; }

    friend bool operator==(const TMethod& a, const TMethod& b) {
        return a.code_ == b.code_ && a.data_ == b.data_;
    }

    template <class Sig> const std::function<Sig>* Target() const {
        if (!impl_ || *impl_->sig != typeid(Sig)) return nullptr;
        return &static_cast<const detail::MethodImpl<Sig>*>(impl_.get())->fn;
    }

    // Calls the handler with the given signature; a handler of another
    // signature raises EInvalidCast. The callable stays alive for the call even
    // when the handler frees the object that held it.
    template <class Sig, class... Args> void Call(Args&&... args) const {
        if (!impl_) return;
        auto keep = impl_;
        const auto* f = Target<Sig>();
        if (!f) throw EInvalidCast("Handler called with the wrong signature");
        (*f)(std::forward<Args>(args)...);
    }

    // Any callable; without an explicit code the handler is its own identity.
    template <class Sig, class F>
    static TMethod Make(F&& f, const void* code = nullptr, void* data = nullptr) {
        TMethod m;
        m.impl_ = std::make_shared<detail::MethodImpl<Sig>>(std::function<Sig>(std::forward<F>(f)));
        m.code_ = code ? code : m.impl_.get();
        m.data_ = data;
        return m;
    }

    // A member function bound to an object: code identifies the function, data the object.
    template <class C, class... A> static TMethod Bind(C* obj, void (C::*fn)(A...)) {
        static_assert(sizeof fn <= sizeof(detail::MethodCode::fn));
        detail::MethodCode proto{
            &typeid(void(A...)), &detail::MemberBinder<C, A...>::Rebind, {}, sizeof fn};
        std::memcpy(proto.fn, &fn, sizeof fn);
        const detail::MethodCode* code = detail::InternMethodCode(proto);
        TMethod m;
        m.code_ = code;
        m.data_ = static_cast<void*>(obj);
        m.impl_ = code->rebind(*code, m.data_);
        return m;
    }

    // Rebuilds a member-function handler from a saved (code, data) pair; the
    // empty handler when code is not the code of a bound member function.
    static TMethod FromCodeData(const void* code, void* data);

private:
    const void* code_ = nullptr;
    void* data_ = nullptr;
    std::shared_ptr<const detail::MethodImplBase> impl_;
};

// A typed event property: OnClick, OnKeyDown ... Calling an empty event does nothing.
template <class... A> class TEvent {
public:
    using Signature = void(A...);

    TEvent() = default;
    TEvent(std::nullptr_t) {}
    // From a stored handler; a handler of another signature raises EInvalidCast.
    TEvent(const TMethod& m) : m_(m) {
        if (m.Assigned() && !m.template Target<Signature>())
            throw EInvalidCast("Handler does not match the event's parameters");
    }
    template <class C> TEvent(C* obj, void (C::*fn)(A...)) : m_(TMethod::Bind(obj, fn)) {}
    template <class F>
    requires(std::is_invocable_v<F&, A...> && !std::is_same_v<std::decay_t<F>, TEvent> &&
             !std::is_same_v<std::decay_t<F>, TMethod> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>) TEvent(F&& f)
        : m_(TMethod::Make<Signature>(std::forward<F>(f))) {}

    const TMethod& Method() const { return m_; }
    bool Assigned() const { return m_.Assigned(); }
    explicit operator bool() const { return m_.Assigned(); }
    void Clear() { m_ = TMethod(); }

    void operator()(A... a) const { m_.template Call<Signature>(std::forward<A>(a)...); }

    friend bool operator==(const TEvent& x, const TEvent& y) { return x.m_ == y.m_; }

private:
    TMethod m_;
};

using TNotifyEvent = TEvent<TObject*>;

} // namespace kv
