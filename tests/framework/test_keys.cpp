// The generic form's keyboard conventions, help topics and lookup requests.
#include "GeneFixture.h"

#include "platform/vcl/Grids.h"

namespace kelm44::test {
namespace {

// Simulated keys and window messages go to the controls of the fixture's form, and the tests then
// read back the focused control, the active page or the calls recorded by the host objects.
// Started() gives a form that is not yet visible, for tests that change a control before it
// appears; Shown() also shows it, which puts the focus on a control. Lookup tests must set the
// static Mask before either call. Where a table of cases runs on a single form, later rows begin
// in the state that earlier rows left.
class Keys : public GeneFixture {
protected:
    TfrmKelm44Test* Shown() {
        auto* f = Started();
        f->Show();
        return f;
    }
};

TEST_F(Keys, ShowFocusesTheFirstEnabledControlOfThePage) {
    auto* f = Started();
    // The focus otherwise lands on meNote, as the memo test below asserts. Disabling it before
    // Show() makes the search go on to edA.
    f->meNote->SetEnabled(false);
    f->Show();
    EXPECT_EQ(f->ActiveControl(), f->edA);
    EXPECT_EQ(f->Caption(), "采购单批次[演示公司]");
}

TEST_F(Keys, EscapeClosesTheForm) {
    auto* f = Shown();
    kv::PressKey(f->edA, kv::VK_ESCAPE);
    // Runs whatever the close has posted, since a form freed by a posted message would still count
    // as alive without it. From here on f may dangle, so it is passed to Alive() and not
    // dereferenced.
    kv::Application->ProcessMessages();
    EXPECT_FALSE(Alive(f));
}

// The first three characters name the module. In the topic the first digit is 1 without an extra
// letter, 6 for A and 8 for M; the second is 3 for B and 2 for R; the last two characters of the
// id and four zeros follow. PURMB3 thus gives 8, 3, B3, 0000. KELM44 has neither B nor R after its
// M and gets no topic.
TEST_F(Keys, HelpTopics) {
    auto* f = Started();
    struct Case {
        const char* program;
        const char* module;
        const char* topic;
    } cases[] = {
        {"ABCB01", "ABC", "13010000"}, {"ABCR12", "ABC", "12120000"}, {"ABCAB7", "ABC", "63B70000"},
        {"ABCAR5", "ABC", "62R50000"}, {"PURMB3", "PUR", "83B30000"}, {"abcr12", "abc", "12120000"},
        {"KELM44", nullptr, nullptr},  {"ABCX01", nullptr, nullptr},  {"ABCA", nullptr, nullptr},
        {"KEL", nullptr, nullptr},     {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The host's log grows from row to row, so a refused id is recognised by an unchanged
        // count rather than by zero.
        int before = host.Manager->Count("CallHelp");
        f->ProgramId = c.program;
        EXPECT_EQ(f->ShowHelp(), c.topic != nullptr) << c.program;
        if (!c.topic) {
            EXPECT_EQ(host.Manager->Count("CallHelp"), before) << c.program;
            continue;
        }
        const kv::Variant& arg = host.Manager->Last("CallHelp").Args.at(0);
        EXPECT_EQ(arg[0].ToString(), c.module) << c.program;
        EXPECT_EQ(arg[1].ToString(), c.topic) << c.program;
    }
}

TEST_F(Keys, F1AsksTheHostForHelp) {
    auto* f = Shown();
    f->ProgramId = "ABCB01";
    kv::PressKey(f->edA, kv::VK_F1);
    EXPECT_EQ(host.Manager->Count("CallHelp"), 1);
}

TEST_F(Keys, CtrlAltVShowsTheModuleFileProperties) {
    auto* f = Shown();
    std::vector<std::string> shown;
    // Runs while the modal box is open; setting the modal result ends the box and lets PressKey()
    // return.
    kv::TResponderScope answer([&](kv::TCustomForm& box) {
        shown.push_back(box.Name());
        if (auto* path = kv::FindFormControl(box, "lblPath")) shown.push_back(path->Caption());
        box.SetModalResult(kv::mrOk);
    });
    // The shift state has to match exactly. With Shift added the combination does nothing,
    // although Ctrl and Alt are both held.
    kv::PressKey(f->edA, 'V', {kv::ssCtrl, kv::ssAlt, kv::ssShift});
    EXPECT_TRUE(shown.empty());
    kv::PressKey(f->edA, 'V', {kv::ssCtrl, kv::ssAlt});
    EXPECT_EQ(shown, (std::vector<std::string>{"frmFileProperties", "/opt/kvt/KELM44C.so"}));
}

// The rows depend on their order, as each starts on the page the previous one left. With two pages
// a move in either direction reaches the other page, so the second Ctrl+Tab wraps from the last
// page to the first and Ctrl+Shift+Tab wraps back. The final row has no Ctrl and must leave the
// page alone.
TEST_F(Keys, PageMovesWrapAround) {
    auto* f = Shown();
    struct Case {
        kv::Word key;
        kv::TShiftState shift;
        kv::TTabSheet* page;
    } cases[] = {
        {kv::VK_TAB, {kv::ssCtrl}, f->tsOption2},
        {kv::VK_TAB, {kv::ssCtrl}, f->tsOption1},
        {kv::VK_TAB, {kv::ssCtrl, kv::ssShift}, f->tsOption2},
        {kv::VK_NEXT, {kv::ssCtrl}, f->tsOption1},
        {kv::VK_PRIOR, {kv::ssCtrl}, f->tsOption2},
        {kv::VK_NEXT, {}, f->tsOption2},
    };
    for (const Case& c : cases) {
        // Without an active control the key goes to the form itself.
        kv::TWinControl* focus = f->ActiveControl() ? f->ActiveControl() : f;
        kv::PressKey(focus, c.key, c.shift);
        EXPECT_EQ(f->pgOption->ActivePage(), c.page) << c.key;
    }
    // The system page is laid out on its first showing.
    EXPECT_TRUE(f->SystemPageArranged);
    EXPECT_EQ(f->edPrintDate->Left(), 60);
    EXPECT_EQ(f->btnPrintDate->Left(), 147);
}

TEST_F(Keys, EnterInAMemoMakesLinesUntilTheThirdLine) {
    auto* f = Shown();
    ASSERT_EQ(f->ActiveControl(), f->meNote);
    kv::TypeText(f->meNote, "a");
    kv::PressKey(f->meNote, kv::VK_RETURN);
    kv::TypeText(f->meNote, "b");
    kv::PressKey(f->meNote, kv::VK_RETURN);
    // CaretLine() counts from 0, so 2 is the third line. The next Enter finds the caret there,
    // adds no line break and moves the focus on to edA.
    EXPECT_EQ(f->meNote->CaretLine(), 2);
    EXPECT_EQ(f->ActiveControl(), f->meNote);
    kv::PressKey(f->meNote, kv::VK_RETURN);
    EXPECT_EQ(f->meNote->Text(), "a\r\nb\r\n");
    EXPECT_EQ(f->ActiveControl(), f->edA);
}

TEST_F(Keys, EnterMovesOnOrToTheNextPage) {
    auto* f = Shown();
    f->edA->SetFocus();
    kv::PressKey(f->edA, kv::VK_RETURN);
    EXPECT_NE(f->ActiveControl(), f->edA);
    EXPECT_EQ(f->pgOption->ActivePage(), f->tsOption1);

    // A listed control turns the page on Enter instead of passing the focus along its own page,
    // and the focus follows to edPrintDate.
    f->EnterNextPageControls.push_back(f->edA);
    f->edA->SetFocus();
    kv::PressKey(f->edA, kv::VK_RETURN);
    EXPECT_EQ(f->pgOption->ActivePage(), f->tsOption2);
    EXPECT_EQ(f->ActiveControl(), f->edPrintDate);
    // On the last page a listed control goes nowhere.
    f->EnterNextPageControls.push_back(f->edPrintDate);
    kv::PressKey(f->edPrintDate, kv::VK_RETURN);
    EXPECT_EQ(f->pgOption->ActivePage(), f->tsOption2);
}

TEST_F(Keys, EnterOnTheLastCellOfAGridAddsARow) {
    auto* f = Shown();
    auto* grid = new kv::TStringGrid(f);
    grid->SetParent(f->tsOption1);
    grid->SetColCount(3);
    grid->SetRowCount(2);
    grid->SetFocus();
    ASSERT_EQ(grid->Col(), 1);
    // The selection starts in column 1 of columns 0 to 2, so this Enter just moves right. The next
    // one is pressed in the last column of the last row: the grid grows from 2 to 3 rows and the
    // selection goes to row 2, column 1.
    kv::PressKey(grid, kv::VK_RETURN);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->RowCount(), 2);
    kv::PressKey(grid, kv::VK_RETURN);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(f->ActiveControl(), grid);
}

TEST_F(Keys, LookupRequestsActLikeF2) {
    TfrmKelm44Test::Mask = 4; // the lookup service serves the date picker
    auto* f = Shown();
    kv::Application->SendMessage(f->Handle(), WM_LOOKUPREQUEST, 0,
                                 reinterpret_cast<std::intptr_t>(f->edA));
    EXPECT_EQ(f->ActiveControl(), f->edA);
    EXPECT_EQ(host.Lookup->Count("ShowInputDay"), 0);
    // The address belongs to an integer, not to a control. The handler has to ignore it without
    // using it as an object.
    int stranger = 0;
    kv::Application->SendMessage(f->Handle(), WM_LOOKUPREQUEST, 0,
                                 reinterpret_cast<std::intptr_t>(&stranger));
    EXPECT_EQ(f->ActiveControl(), f->edA);
    // edPrintDate sits on the second page and can take the focus only while that page is showing.
    f->pgOption->SetActivePage(f->tsOption2);
    kv::Application->SendMessage(f->Handle(), WM_LOOKUPREQUEST, 0,
                                 reinterpret_cast<std::intptr_t>(f->edPrintDate));
    EXPECT_EQ(host.Lookup->Count("ShowInputDay"), 1);
    EXPECT_EQ(f->edPrintDate->Text(), "2026/12/18");
    EXPECT_EQ(f->ActiveControl(), f->edPrintDate);
}

} // namespace
} // namespace kelm44::test

