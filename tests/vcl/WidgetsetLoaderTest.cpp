/*
 * Checks that a widgetset plugin is accepted when its interface table agrees with the platform's
 * and refused otherwise. The test alters the plugin's table through two functions the plugin
 * exports, then calls LoadWidgetset, which finds the file through KV_WIDGETSET_DIR. A refusal must
 * say which interface differs and leave the headless widgetset current; a success makes the
 * plugin's widgetset current.
 */
#include "platform/widgetset/Handshake.h"
#include "platform/widgetset/WidgetsetLoader.h"
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// The test plugin opened here too: the loader's dlopen of the same file gets
// this handle, so the table set here is the table the loader reads.
struct TestPlugin {
    void* handle = dlopen(KV_TEST_WIDGETSET_DIR "/kvtestws.so", RTLD_NOW | RTLD_LOCAL);
    void Reset() const {
        reinterpret_cast<void (*)()>(dlsym(handle, "kvtest_reset_interfaces"))();
    }
    void Set(const char* name, int version) const {
        reinterpret_cast<void (*)(const char*, int)>(dlsym(handle, "kvtest_set_interface"))(name,
                                                                                        version);
    }
};

// Rebuilds the loader's wording for one differing interface, with "none" for a side that lacks it.
std::string Claims(const char* name, const std::string& plugin, const std::string& platform) {
    return std::string(name) + ": the plugin has " + plugin + ", the platform " + platform;
}
std::string V(int version) {
    return "version " + std::to_string(version);
}

} // namespace

TEST(WidgetsetLoader, APluginLoadsOnlyWhenEveryInterfaceVersionMatches) {
    TestPlugin plugin;
    ASSERT_NE(plugin.handle, nullptr) << dlerror();
    setenv("KV_WIDGETSET_DIR", KV_TEST_WIDGETSET_DIR, 1);
    // Taken from the platform's own declarations, so raising a version there needs no change here.
    const int edit = TInterfaceVersion<TEditPeer>::Version;
    const int widgetset = TInterfaceVersion<TWidgetset>::Version;
    const int canvas = TInterfaceVersion<TCanvas>::Version;
    struct Case {
        const char* name;
        int version; // 0: the plugin lacks the interface
        std::string says;
    } cases[] = {
        {"TEditPeer", edit + 1, Claims("TEditPeer", V(edit + 1), V(edit))},
        {"TWidgetset", widgetset + 1, Claims("TWidgetset", V(widgetset + 1), V(widgetset))},
        {"TCanvas", 0, Claims("TCanvas", "none", V(canvas))},
        {"TSpinPeer", 1, Claims("TSpinPeer", V(1), "none")},
    };
    for (const Case& c : cases) {
        // Restores the table first, so that the previous case's difference does not show up in
        // this one's message.
        plugin.Reset();
        plugin.Set(c.name, c.version);
        std::string error;
        EXPECT_EQ(LoadWidgetset("testws", &error), nullptr) << c.name;
        EXPECT_NE(error.find("kvtestws.so was built against other widgetset interfaces"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Only the differing interface is named.
        EXPECT_EQ(error.find("TControlPeer"), std::string::npos) << error;
        EXPECT_EQ(Widgetset().Name(), "headless");
    }

    plugin.Reset();
    std::string error;
    TWidgetset* ws = LoadWidgetset("testws", &error);
    ASSERT_NE(ws, nullptr) << error;
    EXPECT_EQ(ws->Name(), "testws");
    EXPECT_EQ(&Widgetset(), ws);
    // Puts the default widgetset back for the tests that run after this one.
    SetWidgetset(nullptr);
    unsetenv("KV_WIDGETSET_DIR");
}
