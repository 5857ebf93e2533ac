/*
 * Describes how two tables of interface names and versions differ, as one line of text. The
 * plugin's rows go into a map, each platform row takes its match out, and what is left is known to
 * the plugin alone.
 */
#include "platform/widgetset/Handshake.h"
#include <map>
#include <string_view>

namespace kv {

namespace {
std::string Version(int v) {
    return "version " + std::to_string(v);
}
} // namespace

std::string CompareWidgetsetInterfaces(const TInterfaceEntry* table, std::size_t count) {
    static constexpr auto ours = WidgetsetInterfaces();
    std::map<std::string_view, int> theirs;
    // A null table counts as empty, so every platform interface is then reported as "none";
    // emplace keeps the first row of a repeated name.
    for (std::size_t i = 0; table && i < count; ++i)
        if (table[i].Name) theirs.emplace(table[i].Name, table[i].Version);
    std::string diff;
    auto add = [&diff](std::string_view name, const std::string& plugin, const std::string& platform) {
        if (!diff.empty()) diff += "; ";
        diff.append(name).append(": the plugin has ").append(plugin);
        diff.append(", the platform ").append(platform);
    };
    for (const TInterfaceEntry& e : ours) {
        auto it = theirs.find(e.Name);
        if (it == theirs.end()) {
            add(e.Name, "none", Version(e.Version));
            continue;
        }
        if (it->second != e.Version) add(e.Name, Version(it->second), Version(e.Version));
        theirs.erase(it);
    }
    for (const auto& [name, version] : theirs)
        add(name, Version(version), "none");
    return diff;
}

} // namespace kv
