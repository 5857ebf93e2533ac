#include "kelm44/Dispatch.h"

#include "platform/rtl/DynLib.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

#include <map>
#include <mutex>

namespace kv {

namespace {

struct Factories {
    std::mutex lock;
    std::map<std::string, OleFactory> byId; // keyed by lower-case identifier
};

Factories& Registered() {
    static Factories f;
    return f;
}

using FactoryFn = Dispatch* (*)();

// A library that serves objects stays loaded: its objects' code lives there.
DispatchPtr CreateFromRegistry(const std::string& progId) {
    TRegistry reg;
    reg.RootKey = HKEY_CLASSES_ROOT;
    if (!reg.OpenKeyReadOnly(progId)) throw EOleError("Invalid class string: " + progId);
    std::string library = reg.ReadString("Library");
    std::string symbol = reg.ReadString("Factory");
    if (library.empty() || symbol.empty())
        throw EOleError("Class " + progId + " names no library or factory");
    LibHandle lib = LoadLibrary(library);
    if (!lib) throw EOleError("Cannot load " + library + " for " + progId + ": " + LibraryError());
    auto fn = reinterpret_cast<FactoryFn>(GetProcAddress(lib, symbol.c_str()));
    if (!fn) throw EOleError(library + " has no entry " + symbol);
    Dispatch* obj = fn();
    if (!obj) throw EOleError("The factory of " + progId + " returned no object");
    return DispatchPtr(obj);
}

} // namespace

void RegisterOleFactory(const std::string& progId, OleFactory factory) {
    auto& f = Registered();
    std::lock_guard g(f.lock);
    f.byId[LowerCase(progId)] = std::move(factory);
}

void UnregisterOleFactory(const std::string& progId) {
    auto& f = Registered();
    std::lock_guard g(f.lock);
    f.byId.erase(LowerCase(progId));
}

DispatchPtr CreateOleObject(const std::string& progId) {
    OleFactory factory;
    {
        auto& f = Registered();
        std::lock_guard g(f.lock);
        auto it = f.byId.find(LowerCase(progId));
        if (it != f.byId.end()) factory = it->second;
    }
    if (factory) {
        DispatchPtr obj = factory();
        if (!obj) throw EOleError("The factory of " + progId + " returned no object");
        return obj;
    }
    return CreateFromRegistry(progId);
}

} // namespace kv
