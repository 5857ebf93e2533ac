/*
 * Presents an INI file as a registry tree. RegistryFile picks the path, ParseSection splits each
 * section name into root and key path, and ChildOf finds sub-keys by comparing paths.
 * OpenKeyReadOnly loads the file and keeps it with the names of the sections that match the key;
 * value reads and name listings then work on that snapshot until another key is opened or CloseKey
 * runs. KeyExists loads its own copy and changes no state.
 */
#include "platform/rtl/Registry.h"

#include "kelm44/Exception.h"

#include <cstdlib>
#include <mutex>
#include <set>

namespace kv {
namespace {

std::mutex gFileMutex;
std::string gFile;

inline char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string LowerText(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = Lower(c);
    return r;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// "a\\b\" -> "a\b": empty components dropped.
std::string NormalizePath(std::string_view path) {
    std::string r;
    for (size_t pos = 0; pos <= path.size();) {
        size_t end = path.find('\\', pos);
        if (end == std::string_view::npos) end = path.size();
        if (end > pos) {
            if (!r.empty()) r += '\\';
            r.append(path.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return r;
}

std::optional<TRootKey> RootOf(std::string_view name) {
    if (EqualNoCase(name, "HKEY_LOCAL_MACHINE") || EqualNoCase(name, "HKLM"))
        return HKEY_LOCAL_MACHINE;
    if (EqualNoCase(name, "HKEY_CLASSES_ROOT") || EqualNoCase(name, "HKCR"))
        return HKEY_CLASSES_ROOT;
    if (EqualNoCase(name, "HKEY_CURRENT_USER") || EqualNoCase(name, "HKCU"))
        return HKEY_CURRENT_USER;
    return std::nullopt;
}

// A section name split into root and normalised path; nothing for a section of another kind.
struct KeyName {
    TRootKey root;
    std::string path;
};
std::optional<KeyName> ParseSection(std::string_view section) {
    std::string full = NormalizePath(section);
    size_t cut = full.find('\\');
    // Without a backslash cut is npos and substr takes the whole text, so "HKLM" alone is the root
    // with an empty path.
    auto root = RootOf(std::string_view(full).substr(0, cut));
    if (!root) return std::nullopt;
    return KeyName{*root, cut == std::string::npos ? std::string() : full.substr(cut + 1)};
}

// The component of `path` right below `parent`, or "" when path is not below it.
std::string_view ChildOf(std::string_view path, std::string_view parent) {
    if (!parent.empty()) {
        if (path.size() <= parent.size() + 1 || path[parent.size()] != '\\' ||
            !EqualNoCase(path.substr(0, parent.size()), parent))
            return {};
        path.remove_prefix(parent.size() + 1);
    }
    return path.substr(0, path.find('\\'));
}

} // namespace

void SetRegistryFile(std::string path) {
    std::lock_guard lock(gFileMutex);
    gFile = std::move(path);
}

std::string RegistryFile() {
    {
        std::lock_guard lock(gFileMutex);
        // The copy is made while the lock is held, so a concurrent SetRegistryFile cannot change
        // the text midway.
        if (!gFile.empty()) return gFile;
    }
    if (const char* v = std::getenv("KV_REGISTRY"); v && *v) return v;
    return "/etc/kvt/registry.ini";
}

std::string TRegistry::Resolve(const std::string& key) const {
    // NormalizePath drops the leading backslash, which leaves a path counted from the root.
    if (!key.empty() && key[0] == '\\') return NormalizePath(key);
    if (open_ && !path_.empty()) return NormalizePath(path_ + '\\' + key);
    return NormalizePath(key);
}

// Collects everything in locals and stores it after the key is found, so a failed open leaves the
// previously open key in place.
bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    std::string path = Resolve(key);
    TIniFile file(RegistryFile());
    std::vector<std::string> sections;
    // The root itself exists even if no section mentions it.
    bool exists = path.empty();
    for (std::string& s : file.ReadSections()) {
        auto k = ParseSection(s);
        if (!k || k->root != RootKey) continue;
        if (EqualNoCase(k->path, path)) {
            exists = true;
            // A key can have several sections: "HKLM\A" and "HKEY_LOCAL_MACHINE\A" are the same
            // key but different names to the INI reader.
            sections.push_back(std::move(s));
        } else if (!exists && !ChildOf(k->path, path).empty()) {
            exists = true;
        }
    }
    if (!exists) return false;
    open_ = true;
    root_ = RootKey;
    path_ = std::move(path);
    file_.emplace(std::move(file));
    sections_ = std::move(sections);
    return true;
}

bool TRegistry::KeyExists(const std::string& key) const {
    std::string path = Resolve(key);
    if (path.empty()) return true;
    TIniFile file(RegistryFile());
    for (const std::string& s : file.ReadSections()) {
        auto k = ParseSection(s);
        if (k && k->root == RootKey &&
            (EqualNoCase(k->path, path) || !ChildOf(k->path, path).empty()))
            return true;
    }
    return false;
}

void TRegistry::CloseKey() {
    open_ = false;
    path_.clear();
    file_.reset();
    sections_.clear();
}

// The first section in file order that has the value wins. The pointer refers into sections_ and
// ends with the next successful open or CloseKey; file_ holds a value whenever open_ is true.
const std::string* TRegistry::FindValueSection(const std::string& name) const {
    if (!open_) return nullptr;
    for (const std::string& s : sections_)
        if (file_->ValueExists(s, name)) return &s;
    return nullptr;
}

bool TRegistry::ValueExists(const std::string& name) const {
    return FindValueSection(name) != nullptr;
}

std::string TRegistry::ReadString(const std::string& name) const {
    const std::string* s = FindValueSection(name);
    return s ? file_->ReadString(*s, name, "") : std::string();
}

int TRegistry::ReadInteger(const std::string& name) const {
    const std::string* s = FindValueSection(name);
    if (!s) throw EConvertError("Registry value '" + name + "' does not exist");
    std::string text = file_->ReadString(*s, name, "");
    int v;
    if (!ParseIniInteger(text, v))
        throw EConvertError("'" + text + "' is not a valid integer value for '" + name + "'");
    return v;
}

std::vector<std::string> TRegistry::GetValueNames() const {
    std::vector<std::string> names;
    std::set<std::string> seen;
    if (open_)
        for (const std::string& s : sections_)
            for (std::string& n : file_->ReadSection(s))
                if (seen.insert(LowerText(n)).second) names.push_back(std::move(n));
    return names;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
    std::vector<std::string> names;
    if (!open_) return names;
    std::set<std::string> seen;
    for (const std::string& s : file_->ReadSections()) {
        auto k = ParseSection(s);
        // Compares with root_, as RootKey may have been changed since the key was opened.
        if (!k || k->root != root_) continue;
        std::string_view child = ChildOf(k->path, path_);
        // An empty child means the section is the open key itself or lies elsewhere. Deeper
        // sections such as "A\B\C" still contribute their first component.
        if (!child.empty() && seen.insert(LowerText(child)).second) names.emplace_back(child);
    }
    return names;
}

} // namespace kv
