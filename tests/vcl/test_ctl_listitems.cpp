/*
 * Checks a list of items with captions, sub-items and selection, together with the observer that
 * hears of its changes and may refuse them. The tests change items through the list or the item,
 * then compare the order, the selection or the recorded notifications. Sub-items are covered in
 * two forms: added as plain texts and read by column, and later taken over by a string list that
 * must hold the same texts.
 */
#include "platform/vcl/ListItems.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {

struct Recorder : TListItemsObserver {
    std::vector<std::string> log;
    bool refuseText = false;
    // No caption is logged, since AddRow sets it only after Add has inserted the item.
    void ItemInserted(TListItem&) override { log.push_back("insert"); }
    void ItemDeleting(TListItem& i) override { log.push_back("delete " + i.Caption()); }
    // Returning false vetoes a change; only text changes are refused, so selection still goes
    // through.
    bool ItemChanging(TListItem&, TItemChange c) override { return !(refuseText && c == ctText); }
    void ItemSelected(TListItem& i, bool s) override {
        log.push_back((s ? "select " : "unselect ") + i.Caption());
    }
    void ItemsUpdated() override { log.push_back("updated"); }
};

std::string Captions(const TListItems& items) {
    std::string s;
    items.ForEach([&](const TListItem& i) {
        s += i.Caption() + (i.SubItems().Count() ? i.SubItems()[0] : "") + " ";
    });
    return s;
}

TListItem* AddRow(TListItems& items, const std::string& caption, const std::string& sub = "") {
    TListItem* it = items.Add();
    it->SetCaption(caption);
    if (!sub.empty()) it->SubItems().Add(sub);
    return it;
}

} // namespace

TEST(ListItems, SortIsStableAndRepositionKeepsTheOrder) {
    TListItems items;
    for (auto [c, s] : {std::pair{"b", "1"}, {"a", "1"}, {"b", "2"}, {"a", "2"}})
        AddRow(items, c, s);
    // Only captions are compared, so the sub-item digits reveal whether rows with equal captions
    // kept their order.
    auto byCaption = [](const TListItem& x, const TListItem& y) {
        return x.Caption().compare(y.Caption());
    };
    items.Sort(byCaption);
    EXPECT_EQ(Captions(items), "a1 a2 b1 b2 ");
    TListItem* added = AddRow(items, "a", "3");
    // The new row stands last at index 4 and moves behind its equals a1 and a2, to index 2.
    items.Reposition(*added, byCaption);
    EXPECT_EQ(Captions(items), "a1 a2 a3 b1 b2 ");
    EXPECT_EQ(added->Index(), 2);
    items.Item(0)->SetCaption("c");
    items.Reposition(*items.Item(0), byCaption);
    EXPECT_EQ(Captions(items), "a2 a3 b1 b2 c1 ");
}

TEST(ListItems, SingleSelectionUnselectsThePreviousItem) {
    Recorder rec;
    // The recorder is declared before the list, so it is destroyed after it and the list does not
    // outlive its observer.
    TListItems items(&rec);
    TListItem* a = AddRow(items, "a");
    TListItem* b = AddRow(items, "b");
    TListItem* c = AddRow(items, "c");
    rec.log.clear();
    a->SetSelected(true);
    b->SetSelected(true);
    EXPECT_FALSE(a->Selected());
    EXPECT_EQ(items.SelectedCount(), 1);
    // The old item is unselected before the new one is reported, so an observer does not see two
    // selected at once.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"select a", "unselect a", "select b"}));

    items.SetMultiSelect(true);
    c->SetSelected(true);
    EXPECT_EQ(items.SelectedCount(), 2);
    EXPECT_EQ(items.FirstSelected(), b);
    EXPECT_EQ(items.NextSelected(b), c);
    items.SetMultiSelect(false); // back to one: the first selected stays
    EXPECT_TRUE(b->Selected());
    EXPECT_FALSE(c->Selected());

    // The selection does not pass on to a neighbour, and b must not be used after this call.
    b->Delete();
    EXPECT_EQ(items.SelectedCount(), 0);
    EXPECT_EQ(items.FirstSelected(), nullptr);
}

