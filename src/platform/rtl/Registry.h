// A read-only registry kept in a file: INI syntax with key paths as sections, e.g.
//   [HKEY_LOCAL_MACHINE\Software\KVT\Vantorell]
//   ClientPath=/opt/kvt/client/
// Roots may also be written HKLM, HKCR, HKCU; values may be quoted. The file is read again
// by every OpenKeyReadOnly/KeyExists, so readers see changes.
#pragma once
#include "kelm44/Export.h"
#include "platform/rtl/IniFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace kv {

enum TRootKey { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// The registry file: set here (empty clears), else $KV_REGISTRY, else /etc/kvt/registry.ini.
KV_EXPORT void SetRegistryFile(std::string path);
KV_EXPORT std::string RegistryFile();

class KV_EXPORT TRegistry {
public:
    TRootKey RootKey = HKEY_CURRENT_USER;

    // Key paths use "\" and are compared without regard to case. A path starting with "\"
    // is taken from the root; any other path is relative to the open key, if one is open.
    // A key exists when it has a section of its own or any sub-key.
    bool OpenKeyReadOnly(const std::string& key);
    bool KeyExists(const std::string& key) const;
    void CloseKey();
    const std::string& CurrentPath() const { return path_; }

    bool ValueExists(const std::string& name) const;
    std::string ReadString(const std::string& name) const; // missing value: ""
    int ReadInteger(const std::string& name) const; // EConvertError when missing or not a number
    std::vector<std::string> GetValueNames() const;
    std::vector<std::string> GetKeyNames() const; // direct sub-keys, as written in the file

private:
    std::string Resolve(const std::string& key) const;
    const std::string* FindValueSection(const std::string& name) const;

    bool open_ = false;
    TRootKey root_ = HKEY_CURRENT_USER; // root of the open key
    std::string path_;                  // open key, normalised, without the root
    std::optional<TIniFile> file_;
    std::vector<std::string> sections_; // sections naming the open key, in file order
};

} // namespace kv
