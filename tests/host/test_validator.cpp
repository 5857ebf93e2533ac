// Com_Validator: the checks the forms make, and the requests it refuses.
#include "HostFixture.h"

using namespace hosttest;
using kv::Variant;

namespace {

// Check hides the calling convention: the kind goes before the system database, and the result
// comes back through a by-reference argument while the return value only says found or not. Each
// test reads that pair.
class Validator : public ServiceTest {
protected:
    // found, result
    std::pair<bool, Variant> Check(const char* member, const char* table, const char* kind,
                                   const Variant& params, const char* sys = "TOVRENSYS") {
        // The result starts as a text so that a later IsEmpty check proves the service cleared it.
        // Starting from an empty Variant, a call that left the argument alone would pass too.
        Variant result = Variant("untouched");
        Variant found = kv::CallMethod(Service("Com_Validator"), member, table, kind, sys, params,
                                       Variant::ByRef(result));
        return {found.ToBool(), result};
    }
    // Parameters travel as one Variant array, even when there is a single one.
    static Variant List(std::initializer_list<Variant> v) { return kv::VarArrayOf(v); }
};

// Each case reads one element of the answered row, so a row with several interesting columns
// appears several times with a different index. A case that is not found carries no value, only
// the rule that the result is emptied.
TEST_F(Validator, AnswersTheRowsTheFormsRead) {
    struct Case {
        const char* table;
        const char* kind;
        Variant params;
        bool found;
        int index;
        const char* value;
    };
    // Neighbouring cases differ in one detail on purpose. GENES matches with 'DS' but not with
    // '0002' as second parameter, and '2025010300' is the beginning of the stored '20250103001',
    // so it shows that a partial number finds nothing.
    const Case cases[] = {
        {"ADMMB", "01", List({"KELM44"}), true, 0, "采购单批次处理"},
        {"ADMMB", "01", List({"KELM44"}), true, 4, "Y"}, // writes a run log
        {"ADMMB", "01", List({"KELM44"}), true, 7, "Purchase Order Batch Processing"},
        {"admmb", "01", Variant("KELM45"), true, 4, "N"}, // table in any case, a single value
        {"ADMMB", "11", List({"KELM46"}), true, 3, "Y"},  // background only
        {"ADMMB", "11", List({"KELM44"}), true, 3, "N"},
        {"ADMMB", "01", List({"KELM99"}), false, 0, nullptr},
        {"ADMMB", "01", List({"kelm44"}), false, 0, nullptr},
        {"GENES", "01", List({"本年一般采购单", "DS", "KELM44"}), true, 4, "N"},
        {"GENES", "01", List({"本年一般采购单", "0002", "KELM44"}), false, 0, nullptr},
        {"KVTMA", "01", List({"0001"}), true, 1, "王建国"},
        {"PURTC", "01", List({"PO01", "20250103001"}), true, 2, "20250103"},
        {"PURTC", "01", List({"PO01", "2025010300"}), false, 0, nullptr},
        // Text from the form is bound, never part of the statement.
        {"ADMMB", "01", List({"KELM44' OR '1'='1"}), false, 0, nullptr},
    };
    for (const Case& c : cases) {
        auto [found, result] = Check("CheckValue", c.table, c.kind, c.params);
        // The KELM45 case passes a plain text instead of an array, so the failure message takes
        // element 0 only when there is one.
        EXPECT_EQ(found, c.found) << c.table << " " << c.kind << " "
                                  << kv::VarToStr(c.params.IsArray() ? c.params[0] : c.params);
        if (!c.found) {
            EXPECT_TRUE(result.IsEmpty());
            continue;
        }
        // Stops here if no array came back, because the next line indexes into it.
        ASSERT_TRUE(result.IsArray());
        EXPECT_EQ(result[c.index], Variant(c.value)) << c.table << " " << c.kind;
    }
    // A high bound of 7 means eight elements from 0 to 7, so index 7 in the cases above reads the
    // last one.
    EXPECT_EQ(kv::VarArrayHighBound(Check("CheckValue", "ADMMB", "01", List({"KELM44"})).second, 1),
              7);
}

// QueryData wraps its answer once more than CheckValue: the result is an array of rows, each an
// array of columns. A high bound of 0 is therefore exactly one row, and rows[0][4] is its fifth
// column.
TEST_F(Validator, QueryDataAnswersEveryRow) {
    auto [found, rows] = Check("QueryData", "GENES", "01", List({"十二月采购单", "DS", "KELM44"}));
    ASSERT_TRUE(found);
    ASSERT_EQ(kv::VarArrayHighBound(rows, 1), 0);
    EXPECT_EQ(rows[0][4], Variant("Y"));
    auto [none, empty] = Check("QueryData", "PURTC", "01", List({"PO09", "1"}));
    EXPECT_FALSE(none);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(Validator, RefusesWhatItCannotAnswer) {
    // The last text of each case is only a part of the expected message, because the prefix naming
    // service and method is checked separately for all of them.
    const std::tuple<const char*, const char*, Variant, const char*, const char*> bad[] = {
        {"XXXXX", "01", List({"a"}), "TOVRENSYS", "the host has no check on table 'XXXXX'"},
        {"ADMMB", "99", List({"KELM44"}), "TOVRENSYS",
         "table ADMMB has no kind '99' (known: 01, 11)"},
        {"ADMMB", "01", Variant(), "TOVRENSYS", "ADMMB 01 takes 1 parameters, got 0"},
        {"ADMMB", "01", List({"KELM44", "x"}), "TOVRENSYS", "takes 1 parameters, got 2"},
        {"GENES", "01", List({"a", "DS"}), "TOVRENSYS", "takes 3 parameters, got 2"},
        {"ADMMB", "01", List({List({"KELM44"})}), "TOVRENSYS", "parameter 1 must be a text"},
        {"ADMMB", "01", List({"KELM44"}), "OTHERSYS", "system database 'OTHERSYS' is not the one"},
    };
    for (const auto& [table, kind, params, sys, why] : bad) {
        std::string e =
            ErrorOf<kv::EOleError>([&] { Check("CheckValue", table, kind, params, sys); });
        EXPECT_NE(e.find("Com_Validator.CheckValue: "), std::string::npos) << e;
        EXPECT_NE(e.find(why), std::string::npos) << e;
    }
    // One printed line for each refused case, so a refusal can't reach the form without leaving a
    // trace in the output. The count is taken before the call below, which raises as well.
    EXPECT_EQ(Printed("refused").size(), std::size(bad));
    EXPECT_THROW(kv::CallMethod(Service("Com_Validator"), "CheckValue", "ADMMB", "01", "TOVRENSYS",
                                List({"KELM44"})),
                 kv::EOleError); // no result argument
}

TEST_F(Validator, KeepsWhatTheModuleSets) {
    kv::SetProperty(Service("Com_Validator"), "ProductID", Variant(3));
    // An octal escape ends after three digits, so \0032 is the character 3 followed by the digit
    // '2'. The text holds the four parts TC008, 2, PUR and WH, each ended by that character.
    kv::SetProperty(Service("Com_Validator"), "BaseLimited",
                    Variant("TC008\0032\003PUR\003WH\003"));
    EXPECT_EQ(kv::GetProperty(Service("Com_Validator"), "ProductID"), Variant(3));
    EXPECT_EQ(kv::GetProperty(Service("Com_Validator"), "BaseLimited"),
              Variant("TC008\0032\003PUR\003WH\003"));
    // ProductID takes a number, and a text that can't be read as one must raise.
    EXPECT_THROW(kv::SetProperty(Service("Com_Validator"), "ProductID", Variant("three")),
                 kv::Exception);
}

} // namespace
