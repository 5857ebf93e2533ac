/*
 * Checks how the client and server configuration readers turn registry values and INI texts into
 * settings. A test first writes its input with the fixture's Registry, Client and Server helpers
 * and then constructs a reader, whose values are available without a call to Load. Load is called
 * on a separate temporary reader just for its success result. Many tests run a table of cases in
 * one fixture, so each pass overwrites what the pass before it wrote, and SCOPED_TRACE names the
 * case that failed.
 */
#include "config/VantorellINI.h"

#include "InstallFixture.h"
#include "config/Passwords.h"
#include "platform/rtl/SysInfo.h"

#include <vector>

using namespace kelm44;
using kelm44::test::InstallFixture;
using namespace std::string_literals;

namespace {

class VantorellIni : public InstallFixture {};

// The server list as (address, port) pairs, checking the array's shape on the way.
std::vector<std::pair<std::string, int>> Addresses(const TVantorellIniC& ini) {
    std::vector<std::pair<std::string, int>> r;
    const kv::Variant& a = ini.ServerAddresses();
    // An empty variant, which the reader holds after an error, is not an array, so it must be
    // caught before the bounds are asked for.
    if (a.IsEmpty()) return r;
    // These are EXPECT checks because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(kv::VarArrayDimCount(a), 2);
    EXPECT_EQ(kv::VarArrayLowBound(a, 1), 0);
    EXPECT_EQ(kv::VarArrayHighBound(a, 1), 1);
    EXPECT_EQ(kv::VarArrayLowBound(a, 2), 0);
    for (int i = 0; i <= kv::VarArrayHighBound(a, 2); ++i) {
        const kv::Variant& port = a.Array().At({1, i});
        // The type is checked separately, since ToInt alone would not show whether the port is
        // stored as a number or as text.
        EXPECT_EQ(port.Type(), kv::varInteger);
        r.emplace_back(a.Array().At({0, i}).ToString(), port.ToInt());
    }
    return r;
}

// Row first, then column, unlike the address array. The result is a reference, so the reader
// passed in must outlive its use; pass a named reader, not a temporary.
const kv::Variant& Cell(const TVantorellIniS& ini, int row, int col) {
    return ini.DBSettings().Array().At({row, col});
}

TEST_F(VantorellIni, CodePagesAndModes) {
    // With no [CodePage] lines the interface page follows the system page and the database page is
    // 936; system page 1252 is reported as 437. The data mode follows interface and database: 950
    // with 936 gives 2, 936 with 950 gives 1, equal pages give 0. The text mode is 2 in the rows
    // with interface 950, and 4 for interface 936 on system 950. Rows with interface 437 convert
    // nothing.
    struct Case {
        const char *system, *file; // system code page, [CodePage] lines
        const char *sys, *ui, *db;
        int text, data;
    } cases[] = {
        {"1252", "", "437", "437", "936", 0, 0},
        {"936", "", "936", "936", "936", 0, 0},
        {"950", "", "950", "950", "936", 2, 2},
        {"936", "UICodePage=950\nDBCodePage=936\n", "936", "950", "936", 2, 2},
        {"950", "UICodePage=936\nDBCodePage=950\n", "950", "936", "950", 4, 1},
        {"936", "UICodePage=950\nDBCodePage=950\n", "936", "950", "950", 2, 0},
        {"936", "UICodePage=936\nDBCodePage=950\n", "936", "936", "950", 0, 1},
        {"437", "UICodePage=437\nDBCodePage=950\n", "437", "437", "950", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " / " + c.file);
        // The system page must be set before the readers are constructed, because their pages and
        // modes are derived from it.
        kv::SetSystemCodePageOverride(c.system);
        Client(std::string("[CodePage]\n") + c.file);
        Server(std::string("[CodePage]\n") + c.file);
        TVantorellIniC client;
        TVantorellIniS server;
        // Both readers get the same section and are compared through their base class, so client
        // and server must derive equal modes.
        for (const TVantorellIni* ini : {static_cast<const TVantorellIni*>(&client),
                                         static_cast<const TVantorellIni*>(&server)}) {
            EXPECT_EQ(ini->SystemCodePage(), c.sys);
            EXPECT_EQ(ini->UICodePage(), c.ui);
            EXPECT_EQ(ini->DBCodePage(), c.db);
            EXPECT_EQ(ini->TextConvertMode(), c.text);
            EXPECT_EQ(ini->DataConvertMode(), c.data);
        }
    }
}

TEST_F(VantorellIni, ServerAddressList) {
    using List = std::vector<std::pair<std::string, int>>;
    // One port serves the whole list, and a port that is no number falls back to 211. Empty
    // entries at the end are dropped but those in the middle stay: "a;;" gives one server, "a;;b"
    // gives three. Blanks around a separator belong to the address, while those at the end of the
    // whole value are lost. ";;" still gives one empty address and is no error, unlike the single
    // ";" in the next test.
    struct Case {
        const char* lines; // of [Server Information]
        List expected;
    } cases[] = {
        {"", {{"127.0.0.1", 211}}},
        {"ComputerName=10.0.0.1;10.0.0.2;\nServerPort=300\n",
         {{"10.0.0.1", 300}, {"10.0.0.2", 300}}},
        {"ComputerName=host\nServerPort=x12\n", {{"host", 211}}},
        {"ComputerName=a;;b\n", {{"a", 211}, {"", 211}, {"b", 211}}},
        {"ComputerName=a ; b \n", {{"a ", 211}, {" b", 211}}},
        {"ComputerName=a;;\n", {{"a", 211}}},
        {"ComputerName=;;\n", {{"", 211}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Client(std::string("[Server Information]\n") + c.lines);
        TVantorellIniC ini;
        EXPECT_TRUE(TVantorellIniC().Load());
        EXPECT_EQ(ini.ErrorCode(), "");
        EXPECT_EQ(Addresses(ini), c.expected);
    }
}

TEST_F(VantorellIni, BlankServerAddressStopsTheClient) {
    // The key is present but blank here. Leaving it out altogether would give the default address
    // instead of an error.
    for (const char* name : {"", "  ", ";", " ; "}) {
        SCOPED_TRACE(name);
        Client(std::string("[Server Information]\nComputerName=") + name +
               "\n[WorkDLLPath]\nP1=Work\n[CodePage]\nUICodePage=950\n");
        TVantorellIniC ini;
        EXPECT_FALSE(TVantorellIniC().Load());
        EXPECT_EQ(ini.ErrorCode(), "E;000016");
        EXPECT_TRUE(ini.ServerAddresses().IsEmpty());
        // The folder entry is still the raw line "P1=Work": after the address error it is not
        // turned into a full path under the base folder.
        EXPECT_EQ(ini.WorkDllPaths(), std::vector<std::string>{"P1=Work"});
        EXPECT_EQ(ini.TextConvertMode(), 2); // modes come from what was read
    }
}

TEST_F(VantorellIni, MissingInstallKey) {
    // Three ways to lack the key: no registry file, an empty one, and one that holds just a
    // different key.
    struct Case {
        const char* registry; // whole file; nullptr: no file
    } cases[] = {{nullptr}, {""}, {"[HKEY_LOCAL_MACHINE\\Software\\KVT\\Other]\nClientPath=/x\n"}};
    // The client file exists and names a language, so the empty LangType below proves that it was
    // not opened.
    Client("[Client Components]\nLangType=CHS\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registry ? c.registry : "(no registry file)");
        // SetUp has already written a valid registry file; without this removal the nullptr case
        // would find it.
        std::filesystem::remove(registryFile);
        if (c.registry) Write(registryFile, c.registry);
        TVantorellIniC client;
        TVantorellIniS server;
        EXPECT_FALSE(TVantorellIniC().Load());
        EXPECT_FALSE(TVantorellIniS().Load());
        EXPECT_EQ(client.ErrorCode(), "E;000015");
        EXPECT_EQ(server.ErrorCode(), "E;000015");
        EXPECT_EQ(client.BasePath(), "");
        EXPECT_EQ(client.ProfileType(), "0");
        EXPECT_EQ(client.ProfileName(), "Default");
        EXPECT_EQ(client.IniFileName(), "");
        EXPECT_EQ(client.UICodePage(), "936");
        EXPECT_EQ(client.LangType(), ""); // the file was not read
        EXPECT_TRUE(client.ServerAddresses().IsEmpty());
        EXPECT_TRUE(server.DBSettings().IsEmpty());
    }
}

TEST_F(VantorellIni, EmptyInstallPathReadsNothing) {
    // The key exists but holds no usable path. Load fails as it does for a missing key, yet
    // ErrorCode stays empty, so callers cannot rely on the code alone to detect failure.
    // ProfileType is still read from the registry.
    Registry("ClientPath=\nProfileType=1\n");
    Client("[Client Components]\nLangType=CHS\n");
    TVantorellIniC client;
    TVantorellIniS server; // ServerPath is missing
    EXPECT_FALSE(TVantorellIniC().Load());
    EXPECT_FALSE(TVantorellIniS().Load());
    EXPECT_EQ(client.ErrorCode(), "");
    EXPECT_EQ(server.ErrorCode(), "");
    EXPECT_EQ(client.IniFileName(), "");
    EXPECT_EQ(client.ProfileType(), "1");
    EXPECT_EQ(client.LangType(), "");
}

TEST_F(VantorellIni, BasePathGetsOneTrailingDelimiter) {
    // base ends in "/", so bare is the same folder without it. Both spellings must give one
    // delimiter, neither none nor two.
    std::string bare = base.substr(0, base.size() - 1);
    for (const std::string& path : {bare, base}) {
        Registry("ClientPath=" + path + "\nServerPath=" + path + "\n");
        EXPECT_EQ(TVantorellIniC().BasePath(), base);
        EXPECT_EQ(TVantorellIniS().BasePath(), base);
        EXPECT_EQ(TVantorellIniS().IniFileName(), base + "VantorellS.ini");
    }
}

TEST_F(VantorellIni, ProfileFolders) {
    const std::string user = kv::GetUserName();
    // An empty user name would make the profile path "Profile//" and leave nothing to tell
    // ProfileName apart by, so the test stops here.
    ASSERT_FALSE(user.empty());
    const std::string profile = base + "Profile/" + user + "/";
    Client("[Client Components]\nLangType=BASE\n");
    // The user's folder is used only when ProfileType is "1" and the user's own INI file exists.
    // Without that file the path falls back to the base folder, but ProfileName remains the user.
    // Types "0" and "" ignore the user file even though it is there.
    struct Case {
        const char* profileType;
        bool userFile;
        std::string path, name, lang;
    } cases[] = {
        {"0", true, base, "Default", "BASE"},
        {"", true, base, "Default", "BASE"},
        {"1", false, base, user, "BASE"},
        {"1", true, profile, user, "USER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profileType) + (c.userFile ? " with" : " without"));
        // Clears the user file of an earlier pass; a leftover would turn a "without" case into a
        // "with" case.
        std::filesystem::remove_all(base + "Profile");
        if (c.userFile) Write(profile + "VantorellC.ini", "[Client Components]\nLangType=USER\n");
        Registry("ClientPath=" + base + "\nProfileType=" + c.profileType + "\n");
        TVantorellIniC ini;
        EXPECT_EQ(ini.ProfileType(), c.profileType);
        EXPECT_EQ(ini.ProfilePath(), c.path);
        EXPECT_EQ(ini.ProfileName(), c.name);
        EXPECT_EQ(ini.IniFileName(), c.path + "VantorellC.ini");
        EXPECT_EQ(ini.LangType(), c.lang);
    }
}

TEST_F(VantorellIni, WorkLibraryFolders) {
    // Backslashes become slashes and the result ends in exactly one. A single leading backslash
    // still means a folder below base, while a leading slash or a double backslash makes the path
    // absolute. An empty value is base itself.
    struct Case {
        const char* value;
        std::string folder;
    } cases[] = {
        {"Work", base + "Work/"},           {"\\Work", base + "Work/"},
        {"Work/", base + "Work/"},          {"Sub\\Dir\\", base + "Sub/Dir/"},
        {"/srv/kv/Work", "/srv/kv/Work/"},  {"/srv/kv/Work/", "/srv/kv/Work/"},
        {"\\\\srv\\share", "//srv/share/"}, {"", base},
    };
    std::string lines = "[WorkDLLPath]\n";
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        lines += "P" + std::to_string(i) + "=" + cases[i].value + "\n";
        expected.push_back(cases[i].folder);
    }
    // The junk line adds nothing, but the repeated P0 adds a ninth folder after the eight from the
    // table instead of replacing the first, so entries are taken line by line and not looked up by
    // key.
    lines += "no folder here\nP0=Again\n"; // a junk line, a repeated key
    expected.push_back(base + "Again/");
    Client(lines);
    Server(lines);
    EXPECT_EQ(TVantorellIniC().WorkDllPaths(), expected);
    TVantorellIniS server;
    EXPECT_EQ(server.WorkDllPaths(), expected);
    // The list starts with old entries to show that GetWorkDllPaths replaces the contents and does
    // not append.
    std::vector<std::string> list{"old", "entries"};
    server.GetWorkDllPaths(list);
    EXPECT_EQ(list, expected);
}

TEST_F(VantorellIni, DefaultWorkLibraryFolders) {
    // A missing section and an empty one count the same. This differs from an entry with an empty
    // value, which gives the base folder and no default.
    for (const char* text : {"", "[WorkDLLPath]\n"}) {
        Client(text);
        Server(text);
        EXPECT_EQ(TVantorellIniC().WorkDllPaths(), std::vector<std::string>{base + "C_PKG/"});
        EXPECT_EQ(TVantorellIniS().WorkDllPaths(), std::vector<std::string>{base + "S_PKG/"});
    }
}

TEST_F(VantorellIni, SupportCallBackFlag) {
    // "yes", "y", "true" and "1" switch the flag on, and "True" and "TRUE" show that case does not
    // matter for that word. Everything else tried is off, including "2" and "on".
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{"yes", true}, {"True", true}, {"1", true},   {"y", true}, {"TRUE", true},
                 {"2", false},  {"0", false},   {"no", false}, {"", false}, {"on", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Client(std::string("[Server Information]\nSupportCallBack=") + c.value + "\n");
        // The server takes it from its own section only.
        Server(std::string("[Server Information]\nSupportCallBack=1\n[DBPasswordCtrl]\n"
                           "SupportCallBack=") +
               c.value + "\n");
        EXPECT_EQ(TVantorellIniC().SupportCallBack(), c.on);
        // The server file also has the flag set to 1 in [Server Information], so the off cases
        // would fail if the server read that section.
        EXPECT_EQ(TVantorellIniS().SupportCallBack(), c.on);
    }
}

TEST_F(VantorellIni, ClientValuesAndDefaults) {
    // SetUp writes the registry but no INI file, so these are pure defaults. A missing file is no
    // error: Load succeeds and IniFileName still gives the path.
    TVantorellIniC none;
    EXPECT_TRUE(TVantorellIniC().Load());
    EXPECT_EQ(none.IniFileName(), base + "VantorellC.ini");
    EXPECT_EQ(none.LangType(), "ENG");
    EXPECT_EQ(none.ProductVersion(), "");
    EXPECT_EQ(none.CreateGifBeforeSendEF(), "Y");
    EXPECT_FALSE(none.SupportCallBack());
#ifndef KV_REDUCED
    EXPECT_EQ(none.AutoCheckNewMsg(), "1");
    EXPECT_EQ(none.CheckInterval(), "1");
    EXPECT_EQ(none.PopupMsg(), "1");
    EXPECT_EQ(none.LoginCheck(), "0");
#endif

    // Each value differs from its default above, so a key that is not read cannot pass unnoticed.
    Client("[Client Components]\nLangType=CHT\n[ProductVersion]\nVersion=9.0\n"
           "[UserDefine]\nCreateGifBeforeSendEF=N\n[TaskMessageCenter Setting]\n"
           "AutoCheckNewMsg=0\nCheckInterval=5\nPopupMsg=0\nLoginCheck=1\n");
    TVantorellIniC set;
    EXPECT_EQ(set.LangType(), "CHT");
    EXPECT_EQ(set.ProductVersion(), "9.0");
    EXPECT_EQ(set.CreateGifBeforeSendEF(), "N");
#ifndef KV_REDUCED
    EXPECT_EQ(set.AutoCheckNewMsg(), "0");
    EXPECT_EQ(set.CheckInterval(), "5");
    EXPECT_EQ(set.PopupMsg(), "0");
    EXPECT_EQ(set.LoginCheck(), "1");
#endif
}

TEST_F(VantorellIni, DatabaseSettingsDefaults) {
    TVantorellIniS ini;
    EXPECT_TRUE(TVantorellIniS().Load());
    const kv::Variant& s = ini.DBSettings();
    ASSERT_EQ(kv::VarArrayDimCount(s), 2);
    EXPECT_EQ(kv::VarArrayLowBound(s, 1), 0);
    EXPECT_EQ(kv::VarArrayHighBound(s, 1), 3);
    EXPECT_EQ(kv::VarArrayLowBound(s, 2), 0);
    EXPECT_EQ(kv::VarArrayHighBound(s, 2), 7);
    // An empty variant marks the cells a row does not use. That is not the same as "", which is a
    // text setting left blank.
    const kv::Variant u;
    // Rows are the main database, the temporary one, the server's name, port, socket port and code
    // order, and the EDI database. In the first two rows, columns 6 and 7 hold the connection and
    // command timeouts.
    const kv::Variant expected[4][8] = {
        {"Tovren", "sa", "", "MSSQL", "", "", 300, 3000},
        {"TovrenTemp", "sa", "", "PARADOX", "", "PostgreSQL", 300, 3000},
        {"", 211, 1024, "Chinese_Taiwan_Stroke_BIN", u, u, u, u},
        {"EDIDATA", "sa", "", u, u, u, u, u},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) {
            // The types are compared as well, so that 300 stored as text, or "" in place of an
            // unused cell, is reported even if the values were to compare equal.
            EXPECT_EQ(Cell(ini, r, c).Type(), expected[r][c].Type()) << r << "," << c;
            EXPECT_EQ(Cell(ini, r, c), expected[r][c]) << r << "," << c;
        }
    EXPECT_EQ(ini.MainDBKind(), 0);
    EXPECT_EQ(ini.ProductVersion(), "");
    // Absent passwords read as empty and must not be logged as malformed.
    EXPECT_EQ(ErrorReports(), 0);
}

TEST_F(VantorellIni, DatabaseSettingsRead) {
    // Good and bad values are mixed on purpose: the command timeout "oops" and the socket port "-"
    // fall back to 3000 and 1024, while the valid numbers beside them are kept. ComputerName has
    // blanks on both sides, which are trimmed.
    Server("[ProductVersion]\nVersion=9.0.0.0\n"
           "[DBE Setting]\nMainAlias=ERP\nMainUserName=kvadmin\nXXXXXX=" +
           ScramblePassword("s3cret") +
           "\nMainDBType=oracle\nMainDBName=TOVREN\nMainServerName=db1\n"
           "MainConnectionTimeOut=30\nMainCommandTimeOut=oops\n"
           "TempPassword=" +
           ScramblePassword("") +
           "\nTempDriverName=SQLite\nEctPassword=b958\nDataBaseCodeOrder=Chinese_PRC_BIN\n"
           "[DBPasswordCtrl]\nComputerName=  app1  \nServerPort=8211\nClientSocketPort=-\n");
    TVantorellIniS ini;
    EXPECT_EQ(ini.ProductVersion(), "9.0.0.0");
    EXPECT_EQ(Cell(ini, 0, 0), kv::Variant("ERP"));
    EXPECT_EQ(Cell(ini, 0, 1), kv::Variant("kvadmin"));
    EXPECT_EQ(Cell(ini, 0, 2), kv::Variant("s3cret"));
    EXPECT_EQ(Cell(ini, 0, 3), kv::Variant("oracle"));
    EXPECT_EQ(Cell(ini, 0, 4), kv::Variant("TOVREN"));
    EXPECT_EQ(Cell(ini, 0, 5), kv::Variant("db1"));
    EXPECT_EQ(Cell(ini, 0, 6), kv::Variant(30));
    EXPECT_EQ(Cell(ini, 0, 7), kv::Variant(3000)); // not a number: default
    // The file holds the scrambled empty-password marker here, which must be read back as an empty
    // text and not as the marker.
    EXPECT_EQ(Cell(ini, 1, 2), kv::Variant(""));
    EXPECT_EQ(Cell(ini, 1, 5), kv::Variant("SQLite"));
    EXPECT_EQ(Cell(ini, 2, 0), kv::Variant("app1"));
    EXPECT_EQ(Cell(ini, 2, 1), kv::Variant(8211));
    EXPECT_EQ(Cell(ini, 2, 2), kv::Variant(1024));
    EXPECT_EQ(Cell(ini, 2, 3), kv::Variant("Chinese_PRC_BIN"));
    EXPECT_EQ(Cell(ini, 3, 2), kv::Variant("b958")); // the EDI password is not scrambled
    EXPECT_EQ(ini.MainDBKind(), 1);
}

TEST_F(VantorellIni, BadStoredPasswordGivesTheMarker) {
    // One unreadable password affects its own cell alone: the temporary database's password beside
    // it still decodes to "sa", and one report is logged.
    Server("[DBE Setting]\nXXXXXX=not hex\nTempPassword=b958\n");
    TVantorellIniS ini;
    EXPECT_EQ(Cell(ini, 0, 2), kv::Variant(std::string(BadPasswordMarker)));
    EXPECT_EQ(Cell(ini, 1, 2), kv::Variant("sa"));
    EXPECT_EQ(ErrorReports(), 1);
}

TEST_F(VantorellIni, MainDatabaseKind) {
    // The type is compared as a whole word and without regard to case: "oracle" and "ORACLE" give
    // 1, but "ORACLE8" gives 0 like any type not recognised.
    struct Case {
        const char* type;
        int kind;
    } cases[] = {{"oracle", 1}, {"ORACLE", 1}, {"Db2", 2}, {"MSSQL", 0}, {"ORACLE8", 0}};
    for (const Case& c : cases) {
        Server(std::string("[DBE Setting]\nMainDBType=") + c.type + "\n");
        EXPECT_EQ(TVantorellIniS().MainDBKind(), c.kind) << c.type;
    }
}

#ifndef KV_REDUCED
TEST_F(VantorellIni, SystemControlAddressFallsBackToTheMainServer) {
    // Each address falls back to the main server by itself, and a blank value counts as missing.
    // With just SystemControlAddress set to ctl1, the other address is db1, not ctl1.
    struct Case {
        const char *lines, *system, *other;
    } cases[] = {
        {"", "db1", "db1"},
        {"SystemControlAddress=   \nOtherSystemControlAddress=\n", "db1", "db1"},
        {"SystemControlAddress=ctl1\n", "ctl1", "db1"},
        {"SystemControlAddress=ctl1\nOtherSystemControlAddress=ctl2\n", "ctl1", "ctl2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Server(std::string("[DBE Setting]\nMainServerName=db1\n") + c.lines);
        TVantorellIniS ini;
        EXPECT_EQ(ini.SystemControlAddress(), c.system);
        EXPECT_EQ(ini.OtherSystemControlAddress(), c.other);
    }
}
#endif

// Damaged files read with defaults where they are damaged and never stop the reader.
TEST_F(VantorellIni, DamagedFiles) {
    std::string longLine(1 << 20, 'x');
    // The text is a std::string because the binary case contains zero bytes; its "s" suffix keeps
    // them, where a plain literal would end at the first. In that case "\0950" is a zero byte
    // followed by "950", since 9 is no octal digit. In the duplicate case the first value wins,
    // both within a section and across a repeated section, so 950 is expected and not 437.
    struct Case {
        const char* name;
        std::string text;
        const char* ui;   // UICodePage read
        const char* lang; // LangType read
    } cases[] = {
        {"junk lines",
         "garbage\n=\n[[\n]\n;[CodePage]\n[Client Components]\nno equals\n"
         "LangType=CHT\n",
         "936", "CHT"},
        {"duplicate keys",
         "[CodePage]\nUICodePage=950\nUICodePage=437\n[CodePage]\n"
         "UICodePage=437\n",
         "950", "ENG"},
        {"other sections only", "[Nothing]\nUICodePage=950\nLangType=CHT\n", "936", "ENG"},
        {"very long lines",
         "[CodePage]\nUICodePage=950\nJunk=" + longLine + "\n" + longLine +
             "\n[Client Components]\nLangType=CHT\n",
         "950", "CHT"},
        {"invalid UTF-8",
         "[CodePage]\nUICodePage=950\n[Client Components]\nLangType=\xff\xfe\x80"
         "\n[\xc3\x28]\nA=\xed\xa0\x80\n",
         "950", nullptr},
        {"binary", "\0\x01\x02[CodePage]\0\nUICodePage=\0950\n"s, nullptr, "ENG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client(c.text);
        Server(c.text);
        TVantorellIniC client;
        TVantorellIniS server;
        // A null expectation means the damage hits that very value, so its content is not checked,
        // just that reading goes on.
        if (c.ui) {
            EXPECT_EQ(client.UICodePage(), c.ui);
        }
        if (c.lang) {
            EXPECT_EQ(client.LangType(), c.lang);
        }
        // None of the texts has a [Server Information] section, so the default server must appear
        // however damaged the rest is.
        EXPECT_EQ(Addresses(client),
                  (std::vector<std::pair<std::string, int>>{{"127.0.0.1", 211}}));
        // Compared with the client rather than the table, so this also covers the case without an
        // expected page: both readers must treat the same damage alike.
        EXPECT_EQ(server.UICodePage(), client.UICodePage());
        EXPECT_EQ(Cell(server, 0, 0), kv::Variant("Tovren"));
    }
}

} // namespace
