/*
 * Checks that TRegistry can serve keys and values out of a plain text file. The fixture writes
 * that file into the test's own folder and names it through SetRegistryFile, a setting shared by
 * the whole process, so a test only has to create a TRegistry, choose a root, open a key and read.
 * Some tests rewrite the file or change its location halfway to see when it is read.
 */
#include "kelm44/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "test_os_tempdir.h"

using namespace kv;

namespace {

// Plugins has no section of its own and exists only through its children A and B, which spell the
// path differently. ClientPath comes twice, quoted and unquoted, and the last section names no
// known root.
const char* const kRegistry = "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell]\n"
                              "ClientPath=\"/opt/kvt/client/\"\n"
                              "ServerPath=/opt/kvt/server/\n"
                              "ProfileType=0\n"
                              "Count=$10\n"
                              "Bad=12a\n"
                              "clientpath=/second/wins/not\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell\\Languages]\n"
                              "[HKEY_LOCAL_MACHINE\\software\\kvt\\vantorell\\Plugins\\A]\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell\\plugins\\B]\n"
                              "[HKEY_CLASSES_ROOT\\TallivoxS.dmTallivox]\n"
                              "Library=TallivoxS.so\n"
                              "[Not a key]\n"
                              "x=1\n";

class RegistryTest : public TempDirTest {
protected:
    void SetUp() override {
        // The base class has to run first, because Path needs dir_ to be set.
        TempDirTest::SetUp();
        Write(kRegistry);
        SetRegistryFile(Path("registry.ini"));
    }
    void TearDown() override {
        // The setting outlives the fixture, so it is reset before the folder it points into
        // disappears.
        SetRegistryFile("");
        TempDirTest::TearDown();
    }
    void Write(const std::string& text) { ASSERT_TRUE(WriteFileText(Path("registry.ini"), text)); }
    // A new TRegistry starts at HKEY_CURRENT_USER, so tests of the machine keys must change the
    // root first.
    static TRegistry Machine() {
        TRegistry r;
        r.RootKey = HKEY_LOCAL_MACHINE;
        return r;
    }
};

TEST_F(RegistryTest, OpensKeysWhateverTheSpelling) {
    // Letter case and leading, trailing or doubled backslashes make no difference to which key is
    // found.
    for (const char* key : {"Software\\KVT\\Vantorell", "\\SOFTWARE\\kvt\\VANTORELL",
                            "Software\\KVT\\Vantorell\\", "Software\\\\KVT\\Vantorell"}) {
        TRegistry reg = Machine();
        ASSERT_TRUE(reg.OpenKeyReadOnly(key)) << key;
        EXPECT_EQ(reg.ReadString("ClientPath"), "/opt/kvt/client/") << key;
    }
    TRegistry reg = Machine();
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\KVT\\Nothing"));
    // Vant is merely the beginning of Vantorell; a path has to match whole components.
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\KVT\\Vant"));
    TRegistry user; // HKEY_CURRENT_USER by default
    EXPECT_FALSE(user.OpenKeyReadOnly("Software\\KVT\\Vantorell"));
}

TEST_F(RegistryTest, ReadsValues) {
    TRegistry reg = Machine();
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\KVT\\Vantorell"));
    EXPECT_EQ(reg.CurrentPath(), "Software\\KVT\\Vantorell");
    EXPECT_EQ(reg.ReadString("serverpath"), "/opt/kvt/server/");
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_TRUE(reg.ValueExists("PROFILETYPE"));
    EXPECT_FALSE(reg.ValueExists("Missing"));
    EXPECT_EQ(reg.ReadInteger("ProfileType"), 0);
    // The dollar sign marks hexadecimal, so $10 reads as 16.
    EXPECT_EQ(reg.ReadInteger("Count"), 16);
    EXPECT_THROW(reg.ReadInteger("Bad"), EConvertError);
    EXPECT_THROW(reg.ReadInteger("Missing"), EConvertError);
    // Names come in file order and in their first spelling; the later clientpath neither adds a
    // name nor replaces the value.
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"ClientPath", "ServerPath",
                                                             "ProfileType", "Count", "Bad"}));
    reg.CloseKey();
    // Reading after CloseKey gives the same blank result as a missing value, not an exception.
    EXPECT_EQ(reg.ReadString("ClientPath"), "");
    EXPECT_FALSE(reg.ValueExists("ClientPath"));
}

