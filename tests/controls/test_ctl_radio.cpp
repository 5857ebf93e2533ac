// The module's radio buttons and radio group: checking among siblings, the
// mark width, caption painting, and the group's items, columns and index.
#include "CtlFixture.h"
#include "controls/KvRadioGroup.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/TextMetrics.h"

using namespace kelm44;
using namespace ctltest;

namespace {

// Drives radio buttons and a radio group with clicks, keys, painting and form loading, then checks
// the state they end in. The button tests build their controls inside each test, while the group
// tests share one group made in SetUp, whose handler logs the index seen at each click. Setting a
// state from code can raise OnClick as well, so the logs are cleared between arranging and acting.
// Painting is checked against a canvas that records its operations.
class RadioTest : public CtlTest {};

TEST_F(RadioTest, CheckingUnchecksTheSiblingsOnly) {
    auto* pnlA = Make<kv::TPanel>();
    auto* pnlB = Make<kv::TPanel>();
    TKvRadioButton* a[3];
    std::vector<std::string> clicked;
    for (int i = 0; i < 3; ++i) {
        a[i] = Make<TKvRadioButton>(pnlA);
        a[i]->SetName("rbA" + std::to_string(i));
        a[i]->OnClick = [&clicked](kv::TObject* s) {
            clicked.push_back(static_cast<kv::TComponent*>(s)->Name());
        };
    }
    auto* b = Make<TKvRadioButton>(pnlB);
    b->SetChecked(true);
    // Both panels now hold a checked button, so the click below shows that only buttons with the
    // same parent uncheck each other.
    a[0]->SetChecked(true);
    clicked.clear();

    kv::ClickControl(a[1]);
    EXPECT_EQ(clicked, std::vector<std::string>{"rbA1"});
    EXPECT_FALSE(a[0]->Checked());
    EXPECT_TRUE(a[1]->Checked());
    EXPECT_FALSE(a[2]->Checked());
    EXPECT_TRUE(b->Checked());
    // Only the checked button is a tab stop.
    EXPECT_FALSE(a[0]->TabStop());
    EXPECT_TRUE(a[1]->TabStop());
    // Clicking the checked button again changes nothing.
    kv::ClickControl(a[1]);
    EXPECT_EQ(clicked.size(), 1u);
    // Checked from code raises OnClick too, unless clicks are disabled.
    a[2]->SetChecked(true);
    // Only the event is held back: a[0] still becomes checked and unchecks a[2], but no third name
    // is logged.
    a[0]->SetClicksDisabled(true);
    a[0]->SetChecked(true);
    EXPECT_EQ(clicked, (std::vector<std::string>{"rbA1", "rbA2"}));
    EXPECT_FALSE(a[2]->Checked());
}

TEST_F(RadioTest, DefaultsSpaceAndAccelerator) {
    auto* r = Make<TKvRadioButton>();
    EXPECT_EQ(r->Width(), 113);
    EXPECT_EQ(r->Height(), 17);
    EXPECT_FALSE(r->TabStop());
    EXPECT_FALSE(r->Checked());
    EXPECT_EQ(r->Alignment(), kv::taRightJustify);
    r->SetCaption("每小&H");
    auto* other = Make<TKvRadioButton>();
    int dbl = 0;
    r->OnDblClick = [&](kv::TObject*) { ++dbl; };
    form->Show();
    // Focus starts on another button, so r can only gain it through the accelerator.
    other->SetFocus();
    // The lower-case 'h' matches the "&H" in the caption, and 1 reports the key as handled. The
    // accelerator moves the focus without checking the button; the space key does that.
    EXPECT_EQ(r->Perform(kv::CM_DIALOGCHAR, 'h'), 1);
    EXPECT_TRUE(r->Focused());
    EXPECT_FALSE(r->Checked());
    kv::PressKey(r, kv::VK_SPACE);
    EXPECT_TRUE(r->Checked());
    r->Perform(kv::WM_LBUTTONDBLCLK, 0, kv::MakeMousePos(3, 3));
    r->Perform(kv::WM_LBUTTONUP, 0, kv::MakeMousePos(3, 3));
    EXPECT_EQ(dbl, 1);
}

TEST_F(RadioTest, MarkWidthByFontSize) {
    // The sizes sit on both edges of each band, so a shifted limit shows: 8 gives 17 but 9 gives
    // 19, and 80 gives 39 but 81 gives 44. Zero and negative sizes take the widest mark, not the
    // narrowest.
    const std::pair<int, int> cases[] = {
        {1, 17},  {8, 17},  {9, 19},  {15, 19}, {16, 20}, {17, 20}, {18, 21}, {23, 21},
        {24, 23}, {29, 23}, {30, 25}, {35, 25}, {36, 27}, {41, 27}, {42, 29}, {43, 29},
        {44, 31}, {60, 31}, {61, 39}, {80, 39}, {81, 44}, {0, 44},  {-3, 44},
    };
    for (auto [size, width] : cases)
        EXPECT_EQ(TKvRadioButton::MarkWidth(size), width) << size;
}

TEST_F(RadioTest, CaptionIsPaintedRightOfTheMark) {
    auto* r = Make<TKvRadioButton>();
    r->SetCaption("放入工作队列");
    r->SetColor(kv::clBtnFace);
    r->Font()->SetSize(12); // mark 19
    kv::TRecordingCanvas canvas;
    r->PaintCaption(canvas);
    const auto& ops = canvas.Ops();
    ASSERT_EQ(ops.size(), 3u);
    // The text starts behind the 19 pixel mark and fills the rest of the 113 by 17 button. The
    // background is that rectangle grown by 4 on each side: 19 - 4, 0 - 4, 113 + 4, 17 + 4.
    const kv::TRect area = kv::Rect(15, -4, 117, 21);
    EXPECT_EQ(ops[0].Kind, kv::TRecordingCanvas::opFill);
    EXPECT_EQ(ops[0].R, area);
    EXPECT_EQ(ops[0].Color, kv::clBtnFace);
    EXPECT_EQ(ops[1].Kind, kv::TRecordingCanvas::opFrame);
    EXPECT_EQ(ops[1].R, area);
    EXPECT_EQ(ops[1].Color, kv::clBtnFace);
    EXPECT_EQ(ops[2].Kind, kv::TRecordingCanvas::opText);
    EXPECT_EQ(ops[2].Text, "放入工作队列");
    EXPECT_EQ(ops[2].R, kv::Rect(19, 0, 113, 17));
    EXPECT_EQ(ops[2].FontSize, 12);
    EXPECT_TRUE(ops[2].Format.Contains(kv::tfSingleLine));
    EXPECT_TRUE(ops[2].Format.Contains(kv::tfVerticalCenter));
}

class RadioGroupTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        group = Make<TKvRadioGroup>();
        // Reading ItemIndex inside the handler proves that the group has updated its index before
        // it raises the event.
        group->OnClick = [this](kv::TObject*) { clicks.push_back(group->ItemIndex()); };
    }
    // Replaces the whole list in one assignment. The newline after the last item ends that line
    // and adds no empty one, so n items give n buttons.
    void SetItems(int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "Item" + std::to_string(i) + "\n";
        group->Items()->SetText(text);
    }
    // Collects every checked index instead of stopping at the first, so two buttons checked
    // together would fail a comparison.
    std::vector<int> CheckedButtons() const {
        std::vector<int> r;
        for (int i = 0; i < group->ButtonCount(); ++i)
            if (group->Buttons(i)->Checked()) r.push_back(i);
        return r;
    }

    TKvRadioGroup* group = nullptr;
    std::vector<int> clicks; // ItemIndex as each group OnClick saw it
};

