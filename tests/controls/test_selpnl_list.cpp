// The value rows: columns and padding made by AddRow, duplicates, sorting by
// column, column sizes, and the rows AddRow keeps in step with a plain
// re-sort and full duplicate walk after every row.
#include "SelPnlFixture.h"
#include "platform/vcl/TextMetrics.h"
#include <algorithm>
#include <random>

using namespace kelm44;
using namespace seltest;

namespace {

// Feeds rows into the list of a panel in sp_Discrete style and reads them back as a caption
// followed by its sub-items, so one comparison covers content, padding and order. Small tables of
// cases fix the rules for sizing, duplicates and sort order by hand. A long random run then
// compares the list with Reference, a slow model that rebuilds its rows after each addition. The
// model borrows CompareRows from the panel, so it can show a row in the wrong place but not a
// wrong order; the tests of clicks and captions check the order itself.
class ListTest : public SelPnlTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the next line already uses panel. The style is
        // then changed from the default sp_Range, in which assigning a check mode would sort the
        // rows but leave duplicates in.
        SelPnlTest::SetUp();
        panel->SetStyle(sp_Discrete);
    }
    std::vector<std::string> ColumnCaptions() const {
        std::vector<std::string> c;
        for (int i = 0; i < panel->Columns()->Count(); ++i)
            c.push_back(panel->Columns()->Items(i)->Caption());
        return c;
    }
    // The unit of the expected widths: a column is as wide as its longest text in bytes times the
    // width of one "W" in the list's font.
    int W() const { return kv::TextWidth(*panel->ListView()->Font(), "W"); }
};

TEST_F(ListTest, AddRowMakesColumnsAndPadsEveryRow) {
    // A row without values is refused and leaves no trace: the next row still makes exactly Data1
    // to Data3.
    EXPECT_FALSE(panel->ListView()->AddRow({}));
    Add({"A01", "x", "y"});
    EXPECT_EQ(ColumnCaptions(), (std::vector<std::string>{"Data1", "Data2", "Data3"}));
    Add({"B02"});
    EXPECT_EQ(Rows(), (std::vector<Row>{{"A01", "x", "y"}, {"B02", "", ""}}));
    // Five values against three columns add Data4 and Data5, and the two rows already there get
    // empty sub-items to match, so rows stay equally long whichever came first.
    Add({"C03", "1", "2", "3", "4"});
    EXPECT_EQ(ColumnCaptions().size(), 5u);
    EXPECT_EQ(ColumnCaptions().back(), "Data5");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"A01", "x", "y", "", ""},
                                        {"B02", "", "", "", ""},
                                        {"C03", "1", "2", "3", "4"}}));
    // Unsorted: rows stay in the order they came.
    Add({"0"});
    // By its bytes "0" would sort ahead of "A01", so finding it last shows that nothing was
    // sorted.
    EXPECT_EQ(Rows().back()[0], "0");
}

TEST_F(ListTest, ColumnsAreSizedByTheirLongestTextInInterfaceBytes) {
    Add({"ab", "中文字"}); // three Chinese characters count six bytes
    Add({"abcd", ""});
    EXPECT_EQ(panel->Columns()->Items(0)->Width(), 5 * W()); // "Data1" is the longest
    // The column caption counts in the measurement too, but here the six bytes of the Chinese text
    // beat the five of "Data2".
    EXPECT_EQ(panel->Columns()->Items(1)->Width(), 6 * W());
    Add({"abcdefg"});
    EXPECT_EQ(panel->Columns()->Items(0)->Width(), 7 * W());
    // Deleting the longest row narrows the column at the next sizing.
    panel->ListView()->Items()->Delete(2);
    panel->ListView()->AutoSizeColumns();
    EXPECT_EQ(panel->Columns()->Items(0)->Width(), 5 * W());
    // Without automatic sizing the widths stay.
    panel->SetColumnsAutoSize(false);
    Add({"a very long caption indeed"});
    // The new caption has 26 bytes, yet the column keeps the width that five bytes gave it.
    EXPECT_EQ(panel->Columns()->Items(0)->Width(), 5 * W());
    // One byte for the letter, two for the Chinese character and one for the stray byte make 4.
    EXPECT_EQ(InterfaceByteLength("a中\xff"), 4); // a stray byte counts one
}

