// Saved condition schemes of the generic module form: the list filled from
// the application server's scheme records, saving, opening and deleting.
#include "SchemesFixture.h"

#include "platform/rtl/DateUtils.h"
#include "support/LibStrs.h"

namespace kelm44::test {

namespace {

using Schemes = SchemesFixture;

// A recording server stands behind the form: it holds the scheme records, keeps the calls made to
// it and can be told to refuse or fail. LoadSchemeList fills lstCondition from those records, and
// opening and deleting then work on the selected item, whose caption is the key to its record. The
// tests change the server's state first, act through the form's methods or button handlers, and
// compare captions, recorded calls and message boxes. Questions are answered by a TResponderScope,
// which has to be alive when the box appears.
TEST_F(Schemes, ShowingListsTheUsersSchemesOfTheProgram) {
    auto* f = Started();
    f->Show();
    // The request is narrowed by user and program, in that order within the first argument.
    EXPECT_EQ(server->Last("LoadTable").Args[0][0].ToString(), "U01");
    EXPECT_EQ(server->Last("LoadTable").Args[0][1].ToString(), "KELM44");
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"alpha", "乙方案"}));
    kv::TListItem* item = Select(f, "乙方案");
    EXPECT_EQ(item->SubItems()[0], kv::DateToStr(Date8ToDate("20261201")));
    EXPECT_EQ(item->ImageIndex(), 0);
    ASSERT_EQ(f->lstCondition->Columns()->Count(), 2);
    EXPECT_EQ(f->lstCondition->Columns()->Items(0)->Caption(), "方案名称");
    EXPECT_EQ(f->lstCondition->Columns()->Items(0)->Alignment(), kv::taRightJustify);
    EXPECT_EQ(f->lstCondition->Columns()->Items(1)->Caption(), "创建时间");
    // The view style is back to what it was before the fill.
    EXPECT_EQ(f->lstCondition->ViewStyle(), kv::vsIcon);
    // Loading again does not double the list.
    EXPECT_TRUE(f->LoadSchemeList());
    EXPECT_EQ(Captions(f).size(), 2u);
}

TEST_F(Schemes, WithoutAppServerNothingIsListed) {
    // Made but never started, so there is no application server. The load has to give up before it
    // sends anything.
    auto* f = Make<TfrmKelm44Test>();
    EXPECT_FALSE(f->LoadSchemeList());
    EXPECT_TRUE(Captions(f).empty());
    EXPECT_EQ(server->Count("LoadTable"), 0);
}

TEST_F(Schemes, AServerThatKeepsNoSchemesListsNoneAndShowsNothing) {
    // Registered before the start, because starting the form is what creates the server object.
    // The load then answers false without a box, so showing the form stays quiet.
    kv::RegisterOleFactory("TallivoxS.dmTallivox", [this] { return kv::DispatchPtr(appServer); });
    auto* f = Started();
    f->Show();
    EXPECT_FALSE(f->LoadSchemeList());
    EXPECT_TRUE(Captions(f).empty());
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Schemes, NamesAndValuesCrossTheCharacterSets) {
    // The interface uses 950, traditional Chinese, and the database 936, simplified. It has to be
    // set before the form starts and loads, so that the stored 软件方案 is listed as 軟件方案.
    UseCodePages("950", "936");
    server->Schemes = {{"软件方案", "U01", "KELM44", "edA.Text", "软件\r\n", "20261201"}};
    auto* f = Listed();
    EXPECT_EQ(Captions(f), std::vector<std::string>{"軟件方案"});
    Select(f, "軟件方案");
    f->btnOpenClick(f->btnOpen);
    // The value is converted as well, and the line break that ends it in the record is not part of
    // the text.
    EXPECT_EQ(f->edA->Text(), "軟件");
    kv::TResponderScope answer([](kv::TCustomForm& box) { box.SetModalResult(kv::mrYes); });
    f->btnDeleteClick(f->btnDelete);
    // The name goes back in the database's characters. Sent as shown, it would not match the
    // stored record.
    EXPECT_EQ(server->Last("DeleteConTable").Args[0][0].ToString(), "软件方案");
    EXPECT_TRUE(Captions(f).empty());
}

TEST_F(Schemes, AFailedFetchRaisesAndLeavesTheListStyle) {
    auto* f = Listed();
    // Set after the first load, so only the second one fails. Unlike a load that succeeds, it
    // leaves the list in vsList, while the cursor is the default one again.
    server->FailFetch = true;
    EXPECT_THROW(f->LoadSchemeList(), kv::Exception);
    EXPECT_EQ(f->lstCondition->ViewStyle(), kv::vsList);
    EXPECT_EQ(kv::Screen->Cursor(), kv::crDefault);
}

