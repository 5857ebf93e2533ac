// Where the output goes wrong nothing is half done, and jobs running at the
// same time each record all their orders.
#include "PrintFixture.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <thread>

#include "config/VantorellINI.h"
#include "platform/rtl/Files.h"

namespace kelm44s::test {
namespace {

const kv::Variant Open;

TEST_F(PrintFixture, AnOutputFolderThatCannotBeMadeFailsTheJob) {
    // A file stands where the folder would have to be created.
    ASSERT_TRUE(kv::WriteFileText(root_ + "blocker", "x"));
    SetOutputFolder(root_ + "blocker/out");
    const TRun r =
        Execute(Request("2026121800030", Block(Open, Range("20250106", "20250110"), "Y")));
    ASSERT_TRUE(r.Raised);
    EXPECT_NE(r.Error.find("Cannot create the job output folder " + root_ + "blocker/out/"),
              std::string::npos)
        << r.Error;
    EXPECT_EQ(r.Message, r.Error);
    EXPECT_EQ(r.Output, "");
    EXPECT_TRUE(Recorded("2026121800030").empty());
}

TEST_F(PrintFixture, AnOutputFileThatCannotBeWrittenLeavesNothing) {
    const std::string folder = kelm44::TVantorellIniS().JobOutputPath();
    // The PDF's name is taken by a folder: the rename onto it fails.
    ASSERT_TRUE(kv::ForceDirectories(folder + "2026121800031.pdf"));
    const TRun r =
        Execute(Request("2026121800031", Block(Open, Range("20250106", "20250110"), "Y")));
    ASSERT_TRUE(r.Raised);
    EXPECT_NE(r.Error.find("Cannot write " + folder + "2026121800031.pdf"), std::string::npos)
        << r.Error;
    EXPECT_EQ(r.Output, "");
    EXPECT_TRUE(Recorded("2026121800031").empty());
    // No temporary file, no log: only the folder that was in the way.
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"2026121800031.pdf"});
}

TEST_F(PrintFixture, AJobPrintedAgainKeepsItsLastRecords) {
    ASSERT_FALSE(
        Execute(Request("2026121800032", Block(Open, Range("20250106", "20250110")))).Raised);
    EXPECT_EQ(Recorded("2026121800032").size(), 7u);
    ASSERT_FALSE(Execute(Request("2026121800032", Block(List({"PO0120250103001"}), Open))).Raised);
    EXPECT_EQ(Recorded("2026121800032"), std::vector<std::string>{"PO01-20250103001"});
}

// A periodic job's runs each write files of their own: the first run keeps the
// job number's name, later runs add their run number, and none overwrites another.
TEST_F(PrintFixture, EachRunOfAJobKeepsItsOwnOutput) {
    const std::string folder = kelm44::TVantorellIniS().JobOutputPath();
    const kv::Variant first = Block(Open, Range("20250106", "20250110"), "Y");
    const kv::Variant later = Block(Open, Range("20250113", "20250117"), "Y");
    const TRun one = Execute(Request("2026121800033", first));
    const TRun two = Execute(Request("2026121800033", later, "DEMO01", false, 2));
    const TRun twelve = Execute(Request("2026121800033", later, "DEMO01", true, 12));
    ASSERT_FALSE(one.Raised || two.Raised || twelve.Raised) << one.Error << two.Error;
    EXPECT_EQ(one.Output, folder + "2026121800033.pdf");
    EXPECT_EQ(two.Output, folder + "2026121800033-2.pdf");
    EXPECT_EQ(twelve.Output, folder + "2026121800033-12.pdf");
    EXPECT_NE(two.Message.find(two.Output), std::string::npos) << two.Message;
    EXPECT_EQ(OutputFiles(),
              (std::vector<std::string>{"2026121800033-12.log", "2026121800033-12.pdf",
                                        "2026121800033-2.log", "2026121800033-2.pdf",
                                        "2026121800033.log", "2026121800033.pdf"}));
    EXPECT_NE(PdfText(one.Output), PdfText(two.Output)); // the first run's output is its own
}

// Both jobs wait for the write lock the test holds, then both record all.
TEST_F(PrintFixture, ConcurrentJobsRecordAllTheirOrders) {
    const kv::Variant block = Block(Open, Range("20250101", "20250131"));
    kv::TKvADOQuery count;
    count.SetConnection(&db_);
    count.SetSQL("SELECT COUNT(*) N FROM PURTC WHERE COMPANY = :COMPANY AND TC014 <> 'V' "
                 "AND TC003 BETWEEN :FROM AND :TO");
    count.ParamByName("COMPANY").SetAsString("DEMO01");
    count.ParamByName("FROM").SetAsString("20250101");
    count.ParamByName("TO").SetAsString("20250131");
    count.Open();
    const std::size_t expected = std::size_t(count.FieldByName("N").AsInteger());
    count.Close();
    ASSERT_GT(expected, 10u);

    db_.BeginWriteTrans();
    Exec("DELETE FROM PURTP WHERE TP003 = 'nothing'"); // the lock is ours now
    std::latch start(2);
    TRun runs[2];
    std::atomic<int> done{0};
    auto job = [&](int i) {
        start.arrive_and_wait();
        runs[i] = Execute(Request("20261218004" + std::to_string(i), block));
        ++done;
    };
    std::thread a(job, 0), b(job, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(done, 0); // neither can record while the lock is taken
    db_.CommitTrans();
    a.join();
    b.join();
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(runs[i].Raised) << runs[i].Error;
        EXPECT_EQ(Recorded("20261218004" + std::to_string(i)).size(), expected);
        EXPECT_TRUE(kv::FileExists(runs[i].Output));
    }
}

} // namespace
} // namespace kelm44s::test
