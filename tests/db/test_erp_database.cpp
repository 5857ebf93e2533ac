// The ERP databases built from data/, and the module's own statements on them.
#include "platform/db/DBScripts.h"
#include "platform/db/KvADO.h"
#include "platform/db/SqliteDriver.h"

#include "DbTestUtil.h"

#include <regex>

using namespace kv;

namespace {

// The tests of this fixture run the module's SQL against databases built once for the suite, while
// those of ScriptBuild further down build small SQLite files from scripts and look at what a
// failed or repeated build leaves. The databases and their connection string are static, but the
// connection and the query are new for each test. Rows one test inserts therefore stay for the
// rest of the suite; the notification test adds some to ADMTC, which no other test here reads.
// Most checks go through One, which returns a single value as text.
class ErpDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder comes first because MakeErpDatabases may put its files there.
        dir = new dbtest::TempDir;
        connectString = new std::string(dbtest::MakeErpDatabases(*dir));
    }
    static void TearDownTestSuite() {
        delete connectString;
        // Deleting the TempDir removes the folder with the database files, so this has to wait
        // until the suite's last test has finished.
        delete dir;
    }
    void SetUp() override {
        // Only the settings are made here; the connection opens when a test runs its first query.
        ado.SetConnectionString(*connectString);
        ado.SetLoginPrompt(false);
        q.SetConnection(&ado);
    }
    // Returns the first field of the first row as text, which is why numbers are compared as "17".
    // It reuses q and leaves it open, so whatever q held before is lost and a caller that uses q
    // directly afterwards closes it first.
    std::string One(const std::string& sql) {
        q.Close();
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).AsString();
    }

    static dbtest::TempDir* dir;
    static std::string* connectString; // on the engine of this pass
    TKvADOConnection ado{"ADO1"};
    // Declared after the connection and so destroyed before it: the query never outlives the
    // connection it points to.
    TKvADOQuery q{"Query3"};
};
dbtest::TempDir* ErpDatabase::dir = nullptr;
std::string* ErpDatabase::connectString = nullptr;

TEST_F(ErpDatabase, HoldsTheDemoRows) {
    // The two queries expecting "0" look for rows that break a rule. TC002 must be the eight
    // digits of TC003 plus three more, as in 20250103 and 20250103001, and each TC004 must find
    // its row in PURMA.
    const std::pair<const char*, const char*> counts[] = {
        {"SELECT COUNT(*) FROM TOVRENSYS..TMMSG", "17"},
        {"SELECT COUNT(*) FROM TOVRENSYS..TMCMD WHERE MD004 = '6'", "3"},
        {"SELECT COUNT(*) FROM ADMMB", "5"},
        {"SELECT COUNT(*) FROM KVTMA", "9"},
        {"SELECT COUNT(*) FROM PURTC", "522"},
        {"SELECT COUNT(DISTINCT TC001) FROM PURTC", "3"},
        {"SELECT MIN(TC003) || '-' || MAX(TC003) FROM PURTC", "20250103-20261231"},
        {"SELECT COUNT(*) FROM PURTC WHERE LENGTH(TC002) <> 11 OR SUBSTR(TC002, 1, 8) <> TC003",
         "0"},
        {"SELECT COUNT(*) FROM PURTC P LEFT JOIN PURMA S ON S.MA001 = P.TC004 WHERE S.MA001 IS "
         "NULL",
         "0"},
        {"SELECT COUNT(*) FROM GENES WHERE PROGRAMME = 'KELM44'", "3"},
        {"SELECT COUNT(*) FROM ADMSY WHERE SY001 = 'DEMO01'", "9"},
    };
    for (const auto& [sql, n] : counts)
        EXPECT_EQ(One(sql), n) << sql;
    EXPECT_EQ(One("SELECT MB002 || '|' || MB007 || '|' || MB009 FROM ADMMB WHERE MB001 = 'KELM44'"),
              "采购单批次处理|採購單批次處理|Purchase Order Batch Processing");
    EXPECT_EQ(One("SELECT SY003 FROM ADMSY WHERE SY002 = 'KVT002'"), "示范科技");
    EXPECT_EQ(One("SELECT MA003 FROM KVTINTMA WHERE MA001='StartupPortal' "), "N");
    // One takes the first row, so with this sorting it yields the earliest entry.
    EXPECT_EQ(One("SELECT TC001 || '-' || TC002 FROM PURTC ORDER BY TC003, TC002"),
              "PO01-20250103001");
}

