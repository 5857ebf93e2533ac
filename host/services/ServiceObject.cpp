/*
 * Gives services a common way to register members, so that a std::exception raised in one is
 * printed and raised again as a single error type. Member and ReadOnly wrap the given function,
 * and both wrappers end in Refuse on failure. TextArg and CheckSystemDb raise bare reasons and
 * leave the member's name to those wrappers.
 */
#include "host/services/ServiceObject.h"

#include "host/services/ErpDatabase.h"

namespace kvhost {

TServiceObject::TServiceObject(std::string name, std::shared_ptr<TServiceContext> context)
    : name_(std::move(name)), context_(std::move(context)) {}

void TServiceObject::Refuse(const std::string& what, const std::exception& e) const {
    std::string reason = e.what();
    // A reason that already begins with this member's prefix is kept as it is, so the name does
    // not appear twice.
    if (reason.rfind(what + ": ", 0) != 0) reason = what + ": " + reason;
    context_->Print("refused  " + reason);
    throw kv::EOleError(reason);
}

void TServiceObject::Member(const std::string& name, Method fn) {
    // The full name is put together at registration and stored in the wrapper, which also holds
    // this as a plain pointer and so must not be called after the object is gone.
    AddMethod(name,
              [this, what = name_ + "." + name, fn = std::move(fn)](std::span<kv::Variant> a) {
                  try {
                      return fn(a);
                  } catch (const std::exception& e) {
                      Refuse(what, e);
                  }
              });
}

void TServiceObject::ReadOnly(const std::string& name, Getter get) {
    AddProperty(name, [this, what = name_ + "." + name, get = std::move(get)] {
        try {
            return get();
        } catch (const std::exception& e) {
            Refuse(what, e);
        }
    });
}

std::string TServiceObject::TextArg(std::span<kv::Variant> args, size_t i) {
    const kv::Variant& v = args[i].Target();
    if (v.IsArray() || v.Type() == kv::varDispatch)
        throw kv::EOleError("argument " + std::to_string(i + 1) + " must be a text, not " +
                            kv::VarTypeName(v.Type()));
    return kv::VarToStr(v);
}

void TServiceObject::CheckSystemDb(const kv::Variant& name) const {
    const kv::Variant& v = name.Target();
    std::string text = v.IsArray() ? std::string() : kv::VarToStr(v);
    if (!Db().IsSystemDb(text))
        throw kv::EOleError("system database '" + text + "' is not the one this host serves (" +
                            Db().SystemDbName() + ")");
}

} // namespace kvhost
