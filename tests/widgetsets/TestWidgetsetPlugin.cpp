// A widgetset plugin whose interface table the test sets before loading it:
// it starts the versions the platform has, and kvtest_set_interface changes,
// drops or adds one.
#include "platform/widgetset/Handshake.h"
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

std::vector<kv::TInterfaceEntry>& Table() {
    static auto* table = new std::vector<kv::TInterfaceEntry>;
    return *table;
}

// Names added by the test; a deque keeps them in place for the table's pointers.
std::deque<std::string>& AddedNames() {
    static auto* names = new std::deque<std::string>;
    return *names;
}

class TTestWidgetset : public kv::TWidgetset {
public:
    std::string Name() const override { return "testws"; }
};

} // namespace

extern "C" void kvtest_reset_interfaces() {
    constexpr auto ours = kv::WidgetsetInterfaces();
    Table().assign(ours.begin(), ours.end());
}

// The version claimed for an interface; 0 leaves it out, a name not in the table is added.
extern "C" void kvtest_set_interface(const char* name, int version) {
    auto& table = Table();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (std::strcmp(it->Name, name) != 0) continue;
        if (version == 0)
            table.erase(it);
        else
            it->Version = version;
        return;
    }
    if (version != 0) table.push_back({AddedNames().emplace_back(name).c_str(), version});
}

extern "C" const kv::TInterfaceEntry* kv_widgetset_interfaces(std::size_t* count) {
    *count = Table().size();
    return Table().data();
}

extern "C" kv::TWidgetset* kv_widgetset_create(char* error, std::size_t size) {
    static auto* ws = new TTestWidgetset;
    return ws;
}
