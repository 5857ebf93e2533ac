// Loading shared libraries by the names the module was written with: "X.dll" loads "X.so".
#pragma once
#include "kelm44/Export.h"
#include <string>

namespace kv {

using LibHandle = void*;

// The one name rule: a name ending in ".dll" (any case) becomes the same base name + ".so".
KV_EXPORT std::string MapLibraryName(std::string name);
// True for a shared library file name: ".so" or a versioned ".so.N[.M...]".
KV_EXPORT bool IsDll(const std::string& fileName);

// Loads a library by the name rule. A name with a folder is loaded as given; a bare name
// is looked for first in the search folder (SetLibrarySearchFolder) or, when none is set,
// beside the module that calls LoadLibrary, then on the normal library path.
// nullptr on failure; LibraryError() then says why.
KV_EXPORT LibHandle LoadLibrary(const std::string& name);
// The same, searching beside the module that contains the address instead of the caller:
// for code in this library that loads on behalf of another module.
KV_EXPORT LibHandle LoadLibraryBeside(const std::string& name, const void* addressInModule);
KV_EXPORT void* GetProcAddress(LibHandle lib, const char* symbol);
KV_EXPORT bool FreeLibrary(LibHandle lib);
KV_EXPORT std::string LibraryError(); // the last failure of this thread

// "" restores the default: beside the calling module.
KV_EXPORT void SetLibrarySearchFolder(std::string folder);
// Full file name of the executable or shared object that contains the address.
KV_EXPORT std::string ModuleFileName(const void* addressInModule);

} // namespace kv

namespace kv {

// Loads a library from bytes already in memory (for example the ones whose
// signature was just checked), so that what runs is exactly what was checked,
// whatever happens to the file meanwhile. Name only labels errors.
// nullptr on failure, with the reason in Why.
KV_EXPORT LibHandle LoadLibraryImage(const std::string& image, const std::string& name, std::string& why);

} // namespace kv
