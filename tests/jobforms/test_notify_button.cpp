// The job option form's notification button: in the current variant it reads
// the portal settings and opens the recipients form, whose answer becomes the
// job's recipient list (environment element 12); the reduced variant has no
// such button and keeps its alarm choices.
#include "BatchFixture.h"

#include "platform/vcl/Headless.h"
#ifndef KV_REDUCED
#include "notify/KvNotify.h"
#endif

namespace kelm44::test {
namespace {

// Answers the form's counter queries from two members and records the SQL, so the tests can check
// which settings were read and in what order.
class NotifyButton : public BatchFixture {
protected:
    void SetUp() override {
        BatchFixture::SetUp();
        host.Counter->AddMethod("GetCounter", [this](std::span<kv::Variant> a) {
            const std::string name = kv::VarToStr(a[0]);
            // The connect string request returns before anything is recorded, so queries holds
            // only SQL statements.
            if (name == "RESULTCONNECTSTRING") return kv::Variant(ConnectString());
            queries.push_back(kv::VarToStr(a[1].Target()[0]));
            const bool flag = queries.back().find("StartupPortal") != std::string::npos;
            // A result is an array of rows, each an array of columns; here it is one row with one
            // column.
            return kv::VarArrayOf({kv::VarArrayOf({flag ? portalFlag : portalEndpoint})});
        });
    }
    std::vector<std::string> queries;
    std::string portalFlag = "Y", portalEndpoint = "http://127.0.0.1:1/portal";
};

#ifndef KV_REDUCED
TEST_F(NotifyButton, TheRecipientsFormGetsThePortalSettingsAndItsAnswerIsSent) {
    TfrmBatchProbe* f = Batch();
    // Ticking the box enables the button and also fills the default recipient list, which the
    // recipients form then shows.
    f->chkNotify->Click();
    ASSERT_TRUE(f->btnNotify->Enabled());
    std::string flag, endpoint, type, shownId;
    kv::TResponderScope answer([&](kv::TCustomForm& form) {
        auto* n = dynamic_cast<TfrmNotify*>(&form);
        ASSERT_NE(n, nullptr);
        flag = n->PortalFlag;
        endpoint = n->PortalEndpoint;
        type = n->grReceive->Cells(rcType, 1);
        shownId = n->grReceive->Cells(rcId, 1);
        // Sets the e-mail column of the first recipient. In the sent text this turns the default
        // Msg of YNN into YNY.
        n->grReceive->SetCells(rcEmail, 1, "Y");
        n->BitBtn1->Click();
    });
    f->btnNotify->Click();
    // The flag is read before the endpoint. The comparison is exact, including the blank at the
    // end of each statement.
    EXPECT_EQ(queries, (std::vector<std::string>{
                           "SELECT MA003 FROM KVTINTMA WHERE MA001='StartupPortal' ",
                           "SELECT MA003 FROM KVTINTMA WHERE MA001='Portal WS' "}));
    EXPECT_EQ(flag, "Y");
    EXPECT_EQ(endpoint, portalEndpoint);
    // The default list: the submitting user as a portal user.
    EXPECT_EQ(shownId, "U01");
    EXPECT_EQ(type, "5.Portal用户");
    const std::string sent = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"U01\" "
                             "Name=\"\" Type=\"5\" Msg=\"YNY\"/></Root>";
    EXPECT_EQ(f->NotifyXml, sent);
    ASSERT_TRUE(f->BuildRequest());
    // The list must reach the request unchanged, at element 12 of the first block.
    EXPECT_EQ(kv::VarToStr(f->JobParams.Target()[0].Target()[12]), sent);
}

TEST_F(NotifyButton, TheDefaultRecipientEscapesTheUserCode) {
    // The user code holds an ampersand and a quotation mark, both of which have to be escaped
    // inside an XML attribute.
    TfrmBatchProbe* f = Batch(kv::VarArrayOf({"A&\"B", "C01", "SYSDB", 0, "extra"}));
    f->chkNotify->Click();
    // The default list exists before the recipients form has been opened, already escaped.
    EXPECT_EQ(f->NotifyXml, "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 "
                            "ID=\"A&amp;&quot;B\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
    std::string shown;
    kv::TResponderScope answer([&](kv::TCustomForm& form) {
        auto* n = dynamic_cast<TfrmNotify*>(&form);
        ASSERT_NE(n, nullptr);
        shown = n->grReceive->Cells(rcId, 1);
        n->BitBtn2->Click();
    });
    f->btnNotify->Click();
    // The grid shows the code in its plain form again, so the escaping is undone when the list is
    // read.
    EXPECT_EQ(shown, "A&\"B");
}
#else
TEST_F(NotifyButton, TheReducedVariantHasNoRecipientsButOnlyItsAlarms) {
    TfrmBatchProbe* f = Batch();
    EXPECT_FALSE(f->chkNotify->Visible());
    EXPECT_FALSE(f->btnNotify->Visible());
    EXPECT_TRUE(f->grpAlarm->Visible());
    int shown = 0;
    kv::TResponderScope answer([&](kv::TCustomForm& form) {
        ++shown;
        form.SetModalResult(kv::mrCancel);
    });
    // The button is hidden in this variant, so its handler is called directly to show that it
    // opens no form and reads no setting.
    f->btnNotifyClick(f->btnNotify);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(queries.empty());
    EXPECT_EQ(f->NotifyXml, "");
    f->chkAlarm->SetChecked(true);
    f->chkDsPager->SetChecked(true);
    ASSERT_TRUE(f->BuildRequest());
    // Element 12 carries a number here instead of the recipient XML; with these two boxes ticked
    // it is 4.
    EXPECT_EQ(f->JobParams.Target()[0].Target()[12].ToInt(), 4);
}
#endif

} // namespace
} // namespace kelm44::test