TEST_F(ErpDatabase, CataloguesEveryMessageInThreeLanguages) {
    // These 17 codes match the 17 rows that HoldsTheDemoRows counts in TMMSG, so a message added
    // to the data needs a change in both places.
    const char* codes[] = {"E;000005", "E;000006", "E;000013", "E;000030", "E;000036", "E;000037",
                           "E;000038", "E;100082", "I;000003", "I;000004", "I;000009", "I;000010",
                           "I;000011", "W;000002", "W;000003", "W;000014", "R;200235"};
    // The text is set once; each round closes the query, binds new values and opens it again.
    q.SetSQL("SELECT MG003, MG004, MG005 FROM TOVRENSYS..TMMSG WHERE MG001 = :T AND MG002 = :N");
    auto placeholders = [](const std::string& s) { return std::count(s.begin(), s.end(), '%'); };
    for (std::string code : codes) {
        q.Close();
        q.ParamByName("T").SetAsString(code.substr(0, 1));
        // Position 2 skips the letter and the semicolon: "E;000005" is looked up as "E" and
        // "000005".
        q.ParamByName("N").SetAsString(code.substr(2));
        q.Open();
        // This stops the test at once, because the fields read next need a row; more than one row
        // would make the code ambiguous.
        ASSERT_EQ(q.RecordCount(), 1) << code;
        std::string chs = q.Fields(0).AsString(), cht = q.Fields(1).AsString(),
                    eng = q.Fields(2).AsString();
        EXPECT_FALSE(chs.empty() || cht.empty() || eng.empty()) << code;
        EXPECT_NE(chs, cht) << code; // traditional characters, not a copy
        // Every language takes the arguments its callers pass, and nothing else.
        EXPECT_EQ(placeholders(chs), placeholders(eng)) << code;
        EXPECT_EQ(placeholders(cht), placeholders(eng)) << code;
        // With each %s taken out, no percent sign may remain, so a %d or a bare "100%" fails. The
        // two Chinese texts are held to the same number of percent signs by the comparisons above.
        EXPECT_EQ(std::regex_replace(eng, std::regex("%s"), "").find('%'), std::string::npos)
            << code;
    }
    // Texts the module joins into one argument of E;000005 / E;000030 must not split it.
    EXPECT_EQ(One("SELECT COUNT(*) FROM TOVRENSYS..TMMSG WHERE MG001 = 'I' AND MG002 IN ('000009', "
                  "'000010', "
                  "'000011') AND (MG003 || MG004 || MG005) LIKE '%;%'"),
              "0");
}

// The statements the batch form runs after a direct processing, as it writes them.
TEST_F(ErpDatabase, RunsTheNotificationStatements) {
    std::string defs =
        " SELECT MD001, MD002, MD003, MD006, ISNULL(MD007, '') MD007  FROM $$TMCMD  "
        "LEFT JOIN $$TMCMC ON MC001 = MD001 AND MC002 = MD002  WHERE UPPER(MC005) = :MC005 "
        " AND MD004 = :MD004 ";
    // The dollar signs are escaped because a bare one means end of text in a regular expression.
    // $$TMCMD becomes TOVRENSYS..TMCMD.
    defs = std::regex_replace(defs, std::regex("\\$\\$"), "TOVRENSYS..");
    TKvADOQuery q2("Query2");
    q2.SetConnection(&ado);
    q2.SetSQL(defs);
    // The statement compares with UPPER(MC005), so only a value in capitals can match.
    q2.ParamByName("MC005").SetAsString("KELM44");
    q2.ParamByName("MD004").SetAsString("6");
    q2.Open();
    std::vector<std::string> templates;
    for (; !q2.Eof(); q2.Next())
        templates.push_back(q2.FieldByName("MD007").AsString());
    // HoldsTheDemoRows finds the same three rows by MD004 = '6' alone, so the join to TMCMC must
    // neither drop nor double one.
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(std::count(templates.begin(), templates.end(), ""), 1); // not set up yet: skipped
    EXPECT_NE(templates[0].find("<MD007><Title Value="), std::string::npos);

    // GETDATE, like ISNULL above, is a SQL Server function, so the statement runs only if it is
    // made to work on the engine in use.
    q.SetSQL(" SELECT GETDATE() DATEX ");
    q.Open();
    EXPECT_GT(q.FieldByName("DATEX").AsDateTime(), EncodeDate(2020, 1, 1));

    // Works out the next number for a day from the highest one in ADMTC and ADMTD together. With
    // no row in either, both inner MAX values are null and the day gets "000001" appended;
    // otherwise the highest is raised by one. The number has 14 digits, eight for the day and six
    // for the count, which is too large for a 32-bit integer, hence BIGINT.
    auto seq = [&](const std::string& day) {
        return One(
            " SELECT (SELECT CASE WHEN MAX(TC001) IS NULL THEN '" + day +
            "000001' "
            " ELSE CONVERT(CHAR(14), CAST(MAX(TC001) AS BIGINT) + 1) END  FROM  (SELECT MAX(TC001) "
            "TC001 FROM ADMTC WHERE TC004 LIKE '" +
            day +
            "%'  UNION  SELECT MAX(TD001) TD001 FROM "
            "ADMTD WHERE TD004 LIKE '" +
            day + "%') B) SEQX ");
    };
    EXPECT_EQ(seq("20261215"), "20261215000003"); // after the delivered rows of that day
    EXPECT_EQ(seq("20261217"), "20261217000002"); // after the waiting one
    EXPECT_EQ(seq("20301231"), "20301231000001"); // first of the day

    // A query of its own is needed because seq runs through One and would replace the statement
    // held in q.
    TKvADOQuery ins("Query3");
    ins.SetConnection(&ado);
    ins.SetSQL(" INSERT INTO ADMTC (TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009, "
               " COMPANY, "
               "CREATOR, CREATE_DATE, FLAG)  VALUES (:TC001, :TC002, :TC003, :TC004, :TC005, "
               ":TC006, :TC007, "
               ":TC008, :TC009,:COMPANY, :CREATOR, :CREATE_DATE, :FLAG) ");
    for (int i = 0; i < 2; ++i) { // two definitions in one click get consecutive numbers
        // The stamp is date, time and milliseconds without separators: the first round gives
        // 20301231101500100, the second ends in 101.
        std::string stamp = "20301231101500" + std::to_string(100 + i);
        // seq is asked anew in each round, after the previous insert. It selects by the start of
        // TC004, which here holds the stamp, so the first row is counted and the second gets
        // 20301231000002.
        const std::pair<const char*, std::string> values[] = {{"TC001", seq("20301231")},
                                                              {"TC002", "DS"},
                                                              {"TC003", "<Root/>"},
                                                              {"TC004", stamp},
                                                              {"TC005", "N"},
                                                              {"TC006", "t"},
                                                              {"TC007", "s"},
                                                              {"TC008", "m"},
                                                              {"TC009", "4"},
                                                              {"COMPANY", "DEMO01"},
                                                              {"CREATOR", "DS"},
                                                              {"CREATE_DATE", stamp}};
        for (const auto& [name, value] : values)
            ins.ParamByName(name).SetAsString(value);
        ins.ParamByName("FLAG").SetAsInteger(1);
        // ExecSQL returns the number of rows affected.
        EXPECT_EQ(ins.ExecSQL(), 1);
    }
    EXPECT_EQ(One("SELECT MIN(TC001) || ',' || MAX(TC001) || ',' || COUNT(*) FROM ADMTC WHERE "
                  "TC004 LIKE '20301231%'"),
              "20301231000001,20301231000002,2");
    // One left q open on its last result, so it is closed before the new text is set.
    q.Close();
    q.SetSQL("SELECT CREATE_DATE FROM ADMTC WHERE TC001 = '20301231000002'");
    q.Open();
    // The second row's stamp ends in 101, so this shows that the 17-digit text is read as a date
    // without losing its milliseconds.
    EXPECT_DOUBLE_EQ(q.Fields(0).AsDateTime(), EncodeDateTime(2030, 12, 31, 10, 15, 0, 101));
}

