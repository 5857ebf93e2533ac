#include "kelm44/Dispatch.h"

#include "platform/rtl/SysUtils.h"

namespace kv {

namespace {

std::string Key(std::string_view name) { return LowerCase(std::string(name)); }

} // namespace

void DispatchObject::AddMethod(std::string name, Method fn) {
    members_[Key(name)].method = std::move(fn);
}

void DispatchObject::AddProperty(std::string name, Getter get, Setter set) {
    Member& m = members_[Key(name)];
    m.get = std::move(get);
    m.set = std::move(set);
}

bool DispatchObject::HasMember(std::string_view name) const {
    return members_.count(Key(name)) != 0;
}

Variant DispatchObject::Invoke(std::string_view name, InvokeKind kind, std::span<Variant> args) {
    auto it = members_.find(Key(name));
    if (it == members_.end())
        throw EOleError("Method '" + std::string(name) + "' not supported by automation object");
    Member& m = it->second;
    try {
        switch (kind) {
        case InvokeKind::Method:
            if (m.method) return m.method(args);
            if (m.get && args.empty()) return m.get();
            break;
        case InvokeKind::PropertyGet:
            if (m.get && args.empty()) return m.get();
            if (m.method) return m.method(args);
            break;
        case InvokeKind::PropertyPut:
            if (m.set && !args.empty()) {
                m.set(args.back().Target());
                return {};
            }
            break;
        }
    } catch (const Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw EOleError(e.what());
    }
    throw EOleError("Member '" + std::string(name) + "' cannot be used that way");
}

void RequireArgs(std::string_view member, std::span<Variant> args, size_t n) {
    // Checks a minimum only; extra arguments are accepted.
    if (args.size() < n)
        throw EOleError(std::string(member) + " expects " + std::to_string(n) +
                        " arguments, got " + std::to_string(args.size()));
}

DispatchPtr DispatchOf(const Variant& obj) {
    // A null object is refused too, so callers can dereference the result at once.
    if (obj.Type() != varDispatch || !obj.ToDispatch())
        throw EOleError("Variant does not reference an automation object");
    return obj.ToDispatch();
}

Variant GetProperty(const Variant& obj, std::string_view name) {
    return DispatchOf(obj)->Get(name);
}

void SetProperty(const Variant& obj, std::string_view name, Variant value) {
    DispatchOf(obj)->Set(name, std::move(value));
}

} // namespace kv