TEST_F(ListTest, DuplicatesByCheckingMode) {
    struct Case {
        TCheckDuplicate mode;
        std::vector<Row> added;
        std::vector<Row> want;
    };
    // Which twin survives depends on the sorted order, not on arrival. In the last case {"K", "a"}
    // comes second but sorts ahead of {"K", "z"}, and the later neighbour of an equal pair is the
    // one removed. In the case with four rows, "B" lands beside "b" and goes.
    const Case cases[] = {
        {cd_CaseInsensitive, {{"abc"}, {"ABC"}}, {{"abc"}}},
        {cd_CheckCase, {{"abc"}, {"ABC"}}, {{"abc"}, {"ABC"}}},
        {cd_CheckCase, {{"abc"}, {"abc"}}, {{"abc"}}},
        {cd_None, {{"abc"}, {"abc"}}, {{"abc"}, {"abc"}}},
        // Sorted in first, so a duplicate far from its twin is found.
        {cd_CaseInsensitive, {{"b"}, {"c"}, {"a"}, {"B"}}, {{"a"}, {"b"}, {"c"}}},
        // Beyond ASCII too.
        {cd_CaseInsensitive, {{"Ärger"}, {"ärger"}}, {{"Ärger"}}},
        // The new row sorts before its twin by its sub-item: the twin goes.
        {cd_CheckCase, {{"K", "z"}, {"K", "a"}}, {{"K", "a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.added));
        panel->ListView()->ClearRows();
        panel->SetCheckDuplicate(c.mode);
        for (const Row& r : c.added)
            Add(r);
        std::vector<Row> rows = Rows();
        // Rows can carry padding for columns the case did not ask for. Cutting them to the width
        // of the first expected row compares just the given values, so want must not be empty.
        for (Row& r : rows)
            r.resize(c.want.front().size());
        EXPECT_EQ(rows, c.want);
    }
}

TEST_F(ListTest, AssigningACheckModeSortsAndRemovesOnlyInListMode) {
    for (const char* s : {"b", "a", "B"})
        Add({s});
    panel->SetStyle(sp_Range);
    panel->SetCheckDuplicate(cd_CaseInsensitive);
    // Nothing here switched sorting on directly; assigning the check mode did it, even in
    // sp_Range. "b" stays ahead of "B" because they compare equal and keep their order of arrival.
    EXPECT_TRUE(panel->SortListBox());
    EXPECT_EQ(Rows(), (std::vector<Row>{{"a"}, {"b"}, {"B"}})); // sorted, duplicates kept
    panel->SetStyle(sp_Discrete);
    // The mode is the same as before, but assigning it again still does the work, now with removal
    // because the style is sp_Discrete.
    panel->SetCheckDuplicate(cd_CaseInsensitive);
    EXPECT_EQ(Rows(), (std::vector<Row>{{"a"}, {"b"}}));
    panel->SetSortListBox(false);
    Add({"0"});
    // With sorting off the smallest caption is appended at the end, although a check mode is still
    // set.
    EXPECT_EQ(Rows().back(), Row{"0"});
}

TEST_F(ListTest, SortingByColumnWithDirection) {
    for (const Row& r : {Row{"b", "2"}, Row{"A", "3"}, Row{"a", "1"}, Row{"c", "1"}})
        Add(r);
    struct Click {
        int column;
        int sortColumn;
        bool ascending;
        std::vector<std::string> order; // captions
    };
    // The clicks build on each other, starting from column 0 ascending. The direction turns the
    // tie-break as well: "A" and "a" compare equal, so descending puts "A" (3) before "a" (1), and
    // ascending the reverse.
    const Click clicks[] = {
        {0, 0, false, {"c", "b", "A", "a"}}, // column 0 again: descending
        {0, 0, true, {"a", "A", "b", "c"}},  // equal captions ordered by column 1
        {1, 1, true, {"a", "c", "b", "A"}},  // equal column 1 ordered by caption
        {1, 1, false, {"A", "b", "c", "a"}},
    };
    panel->SetShowColumnHeader(true);
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.column);
        panel->ListView()->ClickColumn(c.column);
        EXPECT_EQ(panel->SortColumn(), c.sortColumn);
        EXPECT_EQ(panel->SortAscending(), c.ascending);
        std::vector<std::string> order;
        for (const Row& r : Rows())
            order.push_back(r[0]);
        EXPECT_EQ(order, c.order);
    }
    // A sorted list places new rows by the current order.
    panel->SetSortListBox(true);
    // The last click left column 1 descending, so "0" goes to the end and "9" further down goes to
    // the front, whatever their captions are.
    Add({"d", "0"});
    EXPECT_EQ(Rows().back()[0], "d");
    Add({"e", "9"});
    EXPECT_EQ(Rows().front()[0], "e");
    kv::TListItem* a = panel->Items()->Item(0);
    EXPECT_EQ(panel->CompareRows(*a, *a), 0);
}

// Rows compare by their upper-cased captions' bytes wherever the captions
// differ: early or late, on either side of a character beyond ASCII.
TEST_F(ListTest, CaptionsCompareByTheirUpperCasedBytes) {
    // The explicit lengths keep the zero bytes inside the strings; a plain literal would end at
    // the first one. "_" (0x5F) is there because it sorts after "A" (0x41) but before "a" (0x61),
    // so it shows whether upper case is really what gets compared.
    const std::string captions[] = {"",
                                    "a",
                                    "A",
                                    "_",
                                    "ab",
                                    "Ab",
                                    "a b",
                                    std::string("ab\0", 3),
                                    std::string("ab\0c", 4),
                                    "abcdefgh",
                                    "ABCDEFGI",
                                    "abcdefgh\xC3\xA4",
                                    "ABCDEFGH\xC3\x84",
                                    "ab\xC3\xA4",
                                    "AB\xC3\x84",
                                    "PO12-00012345678",
                                    "po12-00012345679",
                                    "PO12-0001234567",
                                    "PO12-00012345678x",
                                    "abcdefghijklmnop",
                                    "ABCDEFGHIJKLMNOPq",
                                    "abcdefghijklmno\xC3\xA4",
                                    "ABCDEFGHIJKLMNO\xC3\x84",
                                    "\xC3\xA4rger",
                                    "\xC3\x84rger",
                                    "\xE4\xB8\xAD",
                                    "\xE4\xB8\xAD\xE6\x96\x87"};
    kv::TListItems items;
    std::vector<kv::TListItem*> rows;
    for (const std::string& c : captions) {
        rows.push_back(items.Add());
        rows.back()->SetCaption(c);
    }
    // Just the sign of a comparison has a meaning, so both results are reduced to -1, 0 or 1
    // before they are compared.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (kv::TListItem* a : rows)
        for (kv::TListItem* b : rows) {
            SCOPED_TRACE(testing::PrintToString(a->Caption()) + " " +
                         testing::PrintToString(b->Caption()));
            // The plain definition of the order. std::string compares bytes as unsigned, so a
            // character beyond ASCII, starting at 0xC3 here, comes after the ASCII letters.
            int want =
                sign(kv::AnsiUpperCase(a->Caption()).compare(kv::AnsiUpperCase(b->Caption())));
            EXPECT_EQ(sign(panel->CompareRows(*a, *b)), want);
        }
}

// What AddRow must give, spelt out: append, pad, re-sort everything, walk every neighbour.
class Reference {
public:
    // Keeps a reference, so the panel must outlive the model. Sorting and check mode are read from
    // the panel at each call, and a switch made during the run therefore counts at once.
    explicit Reference(const TSelectPanel& p) : panel_(p) {}
    std::vector<Row> rows;

    void Add(Row r) {
        std::size_t most = r.size();
        for (const Row& x : rows)
            most = std::max(most, x.size());
        rows.push_back(std::move(r));
        for (Row& x : rows)
            x.resize(most);
        Sort();
        Dedup();
    }
    void Sort() {
        if (!panel_.SortListBox()) return;
        // The sort must be stable: a new row is appended first, so among rows that compare equal
        // it ends up behind the older ones.
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const Row& a, const Row& b) { return Compare(a, b) < 0; });
    }
    void Dedup() {
        if (panel_.CheckDuplicate() == cd_None) return;
        // Walks from the end, so erasing row i leaves the indexes still to be visited valid. With
        // three rows i is 2, then 1; with none or one the body does not run.
        for (std::size_t i = rows.size(); i-- > 1;)
            if (Same(rows[i][0], rows[i - 1][0])) rows.erase(rows.begin() + i);
    }

