/*
 * Checks menus, tool bars, status panels, trees and tab sets without a screen. Clicks are made by
 * calls, and a popup menu is written to a global log and handed to a responder that plays the
 * user's part. The controls are built under the fixture's form, which is made anew for each test.
 */
#include "platform/vcl/Headless.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/Tabs.h"
#include "platform/vcl/ToolBar.h"
#include "platform/vcl/TreeView.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {
struct Bars : ::testing::Test {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    // The form owns the item, while parent->Add gives it its place in the menu; these are two
    // separate links.
    TMenuItem* Item(TMenuItem* parent, const char* name, const char* caption) {
        auto* i = new TMenuItem(form.get());
        i->SetName(name);
        i->SetCaption(caption);
        parent->Add(i);
        return i;
    }
};
} // namespace

TEST_F(Bars, RadioMenuItemsAndAPopupClickedByTheResponder) {
    auto* mnList = new TPopupMenu(form.get());
    mnList->SetName("mnList");
    std::vector<TMenuItem*> n;
    for (auto [name, caption] : {std::pair{"N7", "大型图标(&G)"},
                                 {"N8", "小型图标(&M)"},
                                 {"N9", "清单(&L)"},
                                 {"N10", "详细信息(&D)"}}) {
        n.push_back(Item(mnList->Items(), name, caption));
        n.back()->SetRadioItem(true);
    }
    n[0]->SetChecked(true);
    // Radio items beside each other exclude one another, so checking the third clears the first.
    n[2]->SetChecked(true);
    EXPECT_FALSE(n[0]->Checked());
    EXPECT_TRUE(n[2]->Checked());
    std::string clicked;
    n[3]->OnClick = [&](TObject* s) { clicked = static_cast<TMenuItem*>(s)->Name(); };
    // Find ignores the & mark on either side: this text lacks it, the one in the responder below
    // has it.
    EXPECT_EQ(mnList->Items()->Find("详细信息(D)"), n[3]);

    auto* tb = new TToolBar(form.get());
    tb->SetParent(form.get());
    auto* b1 = new TToolButton(form.get());
    b1->SetParent(tb);
    auto* b2 = new TToolButton(form.get());
    b2->SetParent(tb);
    b2->SetDropdownMenu(mnList);
    b2->SetTag(3);
    EXPECT_EQ(b2->Left(), tb->ButtonWidth());
    ClearPopupLog();
    // Set before the click, because the menu is answered while ClickArrow runs; the old responder
    // is put back so that later tests are not affected.
    TPopupResponder saved = SetPopupResponder(
        [](TPopupMenu& m, int, int) { m.Items()->Find("详细信息(&D)")->Click(); });
    b2->ClickArrow();
    SetPopupResponder(saved);
    ASSERT_EQ(PopupLog().size(), 1u);
    EXPECT_EQ(PopupLog()[0].Menu, "mnList");
    EXPECT_EQ(PopupLog()[0].X, b2->Left());
    EXPECT_EQ(PopupLog()[0].Y, b2->Top() + b2->Height());
    EXPECT_EQ(PopupLog()[0].Items.size(), 4u);
    EXPECT_EQ(clicked, "N10");
    EXPECT_EQ(mnList->PopupComponent(), b2);
    n[3]->SetEnabled(false);
    clicked.clear();
    n[3]->Click();
    EXPECT_EQ(clicked, "");
    EXPECT_THROW(mnList->Items()->Items(4), EMenuError);
    // Freeing takes the item out of its menu; n[1] must not be used after this.
    n[1]->Free();
    EXPECT_EQ(mnList->Items()->Count(), 3);
}

TEST_F(Bars, GroupedCheckButtonsAndShortCuts) {
    auto* tb = new TToolBar(form.get());
    tb->SetParent(form.get());
    std::vector<TToolButton*> b;
    for (int i = 0; i < 3; ++i) {
        b.push_back(new TToolButton(form.get()));
        b.back()->SetParent(tb);
        b.back()->SetStyle(tbsCheck);
        b.back()->SetGrouped(true);
    }
    ClickControl(b[0]);
    ClickControl(b[2]);
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[2]->Down());
    ClickControl(b[2]); // the last one down stays down
    EXPECT_TRUE(b[2]->Down());
    EXPECT_THROW(tb->Buttons(3), EListError);

    auto* mm = new TMainMenu(form.get());
    TMenuItem* save = Item(mm->Items(), "miSave", "保存");
    save->SetShortCut(ShortCut('S', {ssCtrl}));
    int saves = 0;
    save->OnClick = [&](TObject*) { ++saves; };
    // IsShortCut does more than ask: a match also clicks the item, which is why saves is 1 at the
    // end.
    EXPECT_TRUE(mm->IsShortCut('S', {ssCtrl}));
    EXPECT_FALSE(mm->IsShortCut('S', {}));
    EXPECT_EQ(saves, 1);
}

TEST_F(Bars, StatusPanelsTreeNodesAndTabs) {
    auto* sb = new TStatusBar(form.get());
    sb->SetParent(form.get());
    sb->Panels()->Add()->SetText("one");
    sb->Panels()->Add()->SetText("two");
    EXPECT_EQ(GetPropText(*sb->Panel(1), "Text"), "two");
    EXPECT_THROW(sb->Panel(2), Exception);

    auto* tv = new TTreeView(form.get());
    tv->SetParent(form.get());
    TTreeNode* a = tv->Items()->Add(nullptr, "a");
    TTreeNode* b = tv->Items()->Add(nullptr, "b");
    tv->Items()->AddChild(a, "a1");
    tv->Items()->AddChild(a, "a2");
    // Inserted before b at the same level, so the nodes count from 0 in reading order as a, a1,
    // a2, between, b.
    tv->Items()->Insert(b, "between");
    std::string order;
    tv->Items()->ForEach([&](const TTreeNode& n) { order += n.Text() + " "; });
    EXPECT_EQ(order, "a a1 a2 between b ");
    EXPECT_EQ(tv->Items()->Item(2)->Text(), "a2");
    EXPECT_EQ(b->AbsoluteIndex(), 4);
    tv->SetSelected(tv->Items()->Item(1));
    a->Delete(); // with its children; the selection goes with them
    EXPECT_EQ(tv->Selected(), nullptr);
    // Five nodes less a, a1 and a2 leave between and b, at 0 and 1.
    EXPECT_EQ(tv->Items()->Count(), 2);
    EXPECT_THROW(tv->Items()->Item(2), ETreeViewError);

    auto* ts = new TTabSet(form.get());
    ts->SetParent(form.get());
    ts->Tabs()->SetCommaText("x,y,z");
    ts->SetTabIndex(2);
    // Setting allow to false vetoes the change: tab 0 is refused and the index stays 2.
    ts->OnChange = [](TObject*, int newTab, bool& allow) { allow = newTab != 0; };
    ts->ClickTab(0);
    EXPECT_EQ(ts->TabIndex(), 2);
    ts->Tabs()->Delete(2);
    // The selected tab was the last; with it gone the selection falls back to the new last one,
    // from 2 to 1.
    EXPECT_EQ(ts->TabIndex(), 1);
    EXPECT_THROW(ts->SetTabIndex(5), EListError);
}
