// The job monitor window under Qt: its timer's refresh changes the rows in
// place, so the list keeps where it was scrolled to and what was selected.
#include "DemoInstall.h"
#include "QtSupport.h"
#include "host/JobMonitorWindow.h"
#include "kelm44/Dispatch.h"
#include "platform/db/KvADO.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListView.h"
#include <QScrollBar>
#include <QTreeWidget>
#include <filesystem>
#include <unistd.h>

using namespace kv;

namespace {

// Gives each test a demo installation of its own in a temporary folder. The process id in the
// folder name keeps test programs running side by side apart.
class QtJobMonitor : public kvtest::QtFixture {
protected:
    void SetUp() override {
        kvtest::QtFixture::SetUp();
        folder_ =
            std::filesystem::temp_directory_path() / ("kv-qtmon-" + std::to_string(::getpid()));
        install_ = kelm44::CreateDemoInstall(folder_.string() + "/");
        kelm44::UseDemoInstall(install_);
    }
    void TearDown() override {
        kv::SetRegistryFile("");
        // The test body has ended by now, so its window is gone before the files it worked on are
        // removed.
        std::filesystem::remove_all(folder_);
        kvtest::QtFixture::TearDown();
    }
    // Opens a connection of its own for each statement, so a change reaches the monitor only
    // through the database. The query is declared after the connection and is therefore destroyed
    // before it.
    void Exec(const std::string& sql) {
        TKvADOConnection db;
        db.SetConnectionString(install_.ConnectString);
        TKvADOQuery q;
        q.SetConnection(&db);
        q.SetSQL(sql);
        q.ExecSQL();
    }
    std::filesystem::path folder_;
    kelm44::TDemoInstall install_;
};

} // namespace

// Inserts 60 copies with the suffixes 10 to 69, so every new key has the same 14 digits as the
// copied one. It then selects a row, scrolls, changes that job in the database and fires the
// refresh by hand.
TEST_F(QtJobMonitor, ARefreshKeepsTheScrollPositionAndTheSelection) {
    // Enough jobs for the list to scroll: copies of a done one.
    for (int i = 10; i < 70; ++i)
        Exec("INSERT INTO ADMJA (JA001, JA002, JA003, JA004, JA005, JA006, JA007, JA008, JA009, "
             "JA010, JA011, JA012, JA013, JA014, JA015, JA016, JA017, JA018, JA019) "
             "SELECT '202611010000" +
             std::to_string(i) +
             "', JA002, JA003, JA004, JA005, JA006, JA007, JA008, JA009, JA010, JA011, JA012, "
             "JA013, JA014, JA015, JA016, JA017, JA018, JA019 FROM ADMJA WHERE JA001 = "
             "'20261215000001'");
    auto w = vantorell::CreateJobMonitor(Variant(CreateOleObject("TallivoxS.dmTallivox")), "DS");
    auto* jobs = dynamic_cast<TListView*>(w->FindComponent("lvJobs"));
    auto* timer = dynamic_cast<TTimer*>(w->FindComponent("tmRefresh"));
    ASSERT_TRUE(jobs && timer);
    w->Show();
    kvtest::Pump(30);
    QWidget* widget = kvtest::WidgetOf(jobs);
    auto* tree = qobject_cast<QTreeWidget*>(widget);
    // The control's widget may be the tree itself or a container around it.
    if (!tree && widget) tree = widget->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    // The 60 copies and the 4 jobs of the demo installation; a change to the demo data changes
    // this number.
    ASSERT_EQ(tree->topLevelItemCount(), 64);
    QScrollBar* bar = tree->verticalScrollBar();
    // With enough range, half of the maximum is neither the top nor the end, so a jump to either
    // would show.
    ASSERT_GT(bar->maximum(), 10);
    const int row = 40;
    jobs->SetSelected(jobs->Items()->Item(row));
    // Scrolled after selecting, because a selection may itself bring its row into view.
    bar->setValue(bar->maximum() / 2);
    kvtest::Pump(30);
    const int scrolled = bar->value();
    // The caption is the job's key, used below to change exactly this row.
    const std::string job = jobs->Items()->Item(row)->Caption();

    Exec("UPDATE ADMJA SET JA006 = 'F' WHERE JA001 = '" + job + "'");
    timer->Tick(); // what its QTimer does every JobMonitorRefreshMs
    kvtest::Pump(30);
    EXPECT_EQ(bar->value(), scrolled);
    ASSERT_NE(jobs->Selected(), nullptr);
    EXPECT_EQ(jobs->Selected()->Caption(), job);
    // Proves that the refresh really read the new state; without it, a tick that did nothing would
    // pass the checks above.
    EXPECT_EQ(tree->topLevelItem(row)->text(2).toStdString(), "失败");
    EXPECT_TRUE(tree->topLevelItem(row)->isSelected());
}
