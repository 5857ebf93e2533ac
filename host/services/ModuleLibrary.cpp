/*
 * Loads a shared library and keeps its GetController entry; the constructor raises on any failure,
 * so a finished object has an entry that is not null.
 */
#include "host/services/ModuleLibrary.h"

#include "host/services/HostError.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Files.h"

namespace kvhost {

TModuleLibrary::TModuleLibrary(const std::string& path) : path_(path) {
    if (path.empty()) throw EHostError("no module library was named");
    if (kv::DirectoryExists(path)) throw EHostError("the module " + path + " is a folder");
    if (!kv::FileExists(path)) throw EHostError("the module file " + path + " does not exist");
    // A bare name would send the loader to its own search path. "X.so" becomes "./X.so", the same
    // file the checks above looked at.
    kv::LibHandle lib = kv::LoadLibrary(path.find('/') == std::string::npos ? "./" + path : path);
    if (!lib) throw EHostError("the module " + path + " cannot be loaded: " + kv::LibraryError());
    getController_ =
        reinterpret_cast<kv::TGetControllerFn>(kv::GetProcAddress(lib, "GetController"));
    if (!getController_)
        throw EHostError("the module " + path + " has no entry GetController: it is not a module");
}

} // namespace kvhost