private:
    int Compare(const Row& a, const Row& b) const {
        // The panel's own order, on two scratch rows.
        Fill(*x_, a);
        Fill(*y_, b);
        return panel_.CompareRows(*x_, *y_);
    }
    static void Fill(kv::TListItem& item, const Row& r) {
        item.SetCaption(r[0]);
        kv::TStrings& sub = item.SubItems();
        // The scratch items are used again for each comparison, and sub-items of the previous row
        // would otherwise take part in this one.
        sub.Clear();
        for (std::size_t i = 1; i < r.size(); ++i)
            sub.Add(r[i]);
    }
    bool Same(const std::string& a, const std::string& b) const {
        if (panel_.CheckDuplicate() == cd_CheckCase) return a == b;
        return kv::AnsiUpperCase(a) == kv::AnsiUpperCase(b);
    }
    const TSelectPanel& panel_;
    // Must stay above x_ and y_: members are initialised in the order of declaration, and both
    // pointers come from this collection.
    kv::TListItems scratch_;
    kv::TListItem* x_ = scratch_.Add();
    kv::TListItem* y_ = scratch_.Add();
};

TEST_F(ListTest, AddRowAgreesWithAFullSortAndWalkAfterEveryRowAndEveryOutsideChange) {
    // A fixed seed gives the same steps on each run, so a failing step number can be reproduced.
    std::mt19937 rng(44);
    // Four of the ten keys differ in case alone, so twins come up often and the two check modes
    // give different results.
    const char* const keys[] = {"ab", "AB", "Ab", "b", "B", "c", "中", "中文", "", "aB"};
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto randomRow = [&] {
        Row r{keys[pick(10)]};
        int subs = pick(4);
        for (int i = 0; i < subs; ++i)
            r.push_back(std::string(static_cast<std::size_t>(pick(5)), 'x') + keys[pick(10)]);
        return r;
    };
    for (TCheckDuplicate mode : {cd_CaseInsensitive, cd_CheckCase}) {
        SCOPED_TRACE(mode);
        panel->ListView()->ClearRows();
        panel->SetSortListBox(false);
        panel->SetCheckDuplicate(mode);
        Reference ref(*panel);
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            // The values 0 to 3 stand for changes made past AddRow, the other 36 for an added row.
            // On an empty list 0 and 1 add a row too, which also keeps pick from being called with
            // 0.
            int what = pick(40);
            TYenListView* lv = panel->ListView();
            if (what == 0 && !ref.rows.empty()) { // a row deleted from outside
                int i = pick(static_cast<int>(ref.rows.size()));
                lv->Items()->Delete(i);
                ref.rows.erase(ref.rows.begin() + i);
            } else if (what == 1 && !ref.rows.empty()) { // a caption changed from outside
                int i = pick(static_cast<int>(ref.rows.size()));
                std::string c = keys[pick(10)];
                kv::TListItem* item = lv->Items()->Item(i);
                item->SetCaption(c);
                // The model takes over what the list shows instead of predicting it. What is
                // tested is that the next AddRow works correctly from this state.
                ref.rows = RowsOf(*lv); // the list view places it as it does
            } else if (what == 2) {     // a column header clicked
                panel->SortByColumn(pick(3));
                ref.rows = RowsOf(*lv);
            } else if (what == 3) { // sorting switched
                panel->SetSortListBox(!panel->SortListBox());
                ref.rows = RowsOf(*lv);
            } else {
                Row r = randomRow();
                ASSERT_TRUE(lv->AddRow(r));
                ref.Add(r);
                ASSERT_EQ(RowsOf(*lv), ref.rows);
                // The sizes as a full count would give them.
                for (int c = 0; c < lv->Columns()->Count(); ++c) {
                    // The expected width is counted afresh from the caption and each row, so a
                    // width kept up to date by AddRow that went wrong, say after a deletion, would
                    // show here.
                    int longest = InterfaceByteLength(lv->Column(c)->Caption());
                    for (const Row& x : ref.rows)
                        if (c < static_cast<int>(x.size()))
                            longest = std::max(longest, InterfaceByteLength(x[c]));
                    ASSERT_EQ(lv->Column(c)->Width(), longest * W()) << "column " << c;
                }
            }
        }
    }
}

TEST_F(ListTest, ColumnCaptionsReplaceTheColumns) {
    Add({"A", "b"});
    EXPECT_EQ(panel->ColumnCaptions()->CommaText(), "Data1,Data2");
    kv::TStringList caps;
    caps.SetCommaText("No,Name,Date");
    panel->SetColumnCaptions(&caps);
    EXPECT_EQ(ColumnCaptions(), (std::vector<std::string>{"No", "Name", "Date"}));
    EXPECT_GT(panel->Columns()->Items(1)->Width(), 0);
    // Three new columns replace the two old ones, but the row keeps its two values and is not
    // padded to the third column.
    EXPECT_EQ(Rows(), (std::vector<Row>{{"A", "b"}}));
}

} // namespace