class ScriptBuild : public ::testing::Test {
protected:
    // A member and not static, so each test gets an empty folder and no file from a test before
    // it.
    dbtest::TempDir dir;
};

TEST_F(ScriptBuild, AFailingScriptLeavesTheOldFile) {
    std::string target = dbtest::MakeDb(dir, "x.db", "CREATE TABLE OLD (A INTEGER);");
    std::string good = dir.Write("good.sql", "CREATE TABLE NEW (A INTEGER);\n");
    std::string bad = dir.Write(
        "bad.sql", "-- rows\nINSERT INTO NEW VALUES (1);\n\nINSERT INTO NOPE VALUES (2);\n");
    std::string what = dbtest::ErrorOf<EDBEngineError>([&] {
        db::CreateDatabaseFromScripts(target, {good, bad});
    });
    EXPECT_NE(what.find("script '" + bad + "' line 4: no such table: NOPE"), std::string::npos)
        << what;

    // A script that cannot be read is reported as EInOutError and not as an engine error, again
    // naming the file.
    what = dbtest::ErrorOf<EInOutError>([&] {
        db::CreateDatabaseFromScripts(target, {good, dir.File("none.sql")});
    });
    EXPECT_NE(what.find("none.sql"), std::string::npos) << what;

    // This looks at the folder after both failed builds, so neither may leave a temporary file.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos)
            << e.path(); // nothing left behind
    TKvADOConnection c;
    c.SetConnectionString(db::SqliteConnectionString(target));
    TKvADOQuery q;
    q.SetConnection(&c);
    // All table names are joined into one text, so the result "OLD" also rules out that NEW from
    // the good script reached the target.
    q.SetSQL("SELECT GROUP_CONCAT(name) FROM sqlite_master WHERE type = 'table'");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), "OLD");
}

TEST_F(ScriptBuild, ReplacesAnExistingFile) {
    std::string target = dbtest::MakeDb(dir, "x.db", "CREATE TABLE OLD (A INTEGER);");
    // Both statements stand on one line of the script, so they have to be split at the semicolon
    // and not at the line end.
    db::CreateDatabaseFromScripts(
        target, {dir.Write("n.sql", "CREATE TABLE NEW (A); INSERT INTO NEW VALUES (7);")});
    TKvADOConnection c;
    c.SetConnectionString(db::SqliteConnectionString(target));
    TKvADOQuery q;
    q.SetConnection(&c);
    q.SetSQL("SELECT A FROM NEW");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 7);
}

} // namespace