TEST_F(Schemes, ASavedSchemeIsListedAndOpensItsValues) {
    auto* f = Listed();
    f->edA->SetText("采购 P001");
    ASSERT_TRUE(f->SaveScheme("edA.Text", "新方案", false));
    // The list is read again from the server, so the new caption shows that the record was stored
    // there.
    EXPECT_TRUE(f->LoadSchemeList());
    EXPECT_EQ(Captions(f), (std::vector<std::string>{"alpha", "乙方案", "新方案"}));
    // Emptied so that the text found afterwards can only come from the scheme.
    f->edA->SetText("");
    Select(f, "新方案");
    f->btnOpenClick(f->btnOpen);
    EXPECT_EQ(f->edA->Text(), "采购 P001");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Schemes, OpeningRestoresWhatItCanAndReportsTextThatDoesNotParse) {
    // Keys are separated by semicolons, values by line breaks, and they pair up by position. For
    // "edGone.Text;edA.Text" the missing component still uses up its line "1", so edA gets 甲. In
    // the third case "abc" is no number for Tag: the error is reported and edA, which comes after
    // it, stays empty. A key without a line is left alone and not reported.
    struct Case {
        const char* keys;
        const char* values;
        const char* edA; // afterwards
        bool reported;   // R;200235
    } cases[] = {
        {"edA.Text", "乙\r\n", "乙", false},
        // A component that is gone is skipped.
        {"edGone.Text;edA.Text", "1\r\n甲\r\n", "甲", false},
        {"edA.Tag;edA.Text", "abc\r\n甲\r\n", "", true},
        {"edA.Text;edA.Tag", "甲\r\n", "甲", false}, // a key without its line
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        server->Schemes = {{"方案", "U01", "KELM44", c.keys, c.values, "20261201"}};
        auto* f = Listed();
        Select(f, "方案");
        f->btnOpenClick(f->btnOpen);
        EXPECT_EQ(f->edA->Text(), c.edA);
        EXPECT_EQ(BoxTexts(),
                  c.reported ? std::vector<std::string>{"R;200235"} : std::vector<std::string>{});
    }
}

TEST_F(Schemes, OpeningWithoutSelectionOrRecordDoesNothing) {
    auto* f = Listed();
    // Nothing is selected yet.
    f->btnOpenClick(f->btnOpen);
    // The record went away behind the list's back.
    kv::TListItem* item = Select(f, "alpha");
    // The record is looked up by caption, so a changed caption is enough to make it missing.
    item->SetCaption("gone");
    f->btnOpenClick(f->btnOpen);
    EXPECT_EQ(f->edA->Text(), "");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Schemes, DeletingAsksFirstAndReloads) {
    auto* f = Listed();
    Select(f, "乙方案");
    {
        // The block ends this answer before the one that says yes is set up.
        kv::TResponderScope answer([](kv::TCustomForm& box) { box.SetModalResult(kv::mrNo); });
        f->btnDeleteClick(f->btnDelete);
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"确实要删除此方案吗？乙方案"});
    EXPECT_EQ(DialogKinds(), std::vector<int>{3});
    EXPECT_EQ(server->Count("DeleteConTable"), 0);

    kv::TResponderScope answer([](kv::TCustomForm& box) { box.SetModalResult(kv::mrYes); });
    f->btnDeleteClick(f->btnDelete);
    const TCall& call = server->Last("DeleteConTable");
    // Name, user and program together identify the record to delete.
    EXPECT_EQ(call.Args[0][0].ToString(), "乙方案");
    EXPECT_EQ(call.Args[0][1].ToString(), "U01");
    EXPECT_EQ(call.Args[0][2].ToString(), "KELM44");
    EXPECT_EQ(Captions(f), std::vector<std::string>{"alpha"});
}

TEST_F(Schemes, ARefusedDeleteRaisesTheServersTextAndKeepsTheList) {
    auto* f = Listed();
    Select(f, "alpha");
    server->Refusal = "The scheme alpha does not exist";
    // Counted before the click, to show that a refused delete does not load the list again.
    const int loads = server->Count("LoadTable");
    kv::TResponderScope answer([](kv::TCustomForm& box) { box.SetModalResult(kv::mrYes); });
    try {
        f->btnDeleteClick(f->btnDelete);
        // Without this line the test would pass if nothing were thrown.
        ADD_FAILURE() << "no exception";
    } catch (const kv::Exception& e) {
        EXPECT_STREQ(e.what(), "The scheme alpha does not exist");
    }
    EXPECT_EQ(server->Count("LoadTable"), loads);
    EXPECT_EQ(Captions(f).size(), 2u);
}

TEST_F(Schemes, SavingStopsWhenTheFieldLeftFailsItsCheck) {
    auto* f = Listed();
    f->SetDateFields("edA");
    f->Show();
    // The check belongs to the field being left, so edA must have the focus when the button's
    // handler runs.
    f->edA->SetFocus();
    // February 2024 has 29 days, so the 30th fails and the 29th below passes. The failure ends the
    // click with EAbort, the exception the VCL does not show to the user.
    f->edA->SetText("2024/02/30");
    EXPECT_THROW(f->btnInsertClick(f->btnInsert), kv::EAbort);
    // Focus goes back to edA so that the second click leaves the same field again.
    f->edA->SetFocus();
    f->edA->SetText("2024/02/29");
    EXPECT_NO_THROW(f->btnInsertClick(f->btnInsert));
    EXPECT_FALSE(f->CheckFailed);
}

} // namespace
} // namespace kelm44::test
