// The controller protocol as a host sees it: KELM44C.so loaded, GetController
// called, the form created, shown, commanded, queried and freed.
#include "ModuleHost.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/Messages.h"

namespace entrytest {
namespace {

using kv::Variant;

// The module's form behind a handle, for looking at what the host cannot see.
kv::TCustomForm* FormOf(kv::TDLLBaseController& c) {
    // Gives null when the handle belongs to no control or to one that is not a form, so callers
    // assert the result before using it.
    return dynamic_cast<kv::TCustomForm*>(kv::FindControl(c.GetHandle()));
}

// A host command that fills the form with preset data and then acts by mode.
Variant HostCommand(int mode) {
    // HostCommand(3) is [3, [false, ["PO-1", "PO-9"]]]. ExecCommand takes this as it stands, while
    // ApplyCommand expects it as element 1 of an outer array.
    return kv::VarArrayOf({mode, kv::VarArrayOf({false, kv::VarArrayOf({"PO-1", "PO-9"})})});
}

class Controller : public ControllerTest {};

TEST_F(Controller, FreshControllerHasEveryFieldEmpty) {
    // Taken straight from the module, because NewController would already have set Manager and
    // OnNotify.
    ControllerPtr c(Module().GetController());
    EXPECT_TRUE(kv::VarIsEmpty(c->Manager));
    EXPECT_EQ(c->ResultCode, 0);
    EXPECT_TRUE(kv::VarIsEmpty(c->ResultValue));
    EXPECT_FALSE(c->OnNotify);
    EXPECT_TRUE(c->IsFormFreed());
}

TEST_F(Controller, EachGetControllerIsIndependent) {
    ControllerPtr a = NewController(), b = NewController();
    ASSERT_NE(a.get(), b.get());
    ASSERT_EQ(a->CreateForm(Context()), 0);
    // Creating a's form must not give b one, and freeing it later must leave b's in place.
    EXPECT_TRUE(b->IsFormFreed());
    ASSERT_EQ(b->CreateForm(Context()), 0);
    EXPECT_NE(a->GetHandle(), b->GetHandle());
    a->FreeForm();
    EXPECT_TRUE(a->IsFormFreed());
    EXPECT_FALSE(b->IsFormFreed());
}

// Without a form the commands and GetInfo answer -1, the queries give empty, false or zero, and
// SetVisible and FreeForm do nothing. None of them may raise, notify the host or call the manager.
TEST_F(Controller, EveryOperationWithoutAForm) {
    ControllerPtr c = NewController();
    EXPECT_EQ(c->GetVersion(), u"");
    EXPECT_EQ(c->GetVisible(), kv::WordFalse);
    c->SetVisible(kv::WordTrue);
    EXPECT_EQ(c->GetHandle(), 0);
    EXPECT_EQ(c->ApplyCommand(kv::VarArrayOf({0, HostCommand(0)})), -1);
    EXPECT_EQ(c->ExecCommand(5, 0, HostCommand(0)), -1);
    Variant modal = c->ShowModal();
    EXPECT_EQ(modal.Type(), kv::varInteger);
    EXPECT_EQ(modal.ToInt(), 2);
    c->FreeForm();
    // A value put in beforehand shows that a failing GetInfo leaves the caller's variable alone.
    Variant info("untouched");
    EXPECT_EQ(c->GetInfo(info), -1);
    EXPECT_EQ(info.ToString(), "untouched");
    EXPECT_TRUE(c->IsFormFreed());
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(manager->calls.empty());
}

TEST_F(Controller, NotificationsArriveInOrderWithTheirCodes) {
    ControllerPtr c = NewController();
    // A number that cannot pass the check below, so the test also fails if the created
    // notification is missing.
    std::size_t managerCallsAtCreate = 99;
    // Replaces the logging handler of NewController, so it has to fill notes itself.
    c->OnNotify = [&](std::int32_t code, kv::TDLLBaseController* sender) {
        EXPECT_EQ(sender, c.get());
        if (code == kv::NotifyFormCreated) managerCallsAtCreate = manager->calls.size();
        notes.push_back(code);
    };
    ASSERT_EQ(c->CreateForm(Context()), 0);
    EXPECT_EQ(managerCallsAtCreate, 0u) << "256 arrives before the form's initialisation";
    c->SetVisible(kv::WordTrue);
    c->SetVisible(kv::WordFalse);
    c->FreeForm();
    // Created, shown, hidden, destroyed. FreeForm adds no second 288, because the form was already
    // hidden.
    EXPECT_EQ(notes, (std::vector<std::int32_t>{256, 272, 288, 304}));
    EXPECT_TRUE(c->IsFormFreed());
}

TEST_F(Controller, WithoutOnNotifyNothingIsSent) {
    ControllerPtr c = NewController();
    c->OnNotify = nullptr;
    ASSERT_EQ(c->CreateForm(Context()), 0);
    c->SetVisible(kv::WordTrue);
    c->FreeForm();
    EXPECT_TRUE(c->IsFormFreed());
}

TEST_F(Controller, GetInfoIsAnArrayFromZeroToThree) {
    ControllerPtr c = NewController();
    ASSERT_EQ(c->CreateForm(Context()), 0);
    Variant info;
    ASSERT_EQ(c->GetInfo(info), 0);
    ASSERT_EQ(kv::VarArrayDimCount(info), 1);
    EXPECT_EQ(kv::VarArrayLowBound(info, 1), 0);
    EXPECT_EQ(kv::VarArrayHighBound(info, 1), 3);
    // User and company come from Context(). The last text is the name the fake validator returns
    // for ADMMB, so it shows the form's lookup worked.
    const std::u16string expected[] = {u"796", u"C01", u"KELM44",
                                       kv::VarToWideStr(Variant(manager->programName))};
    for (int i = 0; i < 4; ++i) {
        // The type is checked too, since VarToWideStr would also convert values that are not wide
        // strings.
        EXPECT_EQ(info[i].Type(), kv::varOleStr) << i;
        EXPECT_EQ(kv::VarToWideStr(info[i]), expected[i]) << i;
    }
}

TEST_F(Controller, VersionIsTheFormsRevisionStamp) {
    ControllerPtr c = NewController();
    ASSERT_EQ(c->CreateForm(Context()), 0);
    // The start-up form reports a different stamp, so the version belongs to the form and not to
    // the controller.
    EXPECT_EQ(c->GetVersion(), u"990101-0.00.09");
}

TEST_F(Controller, ExecCommandTakesOnlyKindFive) {
    struct Case {
        std::int32_t kind;
        std::int32_t result;
        int hostMode; // what reached the form's HandleHostMode
    } cases[] = {{5, 0, 3}, {0, -1, -1}, {1, -1, -1}, {4, -1, -1}, {6, -1, -1}, {-5, -1, -1}};
    for (const Case& k : cases) {
        ControllerPtr c = NewController();
        ASSERT_EQ(c->CreateForm(Context()), 0);
        // Reset after the form is created, so the mode read below can only come from this command.
        Fix().Reset();
        EXPECT_EQ(c->ExecCommand(k.kind, 12345, HostCommand(3)), k.result) << k.kind;
        EXPECT_EQ(Fix().LastHostMode(), k.hostMode) << k.kind;
    }
}

TEST_F(Controller, ApplyCommandHandsElementOneToTheForm) {
    struct Case {
        const char* what;
        Variant value;
        std::int32_t result;
        // The controller judges only the outer array: one dimension with an element 1. A wrong
        // shape inside that element is left to the form, which ignores it, so the last row answers
        // 0 although no host mode arrives.
        int hostMode;
    } cases[] = {
        {"command in element 1", kv::VarArrayOf({"ignored", HostCommand(4)}), 0, 4},
        {"empty", Variant(), -1, -1},
        {"null", Variant::Null(), -1, -1},
        {"text", Variant("3"), -1, -1},
        {"no element 1", kv::VarArrayOf({HostCommand(4)}), -1, -1},
        {"two dimensions", kv::VarArrayCreate({{0, 1}, {0, 1}}), -1, -1},
        {"element 1 of the wrong shape", kv::VarArrayOf({0, "text"}), 0, -1},
    };
    ControllerPtr c = NewController();
    ASSERT_EQ(c->CreateForm(Context()), 0);
    for (const Case& k : cases) {
        Fix().Reset();
        EXPECT_EQ(c->ApplyCommand(k.value), k.result) << k.what;
        EXPECT_EQ(Fix().LastHostMode(), k.hostMode) << k.what;
    }
    // The refused values must not have cost the form its life; all rows run against the same one.
    EXPECT_FALSE(c->IsFormFreed());
}

TEST_F(Controller, SetVisibleShowsForAnyTrueValue) {
    // WordBool is 16 bits wide and any non-zero value counts as true. 0x100 has a zero low byte,
    // so a test of that byte alone would take it for false. GetVisible still answers with the one
    // value WordTrue.
    for (kv::WordBool on : {kv::WordBool(1), kv::WordTrue, kv::WordBool(0x100)}) {
        ControllerPtr c = NewController();
        ASSERT_EQ(c->CreateForm(Context()), 0);
        c->SetVisible(on);
        EXPECT_EQ(c->GetVisible(), kv::WordTrue) << on;
        EXPECT_EQ(kv::GetForegroundWindow(), c->GetHandle()) << on;
        c->SetVisible(kv::WordFalse);
        EXPECT_EQ(c->GetVisible(), kv::WordFalse) << on;
    }
}

// Hiding must not touch the window state, and showing must bring a minimised form back to normal,
// or the host would see only its icon.
TEST_F(Controller, SetVisibleRestoresAMinimisedForm) {
    ControllerPtr c = NewController();
    ASSERT_EQ(c->CreateForm(Context()), 0);
    kv::TCustomForm* form = FormOf(*c);
    ASSERT_NE(form, nullptr);
    form->SetWindowState(kv::wsMinimized);
    c->SetVisible(kv::WordFalse);
    EXPECT_EQ(form->WindowState(), kv::wsMinimized) << "hiding leaves the state alone";
    c->SetVisible(kv::WordTrue);
    EXPECT_EQ(form->WindowState(), kv::wsNormal);
    EXPECT_TRUE(form->Visible());
}

TEST_F(Controller, DestroyingTheControllerFreesTheForm) {
    // A shown form is hidden on its way out (288), then destroyed (304).
    for (bool shown : {false, true}) {
        ControllerPtr c = NewController();
        ASSERT_EQ(c->CreateForm(Context()), 0);
        if (shown) c->SetVisible(kv::WordTrue);
        // Read while the form exists; afterwards it serves to prove that no control answers to it
        // any more.
        kv::HWND handle = c->GetHandle();
        // Drops the 256, and the 272 of a shown form, so only what the destructor sends is
        // compared: 304 alone, or 288 and 304.
        notes.clear();
        c.reset();
        std::vector<std::int32_t> expected{304};
        if (shown) expected.insert(expected.begin(), 288);
        EXPECT_EQ(notes, expected) << shown;
        EXPECT_EQ(kv::FindControl(handle), nullptr);
    }
}

TEST_F(Controller, SecondCreateFormHooksNothingAgain) {
    ControllerPtr c = NewController();
    ASSERT_EQ(c->CreateForm(Context()), 0);
    // The refusal leaves the first form running. If the second call hooked the form's events
    // again, codes would arrive twice and the list at the end would be longer than four.
    EXPECT_EQ(c->CreateForm(Context()), -1) << "a started form refuses a second start";
    kv::HWND handle = c->GetHandle();
    c->SetVisible(kv::WordTrue);
    EXPECT_EQ(c->GetHandle(), handle);
    EXPECT_EQ(Fix().ShowCount(), 1) << "the form's own OnShow runs once";
    c->SetVisible(kv::WordFalse);
    c->FreeForm();
    EXPECT_EQ(notes, (std::vector<std::int32_t>{256, 272, 288, 304}));
}

// However the user ends the form, the controller holds its outcome.
TEST_F(Controller, UserEndingTheFormEndsIt) {
    // The three ways a user can end the form, with the code each leaves: submitted, cancelled or
    // just closed.
    const struct {
        const char* how;
        int resultCode;
    } cases[] = {{"btnOk", 1}, {"btnCancel", 2}, {"close box", 0}};
    for (const auto& k : cases) {
        ControllerPtr c = NewController();
        ASSERT_EQ(c->CreateForm(Context()), 0);
        c->SetVisible(kv::WordTrue);
        kv::TCustomForm* form = FormOf(*c);
        ASSERT_NE(form, nullptr);
        // The close box is imitated by a queued WM_CLOSE, so like the buttons it takes effect only
        // when messages are handled.
        if (std::string(k.how) == "close box")
            kv::Application->PostMessage(form->Handle(), kv::WM_CLOSE);
        else
            ASSERT_TRUE(kv::ClickButton(*form, k.how));
        // Cleared after the click and before the messages run, so both codes must come from
        // ProcessMessages. A click that ended the form at once would lose them here.
        notes.clear();
        kv::host::ProcessMessages();
        EXPECT_TRUE(c->IsFormFreed()) << k.how;
        Variant info;
        EXPECT_EQ(c->GetInfo(info), -1) << k.how;
        // The outcome is kept in the controller and stays readable after the form is gone, when
        // GetInfo already fails.
        EXPECT_EQ(c->ResultCode, k.resultCode) << k.how;
        EXPECT_EQ(notes, (std::vector<std::int32_t>{kv::NotifyFormHidden, kv::NotifyFormDestroyed}))
            << k.how;
    }
}

TEST_F(Controller, ShowModalReturnsTheModalResult) {
    ControllerPtr c = NewController();
    ASSERT_EQ(c->CreateForm(Context()), 0);
    std::vector<std::string> seen;
    // A modal form would wait for a user; the answerer ends it with mrCancel instead. It captures
    // seen by reference, and TearDown removes it after the test body has ended.
    kv::host::SetDialogAnswerer([&](const kv::host::DialogInfo& d) {
        seen.push_back(d.form);
        return kv::host::mrCancel;
    });
    Variant r = c->ShowModal();
    EXPECT_EQ(r.Type(), kv::varInteger);
    EXPECT_EQ(r.ToInt(), kv::host::mrCancel);
    // Proves the answerer was asked, so the result did not come from the branch without a form,
    // which answers 2 as well.
    ASSERT_FALSE(seen.empty());
    kv::host::ProcessMessages();
    EXPECT_TRUE(c->IsFormFreed());
    // Cancelling a modal form reaches the controller in the same way as the Cancel button.
    EXPECT_EQ(c->ResultCode, 2);
}

TEST_F(Controller, GetControllerWithoutAControllerClassRaises) {
    // The class is cleared in the module itself, so it affects every later GetController until it
    // is set again below.
    Fix().SetControllerClass(0);
    try {
        ControllerPtr c(Module().GetController());
        ADD_FAILURE() << "no error";
    } catch (const kv::Exception& e) {
        // The text is compared exactly, including the carriage return and the spelling, as a host
        // would receive it.
        EXPECT_EQ(e.Message(),
                  "KVT DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
    }
    Fix().SetControllerClass(1);
    EXPECT_NE(ControllerPtr(Module().GetController()), nullptr);
}

TEST_F(Controller, CreateFormWithoutAFormClassRaises) {
    Fix().SetFormClass("none");
    // A controller can still be made without a form class; only CreateForm needs one.
    ControllerPtr c = NewController();
    try {
        c->CreateForm(Context());
        ADD_FAILURE() << "no error";
    } catch (const kv::Exception& e) {
        EXPECT_EQ(e.Message(),
                  "KVT DLL Internal Error :\rNot Assign \"frmBaseBatchClass\" varible");
    }
    EXPECT_TRUE(c->IsFormFreed());
    // The error comes before any form exists, so not even 256 is sent.
    EXPECT_TRUE(notes.empty());
}

} // namespace
} // namespace entrytest

namespace entrytest {
namespace {

// Adds the texts of the dialogs shown since SetUp cleared the list, in the order they appeared.
class ControllerForm : public ControllerTest {
protected:
    std::vector<std::string> DialogTexts() const {
        std::vector<std::string> texts;
        for (const kv::host::DialogInfo& d : kv::host::ShownDialogs())
            texts.push_back(d.text);
        return texts;
    }
};

Variant Command(int mode, Variant data) {
    // Wraps the command for ApplyCommand: mode 1 with ["PO-1"] gives [0, [1, [false, ["PO-1"]]]].
    return kv::VarArrayOf({0, kv::VarArrayOf({mode, kv::VarArrayOf({false, std::move(data)})})});
}

TEST_F(ControllerForm, AStartShowsNoMessage) {
    ControllerPtr c = NewController();
    ASSERT_EQ(c->CreateForm(Context()), 0);
    c->SetVisible(kv::WordTrue);
    EXPECT_TRUE(kv::host::ShownDialogs().empty());
    // The manager was really consulted, so the silence is not that of a start that did nothing.
    EXPECT_FALSE(manager->CallsOf("VersionType").empty());
}

// The host command's mode decides what follows the fill; the form's outcome
// reaches the controller when the form is gone, its text as a wide text.
TEST_F(ControllerForm, HostCommandModes) {
    struct Case {
        int mode;
        int hostMode;
        // Modes 1 and 2 both submit, mode 0 only fills the form, and mode 3 goes on to
        // HandleHostMode. For the first three the recorded host mode therefore stays -1.
        bool submitted;
    } cases[] = {{0, -1, false}, {1, -1, true}, {2, -1, true}, {3, 3, false}};
    for (const Case& k : cases) {
        ControllerPtr c = NewController();
        ASSERT_EQ(c->CreateForm(Context()), 0);
        c->SetVisible(kv::WordTrue);
        Fix().Reset();
        EXPECT_EQ(c->ApplyCommand(Command(k.mode, kv::VarArrayOf({"PO-1"}))), 0) << k.mode;
        EXPECT_EQ(Fix().LastHostMode(), k.hostMode) << k.mode;
        // The command only queues the end of a submitted form; it is gone once the messages have
        // run.
        kv::host::ProcessMessages();
        EXPECT_EQ(c->IsFormFreed(), k.submitted) << k.mode;
        // Ends the forms of modes 0 and 3 and does nothing for those already gone. A form freed
        // this way leaves code 0 and an empty value.
        c->FreeForm();
        EXPECT_EQ(c->ResultCode, k.submitted ? 1 : 0) << k.mode;
        if (k.submitted) {
            EXPECT_EQ(c->ResultValue.Type(), kv::varOleStr);
            EXPECT_EQ(kv::VarToWideStr(c->ResultValue), u"JOB-0001");
        } else {
            EXPECT_TRUE(kv::VarIsEmpty(c->ResultValue)) << k.mode;
        }
    }
}

TEST_F(ControllerForm, AnErrorOfTheFormIsAnsweredWithMinusOne) {
    ControllerPtr c = NewController();
    ASSERT_EQ(c->CreateForm(Context()), 0);
    // The preset "raise" makes the test form throw. The controller turns that into -1 on both
    // command paths, so the error does not cross to the host, and the form stays usable.
    EXPECT_EQ(c->ApplyCommand(Command(3, kv::VarArrayOf({"raise"}))), -1);
    EXPECT_EQ(c->ExecCommand(
                  5, 0, kv::VarArrayOf({3, kv::VarArrayOf({false, kv::VarArrayOf({"raise"})})})),
              -1);
    EXPECT_EQ(Fix().LastHostMode(), -1);
    EXPECT_FALSE(c->IsFormFreed());
}

// Without the host value the form reports E;000038, the connection step
// reports it again and E;000006; the close it queued ends the form.
TEST_F(ControllerForm, ContextOfThreeElements) {
    ControllerPtr c = NewController();
    // Two elements short of Context(): the window and the host value are missing.
    EXPECT_EQ(c->CreateForm(kv::VarArrayOf({"796", "C01", "SysDb"})), -1);
    EXPECT_EQ(DialogTexts(),
              (std::vector<std::string>{"message E000038", "message E000038", "message E000006"}));
    EXPECT_FALSE(c->IsFormFreed()) << "the refused form exists until messages are handled";
    EXPECT_EQ(c->GetVisible(), kv::WordFalse);
    kv::host::ProcessMessages();
    EXPECT_TRUE(c->IsFormFreed());
    // The form was created but not shown, so there is no 272 or 288 between the two codes.
    EXPECT_EQ(notes, (std::vector<std::int32_t>{256, 304}));
}

// Contexts of the wrong shape never take the host down. Texts that do not
// read are skipped by the form's start, which then goes on: nested arrays
// instead of the codes start a form without them.
TEST_F(ControllerForm, ContextsOfTheWrongShape) {
    // The first four contexts are no usable one-dimensional array and are refused. In the last,
    // only the user and company are unreadable, so the start succeeds without them.
    const struct {
        const char* what;
        Variant context;
        std::int32_t result;
    } cases[] = {
        {"empty", Variant(), -1},
        {"null", Variant::Null(), -1},
        {"text", Variant("796;C01;SysDb"), -1},
        {"two dimensions", kv::VarArrayCreate({{0, 4}, {0, 1}}), -1},
        {"arrays for texts",
         kv::VarArrayOf({kv::VarArrayOf({"796"}), kv::VarArrayOf({"C01"}), "SysDb", 0, 0}), 0},
    };
    for (const auto& k : cases) {
        ControllerPtr c = NewController();
        EXPECT_EQ(c->CreateForm(k.context), k.result) << k.what;
        kv::host::ProcessMessages();
        // A refused start has queued its own close, so handling messages must end the form; an
        // accepted one must survive the same step.
        EXPECT_EQ(c->IsFormFreed(), k.result != 0) << k.what << ": a refused start closes";
        c->FreeForm();
        EXPECT_TRUE(c->IsFormFreed()) << k.what;
    }
}

// The start-up registers the purchase order form. It belongs to KELM44, so
// its start goes on to the application server; none is reachable here, so it
// reports E;000006, refuses the start and closes again.
TEST_F(ControllerForm, StartUpFormIsThePurchaseOrderForm) {
    Fix().SetFormClass("base");
    ControllerPtr c = NewController();
    // The installation serves the application server object in-process, so
    // the program's own form starts without a message.
    EXPECT_EQ(c->CreateForm(Context()), 0);
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{});
    EXPECT_EQ(c->GetVersion(), u"880806-0.00.01");
    // A start that had gone wrong would have queued a close, and it would show here.
    kv::host::ProcessMessages();
    EXPECT_FALSE(c->IsFormFreed());
    c->FreeForm();
    EXPECT_TRUE(c->IsFormFreed());
}

TEST_F(ControllerForm, AFormClassThatIsNoModuleFormRaises) {
    Fix().SetFormClass("plain");
    ControllerPtr c = NewController();
    // A plain kv::TForm is registered, but it does not derive from the module's form base. The
    // error reaches the host, and there is neither a form nor a notification.
    EXPECT_THROW(c->CreateForm(Context()), kv::Exception);
    EXPECT_TRUE(c->IsFormFreed());
    EXPECT_TRUE(notes.empty());
}

// An error of the host's own callback reaches the host, and no form stays behind.
TEST_F(ControllerForm, FailingCreateNotificationLeavesNoForm) {
    ControllerPtr c = NewController();
    c->OnNotify = [this](std::int32_t code, kv::TDLLBaseController*) {
        notes.push_back(code);
        if (code == kv::NotifyFormCreated) throw kv::Exception("host refuses");
    };
    EXPECT_THROW(c->CreateForm(Context()), kv::Exception);
    EXPECT_TRUE(c->IsFormFreed());
    // The form is discarded without a 304, so a host that throws on 256 must not wait for a
    // closing code.
    EXPECT_EQ(notes, std::vector<std::int32_t>{256});
    // Without the throwing handler the same controller can start again, which shows the failed
    // attempt left no trace in it.
    c->OnNotify = nullptr;
    EXPECT_EQ(c->CreateForm(Context()), 0) << "the next CreateForm makes a fresh form";
}

} // namespace
} // namespace entrytest