TEST_F(RadioGroupTest, ColumnsAreClamped) {
    // Columns stay within 1 to 16: 20 is cut to 16, while 0 and -5 are raised to 1.
    const std::pair<int, int> cases[] = {{0, 1}, {20, 16}, {16, 16}, {3, 3}, {-5, 1}, {1, 1}};
    for (auto [set, got] : cases) {
        group->SetColumns(set);
        EXPECT_EQ(group->Columns(), got) << set;
    }
}

TEST_F(RadioGroupTest, ButtonsFollowTheItems) {
    SetItems(3);
    ASSERT_EQ(group->ButtonCount(), 3);
    EXPECT_EQ(group->Buttons(2)->Caption(), "Item2");
    EXPECT_EQ(group->Buttons(2)->Parent(), group);
    group->Items()->Put(1, "Other");
    EXPECT_EQ(group->Buttons(1)->Caption(), "Other");
    SetItems(1);
    EXPECT_EQ(group->ButtonCount(), 1);
    // Nothing was selected before the list shrank, so the index stays at -1 and no button gets
    // checked.
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_TRUE(CheckedButtons().empty());
}

TEST_F(RadioGroupTest, FiveItemsInTwoColumns) {
    group->SetBounds(0, 0, 185, 105);
    group->SetColumns(2);
    SetItems(5);
    // Three rows per column; width (185 - 10) / 2; height of the rest over three rows.
    const int th = kv::TextHeight(*group->Font());
    // The text height depends on the font, so the layout is worked out here. With a height of 14,
    // usable is 86, h is 28 and top is 16, as half of the 2 leftover pixels goes above the first
    // row.
    const int usable = 105 - th - 5, h = usable / 3, top = th + 1 + (usable % 3) / 2;
    const int w = 175 / 2;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        TKvGroupButton* b = group->Buttons(k);
        // Items run down a column before starting the next. Item 4 is in column 1, row 1, so its
        // left edge is 87 + 8 = 95.
        EXPECT_EQ(b->Left(), (k / 3) * w + 8);
        EXPECT_EQ(b->Top(), (k % 3) * h + top);
        EXPECT_EQ(b->Width(), w);
        EXPECT_EQ(b->Height(), h);
        EXPECT_TRUE(b->Visible());
    }
    // A resize arranges again.
    group->SetWidth(305);
    EXPECT_EQ(group->Buttons(3)->Left(), 295 / 2 + 8);
}

