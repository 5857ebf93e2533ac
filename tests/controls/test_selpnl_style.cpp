// The panel's defaults, style changes with its two sizes, the user's choice of
// mode, the layout rules, the property setters with side effects, the buttons
// and the form description.
#include "SelPnlFixture.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/TextMetrics.h"

using namespace kelm44;
using namespace seltest;

namespace {

// Drives the panel through its setters, simulated clicks and a form description, and reads back
// which children show, where they stand and which events fired. The panel keeps two sizes and
// exchanges them when it passes between a horizontal range and another shape, so many steps depend
// on the size left by the step before. StyleTest covers state and layout, mostly on a form that is
// not shown. ButtonTest shows the form first, because requests and focus need it. The last test
// builds its own form from text, where the rules for loading differ from those of the setters.
class StyleTest : public SelPnlTest {
protected:
    struct Shown {
        bool box, range, list;
        // EXPECT_EQ needs an equality operator; the defaulted one compares the three flags in
        // turn.
        bool operator==(const Shown&) const = default;
    };
    Shown Visibility() const {
        return {panel->ChoiceBox()->Visible(), panel->RangePanel()->Visible(),
                panel->ListPanel()->Visible()};
    }
    std::pair<int, int> Size() const { return {panel->Width(), panel->Height()}; }
    // The size the panel is not using at the moment. A swap exchanges it with Size, so the two
    // pairs together stay the same.
    std::pair<int, int> Other() const { return {panel->OtherWidth(), panel->OtherHeight()}; }
};

TEST_F(StyleTest, Defaults) {
    EXPECT_EQ(panel->Style(), sp_Range);
    EXPECT_TRUE(panel->UserChoice());
    EXPECT_TRUE(panel->ChoiceBox()->Checked());
    EXPECT_EQ(panel->HintWord(), "区间选择");
    EXPECT_EQ(panel->BeginWords()->CommaText(), "起,起");
    EXPECT_EQ(panel->FinalWords()->CommaText(), "止,止");
    EXPECT_EQ(Size(), std::make_pair(353, 45));
    EXPECT_EQ(Other(), std::make_pair(200, 105));
    EXPECT_TRUE(panel->CanOpenWin());
    EXPECT_EQ(panel->GlyphIndex(), 8);
    EXPECT_EQ(panel->DateSign(), "/");
    EXPECT_TRUE(panel->AutoChangeDateSite());
    EXPECT_EQ(panel->CheckDuplicate(), cd_None);
    EXPECT_FALSE(panel->SortListBox());
    EXPECT_TRUE(panel->ColumnsAutoSize());
    EXPECT_FALSE(panel->ShowColumnHeader());
    EXPECT_FALSE(panel->HideSelection());
    EXPECT_EQ(Visibility(), (Shown{false, true, false}));
    // Nine hints are kept but not given to the children until a description applies them.
    ASSERT_EQ(panel->ChildHints()->Count(), 9);
    EXPECT_EQ(panel->ChildHints()->Get(0), "用户自定输入方式");
    EXPECT_EQ(panel->ChildHints()->Get(8), "多选-删除己选信息");
    // A filled hint list and an empty hint on the edit show that the constructor does not pass its
    // defaults on.
    EXPECT_EQ(panel->BeginEdit()->Hint(), "");
    // The list as the panel sets it up.
    TYenListView* lv = panel->ListView();
    EXPECT_EQ(lv->Owner(), panel);
    EXPECT_EQ(lv->ViewStyle(), kv::vsReport);
    EXPECT_TRUE(lv->MultiSelect());
    EXPECT_TRUE(lv->RowSelect());
    EXPECT_TRUE(lv->ReadOnly());
    EXPECT_EQ(lv->SortType(), kv::stNone);
    EXPECT_EQ(lv->Cursor(), kv::crHandPoint);
    // The buttons: 23 x 23, lookup glyphs 8, delete 47, clear 4 with two images.
    for (TGSpeedButton* b : {static_cast<TGSpeedButton*>(panel->BeginButton()),
                             static_cast<TGSpeedButton*>(panel->EndButton()),
                             static_cast<TGSpeedButton*>(panel->ListButton()),
                             panel->DeleteButton(), panel->ClearButton()}) {
        EXPECT_EQ(b->Width(), 23);
        EXPECT_EQ(b->Height(), 23);
        EXPECT_TRUE(b->Flat());
    }
    EXPECT_EQ(panel->ListButton()->GlyphIndex(), 8);
    EXPECT_EQ(panel->DeleteButton()->GlyphIndex(), 47);
    EXPECT_EQ(panel->ClearButton()->GlyphIndex(), 4);
    // Two images in the glyph, which the button works out from the picture when the glyph is
    // loaded.
    EXPECT_EQ(panel->ClearButton()->NumGlyphs(), 2);
    EXPECT_TRUE(panel->BeginButton()->AutoAlign());
    // The two range buttons place themselves beside their edits, while the list button has its
    // place in the column to the right of the list.
    EXPECT_FALSE(panel->ListButton()->AutoAlign());
    // The range button has no control of its own although clicking it sends a request for the
    // edit; the panel supplies the child when the click comes.
    EXPECT_EQ(panel->BeginButton()->F2Control(), nullptr);
    EXPECT_EQ(panel->BeginEdit()->Height(), 24);
    // Building the panel loads several glyphs, and a library that could not be read would have
    // left an error box here.
    EXPECT_TRUE(ctltest::CtlTest::Dialogs().empty());
}

TEST_F(StyleTest, StylesShowTheirSubPanelAndSwapTheSizeToAndFromRange) {
    struct Step {
        TSelectStyle to;
        bool useVertical; // set before the step, from sp_Range only
        Shown shown;
        std::pair<int, int> size;
    };
    // Each step starts from the one before. Beginning with 353 x 45 in use and 200 x 105 in
    // reserve, leaving sp_Range swaps them, moving from sp_Discrete to sp_UserChoice does not, and
    // returning swaps them back. Setting sp_Range twice must not swap again.
    const Step steps[] = {
        {sp_Discrete, false, {false, false, true}, {200, 105}},
        {sp_UserChoice, false, {true, true, false}, {200, 105}}, // neither is sp_Range
        {sp_Range, false, {false, true, false}, {353, 45}},
        {sp_Range, false, {false, true, false}, {353, 45}}, // the same style again
        {sp_UserChoice, false, {true, true, false}, {200, 105}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.to);
        panel->SetStyle(s.to);
        EXPECT_EQ(panel->Style(), s.to);
        EXPECT_EQ(Visibility(), s.shown);
        EXPECT_EQ(Size(), s.size);
    }
    // The last step left sp_Range once more, so the range's own size is now the one in reserve.
    EXPECT_EQ(Other(), std::make_pair(353, 45));
}

TEST_F(StyleTest, AVerticalRangeKeepsItsSizeAcrossStyles) {
    panel->SetUseVertical(true); // the vertical range takes the other shape itself
    EXPECT_EQ(Size(), std::make_pair(200, 105));
    // A vertical range already uses the reserve size, so leaving it for sp_Discrete swaps nothing;
    // a swap here would bring back the flat 353 x 45.
    panel->SetStyle(sp_Discrete);
    EXPECT_EQ(Size(), std::make_pair(200, 105));
    panel->SetUseVertical(false); // ignored outside sp_Range
    // The refused value is not remembered either: the property still reads true, and the return to
    // sp_Range below finds a vertical range.
    EXPECT_TRUE(panel->UseVertical());
    panel->SetStyle(sp_Range);
    EXPECT_EQ(Size(), std::make_pair(200, 105));
    panel->SetUseVertical(false);
    EXPECT_EQ(Size(), std::make_pair(353, 45));
}

TEST_F(StyleTest, AVetoLeavesEverythingAndAHandlerMayChooseAnotherStyle) {
    std::vector<std::string> events;
    bool veto = true;
    TSelectStyle instead = sp_Discrete;
    // Both next and accept are references the handler may change. This one sets next even when it
    // vetoes, which shows that a veto outweighs a replaced style.
    panel->OnStyleChanging = [&](kv::TObject* s, TSelectStyle now, TSelectStyle& next,
                                 bool& accept) {
        EXPECT_EQ(s, panel);
        EXPECT_TRUE(accept);
        events.push_back("changing " + std::to_string(now) + ">" + std::to_string(next));
        if (veto) accept = false;
        next = instead;
    };
    // Runs between the switch of the children and the change of the Style property, so a handler
    // has to take the new style from its argument and not from the panel.
    panel->OnStyleChange = [&](kv::TObject*, TSelectStyle oldStyle, TSelectStyle newStyle) {
        // Still the old style while the handler runs, with the children switched.
        events.push_back("change " + std::to_string(oldStyle) + ">" + std::to_string(newStyle) +
                         " style " + std::to_string(panel->Style()) +
                         (panel->ListPanel()->Visible() ? " list" : " range"));
    };
    panel->SetStyle(sp_UserChoice);
    EXPECT_EQ(panel->Style(), sp_Range);
    EXPECT_EQ(Size(), std::make_pair(353, 45));
    EXPECT_EQ(Visibility(), (Shown{false, true, false}));
    veto = false;
    // sp_UserChoice is asked for, but the handler puts sp_Discrete in its place, and style,
    // children and size follow the replacement.
    panel->SetStyle(sp_UserChoice);
    EXPECT_EQ(panel->Style(), sp_Discrete);
    EXPECT_EQ(Size(), std::make_pair(200, 105));
    // The numbers are the enumerators: 0 is sp_Range, 1 sp_Discrete and 2 sp_UserChoice. The
    // vetoed attempt leaves a "changing" entry without a "change".
    EXPECT_EQ(events, (std::vector<std::string>{"changing 0>2", "changing 0>2",
                                                "change 0>1 style 0 list"}));
}

TEST_F(StyleTest, TheSizeIsNotSwappedWhileLoading) {
    // Stands in for a form being read. The description brings its own sizes, and a swap caused by
    // its Style or UseVertical would exchange values that have already been read.
    panel->SetComponentStateFlag(kv::csLoading, true);
    panel->SetStyle(sp_Discrete);
    EXPECT_EQ(Size(), std::make_pair(353, 45));
    panel->SetStyle(sp_Range);
    panel->SetUseVertical(true);
    EXPECT_EQ(Size(), std::make_pair(353, 45));
    panel->SetComponentStateFlag(kv::csLoading, false);
    // Nor while the panel's parent is being loaded.
    form->SetComponentStateFlag(kv::csLoading, true);
    // Outside loading, turning a vertical range flat would swap the sizes; here the flag on the
    // parent form holds that back although the panel's own flag is clear.
    panel->SetUseVertical(false);
    panel->SetStyle(sp_Discrete);
    form->SetComponentStateFlag(kv::csLoading, false);
    EXPECT_EQ(Size(), std::make_pair(353, 45));
}

TEST_F(StyleTest, TheChoiceBoxSwitchesModesOnlyInUserChoice) {
    int typeClicks = 0;
    // The sender is the panel, not the box that was clicked, so a form can tell several panels
    // apart in one handler.
    panel->OnTypeClick = [&](kv::TObject* s) {
        EXPECT_EQ(s, panel);
        ++typeClicks;
    };
    kv::ClickControl(panel->ChoiceBox()); // sp_Range: hidden, nothing happens
    EXPECT_TRUE(panel->UserChoice());
    EXPECT_TRUE(panel->IsRangeMode());
    EXPECT_EQ(typeClicks, 0);
    panel->SetUserChoice(false); // ignored outside sp_UserChoice
    EXPECT_TRUE(panel->UserChoice());

    panel->SetStyle(sp_UserChoice);
    panel->ChoiceBox()->SetChecked(true);
    // The click takes the tick away, and without it the panel shows the list in place of the two
    // edits.
    kv::ClickControl(panel->ChoiceBox());
    EXPECT_FALSE(panel->UserChoice());
    EXPECT_FALSE(panel->IsRangeMode());
    EXPECT_EQ(Visibility(), (Shown{true, false, true}));
    EXPECT_EQ(typeClicks, 1);
    // Setting the property from code does the same as a click: it ticks the box, switches the
    // sub-panels and raises OnTypeClick, which is why the count reaches 2.
    panel->SetUserChoice(true);
    EXPECT_TRUE(panel->ChoiceBox()->Checked());
    EXPECT_TRUE(panel->IsRangeMode());
    EXPECT_EQ(Visibility(), (Shown{true, true, false}));
    EXPECT_EQ(typeClicks, 2);
    // Both value sets persist while hidden.
    SetRange("A", "B");
    // The list is hidden at this point and still takes the row, so values can be filled in for the
    // mode that is not showing.
    Add({"X"});
    panel->SetUserChoice(false);
    panel->SetUserChoice(true);
    EXPECT_EQ(panel->BeginEdit()->Text(), "A");
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(StyleTest, HorizontalRangeRow) {
    auto* b = panel;
    // The checks below go from left to right, each child ending before the next begins: label,
    // edit, button, then the same three again. They fix the order and rule out overlap without
    // tying the test to exact positions.
    int labelRight = b->BeginLabel()->Left() + b->BeginLabel()->Width();
    EXPECT_EQ(b->BeginLabel()->Caption(), "起");
    EXPECT_LE(labelRight, b->BeginEdit()->Left());
    EXPECT_LE(b->BeginEdit()->Left() + b->BeginEdit()->Width(), b->BeginButton()->Left());
    EXPECT_LE(b->BeginButton()->Left() + 23, b->EndLabel()->Left());
    EXPECT_LE(b->EndLabel()->Left() + b->EndLabel()->Width(), b->EndEdit()->Left());
    EXPECT_LE(b->EndEdit()->Left() + b->EndEdit()->Width(), b->EndButton()->Left());
    EXPECT_LE(b->EndButton()->Left() + 23, b->RangePanel()->Width());
    EXPECT_EQ(b->BeginEdit()->Width(), b->EndEdit()->Width());
    EXPECT_GT(b->BeginEdit()->Width(), 100);
    EXPECT_EQ(b->BeginEdit()->Top(), b->EndEdit()->Top());
    // Below the group caption, inside the panel.
    EXPECT_GT(b->RangePanel()->Top(), 0);
    EXPECT_LE(b->RangePanel()->Top() + b->RangePanel()->Height(), b->Height());
    EXPECT_EQ(b->ListPanel()->Top(), b->RangePanel()->Top());
    // Without lookup buttons the edits take their room.
    int before = b->BeginEdit()->Width();
    b->SetCanOpenWin(false);
    EXPECT_FALSE(b->BeginButton()->Visible());
    // The list button goes too, although the list panel is not the one showing.
    EXPECT_FALSE(b->ListButton()->Visible());
    EXPECT_GT(b->BeginEdit()->Width(), before);
    EXPECT_EQ(b->BeginEdit()->Width(), b->EndEdit()->Width());
}

TEST_F(StyleTest, VerticalRangeRowsAndList) {
    auto* words = new kv::TStringList;
    words->SetCommaText("From,Start");
    panel->SetBeginWords(words);
    // The list is deleted before the layout changes. The label takes its second word from it only
    // afterwards, so the panel must not still depend on the caller's list.
    delete words;
    panel->SetUseVertical(true);
    // A flat range shows the first of the two words and a vertical one the second, here "Start"
    // instead of "From".
    EXPECT_EQ(panel->BeginLabel()->Caption(), "Start");
    EXPECT_EQ(panel->EndLabel()->Caption(), "止");
    auto* be = panel->BeginEdit();
    auto* ee = panel->EndEdit();
    EXPECT_EQ(be->Left(), ee->Left());
    EXPECT_EQ(be->Width(), ee->Width());
    EXPECT_LT(be->Top() + be->Height(), ee->Top());
    int h = panel->RangePanel()->Height();
    // The 24 is the height of an edit, as the defaults give it.
    int gapAbove = be->Top(), gapBetween = ee->Top() - be->Top() - 24,
        gapBelow = h - ee->Top() - 24;
    EXPECT_EQ(gapAbove, gapBetween);
    // Three gaps share the height left over by two edits, and whole pixels leave a remainder of up
    // to 2, which goes to the bottom. With a height of 82, 34 pixels are left: 11, 11 and 12.
    EXPECT_LE(std::abs(gapBelow - gapAbove), 2);
    EXPECT_EQ(panel->BeginButton()->Left(), be->Left() + be->Width() + 2);
    EXPECT_EQ(panel->BeginButton()->Top(), be->Top());

    panel->SetStyle(sp_Discrete);
    auto* lv = panel->ListView();
    int column = lv->Left() + lv->Width();
    // The list button is of a derived type, so it needs the cast for the braces to deduce a single
    // pointer type.
    for (TGSpeedButton* b : {static_cast<TGSpeedButton*>(panel->ListButton()),
                             panel->DeleteButton(), panel->ClearButton()})
        EXPECT_GE(b->Left(), column);
    EXPECT_EQ(panel->ListButton()->Top(), 0);
    // The buttons are stacked without a gap, each 23 high, which gives 0, 23 and 46.
    EXPECT_EQ(panel->DeleteButton()->Top(), 23);
    EXPECT_EQ(panel->ClearButton()->Top(), 46);
    EXPECT_EQ(lv->Height(), panel->ListPanel()->Height());
}

TEST_F(StyleTest, UserChoicePlacesTheBoxAboveTheModePanel) {
    panel->SetStyle(sp_UserChoice);
    auto* box = panel->ChoiceBox();
    // The width follows the text in the box's own font plus a fixed 24, so a new HintWord has to
    // be measured again, as the end of this test checks.
    EXPECT_EQ(box->Width(), kv::TextWidth(*box->Font(), "区间选择") + 24);
    EXPECT_EQ(panel->RangePanel()->Top(), box->Top() + box->Height());
    EXPECT_EQ(panel->ListPanel()->Top(), panel->RangePanel()->Top());
    // UseVertical false: the two edits on one line below the box.
    EXPECT_EQ(panel->BeginEdit()->Top(), panel->EndEdit()->Top());
    EXPECT_LT(panel->BeginEdit()->Left() + panel->BeginEdit()->Width(), panel->EndEdit()->Left());
    EXPECT_EQ(panel->EndEdit()->Width(), panel->BeginEdit()->Width());
    panel->SetHintWord("Choose range");
    EXPECT_EQ(box->Caption(), "Choose range");
    EXPECT_EQ(box->Width(), kv::TextWidth(*box->Font(), "Choose range") + 24);
}

TEST_F(StyleTest, WordsKeepTwoEntriesAndHintsGoToTheChildren) {
    kv::TStringList three;
    three.SetCommaText("a,b,c");
    panel->SetFinalWords(&three);
    // The third entry is cut off on assignment; a list read from a form description is not cut.
    EXPECT_EQ(panel->FinalWords()->CommaText(), "a,b");
    EXPECT_EQ(panel->EndLabel()->Caption(), "a");
    kv::TStringList none;
    panel->SetFinalWords(&none);
    EXPECT_EQ(panel->FinalWords()->Count(), 0);
    // An empty list empties the stored words, but the label has no new word to take and keeps the
    // old one.
    EXPECT_EQ(panel->EndLabel()->Caption(), "a");

    kv::TStringList hints;
    // Ten hints for nine children: the position in the list decides the receiver, and "h9" has
    // none but stays in the list.
    hints.SetCommaText("h0,h1,h2,h3,h4,h5,h6,h7,h8,h9");
    panel->SetChildHints(&hints);
    EXPECT_EQ(panel->ChoiceBox()->Hint(), "h0");
    EXPECT_EQ(panel->BeginEdit()->Hint(), "h1");
    EXPECT_EQ(panel->BeginButton()->Hint(), "h2");
    EXPECT_EQ(panel->EndEdit()->Hint(), "h3");
    EXPECT_EQ(panel->EndButton()->Hint(), "h4");
    EXPECT_EQ(panel->ListView()->Hint(), "h5");
    EXPECT_EQ(panel->ListButton()->Hint(), "h6");
    EXPECT_EQ(panel->DeleteButton()->Hint(), "h7");
    EXPECT_EQ(panel->ClearButton()->Hint(), "h8");
    // Changing one entry of the panel's own list is enough; no second SetChildHints is needed.
    panel->ChildHints()->Put(3, "changed"); // every change applies
    EXPECT_EQ(panel->EndEdit()->Hint(), "changed");
    panel->SetChildHints(nullptr);
    // Passing null is ignored: the hints stay as they were, including the tenth.
    EXPECT_EQ(panel->ChildHints()->Count(), 10);
}

TEST_F(StyleTest, EditMaskKeepsTheEntryAndKnowsItsBlankText) {
    int changes = 0;
    panel->BeginEdit()->OnChange = [&](kv::TObject*) { ++changes; };
    SetRange("20240105", "x");
    // SetRange has changed the text and may have raised the event, so the count starts afresh for
    // the mask.
    changes = 0;
    panel->SetEditMask("9999/99/99;1; ");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(panel->EditMask(), "9999/99/99;1; ");
    EXPECT_EQ(panel->BeginEdit()->EditMask(), "9999/99/99;1; ");
    EXPECT_EQ(panel->EndEdit()->EditMask(), "9999/99/99;1; ");
    // The mask without an entry: four, two and two spaces between the slashes, ten characters in
    // all. An edit under this mask is therefore never an empty string when nothing is typed.
    EXPECT_EQ(panel->BlankText(), "    /  /  ");
    // The eight digits typed before are laid out anew by the mask, and the text changes without
    // OnChange being raised.
    EXPECT_EQ(panel->BeginEdit()->Text(), "2024/01/05");
    // The flag that silences OnChange during the change of mask must be down again, or later
    // entries would go unnoticed; the next lines prove it with a real change.
    EXPECT_FALSE(panel->BeginEdit()->FSuppressChange);
    panel->BeginEdit()->SetText("2023/01/01");
    EXPECT_EQ(changes, 1);
}

TEST_F(StyleTest, GlyphEnabledAndFocus) {
    panel->SetGlyphIndex(9);
    EXPECT_EQ(panel->GlyphIndex(), 9);
    for (TF2Button* b : {panel->BeginButton(), panel->EndButton(), panel->ListButton()})
        EXPECT_EQ(b->GlyphIndex(), 9);
    // The panel's glyph number belongs to the three lookup buttons; the delete button keeps its
    // own picture.
    EXPECT_EQ(panel->DeleteButton()->GlyphIndex(), 47);

    panel->SetEnabled(false);
    // The type is spelt out because the pointers are of different classes and the braces alone
    // would deduce none.
    for (kv::TControl* c : std::initializer_list<kv::TControl*>{
             panel, panel->ChoiceBox(), panel->RangePanel(), panel->BeginLabel(),
             panel->BeginEdit(), panel->EndButton(), panel->ListView(), panel->ClearButton()})
        EXPECT_FALSE(c->Enabled());
    panel->SetEnabled(true);
    EXPECT_TRUE(panel->ListView()->Enabled());

    // A window can take the focus only once its form is shown.
    form->Show();
    panel->SetFocus();
    EXPECT_TRUE(panel->Focused());
    panel->SetStyle(sp_Discrete);
    panel->SetFocus();
    // In list mode the panel hands the focus on to the list view.
    EXPECT_TRUE(panel->ListView()->Focused());
}

class ButtonTest : public SelPnlTest {
protected:
    void SetUp() override {
        SelPnlTest::SetUp();
        // Lookup buttons send nothing for a control on a form that is not shown, and the focus
        // checks need a shown form as well.
        form->Show();
    }
};

TEST_F(ButtonTest, LookupButtonsSendTheRequestForTheirChild) {
    std::vector<std::pair<kv::TObject*, kv::TObject*>> opened;
    panel->OnOpenWinClick = [&](kv::TObject* p, kv::TObject* c) {
        // The form has had the request already.
        EXPECT_EQ(form->requests.size(), opened.size() + 1);
        opened.emplace_back(p, c);
    };
    kv::ClickControl(panel->BeginButton());
    kv::ClickControl(panel->EndButton());
    // The list button belongs to the list panel, so the style changes before it is clicked.
    panel->SetStyle(sp_Discrete);
    kv::ClickControl(panel->ListButton());
    ASSERT_EQ(form->requests.size(), 3u);
    kv::TControl* want[] = {panel->BeginEdit(), panel->EndEdit(), panel->ListView()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->requests[i].Control, want[i]);
        EXPECT_TRUE(form->requests[i].Focused);
        EXPECT_EQ(opened[i].first, panel);
        EXPECT_EQ(opened[i].second, want[i]);
    }
}

TEST_F(ButtonTest, DeleteAsksFirstAndClearEmptiesTheList) {
    panel->SetStyle(sp_Discrete);
    for (const char* c : {"A", "B", "C", "D"})
        Add({c});
    panel->Items()->Item(1)->SetSelected(true);
    panel->Items()->Item(3)->SetSelected(true);
    bool accept = false;
    int asked = 0;
    // The flag arrives as true, so a handler that leaves it alone lets the deletion go ahead.
    panel->OnDeleteClick = [&](kv::TObject* s, bool& a) {
        EXPECT_EQ(s, panel);
        EXPECT_TRUE(a);
        ++asked;
        a = accept;
    };
    kv::ClickControl(panel->DeleteButton());
    EXPECT_EQ(Rows().size(), 4u);
    accept = true;
    // The refused click must leave the selection as it was: this second one removes "B" and "D"
    // without selecting them again.
    kv::ClickControl(panel->DeleteButton());
    EXPECT_EQ(Rows(), (std::vector<Row>{{"A"}, {"C"}}));
    EXPECT_EQ(asked, 2);

    int cleared = 0;
    panel->OnClearClick = [&](kv::TObject* s) {
        EXPECT_EQ(s, panel);
        // The event comes after the list has been emptied, so a handler can no longer read the old
        // rows.
        EXPECT_TRUE(Rows().empty());
        ++cleared;
    };
    kv::ClickControl(panel->ClearButton());
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(panel->ListView()->Focused());
}

TEST_F(ButtonTest, ChildEventsReachThePanel) {
    std::vector<kv::TObject*> clicks, keys;
    std::vector<std::pair<int, int>> downs;
    panel->OnClick = [&](kv::TObject* s) { clicks.push_back(s); };
    panel->OnKeyDown = [&](kv::TObject* s, kv::Word&, kv::TShiftState) { keys.push_back(s); };
    panel->OnMouseDown = [&](kv::TObject* s, kv::TMouseButton, kv::TShiftState, int x, int y) {
        clicks.push_back(s);
        downs.emplace_back(x, y);
    };
    kv::ClickControl(panel->BeginEdit());
    kv::ClickControl(panel->BeginLabel());
    panel->EndEdit()->SetFocus();
    kv::PressKey(panel->EndEdit(), kv::VK_DOWN);
    // A press without a release, so the button raises no click and sends no request.
    panel->BeginButton()->Perform(kv::WM_LBUTTONDOWN, 0, kv::MakeMousePos(1, 2));
    // An edit reports itself as the sender, while a label and a button report the panel. The third
    // entry comes from OnMouseDown, which records its sender in the same list.
    EXPECT_EQ(clicks, (std::vector<kv::TObject*>{panel->BeginEdit(), panel, panel}));
    EXPECT_EQ(keys, std::vector<kv::TObject*>{panel->EndEdit()});
    ASSERT_EQ(downs.size(), 1u);
    // The position is turned into the panel's coordinates by adding the offsets of the button and
    // of the range panel to the point (1, 2) on the button.
    EXPECT_EQ(downs[0].first, panel->RangePanel()->Left() + panel->BeginButton()->Left() + 1);
    EXPECT_EQ(downs[0].second, panel->RangePanel()->Top() + panel->BeginButton()->Top() + 2);
}

TEST_F(ButtonTest, AListClickCountsOnlyWhenTheListTakesTheFocus) {
    auto* guard = Make<kv::TEdit>();
    panel->SetStyle(sp_Discrete);
    Add({"A"});
    // The focus has to be on the field before its OnExit is set, so that the press on the list is
    // what makes it leave.
    guard->SetFocus();
    // A field that keeps the focus on leaving (as a failed check does).
    guard->OnExit = [&](kv::TObject*) { guard->SetFocus(); };
    int downs = 0;
    panel->OnMouseDown = [&](kv::TObject*, kv::TMouseButton, kv::TShiftState, int, int) {
        ++downs;
    };
    panel->ListView()->Perform(kv::WM_LBUTTONDOWN, 0, kv::MakeMousePos(3, 3));
    // The field took the focus back, so the press is not reported to the form's handler.
    EXPECT_EQ(downs, 0);
    guard->OnExit = nullptr;
    panel->ListView()->Perform(kv::WM_LBUTTONDOWN, 0, kv::MakeMousePos(3, 3));
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(panel->ListView()->Focused());
}

TEST(SelectPanelDescription, AFormDescriptionUsesThePanelByClassName) {
    // This test has no fixture, so it chooses the glyph library itself, before the form creates a
    // panel that loads pictures.
    ctltest::UseGlyphLibrary();
    // Style stands above UserChoice, whose setter ignores a value outside sp_UserChoice.
    const char* text = R"(object frmProbe: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object sp01: TSelectPanel
    Left = 8
    Top = 8
    Width = 353
    Height = 45
    Caption = '选择采购单号'
    Style = sp_UserChoice
    UserChoice = False
    OtherWidth = 353
    OtherHeight = 64
    GlyphIndex = 9
    CheckDuplicate = cd_CaseInsensitive
    ChildHints.Strings = (
      'a'
      'b')
    FinalWords.Strings = (
      'to'
      'until'
      'x')
  end
end)";
    auto* form = kv::New<kv::TForm>(nullptr);
    kv::ReadComponent(*form, kv::ParseFormDescription(text, "probe"), "probe");
    auto* sp = dynamic_cast<TSelectPanel*>(form->FindComponent("sp01"));
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->Caption(), "选择采购单号");
    EXPECT_EQ(sp->Style(), sp_UserChoice);
    EXPECT_FALSE(sp->UserChoice());
    EXPECT_TRUE(sp->ListPanel()->Visible());
    EXPECT_EQ(sp->Width(), 353); // no size exchange while loading
    EXPECT_EQ(sp->Height(), 45);
    EXPECT_EQ(sp->ListButton()->GlyphIndex(), 9);
    // The description does not mention sorting; it follows from the check mode.
    EXPECT_TRUE(sp->SortListBox());
    EXPECT_EQ(sp->ChoiceBox()->Hint(), "a");
    EXPECT_EQ(sp->BeginEdit()->Hint(), "b");
    EXPECT_EQ(sp->EndLabel()->Caption(), "until"); // sp_UserChoice shows the second word
    EXPECT_EQ(sp->FinalWords()->Count(), 3);       // a description's list is taken as it is
    // Reading the property as text gives the name of the enumerator, the form in which the
    // description wrote it.
    EXPECT_EQ(kv::GetPropText(*sp, "Style"), "sp_UserChoice");
    kv::FreeAndNil(form);
    // The search folder is shared by the whole process, so it is put back for the tests that
    // follow.
    kv::SetLibrarySearchFolder("");
}

} // namespace
