/*
 * Checks radio buttons, check boxes and a splitter on forms built in code. Controls are changed
 * both by simulated clicks and by setters, and the tests record OnClick and OnMoved to show which
 * changes are reported. Steps start from the state the one before left, so their order matters.
 */
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Headless.h"
#include <gtest/gtest.h>

using namespace kv;

TEST(RadioButton, CheckingOneUnchecksItsSiblingsOnly) {
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    auto* left = new TPanel(form.get());
    left->SetParent(form.get());
    auto* right = new TGroupBox(form.get());
    right->SetParent(form.get());
    std::vector<TRadioButton*> a, b;
    std::string clicks;
    for (int i = 0; i < 3; ++i) {
        for (auto [parent, list, tag] : {std::tuple{static_cast<TWinControl*>(left), &a, 'a'},
                                         std::tuple{static_cast<TWinControl*>(right), &b, 'b'}}) {
            auto* rb = new TRadioButton(form.get());
            rb->SetParent(parent);
            // tag and i are captured by value because they end with the loop pass, long before the
            // handler runs.
            rb->OnClick = [&clicks, tag, i](TObject*) { clicks += tag + std::to_string(i) + " "; };
            list->push_back(rb);
        }
    }
    b[2]->SetChecked(true);
    a[0]->SetChecked(true);
    // Checking from code raises OnClick as well, so the record is emptied before the part under
    // test.
    clicks.clear();
    ClickControl(a[1]); // the user's click
    EXPECT_FALSE(a[0]->Checked());
    EXPECT_TRUE(a[1]->Checked());
    EXPECT_FALSE(a[2]->Checked());
    EXPECT_TRUE(b[2]->Checked()); // another parent: untouched
    EXPECT_EQ(clicks, "a1 ");
    a[2]->SetChecked(true); // from code: OnClick too
    EXPECT_EQ(clicks, "a1 a2 ");
    ClickControl(a[2]); // already checked: nothing
    EXPECT_EQ(clicks, "a1 a2 ");
    // The Tab key stops at the checked button of a group, so TabStop moves with the mark.
    EXPECT_TRUE(a[2]->TabStop());
    EXPECT_FALSE(a[1]->TabStop());
}

TEST(CheckBox, ClickCyclesThroughTheStates) {
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    auto* c = new TCheckBox(form.get());
    c->SetParent(form.get());
    int clicks = 0;
    c->OnClick = [&](TObject*) { ++clicks; };
    struct Step {
        bool grayed;
        TCheckBoxState after;
    } steps[] = {{false, cbChecked},
                 {false, cbUnchecked},
                 {true, cbGrayed},
                 {true, cbChecked},
                 {true, cbUnchecked}};
    for (const auto& s : steps) {
        // Without the grayed state a click swaps checked and unchecked; with it the cycle is
        // unchecked, grayed, checked, unchecked.
        c->SetAllowGrayed(s.grayed);
        ClickControl(c);
        EXPECT_EQ(c->State(), s.after);
    }
    EXPECT_EQ(clicks, 5);
    SetPropText(*c, "Checked", "True");
    EXPECT_TRUE(c->Checked());
    EXPECT_EQ(clicks, 6);
    EXPECT_EQ(GetPropText(*c, "State"), "cbChecked");
}

TEST(Splitter, DraggingResizesTheControlBesideItWithinMinSize) {
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    form->SetBounds(0, 0, 500, 300);
    auto* left = new TPanel(form.get());
    left->SetParent(form.get());
    left->SetAlign(alLeft);
    left->SetWidth(151);
    auto* split = new TSplitter(form.get());
    split->SetParent(form.get());
    // Left-aligned controls line up by their left edge, so this value puts the splitter after the
    // panel; the layout then moves it to 151.
    split->SetLeft(200);
    split->SetAlign(alLeft);
    auto* client = new TPanel(form.get());
    client->SetParent(form.get());
    client->SetAlign(alClient);
    EXPECT_EQ(split->Left(), 151);
    ASSERT_EQ(split->ResizedControl(), left);
    int moved = 0;
    split->OnMoved = [&](TObject*) { ++moved; };
    split->DragBy(49);
    EXPECT_EQ(left->Width(), 200);
    EXPECT_EQ(split->Left(), 200);
    EXPECT_EQ(client->Left(), 203);
    // 200 - 500 would be negative, so the width stops at MinSize; the drag still counts as a move,
    // while the vetoed one below does not.
    split->DragBy(-500);
    EXPECT_EQ(left->Width(), split->MinSize());
    split->OnCanResize = [](TObject*, int&, bool& accept) { accept = false; };
    split->DragBy(100);
    EXPECT_EQ(left->Width(), split->MinSize());
    EXPECT_EQ(moved, 2);
}
