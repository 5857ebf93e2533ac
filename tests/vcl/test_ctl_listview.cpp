/*
 * Exercises a list view's sorting, caption editing, selection, columns and notifications to its
 * peer. The tests act on a list view that the fixture puts on a form, and event handlers write
 * into a shared log whose exact order is then compared. The last test builds a second list view
 * under a recording widgetset, because its peer has to be made while that widgetset is current.
 */
#include "platform/vcl/Headless.h"
#include "platform/vcl/ListView.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {

struct ListViewFixture : ::testing::Test {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    TListView* lv = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        lv = new TListView(form.get());
        lv->SetName("lstCondition");
        lv->SetParent(form.get());
    }
    // The item is in the list before it has a caption, so with a sort type set it can move when
    // the caption arrives. The returned pointer still refers to the same item, whereas an index
    // might not.
    TListItem* Add(const std::string& caption, const std::string& sub = "") {
        TListItem* it = lv->Items()->Add();
        it->SetCaption(caption);
        if (!sub.empty()) it->SubItems().Add(sub);
        return it;
    }
    // Joins caption and first sub-item, with a blank after each item, which is why the expected
    // strings end in a blank. The count is checked first because an item may have no sub-items.
    std::string Order() const {
        std::string s;
        lv->Items()->ForEach([&](const TListItem& i) {
            s += i.Caption() + (i.SubItems().Count() ? i.SubItems()[0] : "") + " ";
        });
        return s;
    }
};

// The log is borrowed, so it must outlive the peer.
struct RecordingPeer : TListViewPeer {
    std::vector<std::string>* log;
    explicit RecordingPeer(std::vector<std::string>* l) : log(l) {}
    void ItemsChanged() override { log->push_back("items"); }
    void ItemInserted(int i) override { log->push_back("insert " + std::to_string(i)); }
    void ItemChanged(int i) override { log->push_back("change " + std::to_string(i)); }
    void SetViewStyle(TViewStyle s) override { log->push_back("style " + std::to_string(s)); }
    void BeginEdit(int i, const std::string& t) override { log->push_back("edit " + t); }
};

} // namespace

TEST_F(ListViewFixture, SortedByCaptionAsCaptionsAreSet) {
    lv->SetSortType(stText);
    for (const char* c : {"pear", "Apple", "fig", "apple", "Fig"})
        Add(c);
    EXPECT_EQ(Order(), "apple Apple fig Fig pear ");
    // Renaming the first item re-sorts at once: "zz" goes from place 0 to place 4.
    lv->Items()->Item(0)->SetCaption("zz");
    EXPECT_EQ(Order(), "Apple fig Fig pear zz ");
    // OnCompare decides once assigned; equal items keep their order.
    lv->OnCompare = [](TObject*, TListItem* a, TListItem* b, int, int& r) {
        // Orders by length: zz is 2, fig and Fig are 3, pear is 4 and Apple is 5. The tie between
        // fig and Fig shows the stability.
        r = static_cast<int>(a->Caption().size()) - static_cast<int>(b->Caption().size());
    };
    lv->AlphaSort();
    EXPECT_EQ(Order(), "zz fig Fig pear Apple ");
    // Without a sort type a new item stays at the end, although OnCompare is still assigned and
    // "a" is the shortest.
    lv->SetSortType(stNone);
    Add("a");
    EXPECT_EQ(lv->Items()->Item(5)->Caption(), "a");
}

TEST_F(ListViewFixture, CustomSortWithACompareCallbackIsStable) {
    // The sub-item digit records the order of adding, so it shows whether equal captions were
    // swapped.
    for (auto [c, s] : {std::pair{"b", "1"}, {"a", "1"}, {"b", "2"}, {"a", "2"}})
        Add(c, s);
    int seenData = 0;
    lv->CustomSort(
        [&](TListItem* a, TListItem* b, int data) {
            seenData = data;
            return b->Caption().compare(a->Caption()); // descending
        },
        42);
    EXPECT_EQ(Order(), "b1 b2 a1 a2 ");
    EXPECT_EQ(seenData, 42);
}

TEST_F(ListViewFixture, InPlaceEditingEndsWithOnEdited) {
    TListItem* a = Add("old");
    Add("other");
    lv->OnEditing = [&](TObject*, TListItem* item, bool& allow) {
        log.push_back("editing " + item->Caption());
    };
    lv->OnEdited = [&](TObject*, TListItem* item, std::string& s) {
        log.push_back("edited " + item->Caption() + "->" + s);
        // The string is passed by reference, and what the handler leaves in it becomes the
        // caption. The item still has its old caption at this point.
        if (s == "other") s = item->Caption(); // refused: the old caption goes back
    };
    form->Show();
    lv->SetFocus();
    lv->ClickItem(a);
    PressKey(lv, VK_F2);
    ASSERT_TRUE(lv->IsEditing());
    // One Backspace for each letter of "old" empties the editor, which starts with the current
    // caption.
    for (int i = 0; i < 3; ++i)
        PressKey(lv, VK_BACK);
    TypeText(lv, "新名");
    PressKey(lv, VK_RETURN); // ends the edit, not a dialog key while editing
    EXPECT_FALSE(lv->IsEditing());
    EXPECT_EQ(a->Caption(), "新名");
    lv->EditCaption(a);
    lv->SetEditorText("other");
    lv->EndEditCaption(true);
    EXPECT_EQ(a->Caption(), "新名");
    lv->EditCaption(a);
    lv->SetEditorText("cancelled");
    // Escape drops the typed text without calling OnEdited, so the log ends with an "editing"
    // entry that has no "edited" partner.
    PressKey(lv, VK_ESCAPE);
    EXPECT_EQ(a->Caption(), "新名");
    EXPECT_EQ(log, (std::vector<std::string>{"editing old", "edited old->新名", "editing 新名",
                                             "edited 新名->other", "editing 新名"}));
    lv->SetReadOnly(true);
    EXPECT_FALSE(lv->EditCaption(a));
}

