// The job option form: its start against the application server, the run
// mode and schedule in the environment block, and OK / Cancel.
#include "framework/GeneFixture.h"
#include "jobforms/BaseOpt.h"
#include "lib/TallivoxServer.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/Menus.h"

namespace kelm44::test {
namespace {

// Form tests against stub server methods. The handlers read the fixture's fields at call time, so
// a test can switch answers between two forms without registering anything again.
class BaseOptFixture : public GeneFixture {
protected:
    void SetUp() override {
        GeneFixture::SetUp();
        // The %s of each template is filled by the form, and the tests compare the whole result:
        // "已提交 %s" with job 20261218000001 must read "已提交 20261218000001".
        host.Messages["E;000013"] = "提交失败 %s";
        host.Messages["I;000004"] = "已提交 %s";
        appServer->AddMethod("SQLType", [](std::span<kv::Variant>) { return kv::Variant(3); });
        // The rights come back packed in one comma-separated text. The first test reads its
        // leading "U" back as RightsText1.
        appServer->AddMethod("GetPower", [](std::span<kv::Variant>) {
            return kv::VarArrayOf(
                {"KELM44", "U,Y,N,YYYYYYNY,T5,T6", "T7", "T8", "", kv::VarArrayOf({0})});
        });
        // Two ways to fail: a raised exception stands for a broken call, an "ERROR" text for a
        // refusal by the server. While requestFails is set, requestAnswer is not looked at.
        appServer->AddMethod("Request", [this](std::span<kv::Variant>) {
            if (requestFails) throw kv::EOleError("link lost");
            return kv::Variant(requestAnswer);
        });
        appServer->AddMethod("ErrorDescript",
                             [](std::span<kv::Variant>) { return kv::Variant("无此程序的权限"); });
    }

    // A started option form of program KELM44.
    TfrmBaseOpt* Opt(const kv::Variant& context = Context()) {
        auto* f = Make<TfrmBaseOpt>();
        f->SetName("frmKelm44Opt"); // the module code InitSession checks
        // EXPECT and not ASSERT, because an ASSERT needs a void function. A failed start is
        // recorded and the test still gets its form.
        EXPECT_TRUE(f->InitSession(context));
        // Messages shown during the start are dropped, so Dialogs() in a test holds what its own
        // actions caused.
        kv::ClearDialogLog();
        return f;
    }
    // The array starts at 1, so env[9] here is element 9 of the block. It is returned even when
    // the fill reports false, which lets a test look at what a refused form left in it.
    static kv::Variant Environment(TfrmBaseOpt* f, bool* ok = nullptr) {
        kv::Variant env = kv::VarArrayCreate({{1, f->EnvironmentCount}});
        const bool filled = f->FillEnvironment(env, f->EnvironmentCount);
        if (ok) *ok = filled;
        return env;
    }

