/*
 * Puts a tree view, a tab set and a status bar on one form and checks that Qt shows what the model
 * holds. Clicks on the Qt tree and tab bar must then change the model's selection and tab index.
 * The status bar is judged by its pixels alone.
 */
#include "QtSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/Tabs.h"
#include "platform/vcl/TreeView.h"
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

using namespace kv;
using kvtest::WidgetOf;

namespace {
class QtMisc : public kvtest::QtFixture {};
} // namespace

TEST_F(QtMisc, TreeViewsTabSetsAndStatusBarsShowTheModel) {
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    form->SetBounds(0, 0, 300, 260);
    auto* tree = new TTreeView(form.get());
    tree->SetParent(form.get());
    tree->SetBounds(0, 0, 300, 150);
    TTreeNode* root = tree->Items()->AddChild(nullptr, "采购");
    TTreeNode* leaf = tree->Items()->AddChild(root, "采购单");
    // The root is expanded before the form is shown, so that the child has a visible row; the
    // click below aims at the centre of that row.
    root->SetExpanded(true);
    auto* tabs = new TTabSet(form.get());
    tabs->SetParent(form.get());
    tabs->SetBounds(0, 160, 300, 24);
    tabs->Tabs()->Add("第一");
    tabs->Tabs()->Add("第二");
    tabs->SetTabIndex(0);
    auto* status = new TStatusBar(form.get());
    status->SetParent(form.get());
    status->SetBounds(0, 236, 300, 24);
    status->SetSimplePanel(true);
    status->SetSimpleText("就绪");
    form->Show();
    kvtest::Pump(10);

    auto* tw = qobject_cast<QTreeWidget*>(WidgetOf(tree));
    ASSERT_NE(tw, nullptr);
    ASSERT_EQ(tw->topLevelItemCount(), 1);
    QTreeWidgetItem* child = tw->topLevelItem(0)->child(0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->text(0).toStdString(), "采购单");
    QTest::mouseClick(tw->viewport(), Qt::LeftButton, {}, tw->visualItemRect(child).center());
    // The click must reach both sides: the model returns the very node added above, and the Qt
    // item is selected.
    EXPECT_EQ(tree->Selected(), leaf);
    EXPECT_TRUE(child->isSelected());

    auto* bar = qobject_cast<QTabBar*>(WidgetOf(tabs));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(bar->currentIndex(), 1);

    // The text is not read back; a grab with more than 0.01 of ink is taken as proof that
    // something was drawn.
    EXPECT_GT(kvtest::InkShare(WidgetOf(status)->grab().toImage()), 0.01);
}