TEST_F(RadioGroupTest, ItemIndexIsClampedAndChecksItsButton) {
    SetItems(4);
    // Each case starts from the index the previous one left. Any negative value means no selection
    // and must uncheck the old button; 4 is the first index past the end and falls back to 3.
    const std::pair<int, int> cases[] = {{9, 3}, {1, 1}, {-7, -1}, {0, 0}, {4, 3}};
    for (auto [set, got] : cases) {
        group->SetItemIndex(set);
        EXPECT_EQ(group->ItemIndex(), got) << set;
        EXPECT_EQ(CheckedButtons(), got < 0 ? std::vector<int>{} : std::vector<int>{got}) << set;
    }
}

TEST_F(RadioGroupTest, AButtonClickSetsTheIndexAndClicksTheGroup) {
    SetItems(4);
    group->SetItemIndex(0);
    clicks.clear();
    kv::ClickControl(group->Buttons(2));
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(clicks, std::vector<int>{2});
    EXPECT_EQ(CheckedButtons(), std::vector<int>{2});
    // Changing the items checks the button at ItemIndex without a click;
    // an index beyond the new lines is cut back to the last.
    clicks.clear();
    group->SetItemIndex(3);
    clicks.clear();
    // Two lines remain while the index is 3, so it drops to 1 and that button is checked silently.
    SetItems(2);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(CheckedButtons(), std::vector<int>{1});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(RadioGroupTest, KeysEnablingAndErrorsReachTheGroup) {
    SetItems(2);
    std::string pressed;
    group->OnKeyPress = [&](kv::TObject*, char& key) { pressed += key; };
    // The key is sent to a child button although the handler belongs to the group. It arrives as
    // "a" because 'A' is a key code here, pressed without Shift.
    kv::PressKey(group->Buttons(0), 'A');
    EXPECT_EQ(pressed, "a");
    group->SetEnabled(false);
    EXPECT_FALSE(group->Buttons(0)->Enabled());
    EXPECT_FALSE(group->Buttons(1)->Enabled());
    group->SetEnabled(true);
    EXPECT_TRUE(group->Buttons(1)->Enabled());
    // An error in the group's click handler is reported, not thrown.
    std::vector<std::string> reported;
    // The handler refers to the local list, so it must be cleared before the test ends.
    kv::Application->OnException = [&](kv::TObject*, const std::exception& e) {
        reported.push_back(e.what());
    };
    group->OnClick = [](kv::TObject*) { throw kv::Exception("boom"); };
    EXPECT_NO_THROW(kv::ClickControl(group->Buttons(1)));
    kv::Application->OnException.Clear();
    EXPECT_EQ(reported, std::vector<std::string>{"boom"});
    // The index had already moved to 1 when the handler threw, and the error does not roll it
    // back.
    EXPECT_EQ(group->ItemIndex(), 1);
}

TEST_F(RadioGroupTest, LoadingWaitsForTheEndOfTheDescription) {
    // ItemIndex comes before Items.Strings in the text. Clamping 9 on reading would lose the
    // selection, as there are no items yet; held until loading ends, it becomes 3, the last of
    // four.
    kv::RegisterFormResource("TfrmCtlRadio", R"(object frmCtlRadio: TForm
  object grpCycle: TKvRadioGroup
    Left = 8
    Top = 8
    Width = 185
    Height = 105
    ItemIndex = 9
    Columns = 2
    Caption = '周期'
    Items.Strings = (
      '每天'
      '每周'
      '每月'
      '每小时')
  end
  object rbHour: TKvRadioButton
    Caption = '每小时'
    Checked = True
  end
end
)");
    kv::ReadComponentRes("TfrmCtlRadio", *form);
    kv::UnregisterFormResource("TfrmCtlRadio");
    auto* g = dynamic_cast<TKvRadioGroup*>(form->FindComponent("grpCycle"));
    auto* rb = dynamic_cast<TKvRadioButton*>(form->FindComponent("rbHour"));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->Checked());
    EXPECT_EQ(g->ButtonCount(), 4);
    EXPECT_EQ(g->ItemIndex(), 3);
    EXPECT_TRUE(g->Buttons(3)->Checked());
    // Four items in two columns make two rows, so item 2 opens the second column at 87 + 8 = 95.
    EXPECT_EQ(g->Buttons(2)->Left(), (175 / 2) + 8);
    EXPECT_EQ(g->Caption(), "周期");
}

} // namespace
