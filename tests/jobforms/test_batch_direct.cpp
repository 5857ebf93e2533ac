// Direct processing of the batch form: the job registered with "Request1",
// executed in this process or by the server, the notification rows of the
// program written into ADMTC and the status reported with "UpdateStatus1".
#include "BatchFixture.h"
#include "lib/TallivoxServer.h"
#include "platform/rtl/DateUtils.h"

namespace kelm44::test {
namespace {

using Strings = std::vector<std::string>;

// The first two elements come out in reverse order further on: "DEMO01" is argument 3 of the run
// and "0001" is argument 4.
const kv::Variant kDemoContext = kv::VarArrayOf({"0001", "DEMO01", "TOVRENSYS", 0, "extra"});

TEST_F(BatchFixture, DirectRunOnTheLocalServerWritesOneNotificationRowPerDefinition) {
    tallivox::RegisterLocalFactory();
    auto* f = Batch(kDemoContext);
    ASSERT_TRUE(f->AppServerIsLocal);
    ASSERT_TRUE(f->btnQuery->Enabled());
    f->chkLog->SetChecked(true);
    // The job is numbered by the day it ran, which may be the next one at midnight.
    const std::string dayBefore = kv::FormatDateTime("yyyymmdd", kv::Date());
    f->btnQueryClick(f->btnQuery);
    const std::string dayAfter = kv::FormatDateTime("yyyymmdd", kv::Date());

    EXPECT_EQ(f->ResultCode, 1);
    const std::string job = kv::VarToStr(f->ResultValue);
    const std::string today = job.substr(0, 8);
    ASSERT_TRUE(today == dayBefore || today == dayAfter) << job;
    EXPECT_TRUE(f->btnQuery->Enabled());

    // The in-process run gets the job and the value block in the documented order.
    ASSERT_EQ(f->LocalRuns.size(), 1u);
    const auto& run = f->LocalRuns[0];
    EXPECT_EQ(kv::VarToStr(run[0]), job);
    EXPECT_EQ(kv::VarToStr(run[1]), "KELM44");
    EXPECT_EQ(kv::VarToStr(run[2]), "");
    EXPECT_EQ(kv::VarToStr(run[3]), "DEMO01");
    EXPECT_EQ(kv::VarToStr(run[4]), "0001");
    EXPECT_EQ(kv::VarToStr(run[6]), "B");
    EXPECT_EQ(kv::VarToStr(run[7]), "TOVRENSYS");
    EXPECT_EQ(kv::VarToStr(run[8][f->ConditionCount - 1]), "Y"); // the log option
    EXPECT_EQ(run[9].ToInt(), 1);
    EXPECT_EQ(kv::VarToStr(run[10]), job.substr(0, 8) + "0001");

#ifdef KV_REDUCED
    // The reduced form writes no notification rows.
    EXPECT_TRUE(Rows("SELECT TC001 FROM ADMTC WHERE TC004 LIKE '" + today + "%'").empty());
    return;
#endif
    // Two definitions with a template for event 6: consecutive numbers of today.
    const auto rows = Rows("SELECT TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009,"
                           " COMPANY, CREATOR, CREATE_DATE, FLAG FROM ADMTC"
                           " WHERE TC004 LIKE '" +
                           today + "%' ORDER BY TC001");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], today + "000001");
    EXPECT_EQ(rows[1][0], today + "000002");
    for (const auto& r : rows) {
        EXPECT_EQ(r[1], "0001");
        EXPECT_EQ(r[2].rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?><Root>", 0), 0u) << r[2];
        EXPECT_NE(r[2].find("</Root>"), std::string::npos);
        EXPECT_EQ(r[2].find("Receiver"), std::string::npos);
        EXPECT_EQ(r[3].size(), 17u);
        EXPECT_EQ(r[3].substr(0, 8), today);
        EXPECT_EQ(r[4], "N");
        EXPECT_EQ(r[8], "4");
        EXPECT_EQ(r[9], "DEMO01");
        EXPECT_EQ(r[10], "0001");
        EXPECT_EQ(r[11], r[3]);
        EXPECT_EQ(r[12], "1");
        EXPECT_EQ(r[7].find("[**********]"), std::string::npos) << r[7];
    }
    EXPECT_EQ(rows[0][5], "采购单批次处理完成");
    EXPECT_EQ(rows[0][6], "采购单批次处理完成");
    EXPECT_EQ(rows[0][7], "采购单批次处理已完成，请查看运行记录。");
    EXPECT_NE(rows[1][2].find("李晓梅"), std::string::npos);

    // The completion message, and the server marked the job done.
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].rfind("处理完毕! ", 0), 0u) << Dialogs()[0];
    EXPECT_EQ(Rows("SELECT JA006 FROM ADMJA WHERE JA001 = '" + job + "'"),
              (std::vector<Strings>{{"D"}}));

    // A second run continues the day's numbering.
    f->btnQueryClick(f->btnQuery);
    const auto again =
        Rows("SELECT TC001 FROM ADMTC WHERE TC004 LIKE '" + today + "%' ORDER BY TC001");
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[3][0], today + "000004");
    kv::Application->ProcessMessages();
    EXPECT_TRUE(Alive(f)); // a direct processing leaves the form open
}