TEST(ListItems, ChangesCanBeRefusedAndUpdatesFold) {
    Recorder rec;
    TListItems items(&rec);
    TListItem* a = AddRow(items, "a");
    rec.refuseText = true;
    a->SetCaption("z");
    EXPECT_EQ(a->Caption(), "a");
    rec.refuseText = false;
    rec.log.clear();
    items.BeginUpdate();
    AddRow(items, "b");
    AddRow(items, "c");
    items.EndUpdate();
    // Inserts are still reported one by one inside the update; only the closing notice is folded
    // into one.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"insert", "insert", "updated"}));
    rec.log.clear();
    items.Clear();
    // Clear removes from the end, so the items not yet deleted keep their indexes.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"delete c", "delete b", "delete a", "updated"}));
}

TEST(ListItems, BadIndexesRaise) {
    TListItems items;
    AddRow(items, "a");
    for (int bad : {-1, 1}) {
        EXPECT_THROW(items.Item(bad), EListError);
        EXPECT_THROW(items.Delete(bad), EListError);
    }
    // With one item, index 2 would leave a gap. A column past the last, by contrast, reads without
    // raising.
    EXPECT_THROW(items.Insert(2), EListError);
    EXPECT_EQ(items.Item(0)->ColumnText(5), "");
}

// Sub-items added as plain texts: one change per call, padding, and the same
// texts once the string list is asked for, which then tells its changes too.
TEST(ListItems, PlainSubItemsBecomeTheStringList) {
    struct Changes : TListItemsObserver {
        int text = 0;
        void ItemChanged(TListItem&, TItemChange c) override { text += c == ctText; }
    } changes;
    TListItems items(&changes);
    TListItem* it = items.Add();
    const std::vector<std::string> texts{"x", "y"};
    // The 4 is a minimum count: x and y are followed by two blank sub-items. Column 0 is the
    // caption, so sub-item n is read as column n + 1, and y, at 1, is column 2.
    it->AddSubItems(texts, 4);
    EXPECT_EQ(changes.text, 1);
    EXPECT_EQ(it->SubItemCount(), 4);
    EXPECT_EQ(it->ColumnText(2), "y");
    EXPECT_EQ(it->ColumnText(4), "");
    EXPECT_EQ(it->ColumnText(5), "");
    it->AddSubItems({}, 2); // already longer: nothing added, still one change
    EXPECT_EQ(changes.text, 2);
    EXPECT_EQ(it->SubItemCount(), 4);

    EXPECT_EQ(it->SubItems().Text(), "x\r\ny\r\n\r\n\r\n");
    EXPECT_EQ(changes.text, 2); // taking the texts over is no change
    it->SubItems().Put(3, "z");
    EXPECT_EQ(changes.text, 3);
    // Appends behind the four present, giving x, y, blank, z, x, y. Two texts still make one
    // change, even with the string list in use.
    it->AddSubItems(texts);
    EXPECT_EQ(changes.text, 4);
    EXPECT_EQ(it->SubItemCount(), 6);
    EXPECT_EQ(it->ColumnText(4), "z");
    EXPECT_EQ(it->ColumnText(6), "y");
}

TEST(ListItems, PlainSubItemsOfAnyLengthReadBackWhole) {
    TListItems items;
    TListItem* it = items.Add();
    // Blank texts at both ends must keep their places. The text with a NUL inside needs its length
    // of 3 spelled out, or the string would end at the x.
    const std::vector<std::string> texts{"",
                                         std::string(127, 'a'),
                                         std::string(128, 'b'),
                                         std::string(20000, 'c'),
                                         std::string("x\0y", 3),
                                         ""};
    it->AddSubItems(texts, 8);
    ASSERT_EQ(it->SubItemCount(), 8);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(it->ColumnText(static_cast<int>(i) + 1), texts[i]) << i;
    EXPECT_EQ(it->ColumnText(8), "");
    // Asked for only after the column reads, because SubItems() takes the texts over and the plain
    // form would then go untested.
    ASSERT_EQ(it->SubItems().Count(), 8);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(it->SubItems()[static_cast<int>(i)], texts[i]) << i;
}
