// The job monitor window, headless: the lists follow the server's jobs and
// runs, and its buttons change them.
#include <filesystem>

#include <gtest/gtest.h>

#include "DemoInstall.h"
#include "host/JobMonitorWindow.h"
#include "kelm44/Dispatch.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/StdCtrls.h"

using namespace kv;

TEST(JobMonitorWindow, ListsJobsShowsRunsAndCancels) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvmon-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const kelm44::TDemoInstall install = kelm44::CreateDemoInstall(tmpl + "/", 0, KV_DATA_DIR);
    kelm44::UseDemoInstall(install);
    {
        Variant server(CreateOleObject("TallivoxS.dmTallivox"));
        auto w = vantorell::CreateJobMonitor(server, "DS");
        auto* jobs = dynamic_cast<TListView*>(w->FindComponent("lvJobs"));
        auto* memo = dynamic_cast<TMemo*>(w->FindComponent("memMessage"));
        ASSERT_TRUE(jobs && memo);
        ASSERT_EQ(jobs->Items()->Count(), 4);
        EXPECT_EQ(jobs->Selected()->Caption(), "20261217000001"); // newest first
        EXPECT_NE(memo->Lines()->Text().find("计划: "), std::string::npos);
        int periodic = -1;
        for (int i = 0; i < jobs->Items()->Count(); ++i)
            if (jobs->Items()->Item(i)->Caption() == "20261201000001") periodic = i;
        ASSERT_GE(periodic, 0);
        jobs->SetSelected(jobs->Items()->Item(periodic));
        dynamic_cast<TButton*>(w->FindComponent("btnCancelJob"))->Click();
        EXPECT_EQ(jobs->Selected()->Caption(), "20261201000001");
        EXPECT_EQ(jobs->Selected()->SubItems()[1], "C");
    }
    kv::SetRegistryFile("");
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
