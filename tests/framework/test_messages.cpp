// Catalogue messages, their boxes and logs, and the system information.
#include "GeneFixture.h"

#include "support/LibStrs.h"

namespace kelm44::test {
namespace {

using Messages = GeneFixture;

// A message code is split into type, number and arguments, turned into text through the host's
// catalogue, shown in a box and appended to two strings of the form, MessageCodeLog and
// MessageTextLog. The tests compare these with the dialog log at the different stages. The two
// strings grow until an empty report clears them, while the dialog log is cleared separately.
// Focus, QuietChecks and the code page change what is shown. The last tests read system
// information, which comes from the host or from built-in defaults.
TEST_F(Messages, ParsesCodeStrings) {
    TMessageCode m = ParseMessageCode("W;000002;条件;3;2");
    EXPECT_EQ(m.Type, "W");
    EXPECT_EQ(m.Number, "000002");
    EXPECT_EQ(m.Args, (std::vector<std::string>{"条件", "3", "2"}));
    EXPECT_TRUE(ParseMessageCode("E;000038").Args.empty());
    // A trailing separator makes one empty argument, whereas the code above without it has none.
    EXPECT_EQ(ParseMessageCode("E;000030;").Args, std::vector<std::string>{""});
    // Twelve arguments go in and the last two are dropped.
    EXPECT_EQ(ParseMessageCode("E;1;a;b;c;d;e;f;g;h;i;j;k;l").Args.size(), 10u);
}

TEST_F(Messages, ReportedCodesAreLoggedAndShownByTheirNumber) {
    host.Messages["W;000020"] = "%s 与 %s";
    host.Messages["W;000021"] = "%d 笔";
    // The arguments are written out with a separator after each of ten positions: abc fills the
    // first and the other nine are empty, which gives ten semicolons in a row.
    const std::string unfit = "%d 笔\rabc" + std::string(10, ';');
    auto* f = Started();
    // A code missing from the catalogue becomes its own text, so E;-1 reads E;1 once its sign is
    // gone. Rows with no box have kind 0, which is not compared.
    struct Case {
        const char* code;
        std::vector<std::string> shown;
        int kind;
        std::string codeLog, textLog;
    } cases[] = {
        {"E;000038", {"主机参数不完整"}, kv::mtError, "E;000038; ", "主机参数不完整; "},
        {"W;000020;甲;乙", {"甲 与 乙"}, kv::mtWarning, "W;000020;甲;乙; ", "甲 与 乙; "},
        // A negative number records without showing; its first character goes.
        {"E;-000038", {}, 0, "E;-000038; ", "主机参数不完整; "},
        {"E;-1", {}, 0, "E;-1; ", "E;1; "},
        {"I;000777", {"I;000777"}, kv::mtInformation, "I;000777; ", "I;000777; "},
        {"R;200235", {"R;200235"}, kv::mtCustom, "R;200235; ", "R;200235; "},
        // Placeholders that do not fit: the text, CR and the ten positions.
        {"W;000021;abc", {unfit}, kv::mtWarning, "W;000021;abc; ", unfit + "; "},
    };
    for (const Case& c : cases) {
        // The empty report resets both log strings but not the dialog log, which therefore needs
        // its own clearing. Without the two resets a row would see the entries of the rows before
        // it.
        f->ReportMessageCode("");
        kv::ClearDialogLog();
        f->ReportMessageCode(c.code);
        EXPECT_EQ(Dialogs(), c.shown) << c.code;
        if (!c.shown.empty()) {
            EXPECT_EQ(kv::DialogLog()[0].Kind, c.kind) << c.code;
            EXPECT_EQ(kv::DialogLog()[0].Buttons, std::vector<std::string>{"OK"}) << c.code;
        }
        EXPECT_EQ(f->MessageCodeLog, c.codeLog) << c.code;
        EXPECT_EQ(f->MessageTextLog, c.textLog) << c.code;
    }
}

TEST_F(Messages, RepeatedReportShowsAgainButLogsTheTextOnce) {
    auto* f = Started();
    f->ReportMessageCode("E;000038");
    f->ReportMessageCode("E;000038");
    EXPECT_EQ(Dialogs().size(), 2u);
    EXPECT_EQ(f->MessageCodeLog, "E;000038; E;000038; ");
    EXPECT_EQ(f->MessageTextLog, "主机参数不完整; ");
    // The text is trimmed before it is compared and stored, so this and the next call count as the
    // same message. Errors reported this way are logged under E;-1 and open no box, which is why
    // the dialog count stays at 2.
    f->ReportError("  socket closed  ");
    f->ReportError("socket closed");
    EXPECT_EQ(f->MessageCodeLog, "E;000038; E;000038; E;-1; E;-1; ");
    EXPECT_EQ(f->MessageTextLog, "主机参数不完整; socket closed; ");
    EXPECT_EQ(Dialogs().size(), 2u);
    // A blank text is empty after trimming and clears both logs.
    f->ReportError(" ");
    EXPECT_EQ(f->MessageCodeLog, "");
    EXPECT_EQ(f->MessageTextLog, "");
}

TEST_F(Messages, NothingIsRecordedWhileCancelHasTheFocus) {
#ifdef KV_REDUCED
    GTEST_SKIP() << "the reduced variant has no Cancel-button exception";
#endif
    auto* f = Started();
    f->Show();
    // While the button has the focus, reports are dropped altogether: no box and no log entry.
    // They work again once edA has the focus.
    f->btnCancel->SetFocus();
    ASSERT_EQ(f->ActiveControl(), f->btnCancel);
    f->ReportMessageCode("E;000038");
    f->ReportError("lost");
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(f->MessageCodeLog, "");
    f->edA->SetFocus();
    f->ReportMessageCode("E;000038");
    EXPECT_EQ(Dialogs().size(), 1u);
}

TEST_F(Messages, WithoutManagerTheTextSaysSo) {
    auto* f = Started();
    // With no manager to ask, the text is built from the type and number alone, and a report still
    // opens its box.
    f->Manager.Clear();
    EXPECT_EQ(f->GetMessageText("E", "000006"), "Can not Get Message\rType= E, ID= 000006 ");
    f->ReportMessageCode("E;000006");
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"Can not Get Message\rType= E, ID= 000006 "}));
}

