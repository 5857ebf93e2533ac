/*
 * Checks how the Qt widgetset is loaded by name: refused names, a repeated load and symbol lookup,
 * interface versions that match the program's own, and the messages given when Qt cannot start.
 * The failing starts run LoadInFreshProcess inside death tests, where its return value becomes the
 * exit code of the child, so 0 means that the load failed in just the expected way. The other
 * tests run in the main process.
 */
#include "QtSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/widgetset/Handshake.h"
#include "platform/widgetset/WidgetsetLoader.h"
#include <cstdlib>

using namespace kv;

namespace {

// Starting Qt without a display is tried in a fresh process: this one already runs Qt.
int LoadInFreshProcess(const char* platform, const char* display, const char* expected) {
    // Qt reads these variables when its application object is made, so they must be in place
    // before the load. A null argument removes the variable, so that nothing inherited from the
    // shell decides the result.
    if (platform)
        setenv("QT_QPA_PLATFORM", platform, 1);
    else
        unsetenv("QT_QPA_PLATFORM");
    if (display)
        setenv("DISPLAY", display, 1);
    else
        unsetenv("DISPLAY");
    // Left set, this could still lead Qt to a display in a Wayland session.
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    TWidgetset* ws = LoadWidgetset("qt", &error);
    // Each way to miss the expectation has its own exit code: 2 for a load that succeeded, 3 for
    // an active widgetset other than the headless one, 4 for an error text without the expected
    // part.
    if (ws) return 2;
    if (Widgetset().Name() != "headless") return 3;
    return error.find(expected) != std::string::npos ? 0 : 4;
}

} // namespace

TEST(QtLoader, NamesThatAreNoPluginAreRefusedWithAMessage) {
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {{"../etc", "Invalid widgetset name"},
                 {"", "Invalid widgetset name"},
                 {"nosuch", "kvnosuch.so"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(LoadWidgetset(c.name, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(Widgetset().Name(), "headless");
    }
}

TEST(QtLoader, LoadsTheQtWidgetsetOnceAndMakesItActive) {
    TWidgetset* ws = kvtest::QtWidgetset();
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->Name(), "qt");
    std::string error;
    EXPECT_EQ(LoadWidgetset("qt", &error), ws);
    EXPECT_EQ(&Widgetset(), ws);
    // Symbols are looked up by the widgetset's name, so the lookups below must work without Qt
    // being the active widgetset.
    SetWidgetset(nullptr);
    EXPECT_NE(WidgetsetSymbol("qt", "kvqt_widget_of"), nullptr);
    EXPECT_EQ(WidgetsetSymbol("qt", "no_such_symbol"), nullptr);
    EXPECT_EQ(WidgetsetSymbol("gtk", "kvqt_widget_of"), nullptr);
}

TEST(QtLoader, ThePluginWasBuiltAgainstThePlatformsInterfaceVersions) {
    ASSERT_NE(kvtest::QtWidgetset(), nullptr);
    auto interfaces =
        reinterpret_cast<WidgetsetInterfacesFn>(WidgetsetSymbol("qt", "kv_widgetset_interfaces"));
    ASSERT_NE(interfaces, nullptr);
    std::size_t count = 0;
    const TInterfaceEntry* table = interfaces(&count);
    constexpr auto ours = WidgetsetInterfaces();
    // The counts must agree before the loop, which uses one index for both tables.
    ASSERT_EQ(count, ours.size());
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_STREQ(table[i].Name, ours[i].Name);
        EXPECT_EQ(table[i].Version, ours[i].Version) << ours[i].Name;
    }
}

TEST(QtLoaderDeathTest, WithoutADisplayTheLoadFailsWithAClearMessage) {
    // The threadsafe style runs the test binary anew for the child; the fast style would only fork
    // this process, with its running Qt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(LoadInFreshProcess(nullptr, nullptr, "no display")),
                ::testing::ExitedWithCode(0), "");
    // DISPLAY is set here but nothing should answer on it, so the message has to name the display
    // instead of saying that there is none.
    EXPECT_EXIT(std::exit(LoadInFreshProcess("xcb", ":97", "cannot open display \":97\"")),
                ::testing::ExitedWithCode(0), "");
}

TEST(QtLoaderDeathTest, AMissingPlatformPluginIsNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        std::exit(LoadInFreshProcess("nosuchplatform", nullptr,
                                     "platform plugin \"nosuchplatform\" is not installed")),
        ::testing::ExitedWithCode(0), "");
}
