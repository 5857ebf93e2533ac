// Com_F2Window: lookup windows, stock phrases and the date picker, headless.
#include "HostFixture.h"

#include <regex>

using namespace hosttest;
using kv::Variant;

namespace {

// Without a script the services answer by default: the first row for a single choice, all rows for
// a multiple one. After Script, each window opened uses up the next answer of its kind, so the
// order of the calls in a test matters.
class Lookup : public ServiceTest {
protected:
    // The request as the forms build it.
    Variant F2(const char* table, const char* kind, const Variant& params, bool multiple,
               const char* sys = "TOVRENSYS") {
        // The request has nineteen slots, 0 to 18. Those not set below, 4 and 11 to 16, stay empty
        // strings.
        std::vector<Variant> r(19, Variant(""));
        r[0] = Variant(table);
        r[1] = Variant(kind);
        r[2] = params;
        r[3] = Variant(multiple);
        r[5] = Variant("DEMO01");
        r[6] = Variant(sys);
        r[7] = Variant(0x1234);
        r[8] = Variant(1);
        r[9] = Variant(false);
        r[10] = Variant(1);
        r[17] = Manager();
        r[18] = Variant("DS");
        // The whole request travels as one argument, an array, and not as nineteen arguments.
        return kv::CallMethod(Service("Com_F2Window"), "F2GetData", kv::VarArrayOf(std::move(r)));
    }
    // The two values typed for a PURTC lookup, order type and number. An empty string sets no
    // limit on its column.
    static Variant Pair(const char* a, const char* b) {
        return kv::VarArrayOf({Variant(a), Variant(b)});
    }
    // A lookup without an answer gives an empty Variant instead of an array, which counts as 0
    // rows here.
    int Rows(const Variant& v) { return v.IsArray() ? kv::VarArrayHighBound(v, 1) + 1 : 0; }
    // The expected numbers come from the database through the other service, so the tests compare
    // two independent ways to the same rows.
    int CountOf(const char* sql) {
        Variant r = kv::CallMethod(Service("Com_Counter"), "GetCounter", "SIMPLESQL", sql,
                                   kv::VarArrayOf({Variant("DEMO01"), Variant("TOVRENSYS")}));
        return r[0][0].ToInt();
    }
};

TEST_F(Lookup, AnswersTheFirstRowOrAllRows) {
    Variant one = F2("PURTC", "01", Pair("", ""), false);
    ASSERT_EQ(Rows(one), 1);
    EXPECT_EQ(one[0][0], Variant("PO01"));
    EXPECT_EQ(one[0][1], Variant("20250103001"));

    Variant po02 = F2("PURTC", "01", Pair("PO02", ""), true);
    EXPECT_EQ(Rows(po02), CountOf("SELECT COUNT(*) FROM PURTC WHERE TC001 = 'PO02'"));
    // If both counts were 0, the comparison above and the loop below would pass without testing
    // anything. This rules that out.
    EXPECT_GT(Rows(po02), 10);
    for (int i = 0; i < Rows(po02); ++i)
        ASSERT_EQ(po02[i][0], Variant("PO02"));

    // What the user typed is the beginning of the values.
    Variant jan = F2("purtc", "01", Pair("PO01", "202601"), true);
    // The lookup must agree with a LIKE that has the wildcard only at the end: 20260105001 would
    // match "202601", a number with 202601 further along would not. The table name was given in
    // small letters.
    EXPECT_EQ(Rows(jan),
              CountOf("SELECT COUNT(*) FROM PURTC WHERE TC001 = 'PO01' AND TC002 LIKE '202601%'"));
    for (int i = 0; i < Rows(jan); ++i)
        ASSERT_EQ(jan[i][1].ToString().substr(0, 6), "202601");

    // This lookup also accepts an empty Variant in place of typed values. Its rows have four
    // columns, 0 to 3.
    Variant user = F2("KVTMA", "04", Variant(), false);
    ASSERT_EQ(Rows(user), 1);
    EXPECT_EQ(kv::VarArrayHighBound(user[0], 1), 3);
    EXPECT_EQ(user[0][1], Variant("王建国"));
    EXPECT_EQ(user[0][3], Variant("wangjg@example.com"));
    EXPECT_EQ(Rows(F2("KVTMA", "04", Variant(), true)), 8); // the inactive user is left out

    // Five lookups ran: the four kept in variables and the one inside the expectation above. The
    // counts go through Com_Counter and print no lookup line.
    EXPECT_EQ(Printed("lookup").size(), 5u);
    EXPECT_EQ(Printed("lookup").front(),
              "lookup   PURTC 01 [, ] single: 522 rows, answered 1 (default)");
}

TEST_F(Lookup, MatchesTypedTextLiterally) {
    // As a LIKE pattern, "PO0%" or "_O01" would find the PO01 orders, and the text with the quote
    // would change the condition if it were pasted into the statement. Taken literally, none of
    // the values begins an order type or number.
    for (const Variant& p : {Pair("PO0%", ""), Pair("_O01", ""), Pair("PO01", "%"),
                             Pair("PO01' OR '1'='1", ""), Pair("!", "")})
        EXPECT_TRUE(F2("PURTC", "01", p, true).IsEmpty()) << kv::VarToStr(p[0]);
}

TEST_F(Lookup, FollowsTheAnswerScript) {
    // The first five F2 calls below use these answers in turn; the sixth finds none left. A call
    // added in between would shift all that follow.
    Script({"lookup=cancel", "lookup=3", "lookup=all", "lookup=999", "lookup=first"});
    EXPECT_TRUE(F2("PURTC", "01", Pair("PO01", ""), false).IsEmpty());
    Variant third = F2("PURTC", "01", Pair("PO01", ""), true);
    ASSERT_EQ(Rows(third), 1);
    // The script counts rows from 1, so "lookup=3" is index 2 of the full answer.
    EXPECT_EQ(third[0][1], F2("PURTC", "01", Pair("PO01", ""), true)[2][1]); // "all"
    EXPECT_TRUE(F2("PURTC", "01", Pair("PO01", ""), false).IsEmpty());       // no row 999
    // "first" gives one row even where several may be chosen, unlike the default, which would give
    // them all.
    EXPECT_EQ(Rows(F2("PURTC", "01", Pair("PO01", ""), true)), 1);
    EXPECT_EQ(Rows(F2("PURTC", "01", Pair("PO01", ""), false)), 1); // script used up
    EXPECT_TRUE(answers->Unused().empty());
    // The sixth call was answered without the script, and the printed line says so.
    EXPECT_EQ(Printed("lookup").back().find("(default)") != std::string::npos, true);
}

TEST_F(Lookup, RefusesBadRequests) {
    EXPECT_NE(ErrorOf<kv::EOleError>([&] {
                  F2("PURTX", "01", Variant(), false);
              }).find("no lookup on table 'PURTX'"),
              std::string::npos);
    EXPECT_NE(ErrorOf<kv::EOleError>([&] {
                  F2("PURTC", "02", Variant(), false);
              }).find("table PURTC has no kind '02' (known: 01)"),
              std::string::npos);
    EXPECT_NE(ErrorOf<kv::EOleError>([&] {
                  F2("PURTC", "01", Variant(), false, "OTHERSYS");
              }).find("system database 'OTHERSYS'"),
              std::string::npos);
    EXPECT_NE(
        ErrorOf<kv::EOleError>([&] {
            // The number of typed values must fit the lookup: PURTC 01 takes two, and a third is
            // refused, not ignored.
            F2("PURTC", "01", kv::VarArrayOf({Variant("a"), Variant("b"), Variant("c")}), false);
        }).find("takes 2 parameters, got 3"),
        std::string::npos);
    // Neither a bare string nor an array of two slots will do as a request.
    for (const Variant& r : {Variant("PURTC"), kv::VarArrayOf({Variant("PURTC"), Variant("01")})})
        EXPECT_THROW(kv::CallMethod(Service("Com_F2Window"), "F2GetData", r), kv::EOleError);
}

TEST_F(Lookup, OffersStockPhrases) {
    auto phrase = [&](const char* user, const char* sys = "TOVRENSYS") {
        return kv::CallMethod(Service("Com_F2Window"), "GetPhrase", user, sys, 0x1234).ToString();
    };
    EXPECT_EQ(phrase("0002"), "请于本周内回复交期"); // the user's own first
    EXPECT_EQ(phrase("DS"), "请按时交货");
    // A phrase is chosen by its text, not by its position. Cancelling reads as an empty string.
    Script({"phrase=交期确认后回复", "phrase=cancel"});
    EXPECT_EQ(phrase("DS"), "交期确认后回复");
    EXPECT_EQ(phrase("DS"), "");
    EXPECT_THROW(phrase("DS", "OTHERSYS"), kv::EOleError);
}

TEST_F(Lookup, PicksDates) {
    auto day = [&](const Variant& request) {
        return kv::CallMethod(Service("Com_F2Window"), "ShowInputDay", request).ToString();
    };
    // The request is an array of three: a flag, the start date and the system database.
    auto req = [](const char* date) {
        return kv::VarArrayOf({Variant(false), Variant(date), Variant("TOVRENSYS")});
    };
    // With no script, a valid start date comes back unchanged.
    EXPECT_EQ(day(req("20250131")), "20250131");
    // None of these is a day: the second has seven digits, and the third is 30 February. The
    // request is still answered, and only the form is checked: eight digits beginning with 20.
    for (const char* notADate : {"", "2025013", "20250230", "abcdefgh"})
        EXPECT_TRUE(std::regex_match(day(req(notADate)), std::regex("20[0-9]{6}"))) << notADate;
    // 2024 is a leap year, so 29 February is a real day. The two answers go to the next two calls
    // in this order.
    Script({"date=20240229", "date=cancel"});
    EXPECT_EQ(day(req("20250131")), "20240229");
    EXPECT_EQ(day(req("20250131")), "");
    // In contrast to a bad date, a bad request is an error: no array, too few elements, or a
    // system database that is not the host's.
    for (const Variant& r :
         {Variant("20250131"), kv::VarArrayOf({Variant(false)}),
          kv::VarArrayOf({Variant(false), Variant("20250131"), Variant("OTHER")})})
        EXPECT_THROW(day(r), kv::EOleError);
}

} // namespace