#include "controls/SelectPnl.h"

namespace kelm44::test {
namespace {

TEST_F(Keys, SelectionPanelsTakeTheFocusInTheirEditOrList) {
    auto* f = Shown();
    auto* panel = new TSelectPanel(f);
    panel->SetName("sp01");
    panel->SetParent(f->tsOption1);
    // First in the tab order, so the panel is the first candidate when the page looks for a
    // control to focus.
    panel->SetTabOrder(0);
    f->pgOptionChange(f->pgOption);
    EXPECT_EQ(f->ActiveControl(), panel->BeginEdit());
    panel->SetStyle(sp_Discrete);
    f->pgOptionChange(f->pgOption);
    EXPECT_EQ(f->ActiveControl(), panel->ListView());

    // Its range edits count as listed when the panel is, and the panel's own
    // exit is what a page change checks.
    panel->SetStyle(sp_Range);
    f->EnterNextPageControls.push_back(panel);
    EXPECT_TRUE(f->IsEnterNextPage(panel->EndEdit()));
    EXPECT_FALSE(f->IsEnterNextPage(panel->ListView()));
    panel->BeginEdit()->SetFocus();
    int exits = 0;
    // The focus is in the inner edit, yet the handler that runs is the panel's, with the panel as
    // sender.
    panel->OnExit = [&](kv::TObject* sender) {
        EXPECT_EQ(sender, panel);
        ++exits;
    };
    bool allow = true;
    f->pgOptionChanging(f->pgOption, allow);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(allow);
    // A host control-value list may name it.
    std::string error;
    // A name entry is a pair with the control name at index 1; the values stand in a second array
    // beside the names.
    kv::Variant names = kv::VarArrayOf({kv::VarArrayOf({"", "sp01"})});
    EXPECT_TRUE(f->CheckControlValues(kv::VarArrayOf({names, kv::VarArrayOf({"x"})}), error));
    EXPECT_EQ(error, "");
}

} // namespace
} // namespace kelm44::test
