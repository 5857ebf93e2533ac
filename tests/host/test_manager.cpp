// The work-center object: its settings, services, catalogue, help and files.
#include "HostFixture.h"

#include <array>
#include <map>
#include <regex>

#include "host/services/HostError.h"

using namespace hosttest;
using kv::Variant;

namespace {

// Adds nothing to ServiceTest; the name only groups the tests. They reach the object in two ways:
// through Manager(), as a module calls it, and through manager_, which shows what no module sees.
class WorkCenter : public ServiceTest {};

TEST_F(WorkCenter, AnswersItsSettingsAndServices) {
    EXPECT_EQ(kv::GetProperty(Manager(), "VersionType"), Variant(1));
    EXPECT_EQ(kv::GetProperty(Manager(), "productid"), Variant(1));
    for (const char* s : {"Com_Counter", "Com_Validator", "Com_F2Window"}) {
        Variant a = Service(s), b = Service(s);
        // The type is asserted first, because the next line takes the object out of the Variant.
        ASSERT_EQ(a.Type(), kv::varDispatch) << s;
        EXPECT_EQ(a.ToDispatch(), b.ToDispatch()) << s; // one object per service
    }
    EXPECT_EQ(manager_->SystemDbName(), "TOVRENSYS");
    EXPECT_EQ(manager_->DefaultUser(), "DS");
    EXPECT_EQ(manager_->DefaultCompany(), "DEMO01");
}

TEST_F(WorkCenter, ChecksTheSignOn) {
    // A sign-on that is accepted returns without a word and a refused one throws, so the plain
    // call is the test. The system database is given in small letters and must still be found.
    manager_->CheckSignOn("0002", "DEMO01", "tovrensys");
    // Each entry has one wrong value among good ones, so the reason must name that value. User
    // 0007 exists but is not active, which gets a message of its own.
    const std::pair<std::array<const char*, 3>, const char*> bad[] = {
        {{"NOBODY", "DEMO01", "TOVRENSYS"}, "user 'NOBODY' is not in the user table"},
        {{"0007", "DEMO01", "TOVRENSYS"}, "user '0007' is not active"},
        {{"DS", "DEMO99", "TOVRENSYS"}, "company 'DEMO99' is not in the company list"},
        {{"DS", "DEMO01", "OTHERSYS"}, "system database 'OTHERSYS' is not attached"},
    };
    for (const auto& [who, why] : bad) {
        std::string e =
            ErrorOf<kvhost::EHostError>([&] { manager_->CheckSignOn(who[0], who[1], who[2]); });
        EXPECT_NE(e.find(why), std::string::npos) << e;
    }
}

// Every code the module uses, in each language, with the placeholders its callers fill.
TEST_F(WorkCenter, CataloguesEveryCodeInThreeLanguages) {
    // A code is a type letter, a semicolon and a six-digit number. GetMessage takes the two parts
    // separately, so "E;000036" is cut into "E" and "000036".
    const char* codes[] = {"E;000005", "E;000006", "E;000013", "E;000030", "E;000036", "E;000037",
                           "E;000038", "E;100082", "I;000003", "I;000004", "I;000009", "I;000010",
                           "I;000011", "W;000002", "W;000003", "W;000014", "R;200235"};
    // The number of %s in each text that has any. A code not listed here must have none.
    const std::pair<const char*, int> args[] = {{"E;000005", 1}, {"E;000013", 1}, {"E;000030", 1},
                                                {"E;100082", 2}, {"I;000004", 1}, {"W;000002", 3},
                                                {"W;000003", 3}};
    std::map<std::string, std::map<std::string, std::string>> texts;
    // The code page decides the language of a manager: 936 gives simplified Chinese, 950
    // traditional Chinese and 437 English. It is fixed when the manager is made, so each language
    // needs its own.
    for (const char* cp : {"936", "950", "437"}) {
        auto m = MakeManager(cp);
        Variant mv{kv::DispatchPtr(m)};
        for (std::string code : codes)
            texts[code][cp] =
                kv::CallMethod(mv, "GetMessage", code.substr(0, 1), code.substr(2)).ToString();
    }
    for (const auto& [code, byLang] : texts) {
        int want = 0;
        for (const auto& [c, n] : args)
            if (code == c) want = n;
        for (const auto& [cp, text] : byLang) {
            EXPECT_EQ(text.find("not in the message catalogue"), std::string::npos) << code << cp;
            const std::regex placeholder("%s");
            auto n = std::distance(std::sregex_iterator(text.begin(), text.end(), placeholder),
                                   std::sregex_iterator());
            // Callers fill the placeholders without knowing the language, so every translation
            // must have the same number. A %s lost in one language would show up here with its
            // code page.
            EXPECT_EQ(n, want) << code << " " << cp << ": " << text;
        }
        // Only Chinese and English are compared, as a simplified and a traditional text may well
        // be the same.
        EXPECT_NE(byLang.at("936"), byLang.at("437")) << code;
    }
    EXPECT_EQ(texts["E;000036"]["936"], "此作业不属于当前程序，无法启动！");
    EXPECT_EQ(texts["E;000036"]["950"], "此作業不屬於當前程式，無法啟動！");
    EXPECT_EQ(texts["E;000036"]["437"],
              "This job does not belong to the current program and cannot start.");
    // A code that is not found prints a warning, so an empty list confirms that all 51 lookups, 17
    // codes in 3 languages, succeeded.
    EXPECT_TRUE(printed.empty());
}

TEST_F(WorkCenter, NamesACodeTheCatalogueLacks) {
    // The number is neither padded nor trimmed: "1" does not find 000001. The entry with the quote
    // must come back as plain text, and two empty parts give the code ";".
    const std::pair<const char*, const char*> codes[] = {
        {"E", "999999"}, {"E", "1"}, {"X", "000036"}, {"E", "000036' OR '1'='1"}, {"", ""}};
    for (const auto& [type, number] : codes) {
        std::string text = kv::CallMethod(Manager(), "GetMessage", type, number).ToString();
        std::string code = std::string(type) + ";" + number;
        EXPECT_EQ(text, "Message " + code + " is not in the message catalogue");
        // Must stop the test, since back() on an empty vector is undefined.
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back(), "warning  " + text);
    }
    // A missing argument or an array in place of the letter is an error of the caller and throws,
    // whereas an unknown code is answered with a text.
    EXPECT_THROW(kv::CallMethod(Manager(), "GetMessage", "E"), kv::EOleError);
    EXPECT_THROW(kv::CallMethod(Manager(), "GetMessage", kv::VarArrayOf({Variant("E")}), "000036"),
                 kv::EOleError);
}