TEST_F(BatchFixture, NoDefinitionsWriteNoRowsAndStillReportCompletion) {
    tallivox::RegisterLocalFactory();
    auto* f = Batch(kDemoContext);
    // Changed after the form has started but before the press, so the definitions have to be
    // looked up for the program set at that moment.
    f->ProgramId = "KELM99"; // a program without notifications
    f->btnQueryClick(f->btnQuery);
    EXPECT_EQ(f->ResultCode, 1);
    const std::string today = kv::FormatDateTime("yyyymmdd", kv::Date());
    EXPECT_TRUE(Rows("SELECT TC001 FROM ADMTC WHERE TC004 LIKE '" + today + "%'").empty());
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].rfind("处理完毕! ", 0), 0u);
}

// Without the program's server-side library the in-process run fails: the
// user is told why, and neither rows nor a status report follow.
TEST_F(BatchFixture, MissingServerLibraryIsAnErrorNotACompletion) {
    TfrmBatchProbe::LocalRunSucceeds = false;
    auto* f = Batch();
    f->btnQueryClick(f->btnQuery);
    EXPECT_EQ(f->ResultCode, 1);
    EXPECT_EQ(kv::VarToStr(f->ResultValue), "20261218000001");
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].rfind("有问题! 原因: \r", 0), 0u) << Dialogs()[0];
    EXPECT_EQ(DialogKinds(), std::vector<int>{kv::mtError});
    EXPECT_EQ(appServer->Count("UpdateStatus1"), 0);
    ASSERT_EQ(appServer->Count("JobFailed1"), 1); // or the job would wait for ever
    EXPECT_EQ(kv::VarToStr(appServer->Last("JobFailed1").Args[0]), "20261218000001");
    EXPECT_EQ(host.Counter->Count("GetCounter"), 0);
    EXPECT_TRUE(f->btnQuery->Enabled());
}

TEST_F(BatchFixture, RemoteServerExecutesTheJobWithItsArgumentsInOrder) {
    // Seven characters, one fewer than the eight that argument 10 takes from a longer job number.
    request1Answer = "2026121";
    auto* f = Batch(kv::VarArrayOf({"U01", "C01", "TOVRENSYS", 0, "extra"}));
    // Setting an address makes the run remote: ExecSvrDLL is called and LocalRuns stays empty.
    f->MainMidas->SetAddress("10.1.2.3");
    // This value travels as the last argument, number 11.
    f->ProductCode = 7;
    f->btnQueryClick(f->btnQuery);
    EXPECT_TRUE(f->LocalRuns.empty());
    const TCall& req = appServer->Last("Request1");
    ASSERT_EQ(req.Args.size(), 2u);
    // WStringPtr is null for a text that is not wide. The block is wide for Request1 and has to be
    // narrow again for ExecSvrDLL.
    EXPECT_NE(req.Args[0][0][1].WStringPtr(), nullptr); // wide texts to the server
    EXPECT_FALSE(kv::VarToStr(req.Args[1]).empty());
    EXPECT_LE(kv::VarToStr(req.Args[1]).size(), 15u);

    const TCall& exec = appServer->Last("ExecSvrDLL");
    ASSERT_EQ(exec.Args.size(), 12u);
    const Strings texts = {"2026121", "KELM44", "", "C01", "U01"};
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(kv::VarToStr(exec.Args[i]), texts[i]);
    EXPECT_EQ(kv::VarToStr(exec.Args[6]), "B");
    EXPECT_EQ(kv::VarToStr(exec.Args[7]), "TOVRENSYS");
    EXPECT_TRUE(exec.Args[8].IsArray());
    EXPECT_EQ(exec.Args[8][f->ConditionCount - 1].WStringPtr(), nullptr); // 8-bit again
    EXPECT_EQ(exec.Args[9].ToInt(), 1);
    // With "2026121" there is nothing to cut off, so the suffix follows directly: 2026121 and
    // 0001.
    EXPECT_EQ(kv::VarToStr(exec.Args[10]), "20261210001"); // short job number: all of it
    EXPECT_EQ(exec.Args[11].ToInt(), 7);

    const TCall& status = appServer->Last("UpdateStatus1");
    ASSERT_EQ(status.Args.size(), 3u);
    EXPECT_EQ(kv::VarToStr(status.Args[0]), "2026121");
    // The time goes out as a date value and not as formatted text.
    EXPECT_EQ(status.Args[2].Type(), kv::varDate);
}

