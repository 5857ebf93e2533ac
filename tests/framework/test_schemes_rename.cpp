// Renaming schemes in place and the scheme list's view styles.
#include "SchemesFixture.h"

namespace kelm44::test {
namespace {

using SchemeNames = SchemesFixture;

// Renaming goes through lstConditionEdited, which gets the proposed name by reference and puts the
// old one back when it is refused. Blank, too long and duplicate names are stopped on the form
// with a box, an unchanged name ends quietly, and only the rest reach the server's ChangeConName.
// The tests call the handler directly or edit the caption in the list, which leads to the same
// handler. The last test is about the view styles alone.
TEST_F(SchemeNames, RenameChecksTheNameBeforeAskingTheServer) {
    // The length is counted in bytes, two for a Chinese character: ten of them make 20 and pass, a
    // further "A" makes 21 and is refused, just like 21 Latin letters. The duplicate check leaves
    // out the scheme's own record, or "ALPHA" would clash with "alpha".
    struct Case {
        std::string name;
        const char* refusal; // the error box; nullptr: accepted
        bool callsServer;
    } cases[] = {
        {"甲方案", nullptr, true},
        {"一二三四五六七八九十", nullptr, true}, // 20 bytes
        {"ALPHA", nullptr, true},                // differs from "alpha" by case only
        {"alpha", nullptr, false},               // its own name
        {"一二三四五六七八九十A", "方案名长度不可大于20!", false},
        {"abcdefghijklmnopqrstu", "方案名长度不可大于20!", false},
        {"", "方案名不可空白!", false},
        {" \t ", "方案名不可空白!", false},
        {"乙方案", "此方案名称已经存在！", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted name changes the server's records, so each round starts from the same
        // schemes and an empty call record.
        server->Calls.clear();
        server->Schemes = StartSchemes;
        auto* f = Listed();
        kv::TListItem* item = Select(f, "alpha");
        std::string s = c.name;
        f->lstConditionEdited(f->lstCondition, item, s);
        EXPECT_EQ(server->Count("ChangeConName"), c.callsServer ? 1 : 0);
        if (c.refusal) {
            EXPECT_EQ(s, "alpha");
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(DialogKinds(), std::vector<int>{1});
            continue;
        }
        EXPECT_EQ(s, c.name);
        EXPECT_TRUE(BoxTexts().empty());
        // The count expected above does not stop the test when it fails, so this keeps Last from
        // being asked for a call that was not made.
        if (!c.callsServer || server->Count("ChangeConName") == 0) continue;
        const TCall& call = server->Last("ChangeConName");
        // The first argument holds the old name, the second the new name with user and program.
        EXPECT_EQ(call.Args[0][0].ToString(), "alpha");
        EXPECT_EQ(call.Args[1][0].ToString(), c.name);
        EXPECT_EQ(call.Args[1][1].ToString(), "U01");
        EXPECT_EQ(call.Args[1][2].ToString(), "KELM44");
        // The local record follows, so the renamed scheme still opens.
        item->SetCaption(s);
        f->edA->SetText("");
        f->btnOpenClick(f->btnOpen);
        EXPECT_EQ(f->edA->Text(), "a");
    }
}

TEST_F(SchemeNames, ARefusedRenameKeepsTheOldNameAndRaisesTheServersText) {
    auto* f = Listed();
    kv::TListItem* item = Select(f, "alpha");
    // "beta" passes the checks on the form, so the refusal comes from the server. The form shows
    // its own box, puts the old name back into the string and still lets the exception out with
    // the server's text.
    server->Refusal = "A scheme named beta exists already";
    std::string s = "beta";
    try {
        f->lstConditionEdited(f->lstCondition, item, s);
        ADD_FAILURE() << "no exception";
    } catch (const kv::Exception& e) {
        EXPECT_STREQ(e.what(), "A scheme named beta exists already");
    }
    EXPECT_EQ(s, "alpha");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"更改方案名失败!"});
}

TEST_F(SchemeNames, EditingTheCaptionInPlaceRenames) {
    auto* f = Listed();
    kv::TListItem* item = Select(f, "alpha");
    ASSERT_TRUE(f->lstCondition->EditCaption(item));
    f->lstCondition->SetEditorText("");
    // True accepts the typed text, which brings in the handler. After the refusal the caption is
    // as before and can be edited again.
    f->lstCondition->EndEditCaption(true);
    EXPECT_EQ(item->Caption(), "alpha");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"方案名不可空白!"});
    ASSERT_TRUE(f->lstCondition->EditCaption(item));
    f->lstCondition->SetEditorText("甲方案");
    f->lstCondition->EndEditCaption(true);
    EXPECT_EQ(item->Caption(), "甲方案");
    // The scheme listed first is record 1 on the server, so a place in the list is no index into
    // the records.
    EXPECT_EQ(server->Schemes[1].Name, "甲方案");
}

TEST_F(SchemeNames, TheViewButtonCyclesThroughTheFourStyles) {
    auto* f = Listed();
    // Four presses starting from the icon style, so the last one comes back to it. Just one of the
    // four menu items may be checked at a time.
    const std::pair<kv::TViewStyle, kv::TMenuItem*> expected[] = {
        {kv::vsSmallIcon, f->N8}, {kv::vsList, f->N9}, {kv::vsReport, f->N10}, {kv::vsIcon, f->N7}};
    for (const auto& [style, item] : expected) {
        f->ToolButton1Click(f->ToolButton1);
        EXPECT_EQ(f->lstCondition->ViewStyle(), style);
        EXPECT_TRUE(item->Checked());
        for (kv::TMenuItem* other : {f->N7, f->N8, f->N9, f->N10})
            if (other != item) EXPECT_FALSE(other->Checked());
    }
    EXPECT_EQ(f->ToolButton1->Tag(), 0);
    // A style chosen from the menu is applied directly, wherever the button is in its round.
    f->ViewReportExecute(f->N10);
    EXPECT_EQ(f->lstCondition->ViewStyle(), kv::vsReport);
    EXPECT_TRUE(f->N10->Checked());
}

} // namespace
} // namespace kelm44::test
