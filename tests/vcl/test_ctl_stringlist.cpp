/*
 * Checks a string list as text, as comma text, as name=value pairs and as a sorted collection,
 * along with its errors, change events and sorting. The tests need no form, since they create
 * their lists directly. The last one runs a large sorted list beside a plain vector and compares
 * the two after many random changes.
 */
#include "platform/vcl/Classes.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace kv;

TEST(StringList, TextSplitsAtEveryLineBreakKindAndEndsEachLine) {
    TStringList l;
    // The CR LF pair counts as one break, so there are four lines and not five. The last line has
    // no break, yet Text writes one after it.
    l.SetText("a\r\nb\nc\rd");
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[3], "d");
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
    l.SetText("x\r\n");
    EXPECT_EQ(l.Count(), 1); // a final break adds no empty line
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, CommaTextQuotesWhatNeedsItAndReadsItBack) {
    struct Case {
        std::vector<std::string> lines;
        std::string comma;
    } cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c,d", "say \"hi\""}, "\"a b\",\"c,d\",\"say \"\"hi\"\"\""},
        {{"中文", "x"}, "中文,x"},
    };
    // Checks writing and reading separately. A blank, a comma or a quote makes the line quoted,
    // and inner quotes are doubled, while the Chinese text needs no quotes.
    for (const auto& c : cases) {
        TStringList l;
        for (const auto& s : c.lines)
            l.Add(s);
        EXPECT_EQ(l.CommaText(), c.comma);
        TStringList back;
        back.SetCommaText(c.comma);
        ASSERT_EQ(back.Count(), static_cast<int>(c.lines.size())) << c.comma;
        for (int i = 0; i < back.Count(); ++i)
            EXPECT_EQ(back[i], c.lines[i]);
    }
    // Empty lines survive the round trip, however they are written.
    TStringList empties;
    for (const char* e : {"a", "", "b"})
        empties.Add(e);
    TStringList back;
    // Compares the lists by their Text, so the test does not fix how an empty line is written in
    // comma text.
    back.SetCommaText(empties.CommaText());
    EXPECT_EQ(back.Text(), empties.Text());
    TStringList blanks;
    blanks.SetCommaText("a b, c");
    EXPECT_EQ(blanks.Count(), 3); // unquoted blanks separate items, as the original's did
}

TEST(StringList, NamesAndValues) {
    TStringList l;
    l.SetText("936=CHS\r\n950=CHT\r\nplain\r\n");
    EXPECT_EQ(l.Values("950"), "CHT");
    EXPECT_EQ(l.Names(1), "950");
    // A line without "=" has no name, but it still counts as a line.
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.Values("1252"), "");
    // An unknown name adds a line at the end, while a known one is changed in place, as with 936
    // below.
    l.SetValue("437", "ENG");
    EXPECT_EQ(l[3], "437=ENG");
    l.SetValue("936", "GB");
    EXPECT_EQ(l[0], "936=GB");
    l.SetValue("950", ""); // an empty value deletes the line
    EXPECT_EQ(l.IndexOfName("950"), -1);
    EXPECT_EQ(l.Count(), 3);
}

TEST(StringList, SortedAddHonoursDuplicatesAndCase) {
    TStringList l;
    l.SetSorted(true);
    // Kept lines end up as Apple, fig, pear at 0, 1 and 2, which the indexes below rely on.
    for (const char* s : {"pear", "Apple", "fig", "apple"})
        l.Add(s);
    // Case-insensitive by default: "apple" is a duplicate of "Apple" and ignored.
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l[0], "Apple");
    // An ignored duplicate returns the index of the line already there.
    EXPECT_EQ(l.Add("APPLE"), 0);
    int at;
    EXPECT_TRUE(l.Find("FIG", at));
    EXPECT_EQ(at, 1);
    // On a miss the index is where the line would go: "grape" belongs between fig at 1 and pear at
    // 2.
    EXPECT_FALSE(l.Find("grape", at));
    EXPECT_EQ(at, 2);

    l.SetDuplicates(dupError);
    EXPECT_THROW(l.Add("Pear"), EStringListError);
    EXPECT_EQ(l.Count(), 3);

    l.SetDuplicates(dupAccept);
    l.Add("fig");
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l[1], "fig");
    EXPECT_EQ(l[2], "fig");

    // Once case counts, "apple" differs from "Apple", so it is added although duplicates are
    // ignored, and IndexOf tells the two apart.
    l.SetCaseSensitive(true);
    l.SetDuplicates(dupIgnore);
    l.Add("apple");
    EXPECT_EQ(l.IndexOf("apple"), 1);
    EXPECT_EQ(l.IndexOf("Apple"), 0);
}