// What the server's run did reaches the user as a local run's message does.
TEST_F(BatchFixture, TheServersRunMessageAndOutputAreShownWhenDone) {
    const struct {
        kv::Variant answer;
        const char* shown;
    } cases[] = {
        {kv::VarArrayOf({u"3 张采购单已打印到 /srv/Output/1.pdf", u"/srv/Output/1.pdf"}),
         "处理完毕! 3 张采购单已打印到 /srv/Output/1.pdf; "},
        {kv::VarArrayOf({"没有符合条件的采购单", ""}), "处理完毕! 没有符合条件的采购单; "},
        {kv::VarArrayOf({"", "/srv/Output/2.pdf"}), "处理完毕! /srv/Output/2.pdf; "},
        {kv::Variant(), "处理完毕! "},
    };
    for (const auto& c : cases) {
        execAnswer = c.answer;
        auto* f = Batch(kv::VarArrayOf({"U01", "C01", "TOVRENSYS", 0, "extra"}));
        f->MainMidas->SetAddress("10.1.2.3");
        kv::ClearDialogLog();
        f->btnQueryClick(f->btnQuery);
        ASSERT_FALSE(Dialogs().empty());
        EXPECT_EQ(Dialogs().back(), c.shown);
    }
}

TEST_F(BatchFixture, RefusedRequestReportsTheReasonAndStillSendsTheStatus) {
    // A refusal is recognised in either letter case, and a call that raises has to end the same
    // way as an "ERROR" answer.
    struct Case {
        const char* name;
        std::string answer;
        bool raises;
    } cases[] = {{"ERROR answer", "ERROR", false},
                 {"answer in other case", "Error", false},
                 {"call raises", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request1Answer = c.answer;
        request1Fails = c.raises;
        auto* f = Batch();
        f->MainMidas->SetAddress("10.1.2.3");
        // appServer lives through all three cases and keeps counting, so each case compares with
        // the count before its own press.
        const int statusBefore = appServer->Count("UpdateStatus1");
        f->btnQueryClick(f->btnQuery);
        // A refused request leaves code 0 and no job number, unlike a run that fails after its job
        // was registered.
        EXPECT_EQ(f->ResultCode, 0);
        EXPECT_TRUE(f->ResultValue.IsEmpty());
        EXPECT_EQ(Dialogs(), Strings{"提交失败 无此程序的权限"});
        EXPECT_EQ(appServer->Count("ExecSvrDLL"), 0);
        ASSERT_EQ(appServer->Count("UpdateStatus1"), statusBefore + 1);
        // The status carries the word even when the call raised and there was no answer. SameText
        // is needed for the case that answers "Error".
        EXPECT_TRUE(kv::SameText(kv::VarToStr(appServer->Last("UpdateStatus1").Args[0]), "ERROR"));
        // The next case compares the whole log with a single message, so this one must not remain.
        kv::ClearDialogLog();
    }
}

TEST_F(BatchFixture, FailedServerExecutionShowsTheReasonAndSkipsTheRest) {
    // Registration succeeds and the execution then fails, so the code is 1. The failure ends the
    // processing before the status report, which a refused request still sends.
    execFails = true;
    auto* f = Batch();
    f->MainMidas->SetAddress("10.1.2.3");
    f->btnQueryClick(f->btnQuery);
    EXPECT_EQ(f->ResultCode, 1);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].rfind("有问题! 原因: \r", 0), 0u);
    EXPECT_NE(Dialogs()[0].find("服务端执行失败"), std::string::npos) << Dialogs()[0];
    EXPECT_EQ(appServer->Count("UpdateStatus1"), 0);
    EXPECT_EQ(host.Counter->Count("GetCounter"), 0);
}

} // namespace
} // namespace kelm44::test
