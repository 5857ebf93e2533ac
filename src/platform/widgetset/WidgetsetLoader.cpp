/*
 * Loads widgetset plugins and switches the active widgetset to them. LoadWidgetset goes from the
 * name to a file, its entry points, its interface table and at last its widgetset, and the first
 * step that fails ends the load before anything is stored or activated. The map of finished loads
 * serves repeated calls for a name as well as symbol lookups.
 */
#include "platform/widgetset/WidgetsetLoader.h"
#include "platform/vcl/Forms.h"
#include "platform/widgetset/Handshake.h"
#include "platform/rtl/ElfImage.h"
#include "platform/rtl/Files.h"
#include <cctype>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <memory>

namespace kv {

namespace {

struct Loaded {
    void* handle = nullptr;
    TWidgetset* widgetset = nullptr;
};

// Plugins stay loaded for the life of the process: toolkits cannot be unloaded safely.
std::map<std::string, Loaded, std::less<>>& Plugins() {
    static auto* m = new std::map<std::string, Loaded, std::less<>>;
    return *m;
}

// The name becomes part of a file name, so a slash or a dot must not get in: "qt" passes, "../qt"
// does not. The cast is needed because isalnum is undefined for negative char values.
bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string PlatformLibraryDir() {
    // Looks up the address of this very function, which yields the path of the binary that holds
    // it. An empty result makes OpenPlugin skip this directory.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&PlatformLibraryDir), &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void* OpenPlugin(const std::string& file, std::string& why) {
    std::vector<std::string> tries;
    if (const char* dir = std::getenv("KV_WIDGETSET_DIR"); dir && *dir)
        tries.push_back(std::string(dir) + "/" + file);
    if (std::string dir = PlatformLibraryDir(); !dir.empty()) tries.push_back(dir + "/" + file);
    tries.push_back(file);
    for (const std::string& path : tries) {
        std::string msg;
        // Only a path with a slash names a definite file to check first; a bare file name is left
        // to dlopen, which searches the library path.
        if (path.find('/') != std::string::npos && FileExists(path))
            msg = CheckSharedObjectFile(path); // a plugin cut short would crash the loader
        if (!msg.empty()) {
            msg = path + ": " + msg;
        } else {
            // RTLD_NOW resolves the plugin's undefined functions here, so a missing one fails the
            // load with a message instead of ending the process at a later call.
            if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
            const char* e = dlerror();
            msg = e ? e : "";
        }
        // Keep the first reason that is not plain absence: it says what is wrong.
        if (why.empty() || (why.find("No such file") != std::string::npos &&
                            msg.find("No such file") == std::string::npos))
            why = msg;
    }
    return nullptr;
}

TWidgetset* Fail(std::string* error, std::string msg) {
    if (error) *error = std::move(msg);
    return nullptr;
}

} // namespace

TWidgetset* LoadWidgetset(std::string_view name, std::string* error) {
    if (!ValidName(name))
        return Fail(error, "Invalid widgetset name \"" + std::string(name) + "\"");
    auto& plugins = Plugins();
    if (auto it = plugins.find(name); it != plugins.end() && it->second.widgetset) {
        SetWidgetset(it->second.widgetset);
        return it->second.widgetset;
    }
    std::string file = "kv" + std::string(name) + ".so";
    std::string why;
    void* h = OpenPlugin(file, why);
    if (!h)
        return Fail(error, "The " + std::string(name) + " widgetset (" + file +
                               ") could not be loaded: " + why);
    auto interfaces = reinterpret_cast<WidgetsetInterfacesFn>(dlsym(h, "kv_widgetset_interfaces"));
    auto create = reinterpret_cast<WidgetsetCreateFn>(dlsym(h, "kv_widgetset_create"));
    if (!create)
        return Fail(error, file + " is not a widgetset plugin (entry points missing)");
    if (!interfaces)
        return Fail(error, file + " was built for an older platform (it has no interface table)");
    // The tables are compared before create runs, because create already hands back an object
    // whose virtual calls rely on matching interfaces.
    std::size_t count = 0;
    const TInterfaceEntry* table = interfaces(&count);
    if (std::string diff = CompareWidgetsetInterfaces(table, count); !diff.empty())
        return Fail(error, file + " was built against other widgetset interfaces than this platform (" +
                               diff + ")");
    char buf[512] = {};
    // The buffer starts zeroed and the plugin is told one byte less than its size, so a message
    // that fills all 511 bytes still ends in a zero.
    TWidgetset* ws = create(buf, sizeof buf - 1);
    if (!ws)
        return Fail(error, "The " + std::string(name) +
                               " widgetset could not start: " + (buf[0] ? buf : "unknown reason"));
    plugins[std::string(name)] = Loaded{h, ws};
    SetWidgetset(ws);
    return ws;
}

void* WidgetsetSymbol(std::string_view name, const char* symbol) {
    auto& plugins = Plugins();
    auto it = plugins.find(name);
    if (it == plugins.end() || !it->second.handle) return nullptr;
    return dlsym(it->second.handle, symbol);
}

bool RunUntilClosed(TCustomForm& form) {
    // The form may be freed by an event inside the loop, so the token is tested before the form is
    // touched; the order of the conditions matters.
    std::weak_ptr<void> life = form.LifeToken();
    return Widgetset().RunUntil([&] {
        return life.expired() || !form.Visible() || !Application || Application->Terminated();
    });
}

} // namespace kv
