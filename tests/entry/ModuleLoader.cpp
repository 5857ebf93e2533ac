/*
 * Loads the module and then the fixture library, once per process, and exposes the fixture's C
 * functions as typed pointers. The order matters, because the fixture links against symbols that
 * the module must already offer globally.
 */
#include "ModuleLoader.h"

#include <dlfcn.h>

namespace entrytest {

std::string ModulePath() {
    return std::string(KV_MODULE_DIR) + "/KELM44C.so";
}

kv::host::ModuleLibrary& Module() {
    // Deliberately not deleted, so the module is not unloaded while other static objects are being
    // destroyed at exit.
    static kv::host::ModuleLibrary* lib = new kv::host::ModuleLibrary(ModulePath());
    return *lib;
}

namespace {
// F comes from the field, so the cast follows the signature declared in EntryFixture.h.
template <class F> void Resolve(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    if (!fn) throw kv::Exception(std::string("fixture lacks ") + name);
}
} // namespace

const Fixture& Fix() {
    static const Fixture* fixture = [] {
        // RTLD_NOLOAD below succeeds only for a library already in memory.
        Module();
        // The fixture resolves its references to the module through the global scope.
        if (!dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL))
            throw kv::Exception(std::string("module not loaded: ") + dlerror());
        // With RTLD_NOW an unresolved function fails here, not at its first call.
        void* lib = dlopen(KV_FIXTURE_LIB, RTLD_NOW | RTLD_LOCAL);
        if (!lib) throw kv::Exception(std::string("fixture: ") + dlerror());
        auto* f = new Fixture;
        Resolve(lib, "EntryFixtureSetFormClass", f->SetFormClass);
        Resolve(lib, "EntryFixtureSetControllerClass", f->SetControllerClass);
        Resolve(lib, "EntryFixtureLastHostMode", f->LastHostMode);
        Resolve(lib, "EntryFixtureShowCount", f->ShowCount);
        Resolve(lib, "EntryFixtureReset", f->Reset);
        Resolve(lib, "EntryFixtureShowFileProperties", f->ShowFileProperties);
        return f;
    }();
    return *fixture;
}

} // namespace entrytest
