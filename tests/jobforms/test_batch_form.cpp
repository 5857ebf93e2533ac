// The batch form's own parts: the log option among the conditions, when
// "直接处理" may be pressed, and the host's command modes above 2.
#include "BatchFixture.h"

namespace kelm44::test {
namespace {

TEST_F(BatchFixture, LogOptionTravelsBeforeThePrintDate) {
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        auto* f = Batch();
        EXPECT_EQ(f->RunKind, "B");
        EXPECT_EQ(f->BaseConditionCount, 2);
        EXPECT_TRUE(f->ShowDoneMessage);
        EXPECT_EQ(f->btnOk->Caption(), "后台处理");
        f->chkLog->SetChecked(checked);
        ASSERT_TRUE(f->BuildRequest());
        // Names in JobParams[1] and values in JobParams[2] share one index. The log option takes
        // the last but one place and the print date the last: with a ConditionCount of 2 they are
        // at 1 and 2.
        const int log = f->ConditionCount - 1;
        EXPECT_EQ(kv::VarToStr(f->JobParams[1][log][0]), "生成Log文档");
        EXPECT_EQ(kv::VarToStr(f->JobParams[1][log][1]), "chkLog");
        EXPECT_EQ(kv::VarToStr(f->JobParams[2][log]), checked ? "Y" : "N");
        EXPECT_EQ(kv::VarToStr(f->JobParams[1][f->ConditionCount][1]), "edPrintDate");
    }
}

TEST_F(BatchFixture, DirectProcessingNeedsTheLocalServerAndNoBackgroundOnlyFlag) {
    struct Case {
        const char* name;
        const char* backgroundOnly; // element 3 of the program record
        bool period;
        bool enabled;
    } cases[] = {{"local server", "", false, true},
                 {"background only", "Y", false, false},
                 {"other flag", "N", false, true},
                 {"periodic job", "", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Batch(), because the start of the form decides from this record whether the
        // button is enabled.
        host.ProgramRow[3] = c.backgroundOnly;
        auto* f = Batch();
        ASSERT_TRUE(f->AppServerIsLocal);
#ifdef KV_REDUCED
        const bool afterStart = true;
#else
        // Only "Y" locks the button in the full form, so "N" acts like an empty flag. The reduced
        // form ignores the flag.
        const bool afterStart = std::string(c.backgroundOnly) != "Y";
#endif
        EXPECT_EQ(f->btnQuery->Enabled(), afterStart);
        if (c.period) {
            f->btnPeriod->Click(); // down
            ASSERT_TRUE(f->btnPeriod->Down());
        }
        // A pressed period button disables direct processing whatever the flag says, and releasing
        // it enables the button again.
        EXPECT_EQ(f->btnQuery->Enabled(), c.period ? false : afterStart);
        if (c.period) {
            f->btnPeriod->Click(); // up again
            ASSERT_FALSE(f->btnPeriod->Down());
            EXPECT_TRUE(f->btnQuery->Enabled());
        }
    }
}

TEST_F(BatchFixture, HostModesAboveTwoCloseTheFormAndOnlyModeFiveRunsTheJob) {
    // Pairs the condition name edPrintDate with its value, in the same two-part layout of names
    // and values.
    auto names = kv::VarArrayOf(
        {kv::VarArrayOf({kv::VarArrayOf({"", "edPrintDate"})}), kv::VarArrayOf({"20250131"})});
    for (int mode : {3, 4, 5, 6}) {
        SCOPED_TRACE(mode);
        auto* f = Batch();
        f->btnQuery->SetEnabled(false); // mode 5 runs the job regardless
        const int before = appServer->Count("Request1");
        f->ApplyHostCommand(kv::VarArrayOf({mode, kv::VarArrayOf({true, names})}));
        EXPECT_EQ(appServer->Count("Request1"), before + (mode == 5 ? 1 : 0));
        // Read before the messages are processed, since the form closes in every one of these
        // modes. Modes 3, 4 and 6 leave the result at 0.
        EXPECT_EQ(f->ResultCode, mode == 5 ? 1 : 0);
        kv::Application->ProcessMessages();
        EXPECT_FALSE(Alive(f));
    }
}

} // namespace
} // namespace kelm44::test