    // Eight digits of the day followed by a running number, the form in which the job number comes
    // back as ResultValue.
    std::string requestAnswer = "20261218000001";
    bool requestFails = false;
};

TEST_F(BaseOptFixture, StartAsksTheServerForItsKindAndTheRights) {
    TfrmBaseOpt* f = Opt();
    EXPECT_EQ(f->DbKind, 3);
    EXPECT_EQ(f->MainMidas->ServerName(), "TallivoxS.dmTallivox");
    const TCall& power = appServer->Last("GetPower");
    // The four texts travel as one array argument, so the call has a single Args entry, and that
    // array counts from 0.
    ASSERT_EQ(power.Args.size(), 1u);
    EXPECT_EQ(kv::VarToStr(power.Args[0][0]), "SYSDB");
    EXPECT_EQ(kv::VarToStr(power.Args[0][1]), "U01");
    EXPECT_EQ(kv::VarToStr(power.Args[0][2]), "KELM44");
    EXPECT_EQ(kv::VarToStr(power.Args[0][3]), "");
    EXPECT_EQ(f->Rights.RightsText1, "U");
    EXPECT_TRUE(f->Rights.RightsFlag2);
    EXPECT_FALSE(f->Rights.LookupFlagA);
    EXPECT_TRUE(f->Rights.LookupFlagB);
    EXPECT_EQ(f->EnvironmentCount, 12);
    EXPECT_EQ(f->ServiceMask, 4);
    // The periodic page stays hidden until btnPeriod is pressed, and the time panel stays disabled
    // while the queue mode is chosen.
    EXPECT_FALSE(f->tsPeriodOption->TabVisible());
    EXPECT_TRUE(f->rdoQueue->Checked());
    EXPECT_FALSE(f->pnlTime->Enabled());
    EXPECT_TRUE(f->CloseAfterOk);
    EXPECT_TRUE(f->ShowOkMenu);
    // No condition control a scheme could keep: the scheme panel goes.
    EXPECT_FALSE(f->pnlCondition->Visible());
}

// The real application server object, created on this machine.
TEST_F(BaseOptFixture, LocalApplicationServerTakesTheJob) {
    // Has to come before Opt(), since InitSession already questions the server. DbKind 0 below,
    // where the stub would answer 3, shows that the local object replied.
    tallivox::RegisterLocalFactory();
    TfrmBaseOpt* f = Opt(kv::VarArrayOf({"0001", "DEMO01", "TOVRENSYS", 0, "extra"}));
    EXPECT_TRUE(f->AppServerIsLocal);
    EXPECT_EQ(f->DbKind, 0);
    EXPECT_EQ(f->Rights.RightsLetters, "YYYYYYYN");
    const std::string dayBefore = kv::FormatDateTime("yyyymmdd", kv::Date());
    f->btnOk->Click();
    const std::string dayAfter = kv::FormatDateTime("yyyymmdd", kv::Date());
    EXPECT_EQ(f->ResultCode, 1);
    const std::string job = kv::VarToStr(f->ResultValue);
    // Numbered by the day it ran, which may be the next one at midnight.
    EXPECT_TRUE(job.substr(0, 8) == dayBefore || job.substr(0, 8) == dayAfter) << job;
    // OK does not destroy the form at once: the close waits for the message loop. Results must
    // therefore be read before this call, as f is gone after it.
    kv::Application->ProcessMessages();
    EXPECT_FALSE(Alive(f));
}

// The server refuses the job: E;000013 with its reason, the form stays.
TEST_F(BaseOptFixture, RefusedRequestKeepsTheFormOpen) {
    // The second case shows that the answer is compared without regard to case. The third never
    // returns an answer, so its text is left empty.
    struct Case {
        const char* name;
        std::string answer;
        bool raises;
    } cases[] = {{"ERROR answer", "ERROR", false},
                 {"answer in other case", "error", false},
                 {"call raises", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requestAnswer = c.answer;
        requestFails = c.raises;
        TfrmBaseOpt* f = Opt();
        f->btnOk->Click();
        kv::Application->ProcessMessages();
        // A close still waiting would have run in the line above. ASSERT stops the test here,
        // because the checks that follow read from f.
        ASSERT_TRUE(Alive(f));
        EXPECT_EQ(f->ResultCode, 0);
        EXPECT_TRUE(f->ResultValue.IsEmpty());
        // The reason is the text from ErrorDescript in all three cases, even when the call raised:
        // "link lost" does not reach the user.
        EXPECT_EQ(Dialogs(), std::vector<std::string>{"提交失败 无此程序的权限"});
    }
}

TEST_F(BaseOptFixture, OkSubmitsAndClosesUnlessToldToStay) {
    // Four controls submit with an interactive host. The fifth case presses btnOk again with the
    // host not interactive, so the two differ in the message box alone.
    struct Case {
        const char* name;
        void (*press)(TfrmBaseOpt*);
        bool interactive;
        bool closes;
    } cases[] = {
        {"btnOk", [](TfrmBaseOpt* f) { f->btnOk->Click(); }, true, true},
        {"btnOK02", [](TfrmBaseOpt* f) { f->btnOK02->Click(); }, true, true},
        {"miOKExit", [](TfrmBaseOpt* f) { f->miOKExit->Click(); }, true, true},
        {"miOKNoExit", [](TfrmBaseOpt* f) { f->miOKNoExit->Click(); }, true, false},
        {"host command", [](TfrmBaseOpt* f) { f->btnOk->Click(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmBaseOpt* f = Opt();
        f->HostInteractive = c.interactive;
        // The recorded calls add up over the loop, so each case compares with the count before its
        // own press.
        const int before = appServer->Count("Request");
        c.press(f);
        ASSERT_EQ(appServer->Count("Request"), before + 1);
        // The job travels as one array argument with wide texts.
        const kv::Variant& params = appServer->Last("Request").Args.at(0);
        // WStringPtr is null for 8-bit text. VarToStr gives the same result for both kinds, so the
        // width needs this check of its own.
        ASSERT_NE(params[0][1].WStringPtr(), nullptr);
        EXPECT_EQ(kv::VarToStr(params[0][1]), "KELM44");
        // Without an interactive host the success is only recorded.
        EXPECT_EQ(Dialogs(), c.interactive ? std::vector<std::string>{"已提交 20261218000001"}
                                           : std::vector<std::string>{});
        EXPECT_NE(f->MessageTextLog.find("已提交 20261218000001"), std::string::npos);
        kv::ClearDialogLog();
        kv::Application->ProcessMessages();
        ASSERT_EQ(Alive(f), !c.closes);
        // For the closing cases f is already destroyed here. Only the form that stays may still be
        // used.
        if (!c.closes) {
            EXPECT_EQ(f->ResultCode, 1);
            EXPECT_EQ(kv::VarToStr(f->ResultValue), "20261218000001");
            requestAnswer = "20261218000002";
            // Shows that a form left open can submit again and that the new number replaces the
            // old ResultValue. No messages are processed before Free(), so f is valid for both
            // checks.
            f->btnOk->Click(); // a second job
            EXPECT_EQ(appServer->Count("Request"), before + 2);
            EXPECT_EQ(kv::VarToStr(f->ResultValue), "20261218000002");
            // The host command case comes next and expects the first number again.
            requestAnswer = "20261218000001";
            f->Free();
        }
    }
}

TEST_F(BaseOptFixture, CancelSetsResultTwoAndSendsNothing) {
    TfrmBaseOpt* f = Opt();
    f->btnCancel->Click();
    // 1 stands for a submitted job, 2 for a cancelled one, and 0 remains when neither happened.
    EXPECT_EQ(f->ResultCode, 2);
    EXPECT_EQ(appServer->Count("Request"), 0);
    kv::Application->ProcessMessages();
    EXPECT_FALSE(Alive(f));
}

TEST_F(BaseOptFixture, TimedRunWithoutDateIsRefusedBeforeTheServer) {
    TfrmBaseOpt* f = Opt();
    // Choosing this mode enables the time panel and also makes edDate a required field. The date
    // is left empty, so OK stops before any request is sent.
    f->rdoExceptTime->SetChecked(true);
    EXPECT_TRUE(f->pnlTime->Enabled());
    EXPECT_EQ(f->RequiredSpec, "edDate");
    f->btnOk->Click();
    EXPECT_EQ(appServer->Count("Request"), 0);
    EXPECT_EQ(f->ResultCode, 0);
    // Going back to the queue must clear the requirement too, or a job without a schedule would be
    // held up by the empty date.
    f->rdoQueue->SetChecked(true);
    EXPECT_FALSE(f->pnlTime->Enabled());
    EXPECT_EQ(f->RequiredSpec, "");
}

TEST_F(BaseOptFixture, EnvironmentCarriesRunModeTimeAndRecipients) {
    const kv::TDateTime scheduled = kv::EncodeDateTime(2026, 12, 24, 10, 20, 30, 0);
    struct Case {
        const char* name;
        // A pointer to member, so that the table can name a radio button before the form of that
        // case exists.
        TKvRadioButton* TfrmBaseOpt::*mode;
        std::string date;
        bool notify;
        // 0 for the queue, 1 for at once, 2 for a set time. The date that cannot be read, month
        // 13, leaves 0 here and the current time in element 11.
        int element10;
        bool scheduledTime; // element 11 is the scheduled time, not now
        bool ok;
    } cases[] = {
        {"queue", &TfrmBaseOpt::rdoQueue, "", false, 0, false, true},
        {"at once, notified", &TfrmBaseOpt::rdoRealTime, "", true, 1, false, true},
        {"at a time", &TfrmBaseOpt::rdoExceptTime, "2026/12/24", false, 2, true, true},
        {"at a time that is no date", &TfrmBaseOpt::rdoExceptTime, "2026/13/45", false, 0, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmBaseOpt* f = Opt();
        (f->*c.mode)->SetChecked(true);
        f->edDate->SetText(c.date);
        // The time fields are filled in every case. In the queue and at-once cases element 11 must
        // still be the current time, which shows that they are ignored there.
        f->edHour->SetText("10");
        f->edMin->SetText("20");
        f->edSec->SetText("30");
        f->chkNotify->Click();
        // Switched on and off again instead of left alone: the empty element 12 then shows that
        // the block follows the final state of the check box.
        if (!c.notify) f->chkNotify->Click();
        bool ok = false;
        // Taken just before the fill, as a lower bound for an element 11 that holds the current
        // time.
        const kv::TDateTime before = kv::Now();
        kv::Variant env = Environment(f, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(kv::VarToStr(env[9]), "R");
        EXPECT_EQ(env[10].ToInt(), c.element10);
        if (c.scheduledTime)
            EXPECT_DOUBLE_EQ(env[11].ToDouble(), scheduled);
        else
            EXPECT_GE(env[11].ToDouble(), before);
#ifndef KV_REDUCED
        EXPECT_EQ(kv::VarToStr(env[12]),
                  c.notify ? "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"U01\" "
                             "Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>"
                           : "");
#endif
        EXPECT_EQ(Dialogs().size(), c.ok ? 0u : 1u);
        kv::ClearDialogLog();
        f->Free();
    }
}

#ifdef KV_REDUCED
// Element 12 is 1, plus 1 for the alarm, plus 2 for the pager: the pager alone gives 1 + 2 = 3,
// both together 4.
TEST_F(BaseOptFixture, AlarmChoicesGiveElementTwelve) {
    struct Case {
        bool alarm, pager;
        int element12;
    } cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 3}, {true, true, 4}};
    TfrmBaseOpt* f = Opt();
    EXPECT_FALSE(f->chkNotify->Visible());
    EXPECT_TRUE(f->grpAlarm->Visible());
    for (const Case& c : cases) {
        f->chkAlarm->SetChecked(c.alarm);
        f->chkDsPager->SetChecked(c.pager);
        EXPECT_EQ(Environment(f)[12].ToInt(), c.element12);
    }
}
#else
TEST_F(BaseOptFixture, EditedRecipientsSurviveAnotherCheck) {
    TfrmBaseOpt* f = Opt();
    EXPECT_FALSE(f->btnNotify->Enabled());
    f->chkNotify->Click();
    EXPECT_TRUE(f->btnNotify->Enabled());
    f->NotifyXml = "<Root><R1 ID=\"B02\"/></Root>";
    // Off and, with the next click, on again. Checking the box must not replace recipients that
    // are already there with the default entry for the user.
    f->chkNotify->Click();
    f->chkNotify->Click();
    EXPECT_EQ(f->NotifyXml, "<Root><R1 ID=\"B02\"/></Root>");
}
#endif

// A periodic job differs in the letter case of element 9, "r" against the "R" of a single run, so
// that element must be compared with case.
TEST_F(BaseOptFixture, PeriodicJobMarksElementNineAndShowsItsPage) {
    TfrmBaseOpt* f = Opt();
    f->btnPeriod->Click();
    ASSERT_TRUE(f->btnPeriod->Down());
    EXPECT_TRUE(f->tsPeriodOption->TabVisible());
    EXPECT_TRUE(f->rdoExceptTime->Checked());
    EXPECT_FALSE(f->grpGenTime->Enabled());
    kv::Variant env = Environment(f);
    EXPECT_EQ(kv::VarToStr(env[9]), "r");
    // Releasing the button undoes both effects: the page is hidden and the run mode goes back from
    // the set time to the queue.
    f->btnPeriod->Click();
    EXPECT_FALSE(f->tsPeriodOption->TabVisible());
    EXPECT_TRUE(f->rdoQueue->Checked());
}

} // namespace
} // namespace kelm44::test

namespace kelm44::test {
namespace {

TEST_F(BaseOptFixture, OkMenuButtonSitsRightOfOkAndPopsTheMenu) {
    for (bool menu : {true, false}) {
        SCOPED_TRACE(menu);
        TfrmBaseOpt* f = Opt();
        f->ShowOkMenu = menu;
        f->Show();
        ASSERT_EQ(f->btnSpd->Visible(), menu);
        if (menu) {
            EXPECT_EQ(f->btnSpd->Left(), f->btnOk->Left() + f->btnOk->Width());
            EXPECT_EQ(f->btnSpd->Top(), f->btnOk->Top());
            EXPECT_EQ(f->btnSpd->Height(), f->btnOk->Height());
            // The log may already hold entries, so the test compares with its size before the
            // click.
            const std::size_t before = kv::PopupLog().size();
            f->btnSpd->Click();
            ASSERT_EQ(kv::PopupLog().size(), before + 1);
            EXPECT_EQ(kv::PopupLog().back().Menu, "pmOKExit");
        }
        f->Free();
    }
}

TEST_F(BaseOptFixture, SystemPageMakesRoomForTheRunOptions) {
    TfrmBaseOpt* f = Opt();
    // Deliberately smaller than the page needs, so that both the width and the height have to
    // grow.
    f->SetBounds(0, 0, 200, 100);
    f->ArrangeSystemPage();
    EXPECT_EQ(f->Width(), 340);
    EXPECT_EQ(f->Height(), 275);
    EXPECT_EQ(f->grpGenTime->TabOrder(), 1);
    EXPECT_EQ(f->chkNotify->TabOrder(), 2);
    EXPECT_EQ(f->pnlTime->TabOrder(), 3);
}

} // namespace
} // namespace kelm44::test
