// vantorell jobs / vantorell job N: the job monitor on the demo installation's
// jobs, through the in-process application server.
#include <filesystem>

#include <gtest/gtest.h>

#include "HostProcess.h"

using namespace hosttest;

namespace {

bool Has(const TRunOutput& r, const std::string& text) {
    return r.Text.find(text) != std::string::npos;
}

// Each test has an installation of its own, so a job cancelled in one test is still waiting in the
// next. Within a test all commands share it and see each other's changes.
class JobsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvjobs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        // Copied only after mkdtemp has put the real folder name into tmpl.
        root_ = tmpl;
        install_ = kelm44::CreateDemoInstall(root_ + "/", 0, KV_DATA_DIR);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // The registry file is what leads the host to this test's installation.
    TRunOutput Host(std::vector<std::string> args) { return RunHost(args, install_.RegistryFile); }
    std::string root_;
    kelm44::TDemoInstall install_;
};

} // namespace

TEST_F(JobsCommand, ListsFiltersAndShowsJobs) {
    // Each case gives the arguments, texts that must and must not be printed, and the count line.
    // The lists need not be complete: user 0002 has 2 jobs and only one is named. The case with
    // --from and --to on the same day shows that both ends belong to the range.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> shown, hidden;
        const char* count;
    } cases[] = {
        {{"jobs"}, {"20261215000001", "20261216000001", "20261201000001"}, {}, "4 job(s)"},
        {{"jobs", "--state", "failed"},
         {"20261216000001", "采购日期区间没有采购单"},
         {"20261215000001"},
         "1 job(s)"},
        {{"jobs", "--from", "20261216", "--to", "20261216"},
         {"20261216000001"},
         {"20261217000001"},
         "1 job(s)"},
        {{"jobs", "--user", "0002"}, {"20261217000001"}, {"20261215000001"}, "2 job(s)"},
        {{"jobs", "--program", "KELM99"}, {}, {"20261215000001"}, "0 job(s)"},
    };
    for (const auto& c : cases) {
        // The last argument names the case in a failure message, for example "failed" for the
        // state filter.
        SCOPED_TRACE(c.args.back());
        const TRunOutput r = Host(c.args);
        // This holds for the case with 0 jobs as well: finding nothing is not an error.
        EXPECT_EQ(r.Code, 0) << r.Text;
        EXPECT_TRUE(Has(r, c.count)) << r.Text;
        for (const auto& s : c.shown)
            EXPECT_TRUE(Has(r, s)) << s << "\n" << r.Text;
        for (const auto& s : c.hidden)
            EXPECT_FALSE(Has(r, s)) << s << "\n" << r.Text;
    }
    const TRunOutput one = Host({"job", "20261215000001"});
    EXPECT_EQ(one.Code, 0) << one.Text;
    for (const char* s : {"state     done", "选择采购单号", "PO0120261201001 ~ PO0120261215999",
                          "conditions", "runs"})
        EXPECT_TRUE(Has(one, s)) << s << "\n" << one.Text;
}

TEST_F(JobsCommand, ChangesOnlyWhatTheUserMay) {
    // The job exists, as the test above shows it, so the refusal is about its owner. Refusals exit
    // with 1.
    TRunOutput r = Host({"job", "20261215000001", "--user", "0002"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(Has(r, "belongs to another user")) << r.Text;
    r = Host({"job", "20261201000001", "--cancel"});
    EXPECT_EQ(r.Code, 0) << r.Text;
    EXPECT_TRUE(Has(r, "cancelled")) << r.Text;
    // Only a periodic job can be run at once on request. This one is not periodic, and the command
    // says so instead of starting it.
    r = Host({"job", "20261215000001", "--run-now"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(Has(r, "not a periodic job")) << r.Text;
}

// Exit code 2 is kept for arguments that cannot be understood or that exclude each other, such as
// --cancel with --run-now, or a date of only four digits.
TEST_F(JobsCommand, RefusesBadArguments) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"job"},
                                               {"jobs", "--state", "sleeping"},
                                               {"jobs", "--from", "2026"},
                                               {"job", "1", "--cancel", "--run-now"},
                                               {"jobs", "--bogus"}}) {
        SCOPED_TRACE(args.back());
        const TRunOutput r = Host(args);
        EXPECT_EQ(r.Code, 2) << r.Text;
    }
    // This number is well formed but no job has it, so the code is 1 and not 2.
    const TRunOutput r = Host({"job", "99999999000001"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(Has(r, "unknown")) << r.Text;
}
