// The two request shapes: built from the runner's arguments and read back by a library.
#include <gtest/gtest.h>

#include "kelm44/Exception.h"
#include "kelm44/ServerModule.h"

namespace {

using kv::Variant;

// The values differ from one another where they can, so an element put in the wrong place shows
// up. Params runs from 1 to 2 and only its first element is set; the request itself counts from 0.
kv::svr::TJobCall Call(const std::string& runKind) {
    kv::svr::TJobCall c;
    c.JobId = "20261218000007";
    c.ProgramId = "KELM44";
    c.CompanyId = "DEMO01";
    c.UserId = "DS";
    c.ServerClassName = "KELM44S.Class1";
    c.RunKind = runKind;
    c.SystemDb = "TOVRENSYS";
    c.Params = kv::VarArrayCreate({{1, 2}});
    c.Params[1] = "PO01";
    c.TaskKey = "202612180001";
    c.ProductCode = 3;
    c.HasPrintDate = true;
    c.UICodePage = 936;
    return c;
}

// Program, server class, print date flag and code page have no place in this shape.
TEST(JobRequest, RunKindBGivesTheSevenElementShape) {
    for (const char* kind : {"B", "b"}) {
        const Variant r = kv::svr::BuildJobRequest(Call(kind));
        ASSERT_EQ(kv::VarArrayHighBound(r, 1), 6) << kind;
        EXPECT_EQ(r[0].ToString(), "20261218000007");
        EXPECT_EQ(r[1].ToString(), "DEMO01");
        EXPECT_EQ(r[2].ToString(), "DS");
        EXPECT_EQ(r[3][1].ToString(), "PO01");
        EXPECT_EQ(r[4].ToString(), "TOVRENSYS");
        EXPECT_EQ(r[5].ToString(), "202612180001");
        EXPECT_EQ(r[6].ToInt(), 3);
        // None of the seven elements holds the run kind, so the parser has to conclude Batch and
        // "B" from the shape alone. That also makes "b" come back in upper case.
        const kv::svr::TJobRequest job = kv::svr::ParseJobRequest(r);
        EXPECT_TRUE(job.Batch);
        EXPECT_EQ(job.RunKind, "B");
        EXPECT_EQ(job.UserId, "DS");
    }
}

// Any kind other than B travels inside the request, as element 7 and in upper case: "p" arrives as
// "P". Compared with the short shape, company, user and what follows move to other positions, so
// the two must not be read with the same indexes.
TEST(JobRequest, OtherRunKindsGiveTheTwelveElementShape) {
    const Variant r = kv::svr::BuildJobRequest(Call("p"));
    ASSERT_EQ(kv::VarArrayHighBound(r, 1), 11);
    const std::vector<std::string> texts{"20261218000007", "", "DEMO01", "DS", "TOVRENSYS"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i].ToString(), texts[i]) << i;
    EXPECT_EQ(r[5][1].ToString(), "PO01");
    EXPECT_EQ(r[6].ToInt(), 1);
    EXPECT_EQ(r[7].ToString(), "P");
    EXPECT_EQ(r[8].ToString(), "202612180001");
    EXPECT_EQ(r[9].ToInt(), 3);
    EXPECT_EQ(r[10].ToInt(), 1);
    EXPECT_EQ(r[11].ToInt(), 936);
    const kv::svr::TJobRequest job = kv::svr::ParseJobRequest(r);
    EXPECT_FALSE(job.Batch);
    EXPECT_TRUE(job.HasPrintDate);
    EXPECT_EQ(job.UICodePage, 936);
    EXPECT_EQ(job.TaskKey, "202612180001");
}

// Each damaged request is a copy of the good one with a single element replaced. This works only
// because copying a Variant array copies its elements; if they were shared, the empty job number
// would appear in the later requests and element 0 would be named for them all.
TEST(JobRequest, MalformedRequestsAreRefusedWithTheElementNamed) {
    Variant good = kv::svr::BuildJobRequest(Call("B"));
    Variant noJob = good;
    noJob[0] = "";
    Variant badConditions = good;
    badConditions[3] = "not an array";
    Variant badProduct = good;
    badProduct[6] = "three";
    Variant arrayAsText = good;
    arrayAsText[1] = kv::VarArrayOf({1});
    const struct {
        const char* name;
        // The row with bounds 1 to 7 has the right count of seven, so the low bound needs a check
        // of its own. The two-dimensional row has the right first dimension and is still reported
        // as no array.
        Variant request;
        const char* says;
    } cases[] = {
            {"no array", Variant("x"), "not an array"},
            {"wrong low bound", kv::VarArrayCreate({{1, 7}}), "low bound 0"},
            {"wrong size", kv::VarArrayOf({1, 2, 3}), "3 elements"},
            {"two dimensions", kv::VarArrayCreate({{0, 6}, {0, 1}}), "not an array"},
            {"empty job number", noJob, "element 0"},
            {"conditions no array", badConditions, "element 3"},
            {"product no number", badProduct, "element 6"},
            {"company an array", arrayAsText, "element 1"},
    };
    for (const auto& c : cases) {
        // Reaching ADD_FAILURE means nothing was thrown. An exception that is not an EVariantError
        // is not caught here and fails the test as a whole.
        try {
            kv::svr::ParseJobRequest(c.request);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const kv::EVariantError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
                    << c.name << ": " << e.what();
        }
    }
}

} // namespace
