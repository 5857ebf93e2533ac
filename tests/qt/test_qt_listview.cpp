/*
 * Drives list views and a splitter through live Qt widgets and compares two sides: what the kv
 * model reports and what the Qt widget shows. The list view tests share one shown form with two
 * columns and four items, and look up the Qt view behind it after the view style is set. Mouse and
 * key events go to the Qt widgets, and the results are read back from the model and from the Qt
 * items. The splitter test builds its own form and feeds it a drag by hand.
 */
#include "QtSupport.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListView.h"
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

using namespace kv;
using kvtest::WidgetOf;

namespace {

// The form is declared first because the members after it take it as owner in their initialisers.
// The raw pointers are not deleted here; only the form has a deleter.
struct ListViewForm {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    TImageList* images = new TImageList(form.get());
    TListView* lv = new TListView(form.get());
    ListViewForm() {
        form->SetBounds(0, 0, 400, 300);
        images->Add(TBitmap(16, 16, clRed));
        lv->SetParent(form.get());
        lv->SetBounds(0, 0, 400, 300);
        lv->SetTabStop(true);
        lv->SetSmallImages(images);
        lv->SetLargeImages(images);
        lv->SetMultiSelect(true);
        for (const char* c : {"代号", "姓名"}) {
            TListColumn* col = lv->Columns()->Add();
            col->SetCaption(c);
            col->SetWidth(100);
        }
        for (int i = 0; i < 4; ++i) {
            TListItem* it = lv->Items()->Add();
            it->SetCaption("U" + std::to_string(i));
            // Sub-item 0 is shown in column 1, so item 3 has the caption "U3" and shows "用户3"
            // under the second header.
            it->SubItems().Add("用户" + std::to_string(i));
            // All four items use image 0, the single red bitmap, which serves as both the small
            // and the large image.
            it->SetImageIndex(0);
        }
        form->Show();
        kvtest::Pump();
    }
    // Looks the view up on each call, because the Qt class behind the list depends on the style: a
    // QTreeWidget for vsReport, a QListWidget for the other three. A pointer kept across
    // SetViewStyle could be the wrong one.
    QAbstractItemView* View() const { return WidgetOf(lv)->findChild<QAbstractItemView*>(); }
};

class QtListView : public kvtest::QtFixture {};

} // namespace

TEST_F(QtListView, TheFourViewStylesShowTheItemsWithTheirImages) {
    ListViewForm f;
    struct Case {
        TViewStyle style;
        bool report;
    } cases[] = {{vsReport, true}, {vsIcon, false}, {vsSmallIcon, false}, {vsList, false}};
    for (const Case& c : cases) {
        f.lv->SetViewStyle(c.style);
        // The events are pumped before View() is called, so that the view of the new style is the
        // one found.
        kvtest::Pump();
        if (c.report) {
            auto* tree = qobject_cast<QTreeWidget*>(f.View());
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->columnCount(), 2);
            EXPECT_EQ(tree->headerItem()->text(1).toStdString(), "姓名");
            EXPECT_EQ(tree->topLevelItem(3)->text(1).toStdString(), "用户3");
            EXPECT_FALSE(tree->topLevelItem(3)->icon(0).isNull());
        } else {
            auto* list = qobject_cast<QListWidget*>(f.View());
            ASSERT_NE(list, nullptr) << c.style;
            ASSERT_EQ(list->count(), 4);
            EXPECT_EQ(list->item(2)->text().toStdString(), "U2");
            EXPECT_FALSE(list->item(2)->icon().isNull());
            EXPECT_EQ(list->viewMode(),
                      c.style == vsIcon ? QListView::IconMode : QListView::ListMode);
        }
    }
}

TEST_F(QtListView, ClicksSelectThroughTheModelAndF2EditsTheCaptionInPlace) {
    ListViewForm f;
    f.lv->SetViewStyle(vsReport);
    kvtest::Pump();
    auto* tree = qobject_cast<QTreeWidget*>(f.View());
    ASSERT_NE(tree, nullptr);
    // The row's rectangle is in viewport coordinates, which is why the clicks go to
    // tree->viewport() and not to the tree.
    auto at = [&](int row) { return tree->visualItemRect(tree->topLevelItem(row)).center(); };
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at(1));
    // Control adds row 3 to the selection instead of replacing row 1, hence a count of 2 with row
    // 0 left out.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, at(3));
    EXPECT_EQ(f.lv->SelCount(), 2);
    EXPECT_TRUE(f.lv->Items()->Item(3)->Selected());
    EXPECT_TRUE(tree->topLevelItem(1)->isSelected());
    EXPECT_TRUE(tree->topLevelItem(3)->isSelected());
    EXPECT_FALSE(tree->topLevelItem(0)->isSelected());

    // A plain click replaces the selection and makes row 2 the current item, the one F2 then
    // edits.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at(2));
    QTest::keyClick(tree, Qt::Key_F2);
    ASSERT_TRUE(f.lv->IsEditing());
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    // Backspace must delete just the last character: "U2" becomes "U", then "U9". If the editor
    // opened with its whole text selected, the result would be "9".
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, "9");
    EXPECT_EQ(editor->text().toStdString(), "U9");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(f.lv->IsEditing());
    EXPECT_EQ(f.lv->Items()->Item(2)->Caption(), "U9");
    EXPECT_EQ(tree->topLevelItem(2)->text(0).toStdString(), "U9");
    // The editor is still read after the edit has ended, so the test relies on it being hidden and
    // not deleted at once.
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(QtListView, DraggingASplitterResizesItsNeighbourInTheModel) {
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    form->SetBounds(0, 0, 400, 200);
    auto* left = new TPanel(form.get());
    left->SetParent(form.get());
    left->SetBounds(0, 0, 120, 200);
    left->SetAlign(alLeft);
    auto* split = new TSplitter(form.get());
    split->SetParent(form.get());
    // The splitter starts at 120, where the panel ends, so the panel is the neighbour it resizes.
    split->SetBounds(120, 0, 4, 200);
    split->SetAlign(alLeft);
    form->Show();
    kvtest::Pump();
    QWidget* w = WidgetOf(split);
    ASSERT_NE(w, nullptr);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 50));
    // Built by hand to report the left button as held during the move. From x 2 to x 32 is 30
    // pixels, so the panel grows from 120 to 150.
    QMouseEvent move(QEvent::MouseMove, QPointF(32, 50), w->mapToGlobal(QPointF(32, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    // The point is local to the splitter: once that has moved by 30, x 2 is the same place on the
    // form as x 32 was before.
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(2, 50));
    EXPECT_EQ(left->Width(), 150);
    EXPECT_EQ(WidgetOf(left)->width(), 150);
}
