// The module's selection panel in its three styles in a Qt window, written as
// a screenshot to the build tree.
#include "QtSupport.h"
#include "controls/GlyphLibrary.h"
#include "controls/SelectPnl.h"
#include "platform/rtl/DynLib.h"
#include "platform/vcl/Forms.h"

using namespace kv;
using kvtest::WidgetOf;

namespace {

class QtSelectPanel : public kvtest::QtFixture {};

bool HasCjkFace(const QStringList& faces) {
    for (const QString& f : faces)
        if (f.contains("CJK") && f.contains("SC")) return true;
    return false;
}

// Every widget of the window whose text holds a Chinese character is drawn with a CJK face.
void ExpectChineseDrawnWithCjk(QWidget* window) {
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QString text = w->property("text").toString();
        if (text.isEmpty()) text = w->property("title").toString();
        bool chinese = false;
        for (QChar c : text)
            if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) chinese = true;
        if (!chinese || !w->isVisibleTo(window)) continue;
        ++checked;
        EXPECT_TRUE(HasCjkFace(kvtest::FacesUsed(w->font(), text)))
            << w->objectName().toStdString() << " " << text.toStdString();
    }
    EXPECT_GT(checked, 0);
}

} // namespace

TEST_F(QtSelectPanel, TheSelectionPanelInItsThreeStyles) {
    // The panel's buttons take their pictures from the glyph library of the build.
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    kelm44::ReleaseGlyphLibrary();
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    form->SetBounds(0, 0, 460, 330);
    form->Font()->SetName("宋体");
    form->Font()->SetHeight(-13);
    form->Font()->SetCharset(GB2312_CHARSET);
    kelm44::TSelectStyle styles[] = {kelm44::sp_Range, kelm44::sp_Discrete, kelm44::sp_UserChoice};
    std::vector<kelm44::TSelectPanel*> panels;
    int top = 4;
    for (kelm44::TSelectStyle s : styles) {
        auto* p = new kelm44::TSelectPanel(form.get());
        p->SetParent(form.get());
        p->SetCaption("采购单号");
        p->SetStyle(s);
        p->SetBounds(4, top, 450, p->Height());
        top += p->Height() + 6;
        panels.push_back(p);
    }
    form->SetHeight(top);
    form->Show();
    kvtest::Pump(20);
    QWidget* window = WidgetOf(form.get());
    QImage shot = window->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(kvtest::ScreenshotPath("selection_panels.png"))));
    EXPECT_GT(kvtest::InkShare(shot), 0.02);
    for (auto* p : panels) {
        QImage one = WidgetOf(p)->grab().toImage();
        EXPECT_GT(kvtest::InkShare(one), 0.02) << p->Style();
    }
    ExpectChineseDrawnWithCjk(window);
}
