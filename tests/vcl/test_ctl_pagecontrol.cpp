/*
 * Checks how a page control picks, refuses and loses its active page, and which events this
 * raises. The fixture builds four pages whose handlers append to one string, so a test can compare
 * the order of calls as well as the result. Further tests cover focus that will not leave a page
 * and the freeing of pages and of the control itself.
 */
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/PageControl.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Pages : ::testing::Test {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    TPageControl* pc = nullptr;
    std::vector<TTabSheet*> ts;
    std::string log;
    void SetUp() override {
        pc = new TPageControl(form.get());
        pc->SetParent(form.get());
        for (int i = 0; i < 4; ++i) {
            auto* t = new TTabSheet(form.get());
            t->SetName("ts" + std::to_string(i));
            t->SetPageControl(pc);
            // The index is captured by value, so a handler keeps its own page number after the
            // loop moves on.
            t->OnShow = [this, i](TObject*) { log += "show" + std::to_string(i) + " "; };
            ts.push_back(t);
        }
        pc->OnChanging = [this](TObject*, bool& allow) {
            log += "changing ";
            // The flag is read at each OnChanging, so a refusal lasts until a test clears it.
            allow = !vetoNext;
        };
        pc->OnChange = [this](TObject*) { log += "change "; };
        // Events raised while the pages were being added must not count in the tests.
        log.clear();
    }
    bool vetoNext = false;
};

} // namespace

TEST_F(Pages, NextPageWrapsAroundAndSkipsHiddenTabs) {
    EXPECT_EQ(pc->ActivePage(), ts[0]);
    EXPECT_TRUE(ts[0]->Visible());
    ts[2]->SetTabVisible(false);
    struct Step {
        bool forward;
        int page;
    } steps[] = {{true, 1}, {true, 3}, {true, 0}, {false, 3}, {false, 1}};
    // With page 2 hidden, forward goes 0, 1, 3 and wraps to 0, and backward goes to 3 and then 1.
    for (const auto& s : steps) {
        pc->SelectNextPage(s.forward);
        EXPECT_EQ(pc->ActivePage(), ts[s.page]) << s.page;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ts[i]->Visible(), i == s.page);
    }
    EXPECT_EQ(log, "changing show1 change changing show3 change changing show0 change "
                   "changing show3 change changing show1 change ");
    // TabIndex counts shown tabs, so page 3 has index 2 while page 2 is hidden and has -1.
    EXPECT_EQ(ts[3]->TabIndex(), 2);
    EXPECT_EQ(ts[2]->TabIndex(), -1);
    EXPECT_EQ(pc->TabPage(2), ts[3]);
    EXPECT_EQ(pc->FindNextPage(ts[1], true, false), ts[2]); // hidden tabs count when asked
}

TEST_F(Pages, OnChangingCanRefuseAndCodeChangesRaiseNothing) {
    vetoNext = true;
    pc->SelectNextPage(true);
    // Both refused attempts log "changing" and nothing more, since the page is neither shown nor
    // changed.
    pc->ClickTab(2);
    EXPECT_EQ(pc->ActivePage(), ts[0]);
    EXPECT_EQ(log, "changing changing ");
    vetoNext = false;
    log.clear();
    // A change from code skips OnChanging and OnChange, but the page still gets its OnShow.
    pc->SetActivePage(ts[2]);
    EXPECT_EQ(log, "show2 ");
    pc->ClickTab(1);
    EXPECT_EQ(log, "show2 changing show1 change ");
    EXPECT_EQ(pc->TabIndex(), 1);
}

TEST_F(Pages, HidingTheActiveTabMovesToTheNextPage) {
    pc->SetActivePage(ts[3]);
    // The active page is the last one, so the search for a successor wraps to page 0.
    ts[3]->SetTabVisible(false);
    EXPECT_EQ(pc->ActivePage(), ts[0]);
    for (auto* t : ts)
        t->SetTabVisible(false);
    EXPECT_EQ(pc->ActivePage(), nullptr);
    pc->SelectNextPage(true); // nothing to go to
    EXPECT_EQ(pc->ActivePage(), nullptr);
}

TEST_F(Pages, AFieldThatKeepsTheFocusKeepsItsPage) {
    auto* ed = new TEdit(form.get());
    ed->SetParent(ts[0]);
    auto* other = new TEdit(form.get());
    other->SetParent(ts[1]);
    bool fail = true;
    ed->OnExit = [&](TObject*) {
        // Taking the focus back during the exit makes the page control give up the change. The
        // flag is captured by reference, so the same handler lets the second attempt through.
        if (fail) ed->SetFocus(); // a failed field check
    };
    form->Show();
    ed->SetFocus();
    pc->SelectNextPage(true);
    EXPECT_EQ(pc->ActivePage(), ts[0]);
    EXPECT_TRUE(ed->Focused());
    fail = false;
    pc->SelectNextPage(true);
    EXPECT_EQ(pc->ActivePage(), ts[1]);
    EXPECT_TRUE(other->Focused()); // the first control of the page shown
}

TEST_F(Pages, PagesGoAwayCleanly) {
    EXPECT_THROW(pc->Pages(4), EListError);
    // The form owns this page but no page control holds it, so it cannot be made active.
    auto* foreign = new TTabSheet(form.get());
    EXPECT_THROW(pc->SetActivePage(foreign), EInvalidOperation);
    // Page 0 was active, so its neighbour takes over. The pointer left in the vector must not be
    // used again.
    ts[0]->Free();
    EXPECT_EQ(pc->PageCount(), 3);
    EXPECT_EQ(pc->ActivePage(), ts[1]);
    pc->Free();                           // the pages go with it
    EXPECT_EQ(form->ComponentCount(), 1); // only the foreign page is left
}