TEST_F(WorkCenter, RecordsHelpTopics) {
    // CallHelp takes module and topic either as one array or as two arguments; both forms must
    // leave the same kind of record.
    kv::CallMethod(Manager(), "CallHelp", kv::VarArrayOf({Variant("KEL"), Variant("1440000")}));
    kv::CallMethod(Manager(), "CallHelp", "PUR", "1050000");
    ASSERT_EQ(manager_->HelpRequests().size(), 2u);
    EXPECT_EQ(manager_->HelpRequests()[0].Module, "KEL");
    EXPECT_EQ(manager_->HelpRequests()[0].Topic, "1440000");
    EXPECT_EQ(Printed("help"), (std::vector<std::string>{"help     module KEL, topic 1440000",
                                                         "help     module PUR, topic 1050000"}));
    // One bare value, an array with the topic missing, and an array whose module is itself an
    // array.
    const Variant bad[] = {Variant("KEL"), kv::VarArrayOf({Variant("KEL")}),
                           kv::VarArrayOf({kv::VarArrayOf({Variant("KEL")}), Variant("1")})};
    for (const Variant& b : bad)
        EXPECT_THROW(kv::CallMethod(Manager(), "CallHelp", b), kv::EOleError) << b.ToString();
    // The refused calls must leave no record behind.
    EXPECT_EQ(manager_->HelpRequests().size(), 2u);
}

TEST_F(WorkCenter, DescribesTheMasterCopyOfALibrary) {
    // The file is looked up without regard to case and with .dll standing for .so, so the three
    // names below all lead to this one file. The path in the answer is that of the file on disk,
    // not the name asked for.
    std::string file = scratch.Write("KELM44S.so", "library");
    for (const char* name : {"kelm44s.dll", "KELM44S.so", "kelm44s.so"}) {
        std::string info =
            kv::CallMethod(Manager(), "GetFileList", kv::VarArrayOf({Variant(name)})).ToString();
        // The time of change is written as fourteen digits, beginning with 20.
        EXPECT_TRUE(
            std::regex_match(info, std::regex("<Modify>20[0-9]{12}</Modify><Path>(.*)</Path>")))
            << info;
        EXPECT_NE(info.find("<Path>" + file + "</Path>"), std::string::npos) << info;
    }
    EXPECT_EQ(kv::CallMethod(Manager(), "GetFileList", kv::VarArrayOf({Variant("pur07s.dll")})),
              Variant(""));
    // A library that is not there gives an empty string and one warning. The count also shows that
    // the three lookups before it printed none.
    EXPECT_EQ(Printed("warning").size(), 1u);
    // Only a bare file name is accepted. A name with either kind of slash, an empty one or ".."
    // throws, unlike a proper name that is merely not found.
    for (const char* bad : {"../KELM44S.so", "sub/KELM44S.so", "..\\x.dll", "", ".."})
        EXPECT_THROW(kv::CallMethod(Manager(), "GetFileList", kv::VarArrayOf({Variant(bad)})),
                     kv::EOleError)
            << bad;
}

} // namespace
