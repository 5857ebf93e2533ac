// The recipients form: recipient XML in and out, the grid's keys and hints,
// the system-user pick and the editing round of a job's recipient list.
#include "NotifyFixture.h"

#include "platform/vcl/Headless.h"
#include "platform/vcl/UserInput.h"

namespace kelm44::test {
namespace {

using Strings = std::vector<std::string>;
// The declaration that starts each written list; the expected texts below are built on it.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

using Recipients = NotifyFixture;

TEST_F(Recipients, TheTypeListHeadersAndEditorsFollowThePortalSettings) {
    // The portal type needs both the flag "Y" and an address. The second and third cases each meet
    // one half and stay with system users.
    struct Case {
        const char *flag, *endpoint, *type;
    } cases[] = {{"N", "", "1.系统用户"},
                 {"Y", "", "1.系统用户"},
                 {"N", "http://127.0.0.1:1/p", "1.系统用户"},
                 {"Y", "http://127.0.0.1:1/p", "5.Portal用户"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.endpoint);
        TfrmNotify* f = Notify(c.flag, c.endpoint);
        // The list holds a single type at a time, so the portal type replaces the system one and
        // is not added to it.
        EXPECT_EQ(f->me01->Lines()->Count(), 1);
        EXPECT_EQ(f->PickedType(), c.type);
        EXPECT_EQ(f->grReceive->ColumnEditor(rcType).PickList, Strings{c.type});
    }
    TfrmNotify* f = Notify();
    EXPECT_EQ(f->Caption(), "被通知人");
    EXPECT_EQ(Row(f, 0),
              (Strings{"收件人", "姓名", "手机号码", "邮箱地址", "类型", "消息", "短信", "邮件"}));
    EXPECT_EQ(f->grReceive->ColumnEditor(rcId).Kind, kv::ceButton);
    for (int col : {rcMessage, rcSms, rcEmail})
        EXPECT_EQ(f->grReceive->ColumnEditor(col).Kind, kv::ceCheckBox);
    // An untouched check-box cell reads as unchecked.
    EXPECT_EQ(f->grReceive->Cells(rcSms, 1), "N");
}

TEST_F(Recipients, HeadersComeFromTheLanguageFile) {
    // The file names one header only, so column 0 changes and column 1 keeps its built-in text.
    WriteLanguageFile("CHS", "TfrmNotify",
                      "<?xml version=\"1.0\" encoding=\"GB2312\"?><r>"
                      "<Cells00 Msg=\"代号\"/></r>");
    TfrmNotify* f = Notify();
    EXPECT_EQ(f->grReceive->Cells(0, 0), "代号");
    EXPECT_EQ(f->grReceive->Cells(1, 0), "姓名");
}

TEST_F(Recipients, TheListIsWrittenInTheOrderAndWithTheOmissionsOfTheFormat) {
    TfrmNotify* f = Notify();
    // One header row and four data rows.
    f->grReceive->SetRowCount(5);
    // The rows differ in what is left out. The second has no code and is skipped whole, the third
    // has a code only, and the fourth has blank cells between filled ones.
    const std::vector<Strings> rows = {
        {"A001", "王建国", "", "w@example.com", "1.系统用户", "Y", "N", "Y"},
        {"", "无代号", "139", "x@example.com", "1.系统用户", "Y", "Y", "Y"},
        {"A&<\"B", "", "", "", "", "", "", ""},
        {"0005", "林 美玲", "0912", "", "", "N", "Y", ""}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < rcCount; ++c)
            f->grReceive->SetCells(c, r + 1, rows[r][c]);
    // Numbers are given to written rows only, so the fourth row becomes R3. Empty Mob, Mail and
    // Type are omitted, while Name is written even when empty. Msg joins the three check boxes
    // with empty read as N, so "N", "Y", "" gives NYN.
    const std::string xml = f->BuildRecipientXml();
    EXPECT_EQ(xml, kDecl + "<Root>"
                           "<R1 ID=\"A001\" Name=\"王建国\" Mail=\"w@example.com\" Type=\"1\" "
                           "Msg=\"YNY\"/>"
                           "<R2 ID=\"A&amp;&lt;&quot;B\" Name=\"\" Msg=\"NNN\"/>"
                           "<R3 ID=\"0005\" Name=\"林 美玲\" Mob=\"0912\" Msg=\"NYN\"/>"
                           "</Root>");

    // Reads the text back into a fresh form. Three recipients and the header make four rows, and
    // check boxes that were empty return as N, which is why building again gives the same text.
    TfrmNotify* back = Notify();
    back->LoadRecipientXml(xml);
    ASSERT_EQ(back->grReceive->RowCount(), 4);
    EXPECT_EQ(Row(back, 1), rows[0]);
    EXPECT_EQ(Row(back, 2), (Strings{"A&<\"B", "", "", "", "", "N", "N", "N"}));
    EXPECT_EQ(Row(back, 3), (Strings{"0005", "林 美玲", "0912", "", "", "N", "Y", "N"}));
    EXPECT_EQ(back->BuildRecipientXml(), xml);
}

TEST_F(Recipients, ListsWithoutRecipientsLoadAsOneEmptyRowAndSaveAsN) {
    for (const char* text : {"", "N", "not xml <", "<Root/>"}) {
        SCOPED_TRACE(text);
        TfrmNotify* f = Notify();
        // Leaves rows and an old code from before, so the load has to shrink the grid as well as
        // clear the first row.
        f->grReceive->SetRowCount(4);
        f->grReceive->SetCells(0, 3, "OLD");
        f->LoadRecipientXml(text);
        EXPECT_EQ(f->grReceive->RowCount(), 2);
        EXPECT_EQ(Row(f, 1), (Strings{"", "", "", "", "", "N", "N", "N"}));
        // A name without a code does not make a recipient, so the list still saves as "N".
        f->grReceive->SetCells(rcName, 1, "只有姓名");
        EXPECT_EQ(f->BuildRecipientXml(), "N");
    }
}

TEST_F(Recipients, LoadingKeepsOnlyWhatTheTypeListAndTheFlagsAllow) {
    // Type 5 belongs to the portal, and the numbering jumps from R1 to R3 to show how gaps are
    // read.
    const std::string text = kDecl + "<Root><R1 ID=\"P9\" Name=\"门户\" Type=\"5\" Msg=\"NYY\"/>"
                                     "<R3 ID=\"S3\" Name=\"三\" Type=\"1\"/></Root>";
    TfrmNotify* off = Notify();
    off->LoadRecipientXml(text);
    // Two recipients in the text give two data rows. They are looked up by number as R1 and R2, so
    // the second row stays empty.
    ASSERT_EQ(off->grReceive->RowCount(), 3);
    // A portal recipient while the portal is off: no type; R2 is missing, R3 is not read.
    EXPECT_EQ(Row(off, 1), (Strings{"P9", "门户", "", "", "", "N", "Y", "Y"}));
    EXPECT_EQ(Row(off, 2), (Strings{"", "", "", "", "", "N", "N", "N"}));
    // The refused type and the empty row are both absent from the saved text, so loading and
    // saving with the portal off drops them for good.
    EXPECT_EQ(off->BuildRecipientXml(),
              kDecl + "<Root><R1 ID=\"P9\" Name=\"门户\" Msg=\"NYY\"/></Root>");

    // The same text keeps its type once the portal type is in the list.
    TfrmNotify* on = Notify("Y", "http://127.0.0.1:1/p");
    on->LoadRecipientXml(text);
    EXPECT_EQ(on->grReceive->Cells(rcType, 1), "5.Portal用户");
}

TEST_F(Recipients, DownOnTheLastRowAddsARowAndCtrlDeleteRemovesOne) {
    TfrmNotify* f = Notify();
    f->Show();
    f->grReceive->SetFocus();
    f->grReceive->FocusCell(1, 1);
    kv::PressKey(f->grReceive, kv::VK_DOWN);
    EXPECT_EQ(f->grReceive->RowCount(), 3);
    EXPECT_EQ(f->grReceive->Row(), 2);
    kv::PressKey(f->grReceive, kv::VK_UP);
    EXPECT_EQ(f->grReceive->Row(), 1);
    f->grReceive->SetCells(0, 1, "A");
    f->grReceive->SetCells(0, 2, "B");
    // The focus is on row 1, so "A" goes and "B" moves up into its place.
    kv::PressKey(f->grReceive, kv::VK_DELETE, {kv::ssCtrl});
    EXPECT_EQ(f->grReceive->RowCount(), 2);
    EXPECT_EQ(f->grReceive->Cells(0, 1), "B");
    // The last data row is emptied, not removed.
    kv::PressKey(f->grReceive, kv::VK_DELETE, {kv::ssCtrl});
    EXPECT_EQ(f->grReceive->RowCount(), 2);
    EXPECT_EQ(f->grReceive->Cells(0, 1), "");
}

TEST_F(Recipients, TheCodeColumnHintsAtF2WhileTheGridEdits) {
    TfrmNotify* f = Notify();
    EXPECT_EQ(f->grReceive->CellHintText(0, 1), "[F2]系统用户开窗");
    EXPECT_EQ(f->grReceive->CellHintText(1, 1), "");
    // The hint depends on the grid being editable: with goEditing taken out the same cell has
    // none.
    f->grReceive->SetOptions(f->grReceive->Options() - kv::goEditing);
    EXPECT_EQ(f->grReceive->CellHintText(0, 1), "");
}

TEST_F(Recipients, F2AndTheCellButtonPickASystemUserIntoTheCodeColumnOnly) {
    int asked = 0;
    // Checks the request as the lookup receives it. The first argument is a reference, so Target()
    // is needed to reach the array behind it.
    host.Lookup->AddMethod("F2GetData", [&](std::span<kv::Variant> a) {
        ++asked;
        const kv::Variant& r = a[0].Target();
        EXPECT_EQ(kv::VarToStr(r[0]), "KVTMA");
        EXPECT_EQ(kv::VarToStr(r[1]), "04");
        EXPECT_FALSE(r[3].ToBool());
        EXPECT_EQ(kv::VarToStr(r[4]), "");
        // The answer is an array of rows, here one row with code, name, mobile number and mail
        // address.
        return kv::VarArrayOf({kv::VarArrayOf({"0001", "王建国", "138", "w@example.com"})});
    });
    TfrmNotify* f = Notify();
    f->Show();
    f->grReceive->SetFocus();
    // F2 in the name column must not ask the service; the counter stays at 0 until the code column
    // has the focus.
    f->grReceive->FocusCell(rcName, 1);
    kv::PressKey(f->grReceive, kv::VK_F2);
    EXPECT_EQ(asked, 0);
    f->grReceive->FocusCell(rcId, 1);
    kv::PressKey(f->grReceive, kv::VK_F2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Row(f, 1),
              (Strings{"0001", "王建国", "138", "w@example.com", "1.系统用户", "Y", "N", "N"}));
    // The second row is filled through the cell button, which has to take the same path as the
    // key.
    f->grReceive->AppendRow();
    f->grReceive->FocusCell(rcId, 2);
    f->grReceive->ClickEditButton();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(f->grReceive->Cells(rcId, 2), "0001");

    // An empty answer leaves the row as it was.
    host.Lookup->AddMethod("F2GetData", [&](std::span<kv::Variant>) { return kv::Variant(); });
    // A known value in the cell makes an accidental overwrite with an empty answer visible.
    f->grReceive->SetCells(rcId, 2, "KEEP");
    f->grReceive->ClickEditButton();
    EXPECT_EQ(f->grReceive->Cells(rcId, 2), "KEEP");
}

TEST_F(Recipients, CancelReturnsTheTextUnchangedAndOkTheEditedList) {
    const std::string given = kDecl + "<Root><R1 ID=\"0002\" Name=\"李晓梅\" Msg=\"YNN\"/></Root>";
    bool ok = false;
    // `ok` is captured by reference, so the same responder presses Cancel the first time and OK
    // after the variable is set.
    kv::TResponderScope answer([&](kv::TCustomForm& form) {
        auto* f = dynamic_cast<TfrmNotify*>(&form);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->grReceive->Cells(rcName, 1), "李晓梅");
        // The cells are changed in both rounds, so getting the given text back after Cancel shows
        // that the edits were dropped.
        f->grReceive->SetCells(rcId, 1, "0003");
        f->grReceive->SetCells(rcName, 1, "陈志强");
        (ok ? f->BitBtn1 : f->BitBtn2)->Click();
    });
    EXPECT_EQ(EditRecipients(owner, given, "N", ""), given);
    ok = true;
    EXPECT_EQ(EditRecipients(owner, given, "N", ""),
              kDecl + "<Root><R1 ID=\"0003\" Name=\"陈志强\" Msg=\"YNN\"/></Root>");
}

} // namespace
} // namespace kelm44::test
