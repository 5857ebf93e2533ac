#include "platform/rtl/DynLib.h"

#include "platform/rtl/ElfImage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysInfo.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace kv {
namespace {

std::mutex gFolderMutex;
std::string gSearchFolder;
thread_local std::string tLastError;

// Only characters of s are folded, so the suffix must be given in lower case.
bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

void SetError(std::string text) {
    tLastError = std::move(text);
}

LibHandle Open(const std::string& path) {
    // A file named by its folder is looked at first: the loader would die on one cut short.
    // A bare name comes from the system's library path, which the system keeps whole.
    if (path.find(PathDelim) != std::string::npos && FileExists(path)) {
        if (std::string why = CheckSharedObjectFile(path); !why.empty()) {
            SetError("cannot load " + path + ": " + why);
            return nullptr;
        }
    }
    dlerror();
    LibHandle h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        SetError(e ? e : "cannot load " + path);
    }
    return h;
}

LibHandle LoadFrom(const std::string& name, const void* caller) {
    std::string mapped = MapLibraryName(name);
    if (mapped.empty()) {
        SetError("empty library name");
        return nullptr;
    }
    if (mapped.find(PathDelim) != std::string::npos) return Open(mapped);
    std::string folder;
    {
        // The folder is copied so that the lock is gone before dlopen runs the library's
        // initialisers, which could call SetLibrarySearchFolder themselves.
        std::lock_guard lock(gFolderMutex);
        folder = gSearchFolder;
    }
    if (folder.empty()) folder = ExtractFilePath(ModuleFileName(caller));
    if (!folder.empty()) {
        std::string beside = IncludeTrailingPathDelimiter(folder) + mapped;
        // A file found here is final: if it does not load, the library path is not tried.
        if (FileExists(beside)) return Open(beside);
    }
    return Open(mapped);
}

} // namespace

std::string MapLibraryName(std::string name) {
    if (EndsWithNoCase(name, ".dll")) name.replace(name.size() - 4, 4, ".so");
    return name;
}

bool IsDll(const std::string& fileName) {
    std::string name = ExtractFileName(fileName);
    // Strip a version suffix made of ".digits" groups, then expect ".so".
    size_t end = name.size();
    // "libx.so.1.2" shrinks to "libx.so.1", then "libx.so"; "so" is not digits, so the loop stops
    // there.
    for (;;) {
        size_t dot = name.rfind('.', end == 0 ? 0 : end - 1);
        if (dot == std::string::npos || dot + 1 == end) break;
        bool digits = true;
        for (size_t i = dot + 1; i < end; ++i)
            digits = digits && name[i] >= '0' && name[i] <= '9';
        if (!digits) break;
        end = dot;
    }
    return end > 3 && name.compare(end - 3, 3, ".so") == 0;
}

// Must not be inlined: the return address would then belong to a frame further up, perhaps in
// another module.
__attribute__((noinline)) LibHandle LoadLibrary(const std::string& name) {
    return LoadFrom(name, __builtin_return_address(0));
}

LibHandle LoadLibraryBeside(const std::string& name, const void* addressInModule) {
    return LoadFrom(name, addressInModule);
}

void* GetProcAddress(LibHandle lib, const char* symbol) {
    if (!lib || !symbol) {
        SetError("no library or symbol");
        return nullptr;
    }
    dlerror();
    void* p = dlsym(lib, symbol);
    if (!p) {
        const char* e = dlerror();
        SetError(e ? e : std::string("symbol not found: ") + symbol);
    }
    return p;
}

bool FreeLibrary(LibHandle lib) {
    if (!lib) return false;
    if (dlclose(lib) == 0) return true;
    const char* e = dlerror();
    SetError(e ? e : "cannot unload library");
    return false;
}

std::string LibraryError() {
    return tLastError;
}

void SetLibrarySearchFolder(std::string folder) {
    std::lock_guard lock(gFolderMutex);
    gSearchFolder = std::move(folder);
}

std::string ModuleFileName(const void* addressInModule) {
    Dl_info info{};
    if (!addressInModule || dladdr(addressInModule, &info) == 0 || !info.dli_fname) return {};
    std::string name = info.dli_fname;
    // The main program is reported by its command name; ask the kernel instead.
    if (name.empty() || name.find(PathDelim) == std::string::npos) return ExecutableFileName();
    char buf[PATH_MAX];
    return realpath(name.c_str(), buf) ? std::string(buf) : name;
}

} // namespace kv
