// What the demo installation adds for the host: the databases its server
// configuration names and the interface language files.
#include "DemoLanguage.h"
#include "HostFixture.h"
#include "HostProcess.h"

#include "EngineUnderTest.h"
#include "config/Passwords.h"
#include "host/services/ErpDatabase.h"
#include "host/services/HostConfig.h"
#include "platform/db/ConnectionString.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/xml/XmlDom.h"

using namespace hosttest;

namespace {

// Follows the path a starting host takes: registry file, server configuration, connection string,
// open database. Each step uses what the one before returned, so a wrong entry in the installation
// shows up here. The installation is shared between tests, so this one only reads it.
TEST(DemoInstall, NamesItsErpDatabasesInTheServerConfiguration) {
    const kelm44::TDemoInstall& d = SharedDemoInstall();
    const std::string pg = enginetest::PgServer();
    // Without a PostgreSQL server the installation has two database files; with one, the
    // configuration file holds the connection instead.
    if (pg.empty()) {
        EXPECT_TRUE(kv::FileExists(d.SystemDbFile));
        EXPECT_TRUE(kv::FileExists(d.CompanyDbFile));
    } else { // the role's password stands in the file only scrambled
        const std::string password = kv::db::ConnectionString::Parse(pg).Value("Password");
        // A file that cannot be read becomes empty text, which the two searches for required
        // entries below then report.
        const std::string ini = kv::ReadFileText(d.Folder + "VantorellS.ini").value_or("");
        EXPECT_EQ(ini.find(password), std::string::npos);
        EXPECT_NE(ini.find("XXXXXX=" + kelm44::ScramblePassword(password)), std::string::npos);
        EXPECT_NE(ini.find("MainConnectString=Provider=PostgreSQL;"), std::string::npos);
    }
    for (const char* sub : {"C_PKG", "S_PKG", "Log", "Data"})
        EXPECT_TRUE(kv::DirectoryExists(d.Folder + sub)) << sub;
    // The registry file is set only around the load and cleared straight after, so later tests do
    // not pick up this installation's settings.
    kv::SetRegistryFile(d.RegistryFile);
    kvhost::THostConfig c = kvhost::LoadHostConfig();
    kv::SetRegistryFile("");
    EXPECT_EQ(c.ServerPath, d.Folder);
    EXPECT_EQ(c.UICodePage, "936");
    EXPECT_EQ(c.ConnectString, d.ConnectString);
    // Folder already ends in a slash, so subfolders are appended directly.
    EXPECT_EQ(c.MasterFolder, d.Folder + "S_PKG/");
    kvhost::TErpDatabase db(c.ConnectString);
    EXPECT_EQ(db.SystemDbName(), d.SystemDbName);
    EXPECT_EQ(
        db.Value("SELECT MP005 FROM TOVRENSYS..TMCMP WHERE MP001 = :C", {kv::Variant(d.CompanyId)}),
        kv::Variant("DEMO01"));
}

TEST(DemoInstall, CarriesLanguageFilesInThreeLanguages) {
    const kelm44::TDemoInstall& d = SharedDemoInstall();
    // One text to look up: the language file without folder or extension, the XPath of the
    // attribute, and its expected value in each language.
    struct Probe {
        const char* file;
        const char* xpath;
        const char* chs;
        const char* cht;
        const char* eng;
    };
    // The comparison is exact, so trailing spaces such as the one in "Done. " are part of the
    // expected text.
    const Probe probes[] = {
        {"TfrmBaseGene", "//btnInsert/@Caption", "保存(&S)", "保存(&S)", "&Save"},
        {"TfrmBaseGene", "//tsOption2/@Caption", "系统选项", "系統選項", "System options"},
        {"TfrmBaseGene", "//sDeleteProj/@Msg", "确实要删除此方案吗？", "確實要刪除此方案嗎？",
         "Delete this scheme? "},
        {"TfrmBaseBatch", "//sOver/@Msg", "处理完毕! ", "處理完畢! ", "Done. "},
        {"TfrmKelm44", "//sp01/@Caption", "选择采购单号", "選擇採購單號", "Purchase order numbers"},
        {"TfrmNotify", "/TfrmNotify/@Caption", "被通知人", "被通知人", "Recipients"},
        {"TfrmNotify", "//Cells20/@Msg", "手机号码", "手機號碼", "Mobile"},
        {"TfrmGeneCondition", "//sEmptyProjName/@Msg", "方案名不可空白!", "方案名不可空白!",
         "The scheme name must not be empty."},
    };
    for (const Probe& p : probes) {
        // The first entry spells out std::pair because the list's element type is deduced from it;
        // the other two convert to that type.
        for (const auto& [lang, want] : {std::pair{"CHS", p.chs}, {"CHT", p.cht}, {"ENG", p.eng}}) {
            // Gives, for example, MultiLanguage/ENG/TfrmNotify.Lng under the installation folder.
            std::string file = d.Folder + "MultiLanguage/" + lang + "/" + p.file + ".Lng";
            auto text = kv::ReadFileText(file);
            // Must stop the test on failure, since the text is dereferenced next.
            ASSERT_TRUE(text) << file;
            // The installed file has to equal the generated text, and that same text must parse as
            // XML.
            EXPECT_EQ(*text, kelm44::DemoLanguageFile(lang, p.file));
            kv::xml::Document doc = kv::xml::Document::Parse(*text);
            EXPECT_EQ(doc.SelectSingleNode(p.xpath).Text(), want) << file << " " << p.xpath;
        }
    }
    // An unknown form name gives empty text, not an error.
    EXPECT_EQ(kelm44::DemoLanguageFile("CHS", "TfrmNothing"), "");
}

} // namespace
