// The panel value text: written for every style and mode, read back into a
// fresh panel, and texts that cannot be read.
#include "SelPnlFixture.h"

using namespace kelm44;
using namespace seltest;

namespace {

// F separates the fields of a value text, C separates the cells of a row and E ends a row. They
// are std::string so that a literal plus one of them makes a string; with a plain char, "sp_Range"
// + '\003' would only move a pointer.
const std::string F = "\003", C = "\001", E = "\004";

class TextTest : public SelPnlTest {
protected:
    // Gives a case its own panel with just the style set, so values left by an earlier case cannot
    // make a restore look successful.
    TSelectPanel* Fresh(TSelectStyle style) {
        auto* p = Make<TSelectPanel>();
        p->SetStyle(style);
        return p;
    }
};

TEST_F(TextTest, WrittenAndReadBackForEveryStyleAndMode) {
    struct Case {
        const char* name;
        TSelectStyle style;
        bool userChoice;
        std::string text;
    };
    // For sp_UserChoice the second field is the mode: True is followed by the two range ends,
    // False by the rows. Row B reads "B" C E because it is padded to the two columns of row A.
    const Case cases[] = {
        {"range", sp_Range, true, "sp_Range" + F + "P001" + F + "P009"},
        {"list", sp_Discrete, true, "sp_Discrete" + F + "A" + C + "a" + E + "B" + C + E},
        {"user range", sp_UserChoice, true, "sp_UserChoice" + F + "True" + F + "P001" + F + "P009"},
        {"user list", sp_UserChoice, false,
         "sp_UserChoice" + F + "False" + F + "A" + C + "a" + E + "B" + C + E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSelectPanel* p = Fresh(c.style);
        p->SetUserChoice(c.userChoice);
        // The range and the list are both filled whatever the style, so the comparison also shows
        // that the half not in use stays out of the text.
        p->BeginEdit()->SetText("P001");
        p->EndEdit()->SetText("P009");
        p->ListView()->AddRow({"A", "a"});
        p->ListView()->AddRow({"B"});
        EXPECT_EQ(PanelValueText(*p), c.text);

        TSelectPanel* q = Fresh(c.style);
        // The second panel starts in the opposite mode, so for the user-choice cases the right
        // text can come back only if the restore takes the mode from the text.
        q->SetUserChoice(!c.userChoice);
        RestorePanelValue(*q, c.text);
        EXPECT_EQ(q->Style(), c.style);
        EXPECT_EQ(PanelValueText(*q), c.text);
    }
}

TEST_F(TextTest, ListTextOfRowsWithAndWithoutSubItems) {
    TYenListView* lv = panel->ListView();
    EXPECT_EQ(ListToText(*lv), "");
    lv->AddRow({"A", "a"});
    lv->AddRow({"B"}); // padded: one empty sub-item
    // This row widens the list to three columns, and the text pads the earlier rows to match: A
    // then carries one empty cell and B two, so two C characters stand in each row.
    lv->AddRow({"中文", "x", "y"});
    std::string text = ListToText(*lv);
    EXPECT_EQ(text, "A" + C + "a" + C + E + "B" + C + C + E + "中文" + C + "x" + C + "y" + E);
    // Reading replaces the rows rather than adding to them, and the old width goes too: Q comes
    // back as a single cell, not padded to three.
    ASSERT_TRUE(ListFromText(*lv, "Q" + E));
    EXPECT_EQ(Rows(), (std::vector<Row>{{"Q"}}));
    ASSERT_TRUE(ListFromText(*lv, text));
    EXPECT_EQ(ListToText(*lv), text);
    ASSERT_TRUE(ListFromText(*lv, E + E + "R" + E)); // empty pieces are skipped
    EXPECT_EQ(Rows(), (std::vector<Row>{{"R"}}));
    // An empty text is a valid empty list: it succeeds and clears the rows.
    ASSERT_TRUE(ListFromText(*lv, ""));
    EXPECT_TRUE(Rows().empty());
}

TEST_F(TextTest, TheRestoreLeavesTheStyleAndUsesTheRangeConversion) {
    // A date panel reads its stored dates back in display form.
    panel->SetStyle(sp_Discrete);
    // The first field decides what is filled, not the panel's style, so a discrete panel still
    // takes the range. The function is applied to both ends: 20240131 is cut into 2024, 01 and 31.
    RestorePanelValue(*panel, "sp_Range" + F + "20240131" + F + "20240229",
                      [](const std::string& s) {
                          return s.substr(0, 4) + "/" + s.substr(4, 2) + "/" + s.substr(6);
                      });
    EXPECT_EQ(panel->Style(), sp_Discrete);
    EXPECT_EQ(panel->BeginEdit()->Text(), "2024/01/31");
    EXPECT_EQ(panel->EndEdit()->Text(), "2024/02/29");
    // A user-choice text sets the mode only on a user-choice panel.
    RestorePanelValue(*panel, "sp_UserChoice" + F + "False" + F + "Z" + E);
    // The mode stays true on this discrete panel, yet False still directed the rest of the text to
    // the list, which now holds Z.
    EXPECT_TRUE(panel->UserChoice());
    EXPECT_EQ(Rows(), (std::vector<Row>{{"Z"}}));
    // Another first field leaves the panel as it is.
    RestorePanelValue(*panel, "sp_Other" + F + "X" + F + "Y");
    // The style name is matched with its case, so sp_range counts as unknown and is ignored
    // without an error.
    RestorePanelValue(*panel, "sp_range" + F + "X" + F + "Y");
    EXPECT_EQ(panel->BeginEdit()->Text(), "2024/01/31");
}

TEST_F(TextTest, UnreadableTextsFailWithoutChangingAnything) {
    // \xc3 opens a two-byte UTF-8 character, but the row end follows instead of a continuation
    // byte.
    const std::string badUtf8 = "A\xc3" + E;
    struct Case {
        const char* name;
        std::string text;
        bool raises; // "parse spSaveValue error"
    };
    // A bad list raises under sp_Discrete but is passed over under sp_UserChoice, while a bad
    // range raises under both. An unknown or empty first field is ignored.
    const Case cases[] = {
        {"discrete truncated row", "sp_Discrete" + F + "A" + C + "a" + E + "B" + C + "b", true},
        {"discrete extra field", "sp_Discrete" + F + "A" + E + F + "junk", true},
        {"discrete separator inside", "sp_Discrete" + F + "A" + F + "B" + E, true},
        {"discrete invalid utf-8", "sp_Discrete" + F + badUtf8, true},
        {"discrete without field", "sp_Discrete", true},
        {"range truncated", "sp_Range" + F + "P001", true},
        {"range extra field", "sp_Range" + F + "P001" + F + "P009" + F + "P010", true},
        {"range invalid utf-8", "sp_Range" + F + "P\xff" + F + "P009", true},
        {"user choice not a boolean", "sp_UserChoice" + F + "Yes" + F + "A" + F + "B", true},
        {"user choice range truncated", "sp_UserChoice" + F + "True" + F + "P001", true},
        {"user choice range extra", "sp_UserChoice" + F + "True" + F + "A" + F + "B" + F + "C",
         true},
        {"user choice bad list ignored", "sp_UserChoice" + F + "False" + F + "A" + C + "a", false},
        {"user choice list missing", "sp_UserChoice" + F + "False", false},
        {"empty", "", false},
        {"only separators", F + F + F, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every text is tried on all three styles, since the outcome must depend on the text
        // alone.
        for (TSelectStyle style : {sp_Range, sp_Discrete, sp_UserChoice}) {
            SCOPED_TRACE(style);
            TSelectPanel* p = Fresh(style);
            p->BeginEdit()->SetText("keep1");
            p->EndEdit()->SetText("keep2");
            p->ListView()->AddRow({"K", "k"});
            std::string before = PanelValueText(*p);
            if (c.raises) {
                // EXPECT_THROW would check only the type; catching the exception here lets the
                // message be compared as well.
                try {
                    RestorePanelValue(*p, c.text);
                    ADD_FAILURE() << "no error";
                } catch (const kv::Exception& e) {
                    EXPECT_EQ(e.Message(), "parse spSaveValue error");
                }
            } else {
                EXPECT_NO_THROW(RestorePanelValue(*p, c.text));
            }
            // The rows and the range are as they were (only the mode may follow the text).
            EXPECT_EQ(RowsOf(*p->ListView()), (std::vector<Row>{{"K", "k"}}));
            EXPECT_EQ(p->BeginEdit()->Text(), "keep1");
            EXPECT_EQ(p->EndEdit()->Text(), "keep2");
        }
    }
}

// The list reader returns false where the panel restore may raise, and it must accept the whole
// text before touching the rows. A last row without its end mark is refused even when complete
// rows precede it, as in A, E, B.
TEST_F(TextTest, ListFromTextReportsFailureByItsResult) {
    TYenListView* lv = panel->ListView();
    lv->AddRow({"K"});
    for (const std::string& bad :
         {"A" + C + "a", "A" + E + "B", "A\xe4\xb8" + E, "A" + F + E, std::string("\xff") + E}) {
        // PrintToString escapes the control and broken bytes, so the failing text can be read in
        // the test output.
        SCOPED_TRACE(testing::PrintToString(bad));
        EXPECT_FALSE(ListFromText(*lv, bad));
        EXPECT_EQ(Rows(), (std::vector<Row>{{"K"}}));
    }
}

// The first value fits the mask and the second does not. The begin edit must still keep its old
// date, so a restore may not leave one end written when the other is refused.
TEST_F(TextTest, ARangeThatDoesNotFitTheMaskChangesNothing) {
    panel->SetEditMask("9999/99/99;1; ");
    panel->BeginEdit()->SetText("2024/01/01");
    EXPECT_THROW(RestorePanelValue(*panel, "sp_Range" + F + "2024/02/02" + F + "abcdefghijklmn"),
                 kv::Exception);
    EXPECT_EQ(panel->BeginEdit()->Text(), "2024/01/01");
}

} // namespace
