// Com_Counter: system information, the connection string and SimpleSQL.
#include "HostFixture.h"

using namespace hosttest;
using kv::Variant;

namespace {

// Calls Com_Counter by name, as a client would, and checks its replies and its refusals. The
// helpers build on one another: Count wraps a table name in a statement, Sql sends it as
// SIMPLESQL, and Where supplies the company and system database that go with the call. Refusals
// arrive as EOleError, and the tests compare their text.
class Counter : public ServiceTest {
protected:
    // The order is fixed: company first, then system database. The defaults name the demo pair;
    // the refusal tests replace one of them at a time.
    Variant Where(const char* company = "DEMO01", const char* sys = "TOVRENSYS") {
        return kv::VarArrayOf({Variant(company), Variant(sys)});
    }
    // Passes the parameters through untouched, so a test can send a bare statement, an array of
    // statement, columns and values, or something malformed.
    Variant Sql(const Variant& params) {
        return kv::CallMethod(Service("Com_Counter"), "GetCounter", "SIMPLESQL", params, Where());
    }
    // COUNT(*) yields one row even for an empty table, so [0][0] exists whenever the statement
    // runs.
    std::string Count(const char* table) {
        return kv::VarToStr(Sql(Variant(std::string("SELECT COUNT(*) FROM ") + table))[0][0]);
    }
};

TEST_F(Counter, GivesTheSystemInformationOfACompany) {
    Variant info = kv::CallMethod(Service("Com_Counter"), "GetSysInfo", "DEMO01");
    // Dimension 1 is name and value (0 to 1), dimension 2 the pairs (0 to 8, so nine). Both are
    // asserted first because the loop below indexes by them.
    ASSERT_EQ(kv::VarArrayDimCount(info), 2);
    EXPECT_EQ(kv::VarArrayHighBound(info, 1), 1);
    ASSERT_EQ(kv::VarArrayHighBound(info, 2), 8);
    std::map<std::string, std::string> pairs;
    for (int i = 0; i <= 8; ++i)
        pairs[info.Array().At({0, i}).ToString()] = info.Array().At({1, i}).ToString();
    EXPECT_EQ(pairs["KVT002"], "示范科技");
    EXPECT_EQ(pairs["Sys001"], "1");
    EXPECT_EQ(pairs["Sys002"], "/");
    EXPECT_EQ(pairs["SYS010"], "");

    // An unknown company must raise an error, and the same text must be printed exactly once on a
    // "refused" line.
    std::string e = ErrorOf<kv::EOleError>(
        [&] { kv::CallMethod(Service("Com_Counter"), "GetSysInfo", "DEMO99"); });
    EXPECT_EQ(e, "Com_Counter.GetSysInfo: company 'DEMO99' is not in the company list (TMCMP)");
    EXPECT_EQ(Printed("refused"), std::vector<std::string>{"refused  " + e});
}

TEST_F(Counter, TheRunsDateTypeStandsInForTheStoredOne) {
    // The manager has to be replaced before the service is called. Its second argument, "4", then
    // comes back as Sys001 in place of the stored "1".
    manager_ = MakeManager("936", "4");
    Variant info = kv::CallMethod(Service("Com_Counter"), "GetSysInfo", "DEMO01");
    std::map<std::string, std::string> pairs;
    for (int i = 0; i <= kv::VarArrayHighBound(info, 2); ++i)
        pairs[info.Array().At({0, i}).ToString()] = info.Array().At({1, i}).ToString();
    EXPECT_EQ(pairs["Sys001"], "4");
    EXPECT_EQ(pairs["Sys002"], "/"); // the rest as stored
    EXPECT_EQ(pairs["KVT002"], "示范科技");
}

TEST_F(Counter, GivesTheConnectionStringOfTheErpDatabase) {
    Variant cs = kv::CallMethod(Service("Com_Counter"), "GetCounter", "RESULTCONNECTSTRING",
                                kv::VarArrayOf({Variant("")}), Where());
    EXPECT_EQ(cs, Variant(DemoConnectString()));
    // The rows give an unknown company, an unknown system database, and a plain string where the
    // pair is expected. The counter name is in mixed case here, yet the errors concern only the
    // pair, so case does not matter in it.
    const std::pair<Variant, const char*> bad[] = {
        {Where("DEMO99"), "company 'DEMO99'"},
        {Where("DEMO01", "OTHERSYS"), "system database 'OTHERSYS'"},
        {Variant("DEMO01"), "[company, system database]"},
    };
    for (const auto& [where, why] : bad) {
        std::string e = ErrorOf<kv::EOleError>([&] {
            kv::CallMethod(Service("Com_Counter"), "GetCounter", "ResultConnectString", Variant(),
                           where);
        });
        EXPECT_NE(e.find(why), std::string::npos) << e;
    }
    std::string e = ErrorOf<kv::EOleError>([&] {
        kv::CallMethod(Service("Com_Counter"), "GetCounter", "NEXTNUMBER", Variant(), Where());
    });
    EXPECT_NE(e.find("no counter 'NEXTNUMBER' (known: RESULTCONNECTSTRING, SIMPLESQL)"),
              std::string::npos)
        << e;
}

TEST_F(Counter, SimpleSqlRunsOneReadOnlySelect) {
    // As the option form asks for the portal switch.
    const char* portal = "SELECT MA003 FROM KVTINTMA WHERE MA001='StartupPortal' ";
    // A bare string is the shortest form of the call. The result is indexed by row, then by field.
    Variant rows = Sql(Variant(portal));
    ASSERT_TRUE(rows.IsArray());
    EXPECT_EQ(rows[0][0], Variant("N"));
    // The second element chooses and orders the returned columns, whatever their case: three are
    // selected, two come back, with MA003 at 0 and MA001 at 1.
    rows = Sql(kv::VarArrayOf({Variant("SELECT MA001, MA002, MA003 FROM KVTINTMA ORDER BY MA001"),
                               Variant("MA003, ma001")}));
    ASSERT_EQ(kv::VarArrayHighBound(rows, 1), 1);
    EXPECT_EQ(kv::VarArrayHighBound(rows[0], 1), 1);
    EXPECT_EQ(rows[1][1], Variant("StartupPortal"));
    EXPECT_EQ(rows[1][0], Variant("N"));
    // The third element carries the values for the named parameters, here "0001" for :CODE. The
    // empty second element asks for no choice of columns.
    rows = Sql(kv::VarArrayOf({Variant("SELECT MA002 FROM KVTMA WHERE MA001 = :CODE"), Variant(),
                               kv::VarArrayOf({Variant("0001")})}));
    EXPECT_EQ(rows[0][0], Variant("王建国"));
    // No matching row gives an empty Variant, not an empty array, so a caller must check before
    // indexing.
    EXPECT_TRUE(Sql(Variant("SELECT MA003 FROM KVTINTMA WHERE MA001 = 'none'")).IsEmpty());
    EXPECT_EQ(Count("TOVRENSYS..TMMSG"), "17");
}

TEST_F(Counter, SimpleSqlRefusesEverythingElse) {
    // The first eight rows try to write or to reach beyond one SELECT, including a DELETE behind a
    // WITH and one behind a semicolon. The last three are reads that cannot run: an unknown
    // column, a parameter without a value, and blanks.
    const std::pair<const char*, const char*> bad[] = {
        {"UPDATE KVTINTMA SET MA003 = 'Y'", "SELECT"},
        {"DELETE FROM KVTMA", "SELECT"},
        {"INSERT INTO ADMPH (PH001, PH002, PH003) VALUES ('', 9, 'x')", "SELECT"},
        {"DROP TABLE PURTC", "SELECT"},
        {"SELECT 1; DELETE FROM KVTMA", "one statement"},
        {"PRAGMA writable_schema = 1", "SELECT"},
        {"ATTACH DATABASE 'x.db' AS X", "SELECT"},
        {"WITH x AS (SELECT 1) DELETE FROM KVTMA", "SELECT"},
        {"SELECT NOPE FROM KVTMA", "NOPE"},
        {"SELECT MA002 FROM KVTMA WHERE MA001 = :CODE", "parameter"},
        {"  ", "empty statement"},
    };
    for (const auto& [sql, why] : bad) {
        std::string e = ErrorOf<kv::EOleError>([&] { Sql(Variant(sql)); });
        EXPECT_NE(e.find("Com_Counter.GetCounter: "), std::string::npos) << sql << ": " << e;
        EXPECT_NE(e.find(why), std::string::npos) << sql << ": " << e;
    }
    // Malformed parameters: none, a number, an array whose statement is a number, and a column the
    // statement does not select.
    for (const Variant& p :
         {Variant(), Variant(3), kv::VarArrayOf({Variant(3)}),
          kv::VarArrayOf({Variant("SELECT MA001 FROM KVTMA"), Variant("MA009")})})
        EXPECT_THROW(Sql(p), kv::EOleError);
    // An error alone does not prove that nothing was written, so the tables aimed at above are
    // read again and must be unchanged.
    EXPECT_EQ(Count("KVTMA"), "9");
    EXPECT_EQ(Count("ADMPH"), "4");
    EXPECT_EQ(
        kv::VarToStr(Sql(Variant("SELECT MA003 FROM KVTINTMA WHERE MA001='StartupPortal'"))[0][0]),
        "N");
}

} // namespace
