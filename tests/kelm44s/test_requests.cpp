// Requests the library refuses: a clear message, the same in the message
// text, no output, nothing recorded.
#include "PrintFixture.h"

#include <filesystem>
#include <fstream>

#include "config/VantorellINI.h"
#include "platform/rtl/Registry.h"

namespace kelm44s::test {
namespace {

// Takes the request by value and returns the changed one, because the cases share one well-formed
// request that has to stay as built: the test runs it at the end. Indexes count from 0, so 2 is
// the user and 3 the condition block.
kv::Variant With(kv::Variant v, int index, kv::Variant value) {
    v[index] = std::move(value);
    return v;
}

// One refused request. The last field is only a fragment that the error must contain, while name
// labels the case in a failure report.
struct RefusedCase {
    const char* name;
    kv::Variant request;
    const char* says;
};

// Feeds the library requests that are each wrong in one respect, then the good one they derive
// from, which shows that the defect caused the refusal and not the surrounding data.
TEST_F(PrintFixture, MalformedRequestsAreRefused) {
    const kv::Variant block = Block(Range("PO0120250106001", "PO0120250110001"), kv::Variant());
    const kv::Variant good = Request("2026121800020", block);
    // Most rows replace a single element of the good request. Some values are only just wrong:
    // "20250230" has eight digits but February has no 30th, "20261340" names month 13, and the
    // four values from VarArrayOf fail because their bounds are 0..3. The log option "maybe" is
    // expected back in capitals.
    const RefusedCase cases[] = {
        {"not an array", kv::Variant("2026121800020"), "not an array"},
        {"five elements", kv::VarArrayOf({1, 2, 3, 4, 5}), "has 5 elements"},
        {"no job number", Request("", block), "(the job number) is empty"},
        {"a job number that is a path", Request("../../etc/x", block),
         "cannot name an output file"},
        {"no company", Request("2026121800020", block, ""), "names no company"},
        {"a user that is an array", With(good, 2, kv::VarArrayOf({1})), "element 2"},
        {"condition values missing", With(good, 3, kv::Variant()), "no condition values"},
        {"condition values a text", With(good, 3, kv::Variant("PO01")),
         "(the condition values) is not an array"},
        {"condition values from 0", With(good, 3, kv::VarArrayOf({"", "", "N", ""})),
         "0..3, not 1..4"},
        {"three conditions", With(good, 3, kv::VarArrayCreate({{1, 3}})), "1..3, not 1..4"},
        {"order numbers a number", With(good, 3, Block(kv::Variant(5), kv::Variant())),
         "Condition 1 (order numbers) is neither a range"},
        {"a range with one end",
         With(good, 3, Block(kv::VarArrayOf({"\004", "PO01"}), kv::Variant())),
         "without exactly two ends"},
        {"a range end that is an array",
         With(good, 3, Block(kv::VarArrayOf({"\004", kv::VarArrayOf({1}), "PO01"}), kv::Variant())),
         "Condition 1 (order numbers) holds a value that is not a text"},
        {"purchase dates as a list", With(good, 3, Block(kv::Variant(), List({"20250101"}))),
         "Condition 2 (purchase dates) is not a range"},
        {"a day the month lacks", With(good, 3, Block(kv::Variant(), Range("20250230", ""))),
         "\"20250230\", which is no date yyyymmdd"},
        {"a date with dashes", With(good, 3, Block(kv::Variant(), Range("", "2025-01-31"))),
         "which is no date"},
        {"a log option that is no answer",
         With(good, 3, Block(kv::Variant(), kv::Variant(), "maybe")),
         "Condition 3 (run log) is \"MAYBE\""},
        {"a print date that is no date",
         With(good, 3, Block(kv::Variant(), kv::Variant(), "N", "20261340")),
         "Condition 4 (print date)"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun r = Execute(c.request);
        ASSERT_TRUE(r.Raised);
        EXPECT_NE(r.Error.find(c.says), std::string::npos) << r.Error;
        EXPECT_EQ(r.Message, r.Error);
        EXPECT_EQ(r.Output, "");
    }
    // Must stay ahead of the good request, which uses the same job number and does leave output
    // and records.
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_TRUE(Recorded("2026121800020").empty());
    // The same request well formed prints.
    EXPECT_FALSE(Execute(good).Raised);
    // Four of the five orders in the range are recorded; the voided PO01-20250108001 is left out.
    EXPECT_EQ(Recorded("2026121800020").size(), 4u);
}

// Breaks the configuration in two stages and expects a different message for each: first the
// database setting is gone, then the installation itself cannot be found.
TEST_F(PrintFixture, AMissingConfigurationIsNamed) {
    const kv::Variant request = Request("2026121800021", Block(kv::Variant(), kv::Variant()));
    const std::string ini = install_.Folder + "VantorellS.ini";
    std::string text;
    {
        std::ifstream in(ini);
        // Copies every line except those that begin with the setting's name; rfind with position 0
        // is a prefix test.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("MainConnectString=", 0) != 0) text += line + "\n";
    }
    std::ofstream(ini) << text;
    TRun r = Execute(request);
    EXPECT_TRUE(r.Raised);
    EXPECT_NE(r.Error.find("names no ERP database ([DBE Setting] MainConnectString)"),
              std::string::npos)
        << r.Error;

    // Names a registry file the test never creates. The configuration still lacks its database
    // setting, so this also shows that the installation is looked up first.
    kv::SetRegistryFile(root_ + "no-registry.ini");
    r = Execute(request);
    EXPECT_TRUE(r.Raised);
    EXPECT_NE(r.Error.find("server installation is not found"), std::string::npos) << r.Error;
}

} // namespace
} // namespace kelm44s::test
