// The job monitor window, headless: the lists follow the server's jobs and
// runs, by its buttons and by its timer, and its buttons change them.
#include <filesystem>

#include <gtest/gtest.h>

#include "DemoInstall.h"
#include "host/JobMonitorWindow.h"
#include "kelm44/Dispatch.h"
#include "platform/db/KvADO.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StdCtrls.h"

using namespace kv;

namespace {

// The application server in this process, which a test can take away.
class TRelay : public Dispatch {
public:
    explicit TRelay(DispatchPtr server) : server_(std::move(server)) {}
    // Looked at on each call, so a test can cut the server off and bring it back while the window
    // keeps the same dispatch object.
    bool Gone = false;
    Variant Invoke(std::string_view name, InvokeKind kind, std::span<Variant> args) override {
        if (Gone) throw Exception("the application server is gone");
        return server_->Invoke(name, kind, args);
    }

private:
    DispatchPtr server_;
};

// Each test gets its own demo installation in a new folder and a clock that stands still until
// RunFor moves it, so the refresh timer can be tested to the millisecond without waiting.
struct JobMonitorWindow : ::testing::Test {
    std::string folder;
    kelm44::TDemoInstall install;
    std::int64_t now = 5000000;

    void SetUp() override {
        folder = (std::filesystem::temp_directory_path() / "kvmon-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so folder holds the real name only from
        // here on. The installation has to be created after it.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        install = kelm44::CreateDemoInstall(folder + "/", 0, KV_DATA_DIR);
        kelm44::UseDemoInstall(install);
        // The clock reads the now member through this, so TearDown must withdraw it before the
        // fixture is destroyed.
        SetTimerClock([this] { return now; });
    }
    void TearDown() override {
        SetTimerClock({});
        kv::SetRegistryFile("");
        // With an error code the removal cannot throw out of TearDown when a file is still in use.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // A change made behind the window's back.
    void Exec(const std::string& sql) {
        // The change goes through a connection of its own and past the server, so the window can
        // learn of it only by reading its lists again.
        TKvADOConnection db;
        db.SetConnectionString(install.ConnectString);
        TKvADOQuery q;
        q.SetConnection(&db);
        q.SetSQL(sql);
        q.ExecSQL();
    }
    // Moves the clock first and then handles the messages, which is when a timer that has become
    // due fires. No real time needs to pass.
    void RunFor(int ms) {
        now += ms;
        Application->ProcessMessages();
    }
};

// Looks a job up by its number, since its position depends on the sort order. Answers null when
// the job is not listed.
TListItem* Row(TListView* list, const std::string& caption) {
    for (int i = 0; i < list->Items()->Count(); ++i)
        if (list->Items()->Item(i)->Caption() == caption) return list->Items()->Item(i);
    return nullptr;
}

} // namespace

TEST_F(JobMonitorWindow, ListsJobsShowsRunsAndCancels) {
    {
        Variant server(CreateOleObject("TallivoxS.dmTallivox"));
        auto w = vantorell::CreateJobMonitor(server, "DS");
        auto* jobs = dynamic_cast<TListView*>(w->FindComponent("lvJobs"));
        auto* memo = dynamic_cast<TMemo*>(w->FindComponent("memMessage"));
        ASSERT_TRUE(jobs && memo);
        ASSERT_EQ(jobs->Items()->Count(), 4);
        EXPECT_EQ(jobs->Selected()->Caption(), "20261217000001"); // newest first
        EXPECT_NE(memo->Lines()->Text().find("计划: "), std::string::npos);
        // Stays -1 when the job is not listed, and the assertion after the loop then stops the
        // test before the index is used.
        int periodic = -1;
        for (int i = 0; i < jobs->Items()->Count(); ++i)
            if (jobs->Items()->Item(i)->Caption() == "20261201000001") periodic = i;
        ASSERT_GE(periodic, 0);
        // The cancel button works on the selected job, so the selection has to be made before the
        // click.
        jobs->SetSelected(jobs->Items()->Item(periodic));
        dynamic_cast<TButton*>(w->FindComponent("btnCancelJob"))->Click();
        // The list shows the new state after the click, and the selection must still be on the
        // cancelled job and not back on the newest one.
        EXPECT_EQ(jobs->Selected()->Caption(), "20261201000001");
        // The job number is the caption, so SubItems starts at the second column and index 1 is
        // the state.
        EXPECT_EQ(jobs->Selected()->SubItems()[1], "已取消");
    }
}

TEST_F(JobMonitorWindow, RefreshesWhileShownKeepingTheSelection) {
    // The test shares ownership of the relay with the window, which lets it switch Gone while the
    // window is open.
    auto relay = std::make_shared<TRelay>(CreateOleObject("TallivoxS.dmTallivox"));
    auto w = vantorell::CreateJobMonitor(Variant(DispatchPtr(relay)), "DS");
    auto* jobs = dynamic_cast<TListView*>(w->FindComponent("lvJobs"));
    auto* runs = dynamic_cast<TListView*>(w->FindComponent("lvRuns"));
    auto* status = dynamic_cast<TStatusBar*>(w->FindComponent("sbStatus"));
    ASSERT_TRUE(jobs && runs && status);
    w->Show();
    // This pointer is compared again after the refreshes: it shows that the row object itself
    // survives, which a list cleared and filled anew would not give even with the same job
    // selected.
    TListItem* periodic = Row(jobs, "20261201000001");
    ASSERT_TRUE(periodic);
    jobs->SetSelected(periodic);
    ASSERT_EQ(runs->Items()->Count(), 0);
    EXPECT_EQ(Row(jobs, "20261217000001")->SubItems()[1], "完成");

    Exec("UPDATE ADMJA SET JA006 = 'F' WHERE JA001 = '20261217000001'");
    // The selected job had no runs until now, so this one also tests that the second list follows
    // the first on a refresh.
    Exec("INSERT INTO ADMJC (JC001, JC002, JC003, JC004, JC005, JC010) "
         "VALUES ('20261201000001', 1, 1798740000, 'R', '2027-01-01 02:00:00', 'S')");
    // One millisecond short of the interval the old state must still be there, and the next
    // millisecond brings the refresh. Together the two steps pin the interval exactly.
    RunFor(vantorell::JobMonitorRefreshMs - 1);
    EXPECT_EQ(Row(jobs, "20261217000001")->SubItems()[1], "完成");
    RunFor(1);
    EXPECT_EQ(Row(jobs, "20261217000001")->SubItems()[1], "失败");
    // The same row stays selected, the rows updated in place.
    EXPECT_EQ(jobs->Selected(), periodic);
    EXPECT_EQ(jobs->SelCount(), 1);
    ASSERT_EQ(runs->Items()->Count(), 1);
    EXPECT_EQ(runs->Items()->Item(0)->SubItems()[3], "运行中");
    // Nobody clicked in the runs list: the first run to arrive is selected by the window.
    EXPECT_EQ(runs->ItemIndex(), 0);
    // rfind with position 0 matches only at the start, so the check leaves the rest of the status
    // text open.
    EXPECT_EQ(status->SimpleText().rfind("已刷新 ", 0), 0u) << status->SimpleText();

    // The run finishes; the run stays selected.
    Exec("UPDATE ADMJC SET JC004 = 'D', JC006 = '2027-01-01 02:00:09' WHERE JC001 = "
         "'20261201000001'");
    RunFor(vantorell::JobMonitorRefreshMs);
    EXPECT_EQ(runs->Items()->Item(0)->SubItems()[3], "完成");
    EXPECT_EQ(runs->ItemIndex(), 0);

    // The server goes away: one line in the status, no box, the lists as they were.
    ClearDialogLog();
    relay->Gone = true;
    // Two intervals pass, so that a failure that repeats is also shown to open no box.
    RunFor(vantorell::JobMonitorRefreshMs);
    RunFor(vantorell::JobMonitorRefreshMs);
    EXPECT_TRUE(DialogLog().empty());
    EXPECT_EQ(status->SimpleText(), "刷新失败: the application server is gone");
    EXPECT_EQ(jobs->Items()->Count(), 4);
    EXPECT_EQ(jobs->Selected(), periodic);
    // The timer must have kept going through the failures, because nothing but the passing of time
    // brings the lists back.
    relay->Gone = false;
    RunFor(vantorell::JobMonitorRefreshMs);
    EXPECT_EQ(status->SimpleText().rfind("已刷新 ", 0), 0u) << status->SimpleText();

    // Hidden, it does not read the lists.
    w->Hide();
    Exec("UPDATE ADMJA SET JA006 = 'I' WHERE JA001 = '20261217000001'");
    // Three intervals go by while the window is hidden. The row keeps the state of the last
    // refresh although the table has changed.
    RunFor(vantorell::JobMonitorRefreshMs * 3);
    EXPECT_EQ(Row(jobs, "20261217000001")->SubItems()[1], "失败");
}

TEST_F(JobMonitorWindow, StatesInTheInterfaceLanguage) {
    struct Case {
        const char* codePage;
        const char *queued, *failed, *running;
    };
    // Each code page is paired with the wording it must give for the same three states. The data
    // stays the same from case to case, so only the language can make a difference.
    const Case cases[] = {{"936", "排队", "失败", "运行中"},
                          {"950", "排隊", "失敗", "執行中"},
                          {"437", "queued", "failed", "running"}};
    // The running state appears only in the runs list, so the job needs a run that has not ended.
    Exec("INSERT INTO ADMJC (JC001, JC002, JC003, JC004, JC010) "
         "VALUES ('20261201000001', 1, 1798740000, 'R', 'S')");
    Variant server(CreateOleObject("TallivoxS.dmTallivox"));
    for (const Case& c : cases) {
        // The language is given at creation, so each case opens a new window on the one server.
        auto w = vantorell::CreateJobMonitor(server, "DS", c.codePage);
        auto* jobs = dynamic_cast<TListView*>(w->FindComponent("lvJobs"));
        auto* runs = dynamic_cast<TListView*>(w->FindComponent("lvRuns"));
        ASSERT_TRUE(jobs && runs);
        jobs->SetSelected(Row(jobs, "20261201000001"));
        EXPECT_EQ(jobs->Selected()->SubItems()[1], c.queued) << c.codePage;
        EXPECT_EQ(Row(jobs, "20261216000001")->SubItems()[1], c.failed) << c.codePage;
        ASSERT_EQ(runs->Items()->Count(), 1) << c.codePage;
        EXPECT_EQ(runs->Items()->Item(0)->SubItems()[3], c.running) << c.codePage;
    }
}