namespace entrytest {
namespace {

// On 304 the form is already let go: the host may read the outcome and free
// the controller right there.
TEST_F(ControllerTest, HostMayFreeTheControllerOnItsLastNotification) {
    // Once the user cancels and the handler frees the controller, once the host calls FreeForm and
    // keeps it.
    for (bool userCloses : {true, false}) {
        ControllerPtr c = NewController();
        // A plain pointer for the calls below, since c is emptied inside the handler.
        kv::TDLLBaseController* raw = c.get();
        bool freedSeen = false;
        int code = -1;
        c->OnNotify = [&](std::int32_t n, kv::TDLLBaseController* sender) {
            if (n != kv::NotifyFormDestroyed) return;
            // Both values are copied to locals first, because after the reset sender points to a
            // destroyed object.
            freedSeen = sender->IsFormFreed();
            code = sender->ResultCode;
            // Has to stay the last statement. It is skipped when the host itself called FreeForm,
            // which is then still running on this controller.
            if (userCloses) c.reset();
        };
        ASSERT_EQ(raw->CreateForm(Context()), 0);
        raw->SetVisible(kv::WordTrue);
        kv::TCustomForm* form = dynamic_cast<kv::TCustomForm*>(kv::FindControl(raw->GetHandle()));
        ASSERT_NE(form, nullptr);
        if (userCloses) {
            ASSERT_TRUE(kv::ClickButton(*form, "btnCancel"));
            kv::host::ProcessMessages();
            EXPECT_EQ(c, nullptr);
        } else {
            raw->FreeForm();
        }
        EXPECT_TRUE(freedSeen) << userCloses;
        // Cancel leaves 2. FreeForm involves no choice by the user, so the code stays 0.
        EXPECT_EQ(code, userCloses ? 2 : 0);
    }
}

} // namespace
} // namespace entrytest