TEST_F(ListViewFixture, AnErrorInOnEditedKeepsTheCaptionAndIsReported) {
    // The dialog log is not part of the fixture, so earlier entries must go before exactly one is
    // expected below.
    ClearDialogLog();
    TListItem* a = Add("old");
    lv->OnEdited = [](TObject*, TListItem*, std::string& s) {
        s = "old";
        throw Exception("rename refused");
    };
    form->Show();
    lv->SetFocus();
    lv->EditCaption(a);
    lv->SetEditorText("new");
    // The exception does not come out of PressKey. It is turned into a dialog entry, and the edit
    // ends with the old caption.
    PressKey(lv, VK_RETURN);
    EXPECT_EQ(a->Caption(), "old");
    ASSERT_EQ(DialogLog().size(), 1u);
    EXPECT_EQ(DialogLog()[0].Text, "rename refused."); // as the error box shows it
    // A deleted item ends its edit.
    lv->EditCaption(a);
    a->Delete();
    EXPECT_FALSE(lv->IsEditing());
}

TEST_F(ListViewFixture, SelectionByClickAndKeys) {
    std::vector<TListItem*> it;
    for (const char* c : {"a", "b", "c", "d"})
        it.push_back(Add(c));
    // The flag tells selecting from deselecting. Moving from b to c reports "-b" before "+c".
    lv->OnSelectItem = [&](TObject*, TListItem* i, bool s) {
        log.push_back((s ? "+" : "-") + i->Caption());
    };
    form->Show();
    lv->ClickItem(it[1]);
    lv->ClickItem(it[2]);
    EXPECT_EQ(lv->Selected(), it[2]);
    EXPECT_EQ(log, (std::vector<std::string>{"+b", "-b", "+c"}));
    lv->SetMultiSelect(true);
    // Ctrl adds a to the selected c, making two, and moves the focus to a. Shift on d then spans a
    // to d, making four.
    lv->ClickItem(it[0], {ssCtrl});
    EXPECT_EQ(lv->SelCount(), 2);
    lv->ClickItem(it[3], {ssShift}); // from the focused item
    EXPECT_EQ(lv->SelCount(), 4);
    lv->ClickItem(it[1]);
    EXPECT_EQ(lv->SelCount(), 1);
    PressKey(lv, VK_DOWN);
    EXPECT_EQ(lv->Selected(), it[2]);
    EXPECT_EQ(lv->ItemIndex(), 2);
    EXPECT_THROW(lv->SetItemIndex(4), EListError);
}

TEST_F(ListViewFixture, ColumnsAndColumnClicks) {
    SetPropText(*lv, "ViewStyle", "vsReport");
    TListColumn* name = static_cast<TListColumns*>(lv->Columns())->Add();
    name->SetCaption("方案名称");
    // ColumnHeaderWidth asks for a fit and is not kept as the width, so reading Width gives a
    // positive number.
    name->SetWidth(ColumnHeaderWidth);
    EXPECT_GT(name->Width(), 0); // fitted to the header
    TListColumn* date = static_cast<TListColumns*>(lv->Columns())->Add();
    date->SetAlignment(taRightJustify);
    EXPECT_EQ(GetPropText(*date, "Alignment"), "taRightJustify");
    int clicked = -1;
    lv->OnColumnClick = [&](TObject*, TListColumn* c) { clicked = c->Index(); };
    lv->ClickColumn(1);
    EXPECT_EQ(clicked, 1);
    // With column clicks off the handler is not called, so the 1 from the earlier click remains.
    lv->SetColumnClick(false);
    lv->ClickColumn(0);
    EXPECT_EQ(clicked, 1);
}

TEST_F(ListViewFixture, UpdatesReachThePeerOnce) {
    // The widgetset is a local object, so the control using it is freed and the current widgetset
    // reset before the test returns.
    TWidgetset ws;
    ws.RegisterPeer(TListView::StaticClass(), [this](TControl&) -> std::unique_ptr<TControlPeer> {
        return std::make_unique<RecordingPeer>(&log);
    });
    SetWidgetset(&ws);
    auto* shown = new TListView(form.get());
    shown->SetParent(form.get());
    shown->CreatePeers();
    // Drops what making the peer logged, so the comparison below starts with the update.
    log.clear();
    // A hundred inserts and a hundred caption changes inside the bracket reach the peer as one
    // "items". Outside it, a caption change names just its own index.
    shown->BeginUpdate();
    for (int i = 0; i < 100; ++i)
        shown->Items()->Add()->SetCaption(std::to_string(i));
    shown->EndUpdate();
    shown->Items()->Item(5)->SetCaption("x");
    shown->SetViewStyle(vsList);
    EXPECT_EQ(log, (std::vector<std::string>{"items", "change 5", "style 2"}));
    shown->Free();
    SetWidgetset(nullptr);
}