TEST_F(Messages, ShowMessageCodeBoxesByType) {
    host.Messages["W;000005"] = "共 %d 笔, %s";
    auto* f = Started();
    struct Case {
        const char* type;
        kv::TMsgDlgButtons buttons;
        int kind;
        std::vector<std::string> names;
    } cases[] = {
        {"C", {}, kv::mtWarning, {"OK", "Cancel"}},
        {"D", {}, kv::mtWarning, {"Yes", "No", "Cancel"}},
        {"D", {kv::mbOK}, kv::mtWarning, {"OK"}},
        {"E", {}, kv::mtError, {"OK"}},
        {"I", {}, kv::mtInformation, {"OK"}},
        {"Q", {}, kv::mtConfirmation, {"OK", "Cancel"}},
        {"W", {}, kv::mtWarning, {"OK", "Cancel"}},
        {"R", {}, kv::mtCustom, {"OK"}},
    };
    for (const Case& c : cases) {
        kv::ClearDialogLog();
        // An empty button set selects the defaults of the type; the second D row shows that a
        // given set replaces them.
        f->ShowMessageCode(c.type, "000001", {}, c.buttons);
        ASSERT_EQ(kv::DialogLog().size(), 1u) << c.type;
        EXPECT_EQ(kv::DialogLog()[0].Kind, c.kind) << c.type;
        EXPECT_EQ(kv::DialogLog()[0].Buttons, c.names) << c.type;
    }
    kv::ClearDialogLog();
    kv::Variant args[] = {3, "完成"};
    f->ShowMessageCode("W", "000005", args);
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"共 3 笔, 完成"}));
    kv::ClearDialogLog();
    // The first placeholder wants a number and gets a text, so formatting fails. The box then
    // shows the raw text, a CR and the arguments passed, without filling up to ten positions as a
    // parsed code does.
    kv::Variant wrong[] = {"三", "完成"};
    f->ShowMessageCode("W", "000005", wrong);
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"共 %d 笔, %s\r三;完成;"}));
}

TEST_F(Messages, BoxesCarryTheFormCaptionAndChineseButtons) {
    auto* f = Started();
    f->Show();
    std::vector<std::string> captions;
    std::string title;
    kv::TResponderScope answer([&](kv::TCustomForm& box) {
        title = box.Caption();
        // Goes through the button kinds in their declared order and skips those the box lacks, for
        // which Button() gives null. The captions therefore arrive as Yes, No, Cancel.
        for (int b = kv::mbYes; b <= kv::mbHelp; ++b)
            if (auto* button =
                    static_cast<kv::TMessageForm&>(box).Button(static_cast<kv::TMsgDlgBtn>(b)))
                captions.push_back(button->Caption());
        box.SetModalResult(kv::mrYes);
    });
    EXPECT_EQ(f->ShowMessageCode("D", "000001"), kv::mrYes);
    EXPECT_EQ(title, f->Caption());
    EXPECT_EQ(captions,
              (std::vector<std::string>{ButtonCaption("Yes"), ButtonCaption("No"), "取消"}));
}

