/*
 * Checks how INI text is turned into sections, keys and typed values, first from strings in memory
 * and then from files in a temporary folder. The in-memory cases fix the parsing rules for case,
 * duplicates, quotes, numbers and defaults. The file cases cover encodings, a missing file and
 * rereading after a change, and the last ones feed random bytes and very long lines. Failed
 * lookups are recognised by the default that the caller passes in.
 */
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "test_os_tempdir.h"

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

using namespace kv;

namespace {

// Holds both kinds of duplicate: serverport repeats inside one section, and ServerPort=1 comes
// under a second header for the same section that differs in case and inner spaces. Both must lose
// to 300. The stray key stands before any header, so no section may own it.
const char* const kClientIni = "; client settings\r\n"
                               "stray=before any section\r\n"
                               "[Server Information]\r\n"
                               "  ComputerName =  10.0.0.1;10.0.0.2;  \r\n"
                               "ServerPort=300\r\n"
                               "serverport=999\r\n"
                               "Quoted=\"  spaced  \"\r\n"
                               "Single='x'\r\n"
                               "Half=\"open\r\n"
                               "junk line without equals\r\n"
                               "=no key\r\n"
                               "[WorkDLLPath]\r\n"
                               "Path1 = C_PKG\r\n"
                               "Path2=\\extra\r\n"
                               "[ server information ]\r\n"
                               "SupportCallBack=Yes\r\n"
                               "ServerPort=1\r\n"
                               "[Empty]\r\n";

TEST(IniFile, SectionKeyAndDefaultRules) {
    TIniFile ini = TIniFile::FromText(kClientIni);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Server Information", "ComputerName", "10.0.0.1;10.0.0.2;"},
        {"SERVER INFORMATION", "computername", "10.0.0.1;10.0.0.2;"},
        {"Server Information", "ServerPort", "300"},      // the first duplicate wins
        {"Server Information", "SupportCallBack", "Yes"}, // repeated header continues it
        {"Server Information", "Quoted", "  spaced  "},
        {"Server Information", "Single", "x"},
        {"Server Information", "Half", "\"open"},
        {"Server Information", "junk line without equals", "dflt"},
        {"Server Information", "", "dflt"},
        {"Server Information", "stray", "dflt"},
        {"WorkDLLPath", "Path2", "\\extra"},
        {"Missing", "ComputerName", "dflt"},
        {"Empty", "x", "dflt"},
    };
    // The default "dflt" occurs nowhere in the text, so getting it back proves that the lookup
    // found nothing.
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), c.expected)
            << c.section << "/" << c.key;
}

TEST(IniFile, ListsSectionsKeysAndLines) {
    TIniFile ini = TIniFile::FromText(kClientIni);
    EXPECT_EQ(ini.ReadSections(),
              (std::vector<std::string>{"Server Information", "WorkDLLPath", "Empty"}));
    // A duplicate key is listed once, in its first spelling, and keys from the repeated header
    // follow those of the first block. Lines without an equals sign or without a key name are left
    // out.
    EXPECT_EQ(ini.ReadSection("server information"),
              (std::vector<std::string>{"ComputerName", "ServerPort", "Quoted", "Single", "Half",
                                        "SupportCallBack"}));
    // These are the lines as written: "Path1 = C_PKG" keeps the spaces around its equals sign,
    // which ReadString trims away.
    EXPECT_EQ(ini.ReadSectionValues("WorkDLLPath"),
              (std::vector<std::string>{"Path1 = C_PKG", "Path2=\\extra"}));
    EXPECT_TRUE(ini.ReadSectionValues("Empty").empty());
    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_FALSE(ini.SectionExists("Nowhere"));
    EXPECT_TRUE(ini.ValueExists("workdllpath", "PATH1"));
    EXPECT_FALSE(ini.ValueExists("WorkDLLPath", "Path3"));
}

TEST(IniFile, FindsEverySectionAndKeyAmongMany) {
    // Mixed case and punctuation, so that case-blind ordering matters.
    const std::vector<std::string> names = {"b", "A", "_x", "C", "a_", "[", "Zz", "y", "B2"};
    std::string text;
    for (const auto& n : names)
        text += "[" + n + "]\nK" + n + "=" + n + "\nk=" + n + "\n";
    TIniFile ini = TIniFile::FromText(text);
    for (const auto& n : names) {
        std::string lower = n;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(ini.ReadString(lower, "K", ""), n) << n;
        EXPECT_EQ(ini.ReadString(n, "k" + lower, ""), n) << n;
    }
}

TEST(IniFile, IntegersAndBooleans) {
    struct Case {
        const char* text;
        int integer; // with default -99
        int boolean; // 1 true, 0 false, -1 the default
    };
    // Decimal text must fit a signed 32-bit integer, so 2147483648 falls back to the default,
    // while $FFFFFFFF is taken as a 32-bit pattern and gives -1. The lowest value is written as
    // -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"12", 12, 1},
        {"-7", -7, 1},
        {"+5", 5, 1},
        {"0", 0, 0},
        {"$1F", 31, 1},
        {"0x1f", 31, 1},
        {"0X10", 16, 1},
        {"-$10", -16, 1},
        {"$FFFFFFFF", -1, 1},
        {"\"42\"", 42, 1},
        {"2147483647", 2147483647, 1},
        {"-2147483648", -2147483647 - 1, 1},
        {"2147483648", -99, -1},
        {"99999999999", -99, -1},
        {"12abc", -99, -1},
        {"abc", -99, -1},
        {"", -99, -1},
        {"$", -99, -1},
        {"0x123456789", -99, -1},
        {"yes", -99, -1},
        {"1.5", -99, -1},
    };
    for (const auto& c : cases) {
        TIniFile ini = TIniFile::FromText(std::string("[s]\nk=") + c.text + "\n");
        EXPECT_EQ(ini.ReadInteger("s", "k", -99), c.integer) << c.text;
        // A boolean follows the integer rules: nonzero is true, and text that is no integer, even
        // "yes", gives the default. For those rows both defaults are tried, since one alone could
        // not tell a default from a parsed value.
        bool expected = c.boolean < 0 ? true : c.boolean == 1;
        EXPECT_EQ(ini.ReadBool("s", "k", true), expected) << c.text;
        if (c.boolean < 0) {
            EXPECT_FALSE(ini.ReadBool("s", "k", false)) << c.text;
        }
    }
    TIniFile ini = TIniFile::FromText("[s]\n");
    EXPECT_EQ(ini.ReadInteger("s", "missing", 211), 211);
}

