// The module's generic form in a Qt window, written as a screenshot to the build tree.
// (Its header and the selection panel's cannot share a unit: both define the lookup message.)
#include "QtSupport.h"
#include "controls/GlyphLibrary.h"
#include "framework/BaseGene.h"
#include "platform/rtl/DynLib.h"
#include "platform/vcl/Forms.h"

using namespace kv;
using kvtest::WidgetOf;

namespace {

class QtModuleForms : public kvtest::QtFixture {};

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

TEST_F(QtModuleForms, TheGenericModuleFormIsWrittenAsPng) {
    // The form's glyph buttons take their pictures from the glyph library of the build.
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    kelm44::ReleaseGlyphLibrary();
    std::unique_ptr<kelm44::TfrmBaseGene, TFreeDeleter> form(New<kelm44::TfrmBaseGene>(nullptr));
    form->Show();
    kvtest::Pump(20);
    QWidget* window = WidgetOf(form.get());
    ASSERT_NE(window, nullptr);
    QImage shot = window->grab().toImage();
    ASSERT_TRUE(
        shot.save(QString::fromStdString(kvtest::ScreenshotPath("generic_module_form.png"))));
    EXPECT_EQ(shot.size(), QSize(form->Width(), form->Height()));
    EXPECT_GT(kvtest::InkShare(shot), 0.02);
    ExpectChineseDrawnWithCjk(window);
}
