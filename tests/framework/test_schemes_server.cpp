// Schemes kept by the application server object itself, created in process.
#include "GeneFixture.h"

#include "lib/TallivoxServer.h"
#include "platform/rtl/DateUtils.h"

namespace kelm44::test {
namespace {

using ServerSchemes = GeneFixture;

// One scheme goes through its whole life against the real server object, created in process
// instead of the recording one. Each step relies on the record left by the step before, so their
// order matters.
std::vector<std::string> Captions(const TfrmBaseGene* f) {
    std::vector<std::string> captions;
    f->lstCondition->Items()->ForEach(
        [&](const kv::TListItem& item) { captions.push_back(item.Caption()); });
    return captions;
}

TEST_F(ServerSchemes, ASchemeIsSavedListedRenamedOpenedAndDeleted) {
    // Comes before Started(), which creates the server object through this factory.
    tallivox::RegisterLocalFactory();
    auto* f = Started();
    f->Show();
    EXPECT_TRUE(Captions(f).empty());
    f->edA->SetText("采购 P001");
    ASSERT_TRUE(f->SaveScheme("edA.Text", "方案甲", false));
    ASSERT_TRUE(f->LoadSchemeList());
    ASSERT_EQ(Captions(f), std::vector<std::string>{"方案甲"});
    kv::TListItem* item = f->lstCondition->Items()->Item(0);
    EXPECT_EQ(item->SubItems()[0], kv::DateToStr(kv::Date()));

    f->lstCondition->SetSelected(item);
    ASSERT_TRUE(f->lstCondition->EditCaption(item));
    f->lstCondition->SetEditorText("方案乙");
    f->lstCondition->EndEditCaption(true);
    EXPECT_EQ(item->Caption(), "方案乙");
    f->edA->SetText("");
    f->btnOpenClick(f->btnOpen);
    EXPECT_EQ(f->edA->Text(), "采购 P001");
    // Loading again shows that the new name reached the server and not just the caption.
    ASSERT_TRUE(f->LoadSchemeList());
    EXPECT_EQ(Captions(f), std::vector<std::string>{"方案乙"});

    // The reload filled the list anew, so the item is fetched again; the earlier pointer must not
    // be used.
    f->lstCondition->SetSelected(f->lstCondition->Items()->Item(0));
    kv::TResponderScope answer([](kv::TCustomForm& box) { box.SetModalResult(kv::mrYes); });
    f->btnDeleteClick(f->btnDelete);
    EXPECT_TRUE(Captions(f).empty());
    EXPECT_EQ(Dialogs().size(), 1u); // the question only
}

} // namespace
} // namespace kelm44::test
