// The date condition dialog, the recipients form and the portal picker in Qt
// windows, written as screenshots to the build tree.
#include <QItemSelectionModel>
#include <QTableWidget>

#include "QtSupport.h"
#include "controls/GlyphLibrary.h"
#include "framework/BaseGene.h"
#include "jobforms/GeneConditionCF.h"
#include "platform/rtl/DynLib.h"
#include "platform/vcl/Forms.h"
#ifndef KV_REDUCED
#include "notify/KvNotify.h"
#include "notify/PortalUser.h"
#endif

using namespace kv;
using kvtest::WidgetOf;

namespace {

// Gives each test an owner form for its dialogs and a way to photograph them. The base SetUp runs
// first and the base TearDown last, so the owner lives only while the Qt widgetset is installed.
class QtJobDialogs : public kvtest::QtFixture {
protected:
    void SetUp() override {
        kvtest::QtFixture::SetUp();
        // Set before the glyph library is released, so that a later load searches the module
        // folder.
        kv::SetLibrarySearchFolder(KV_MODULE_DIR);
        kelm44::ReleaseGlyphLibrary();
        owner.reset(New<kelm44::TfrmBaseGene>(nullptr));
        owner->SetCaption("采购单批次");
    }
    void TearDown() override {
        owner.reset();
        kv::SetLibrarySearchFolder("");
        kvtest::QtFixture::TearDown();
    }
    // Shows the form, grabs its window and writes it under name.
    QImage Shot(kv::TCustomForm* form, const char* name) {
        form->Show();
        kvtest::Pump(20);
        QWidget* window = WidgetOf(form);
        EXPECT_NE(window, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so a missing window is
        // reported above and answered with an empty image.
        if (!window) return {};
        QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(kvtest::ScreenshotPath(name))));
        // The form's size must equal the picture's in pixels, which holds at a device pixel ratio
        // of 1.
        EXPECT_EQ(shot.size(), QSize(form->Width(), form->Height()));
        // A window that painted nothing is one flat colour and has a share of 0; more than 2
        // percent must differ from the background.
        EXPECT_GT(kvtest::InkShare(shot), 0.02);
        return shot;
    }
    std::unique_ptr<kelm44::TfrmBaseGene, TFreeDeleter> owner;
};

TEST_F(QtJobDialogs, TheDateConditionDialogIsWrittenAsPng) {
    owner->DateFieldNames = "edPrintDate";
    auto* dialog = New<kelm44::TfrmGeneCondition>(owner.get());
    // The print date, listed under its linked label, with its rule line.
    dialog->Prepare("edPrintDate", 0);
    dialog->edConName->SetText("十二月采购单");
    dialog->edSetDate->SetChecked(true);
    // The click handler is called directly, so the test does not depend on SetChecked raising it.
    dialog->edSetDateClick(dialog->edSetDate);
    dialog->seSetDay1->SetText("-1");
    dialog->cboSetDay1->SetItemIndex(1);
    Shot(dialog, "date_condition_dialog.png");
    // The list holds the caption of the linked label, not the field name given to Prepare.
    EXPECT_EQ(dialog->cbodatecondition->Items()->Get(0), "制表日期");
    EXPECT_TRUE(dialog->pnEdit->Visible());
    EXPECT_TRUE(dialog->seSetDay1->Enabled());
    dialog->Free();
}

#ifndef KV_REDUCED
TEST_F(QtJobDialogs, TheRecipientsFormIsWrittenAsPng) {
    // The owner comes first, as for the other dialogs, and the recipients are then loaded from XML
    // instead of a server.
    auto* form = New<kelm44::TfrmNotify>(owner.get(), "N", "");
    form->LoadRecipientXml(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root>"
        "<R1 ID=\"0001\" Name=\"王建国\" Mob=\"13800000001\" Mail=\"wangjg@example.com\" "
        "Type=\"1\" Msg=\"YNY\"/><R2 ID=\"0002\" Name=\"李晓梅\" Type=\"1\" Msg=\"YYN\"/></Root>");
    // Column 0, row 2: the second recipient, since row 0 holds the headers.
    form->grReceive->FocusCell(0, 2);
    Shot(form, "recipients_form.png");
    auto* table = qobject_cast<QTableWidget*>(WidgetOf(form->grReceive));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 8);
    EXPECT_EQ(table->item(1, 1)->text().toStdString(), "王建国");
    // R1 has Msg "YNY": its first letter agrees with the checked box in column 5 and its second
    // with the empty one in column 6.
    EXPECT_EQ(table->item(1, 5)->checkState(), Qt::Checked);
    EXPECT_EQ(table->item(1, 6)->checkState(), Qt::Unchecked);
    form->Free();
}

TEST_F(QtJobDialogs, ThePortalPickerIsWrittenAsPng) {
    auto* notify = New<kelm44::TfrmNotify>(owner.get(), "Y", "http://127.0.0.1:8090/p");
    // Owned by notify, so it is freed before notify at the end.
    auto* picker = New<kelm44::TfrmPortalUser>(notify);
    picker->SetUsers({{"P001", "周海涛"}, {"P002", "吴静怡"}, {"P004", "Anna Berg"}});
    picker->grUser->FocusCell(0, 2);
    Shot(picker, "portal_user_picker.png");
    auto* table = qobject_cast<QTableWidget*>(WidgetOf(picker->grUser));
    ASSERT_NE(table, nullptr);
    // Three users and the header row.
    EXPECT_EQ(table->rowCount(), 4);
    // FocusCell(0, 2) chose P002; the row number is the same in the model and in Qt.
    EXPECT_EQ(table->currentRow(), 2);
    // The whole current row is shown selected, both columns.
    EXPECT_TRUE(table->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_FALSE(table->selectionModel()->isRowSelected(1, QModelIndex()));
    EXPECT_EQ(picker->Caption(), "被通知人");
    picker->Free();
    notify->Free();
}
#endif

} // namespace
