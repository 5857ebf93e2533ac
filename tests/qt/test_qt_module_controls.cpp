// The module's self-drawn controls painted by their own rules through the Qt canvas.
#include "QtSupport.h"
#include "controls/BtChkBox.h"
#include "controls/ExtPage.h"
#include "controls/KvRadioButton.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/OwnerDraw.h"
#include <QTabBar>
#include <QTest>

using namespace kv;
using kvtest::WidgetOf;

namespace {

QColor Rgb(TColor c) {
    std::int32_t v = ColorToRGB(c);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

bool HasCjkFace(const QStringList& faces) {
    for (const QString& f : faces)
        if (f.contains("CJK") && f.contains("SC")) return true;
    return false;
}

class QtModuleControls : public kvtest::QtFixture {};

} // namespace

TEST_F(QtModuleControls, CheckBoxesRadioButtonsAndTabsPaintByTheirOwnRules) {
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    form->SetBounds(0, 0, 420, 220);
    form->Font()->SetName("宋体");
    form->Font()->SetHeight(-13);
    form->Font()->SetCharset(GB2312_CHARSET);
    auto* pages = new kelm44::TExtPageControl(form.get());
    pages->SetParent(form.get());
    pages->SetBounds(0, 0, 420, 220);
    pages->SetTabWidth(90);
    pages->SetTabHeight(22);
    std::vector<TTabSheet*> sheets;
    for (const char* cap : {"执行方式", "隐藏页", "通知"}) {
        auto* t = new TTabSheet(form.get());
        t->SetCaption(cap);
        t->SetPageControl(pages);
        sheets.push_back(t);
    }
    sheets[1]->SetTabVisible(false);
    auto* chk = new kelm44::TBitCheckBox(form.get());
    chk->SetParent(sheets[0]);
    chk->SetBounds(10, 10, 150, 17);
    chk->SetCaption("完成后通知");
    chk->SetChecked(true);
    auto* chkOff = new kelm44::TBitCheckBox(form.get());
    chkOff->SetParent(sheets[0]);
    chkOff->SetBounds(10, 34, 150, 17);
    chkOff->SetCaption("显示讯息");
    chkOff->SetEnabled(false);
    auto* rb1 = new kelm44::TKvRadioButton(form.get());
    rb1->SetParent(sheets[0]);
    rb1->SetBounds(10, 64, 160, 17);
    rb1->SetCaption("放入工作队列");
    rb1->SetChecked(true);
    auto* rb2 = new kelm44::TKvRadioButton(form.get());
    rb2->SetParent(sheets[0]);
    rb2->SetBounds(10, 88, 160, 17);
    rb2->SetCaption("实时生成信息");
    form->Show();
    kvtest::Pump(20);

    QImage shot = WidgetOf(form.get())->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(kvtest::ScreenshotPath("module_controls.png"))));
    EXPECT_GT(kvtest::InkShare(shot), 0.02);

    // The active tab: shrunk by 2 and filled in the active caption colour; the
    // hidden page has no tab, so the third page's caption is on the second tab.
    auto* bar = WidgetOf(pages)->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 2);
    QImage tabs = bar->grab().toImage();
    QRect active = bar->tabRect(0), inactive = bar->tabRect(1);
    EXPECT_EQ(QColor(tabs.pixel(active.left() + 3, active.top() + 3)), Rgb(clActiveCaption));
    EXPECT_EQ(QColor(tabs.pixel(inactive.left() + 3, inactive.top() + 3)), Rgb(clInactiveCaption));

    // The check box is filled with its colour and its picture stands at the left.
    QImage box = WidgetOf(chk)->grab().toImage();
    EXPECT_EQ(QColor(box.pixel(box.width() - 2, 1)), Rgb(chk->Color()));
    EXPECT_GT(kvtest::InkShare(box.copy(0, 0, 19, box.height())), 0.1);
    EXPECT_TRUE(HasCjkFace(kvtest::FacesUsed(WidgetOf(chk)->font(), "完成后通知")));

    // A click through Qt toggles by the control's rule and repaints.
    QTest::mouseClick(WidgetOf(chk), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_FALSE(chk->Checked());
    kvtest::Pump(10);
    EXPECT_NE(WidgetOf(chk)->grab().toImage(), box);

    // The radio button's caption area is repainted in the control's colour over the native look.
    QImage radio = WidgetOf(rb1)->grab().toImage();
    int mark = kelm44::TKvRadioButton::MarkWidth(rb1->Font()->Size());
    EXPECT_EQ(QColor(radio.pixel(radio.width() - 2, 1)), Rgb(rb1->Color()));
    EXPECT_GT(kvtest::InkShare(radio.copy(mark, 0, radio.width() - mark, radio.height())), 0.02);
    QTest::mouseClick(WidgetOf(rb2), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(rb2->Checked());
    EXPECT_FALSE(rb1->Checked());
}