TEST(StringList, SortedListRefusesPositionalChanges) {
    TStringList l;
    l.SetSorted(true);
    l.Add("b");
    // Writing at a chosen position could break the order, so both calls raise and leave the list
    // as it was.
    EXPECT_THROW(l.Insert(0, "a"), EStringListError);
    EXPECT_THROW(l.Put(0, "z"), EStringListError);
    EXPECT_EQ(l[0], "b");
}

TEST(StringList, BadIndexesRaiseWithTheIndex) {
    TStringList l;
    l.Add("a");
    // With one line, -1 and 1 lie just outside the valid range, and 100 is far outside.
    for (int bad : {-1, 1, 100}) {
        try {
            (void)l[bad];
            FAIL() << bad;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(bad) + ")");
        }
        EXPECT_THROW(l.Delete(bad), EStringListError);
        EXPECT_THROW(l.GetObject(bad), EStringListError);
    }
    // One line is left, so 2 is beyond the end, while 1 is the end.
    EXPECT_THROW(l.Insert(2, "x"), EStringListError);
    l.Insert(1, "x"); // the end itself is a valid place to insert
    EXPECT_EQ(l.Count(), 2);
}

TEST(StringList, ChangeEventsFoldIntoOneDuringUpdate) {
    TStringList l;
    int changes = 0;
    l.OnChange = [&](TObject*) { ++changes; };
    l.Add("a");
    EXPECT_EQ(changes, 1);
    // Two adds and a delete raise nothing until EndUpdate, which takes the count from 1 to 2.
    l.BeginUpdate();
    l.Add("b");
    l.Add("c");
    l.Delete(0);
    EXPECT_EQ(changes, 1);
    l.EndUpdate();
    EXPECT_EQ(changes, 2);
    l.SetText("x\r\ny\r\n"); // one notification for the whole text
    EXPECT_EQ(changes, 3);
}

TEST(StringList, CustomSortIsStable) {
    TStringList l;
    for (const char* s : {"b2", "a1", "b1", "a2", "c1"})
        l.Add(s);
    // The callback gets indexes and compares first letters only. "b2" was added before "b1", so it
    // stays ahead, which a sort by whole text would reverse.
    l.CustomSort(
        [](const TStringList& list, int i, int j) { return int(list[i][0]) - int(list[j][0]); });
    EXPECT_EQ(l.CommaText(), "a1,a2,b2,b1,c1");
}

TEST(StringList, LargeSortedListStaysOrderedAcrossChunks) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    TStringList l;
    l.SetSorted(true);
    // 5000 draws from 3000 values must repeat some, and dropping those would put the list out of
    // step with the vector.
    l.SetDuplicates(dupAccept);
    std::vector<std::string> ref;
    for (int i = 0; i < 5000; ++i) {
        std::string s = std::to_string(rng() % 3000);
        l.Add(s);
        ref.push_back(s);
    }
    for (int i = 0; i < 1500; ++i) {
        int at = static_cast<int>(rng() % static_cast<unsigned>(l.Count()));
        // The value is looked up before the list deletes it. Which equal copy the vector loses
        // does not matter, because it is sorted later.
        ref.erase(std::find(ref.begin(), ref.end(), l[at]));
        l.Delete(at);
    }
    // Lines hold digits only, so byte order agrees with the list's order. Both are textual, with
    // "10" before "9".
    std::sort(ref.begin(), ref.end());
    ASSERT_EQ(l.Count(), static_cast<int>(ref.size()));
    for (int i = 0; i < l.Count(); ++i)
        ASSERT_EQ(l[i], ref[static_cast<std::size_t>(i)]) << i;
    int at;
    // 3500 lines remain, so 1234 is a valid index. The value may occur several times, and Find has
    // to give its first place.
    ASSERT_TRUE(l.Find(ref[1234], at));
    EXPECT_EQ(l[at], ref[1234]);
    EXPECT_TRUE(at == 0 || l[at - 1] != ref[1234]); // the first of equal lines
}