class IniFileTest : public TempDirTest {};

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    TIniFile ini(Path("VantorellC.ini"));
    EXPECT_EQ(ini.FileName(), Path("VantorellC.ini"));
    EXPECT_EQ(ini.ReadString("CodePage", "DBCodePage", "936"), "936");
    EXPECT_TRUE(ini.ReadSections().empty());
}

// Files are parsed once per version: a write in place (same size, same
// inode) or a replacement is read at once, whether the file was at rest or
// had just been written.
TEST_F(IniFileTest, EveryWriteOfTheFileIsReadAgain) {
    const std::string file = Path("again.ini");
    // A new TIniFile is built per call, so an old value could come only from something kept
    // between objects.
    auto value = [&] { return TIniFile(file).ReadString("s", "k", ""); };
    for (bool atRest : {false, true}) {
        ASSERT_TRUE(WriteFileText(file, "[s]\nk=1\n"));
        // Without the pause, the writes and reads follow so closely that file times may not tell
        // two versions apart; with it, the file has been at rest first.
        if (atRest) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(value(), "1");
        EXPECT_EQ(value(), "1");
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and closed before the next read. Both versions are 8 bytes long, so the size gives no
        // hint of the change.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "[s]\nk=2\n";
        EXPECT_EQ(value(), "2") << atRest;
        if (atRest) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(value(), "2");
        ASSERT_TRUE(WriteFileText(file, "[s]\nk=3\n"));
        EXPECT_EQ(value(), "3") << atRest;
        // A deleted file must give the default again, not the last value read.
        ASSERT_TRUE(DeleteFile(file));
        EXPECT_EQ(value(), "");
    }
}

TEST_F(IniFileTest, LegacyGbkFileIsConverted) {
    const std::string utf8 = "[语言]\r\n名称=简体中文\r\nCode=936\r\n";
    // The file carries no byte order mark, and section, key and value are all in code page 936.
    // The lookups below use UTF-8, so names must be converted as well as values.
    ASSERT_TRUE(WriteFileText(Path("gbk.ini"), EncodeText(utf8, "936")));
    TIniFile ini(Path("gbk.ini"));
    EXPECT_EQ(ini.ReadString("语言", "名称", ""), "简体中文");
    EXPECT_EQ(ini.ReadInteger("语言", "Code", 0), 936);
}

TEST_F(IniFileTest, BomsAreHonoured) {
    // The mark touches the opening bracket; if it were kept as text, the first line would not
    // begin with "[" and the section would be lost.
    ASSERT_TRUE(WriteFileText(Path("bom8.ini"), "\xEF\xBB\xBF[A]\nk=中\n"));
    EXPECT_EQ(TIniFile(Path("bom8.ini")).ReadString("A", "k", ""), "中");
    ASSERT_TRUE(
        WriteFileText(Path("bom16.ini"), "\xFF\xFE" + EncodeText("[A]\r\nk=中\r\n", "1200")));
    EXPECT_EQ(TIniFile(Path("bom16.ini")).ReadString("a", "K", ""), "中");
}

TEST(IniFileJunk, RandomBytesNeverBreakTheReader) {
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated. Sizes
    // run from 4096 to 23039 bytes.
    std::mt19937 rng(44);
    for (int round = 0; round < 20; ++round) {
        std::string junk(4096 + round * 997, '\0');
        for (char& c : junk)
            c = char(rng());
        if (round % 2) junk += "\xE4\xB8"; // also an invalid UTF-8 tail
        // The newline before the header ends whatever line the junk left open, so the known
        // section starts on a line of its own.
        TIniFile ini = TIniFile::FromText(junk + "\n[After Junk]\nKey=Value\n");
        EXPECT_EQ(ini.ReadString("After Junk", "Key", ""), "Value") << round;
        // Results are ignored here; section names found in the junk are fed back to see that
        // listing them does no harm.
        for (const std::string& s : ini.ReadSections()) {
            ini.ReadSection(s);
            ini.ReadSectionValues(s);
        }
    }
}

TEST(IniFileJunk, VeryLongLinesAndEmbeddedNuls) {
    const std::string big(1 << 20, 'x');
    // The second header has no closing bracket, yet the lookup below expects the rest of its line
    // as the section name. The length 8 is needed because a plain C string would end at the NUL,
    // after "nul=a".
    TIniFile ini = TIniFile::FromText("[S]\nbig=" + big + "\nnext=1\n[" + big + "\n" +
                                      std::string("nul=a\0b\n", 8));
    EXPECT_EQ(ini.ReadString("S", "big", "").size(), big.size());
    EXPECT_EQ(ini.ReadInteger("S", "next", 0), 1);
    EXPECT_EQ(ini.ReadString(big, "nul", ""), std::string("a\0b", 3));
}

} // namespace