TEST_F(Messages, EnglishBoxesKeepTheirButtons) {
    UseCodePages("437", "437");
    auto* f = Started();
    std::vector<std::string> captions;
    kv::TResponderScope answer([&](kv::TCustomForm& box) {
        if (auto* ok = static_cast<kv::TMessageForm&>(box).Button(kv::mbOK))
            captions.push_back(ok->Caption());
    });
    f->ShowMessageCode("E", "000001");
    EXPECT_EQ(captions, std::vector<std::string>{"OK"});
}

TEST_F(Messages, QuietChecksShowErrorsOnly) {
    auto* f = Started();
    f->QuietChecks = true;
    // The suppressed box yields 0, which is no button's result. The log below holds a single
    // entry, because ShowMessageCode() itself records nothing.
    EXPECT_EQ(f->ShowMessageCode("W", "000009"), 0);
    f->ReportMessageCode("W;000009");
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(f->MessageCodeLog, "W;000009; ");
    f->ReportMessageCode("E;000005");
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"E;000005"});
}

TEST_F(Messages, PageChangeRerunsTheExitCheckQuietly) {
    auto* f = Started();
    f->Show();
    f->edA->SetFocus();
    // Captured by reference, so changing it later switches the same exit handler from a warning to
    // an error.
    std::string report = "W;000009";
    int exits = 0;
    f->edA->OnExit = [&](kv::TObject*) {
        ++exits;
        f->ReportMessageCode(report);
        f->CheckFailed = report[0] == 'E';
    };
    bool allow = true;
    // Called directly, as the page control would before leaving a page. The check of the focused
    // control runs once more; a warning is logged without a box and lets the change go ahead.
    f->pgOptionChanging(f->pgOption, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(f->MessageCodeLog, "W;000009; ");
    // The quiet mode lasts only for the check and must be off again afterwards, or later warnings
    // would stay hidden.
    EXPECT_FALSE(f->QuietChecks);

    report = "E;000005";
    f->pgOptionChanging(f->pgOption, allow);
    // The exit handler has set CheckFailed, and that is what refuses the page change. As an error,
    // the message is shown in spite of the quiet mode.
    EXPECT_FALSE(allow);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"E;000005"});
    // The page control asks the same when the user moves on.
    f->pgOption->SelectNextPage(true);
    EXPECT_EQ(f->pgOption->ActivePage(), f->tsOption1);
}

TEST_F(Messages, SystemInformationWithDefaults) {
#ifdef KV_REDUCED
    GTEST_SKIP() << "the reduced variant has no category defaults";
#endif
    // A value from the host takes precedence over the built-in category name, and it stays Chinese
    // under code page 437.
    host.SysInfo.push_back({"SYS008", "颜色"});
    struct Case {
        const char* ui;
        const char* key;
        const char* value;
    } cases[] = {
        {"936", "kvt002", "演示公司"},
        {"936", "SYS007", "商品分类方式一"},
        {"936", "sys007", "商品分类方式一"},
        {"936", "SYS008", "颜色"},
        {"936", "Sys009", "商品分类方式三"},
        {"936", "SYS010", "商品分类方式四"},
        {"936", "SYS011", ""},
        {"936", "", ""},
        {"437", "SYS007", "Inv.Cate.1"},
        {"437", "sys009", "Inv.Cate.3"},
        {"437", "SYS010", "Inv.Cate.4"},
        {"437", "SYS008", "颜色"},
    };
    for (const Case& c : cases) {
        // A new form is started for each row after the code page is set. Keys are matched
        // regardless of case, and an unknown or empty key gives an empty text.
        UseCodePages(c.ui, c.ui);
        auto* f = Started();
        EXPECT_EQ(f->GetSysInfo(c.key), c.value) << c.ui << " " << c.key;
    }
}

TEST_F(Messages, SystemInformationWithoutCounterService) {
#ifdef KV_REDUCED
    GTEST_SKIP() << "the reduced variant has no category defaults";
#endif
    // Made without InitSession(), so the company name is not available yet, whereas the category
    // default needs no session.
    auto* f = Make<TfrmKelm44Test>();
    // Before the start there is no cache.
    EXPECT_EQ(f->GetSysInfo("KVT002"), "");
    EXPECT_EQ(f->GetSysInfo("SYS007"), "商品分类方式一");
    f->InitSession(Context());
    f->CounterService.Clear();
    // Asks with an empty key while the service is gone; the values read at the start must survive
    // this.
    f->GetSysInfo("");
    EXPECT_EQ(f->GetSysInfo("KVT002"), "演示公司");
}

} // namespace
} // namespace kelm44::test