TEST_F(RegistryTest, SubKeysAndImpliedParents) {
    TRegistry reg = Machine();
    // No section is named Software\KVT; it exists because longer paths run through it.
    EXPECT_TRUE(reg.KeyExists("Software\\KVT"));
    EXPECT_TRUE(reg.KeyExists("software\\kvt\\vantorell\\plugins"));
    EXPECT_FALSE(reg.KeyExists("Software\\KV"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\KVT\\Vantorell"));
    // Plugins is listed once, spelled as in the first section that mentions it.
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Languages", "Plugins"}));
    ASSERT_TRUE(reg.OpenKeyReadOnly("Plugins")); // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\KVT\\Vantorell\\Plugins");
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(reg.GetValueNames().empty());
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\KVT")); // from the root again
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Vantorell"}));

    TRegistry classes;
    classes.RootKey = HKEY_CLASSES_ROOT;
    ASSERT_TRUE(classes.OpenKeyReadOnly("TallivoxS.dmTallivox"));
    EXPECT_EQ(classes.ReadString("Library"), "TallivoxS.so");
}

TEST_F(RegistryTest, EveryOpenSeesTheFileAsItIsNow) {
    TRegistry reg = Machine();
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\KVT\\Vantorell"));
    // Replaces the file while reg still has its key open.
    Write("[HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell]\nClientPath=/new/\n");
    EXPECT_EQ(reg.ReadString("ClientPath"), "/opt/kvt/client/"); // the open key keeps its view
    TRegistry again = Machine();
    ASSERT_TRUE(again.OpenKeyReadOnly("Software\\KVT\\Vantorell"));
    EXPECT_EQ(again.ReadString("ClientPath"), "/new/");
    Write("");
    EXPECT_FALSE(Machine().OpenKeyReadOnly("Software\\KVT\\Vantorell"));
}

TEST_F(RegistryTest, FileLocation) {
    SetRegistryFile("");
    // With no file set explicitly, KV_REGISTRY names it, and without that variable the path under
    // /etc applies.
    setenv("KV_REGISTRY", Path("registry.ini").c_str(), 1);
    EXPECT_EQ(RegistryFile(), Path("registry.ini"));
    EXPECT_TRUE(Machine().OpenKeyReadOnly("Software\\KVT\\Vantorell"));
    // The environment belongs to the process and TearDown does not restore it, so the variable is
    // removed here.
    unsetenv("KV_REGISTRY");
    EXPECT_EQ(RegistryFile(), "/etc/kvt/registry.ini");
    SetRegistryFile(Path("missing.ini"));
    // A file that does not exist behaves like one without keys: opening returns false.
    EXPECT_FALSE(Machine().OpenKeyReadOnly("Software\\KVT\\Vantorell"));
}

TEST_F(RegistryTest, JunkFilesAreHarmless) {
    std::string junk = "[HKEY_LOCAL_MACHINE\\\\\\]\n[HKLM]\n[]\n\xFF\xFE\xFD\n[HKEY_LOCAL_MACHINE";
    // Completes the unfinished header above with 100000 separators, then adds a line that has
    // neither name nor value.
    junk += std::string(100000, '\\') + "]\n=\n[HKEY_LOCAL_MACHINE\\A]\nv=\"\n";
    Write(junk);
    TRegistry reg = Machine();
    ASSERT_TRUE(reg.OpenKeyReadOnly("A"));
    // A lone quote has no partner to be stripped with, so it stays part of the value.
    EXPECT_EQ(reg.ReadString("v"), "\"");
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\"));
    // The headers made of backslashes must not leave subkeys with empty names under the root.
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"A"}));
}

} // namespace
