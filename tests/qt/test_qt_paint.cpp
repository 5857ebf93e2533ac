/*
 * Draws forms and controls through Qt, grabs their widgets as pictures and checks pixels, the
 * share of ink and the font faces used. Grab also writes each picture it takes to a screenshot
 * file. Swatch and DrawnPages do their own painting on the TCanvas they are handed and record the
 * calls, so a test can compare what was asked of the control with what reached the picture.
 */
#include "DemoForm.h"
#include "QtSupport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/OwnerDraw.h"
#include <QLabel>
#include <QTabBar>
#include <QTimer>

using namespace kv;
using kvtest::WidgetOf;

namespace {

class QtPaint : public kvtest::QtFixture {};

// A control that paints itself: a red band, a bitmap with a transparent
// colour, its caption and a focus rectangle.
class Swatch : public TCustomControl, public OwnerPainted {
public:
    using TCustomControl::TCustomControl;
    // Tests compare this with an earlier value and expect no exact number, since grabbing a widget
    // paints it as well.
    int paints = 0;
    void Paint(TCanvas& c) override {
        ++paints;
        int w = Width(), h = Height();
        c.FillRect(Rect(0, 0, w, h), clBtnFace);
        c.FillRect(Rect(0, 0, 20, h), clRed);
        // Columns 0 to 3 are lime and 4 to 7 blue. Drawn at x 30 with lime left out, the bitmap
        // shows the button face at x 30 to 33 and blue at x 34 to 37.
        TBitmap b(8, 8, clBlue);
        b.FillRect(0, 0, 4, 8, clLime); // the bottom-left pixel: the transparent colour
        c.DrawTransparent(30, 4, b, Rect(0, 0, 8, 8));
        // The text starts at x 50, to the right of the band and the bitmap, so glyphs cannot
        // disturb the pixels the test samples there.
        c.DrawText(Caption(), Rect(50, 0, w, h), {tfSingleLine, tfVerticalCenter}, *Font(),
                   clBlack);
        c.DrawFocusRect(Rect(48, 2, w - 2, h - 2));
    }
};

// A page control that draws its tabs itself, recording what it was asked.
class DrawnPages : public TPageControl, public OwnerDrawnTabs {
public:
    using TPageControl::TPageControl;
    // Captions in the order in which the tabs were drawn, with a star after that of the active
    // tab.
    std::vector<std::string> drawn;
    void DrawTab(TCanvas& c, int tab, const TRect& r, bool active) override {
        // The number counts visible tabs, not pages, so the page must come from TabPage. With the
        // second of three pages hidden, tab 1 belongs to the third page.
        drawn.push_back(TabPage(tab)->Caption() + (active ? "*" : ""));
        // The fill stays 2 pixels inside the tab on each side, so a colour check has to sample
        // further in than that.
        c.FillRect(InflateRect(r, -2, -2), active ? clActiveCaption : clInactiveCaption);
        c.DrawText(TabPage(tab)->Caption(), r, {tfSingleLine, tfCenter, tfVerticalCenter}, *Font(),
                   active ? clCaptionText : clInactiveCaptionText);
    }
};

// A failed save marks the test as failed but still returns the picture, so the caller's own checks
// run too.
QImage Grab(QWidget* w, const std::string& file) {
    QImage img = w->grab().toImage();
    EXPECT_TRUE(img.save(QString::fromStdString(kvtest::ScreenshotPath(file))));
    return img;
}

// Both parts must occur in the same face name; a CJK face of another script does not count.
bool HasCjkFace(const QStringList& faces, const char* script) {
    for (const QString& f : faces)
        if (f.contains("CJK") && f.contains(script)) return true;
    return false;
}

} // namespace

TEST_F(QtPaint, TheModuleFormIsDrawnWithChineseFacesAndWrittenAsPng) {
    kvtest::DemoForm d = kvtest::MakeDemoForm();
    std::unique_ptr<TForm, TFreeDeleter> keep(d.form);
    d.form->Show();
    kvtest::Pump(20);
    QImage img = Grab(WidgetOf(d.form), "module_form.png");
    EXPECT_EQ(img.size(), QSize(560, 400));
    EXPECT_GT(kvtest::InkShare(img), 0.02);
    QWidget* label = WidgetOf(d.lblFrom);
    // The text is passed along with the font because Qt can take glyphs from a fallback face when
    // the named one lacks them.
    QStringList faces = kvtest::FacesUsed(label->font(), "起始单号");
    EXPECT_TRUE(HasCjkFace(faces, "SC")) << faces.join(",").toStdString();
    // The caption's pixels are not blank either.
    EXPECT_GT(kvtest::InkShare(label->grab().toImage()), 0.05);
}

TEST_F(QtPaint, FontNamesAndCharsetsPickSimplifiedOrTraditionalFaces) {
    // The charset outweighs the name: SimSun with the Big5 charset must give a traditional face.
    // With the default charset the name decides, so MingLiU gives TC, while Tahoma, which names no
    // Chinese face, ends at SC.
    struct Case {
        const char* name;
        TFontCharset charset;
        const char* script;
    } cases[] = {{"宋体", GB2312_CHARSET, "SC"},
                 {"SimSun", CHINESEBIG5_CHARSET, "TC"},
                 {"Tahoma", GB2312_CHARSET, "SC"},
                 {"Tahoma", DEFAULT_CHARSET, "SC"},
                 {"MingLiU", DEFAULT_CHARSET, "TC"}};
    for (const Case& c : cases) {
        auto* f = New<TForm>(nullptr);
        std::unique_ptr<TForm, TFreeDeleter> keep(f);
        auto* l = new TLabel(f);
        l->SetParent(f);
        l->SetCaption("采购单");
        // Only the form's font is set, after the label was placed on it, so the label must also
        // follow its parent's font.
        f->Font()->SetName(c.name);
        f->Font()->SetCharset(c.charset);
        f->Show();
        QStringList faces = kvtest::FacesUsed(WidgetOf(l)->font(), "采购单");
        EXPECT_TRUE(HasCjkFace(faces, c.script)) << c.name << ": " << faces.join(",").toStdString();
    }
}

// Rows of w's picture that hold dark (text) pixels.
int InkRows(QWidget* w) {
    // Rows are counted because a label that is too low cuts glyphs off at the top or bottom, which
    // shows up as fewer rows than in a label with room to spare.
    const QImage img = w->grab().toImage();
    int rows = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 100) {
                // One dark pixel is enough, and the break keeps a row from being counted twice.
                ++rows;
                break;
            }
    return rows;
}

// A label that sizes itself takes a line as tall as the face draws it (taller
// than the font's size for the Chinese faces), so its glyphs show as whole as
// in a tall label.
TEST_F(QtPaint, AnAutoSizedLabelIsAsTallAsItsFontsLine) {
    auto* f = New<TForm>(nullptr);
    std::unique_ptr<TForm, TFreeDeleter> keep(f);
    f->SetBounds(0, 0, 240, 120);
    f->Font()->SetName("宋体");
    f->Font()->SetHeight(-13);
    auto label = [f](int top, int height, bool autoSize) {
        auto* l = new TLabel(f);
        l->SetParent(f);
        l->SetAutoSize(autoSize);
        l->SetBounds(10, top, 100, height);
        l->SetCaption("方案名");
        return l;
    };
    // The height of 13 is only a starting value that the automatic size has to replace. The second
    // label keeps its 40 pixels and serves as the measure of uncut glyphs.
    TLabel* sized = label(20, 13, true);
    TLabel* tall = label(60, 40, false);
    f->Show();
    kvtest::Pump(10);
    QWidget* w = WidgetOf(sized);
    ASSERT_NE(w, nullptr);
    const int line = QFontMetrics(w->font()).height();
    EXPECT_GT(line, 15); // the case this is about: more than the font's size and two
    EXPECT_EQ(sized->Height(), line);
    EXPECT_EQ(w->height(), line);
    EXPECT_EQ(InkRows(w), InkRows(WidgetOf(tall)));
    // The line break makes two lines, and the height must follow at once, before events are
    // handled.
    sized->SetCaption("方案名\r\n第二行");
    EXPECT_EQ(sized->Height(), 2 * line);
}

TEST_F(QtPaint, AControlPaintsItselfThroughTheCanvas) {
    auto* f = New<TForm>(nullptr);
    std::unique_ptr<TForm, TFreeDeleter> keep(f);
    f->SetBounds(0, 0, 200, 60);
    auto* s = new Swatch(f);
    s->SetParent(f);
    s->SetBounds(10, 10, 180, 30);
    s->SetCaption("完成后通知");
    f->Show();
    kvtest::Pump(10);
    QImage img = Grab(WidgetOf(s), "owner_painted.png");
    EXPECT_GT(s->paints, 0);
    // The red band covers x 0 to 19 over the full height, so (5, 15) lies well inside it.
    EXPECT_EQ(QColor(img.pixel(5, 15)), QColor(255, 0, 0));
    // The bitmap: its transparent colour left out, the rest drawn.
    EXPECT_EQ(QColor(img.pixel(30 + 1, 4 + 1)),
              QColor(ColorToRGB(clBtnFace) & 0xFF, (ColorToRGB(clBtnFace) >> 8) & 0xFF,
                     (ColorToRGB(clBtnFace) >> 16) & 0xFF));
    // Column 6 of the bitmap is in its blue half; the check before this one took column 1, in the
    // lime half.
    EXPECT_EQ(QColor(img.pixel(30 + 6, 4 + 1)), QColor(0, 0, 255));
    // Invalidating repaints through the model again.
    int before = s->paints;
    // More than one repaint may follow, so the count only has to grow.
    s->Invalidate();
    kvtest::Pump(10);
    EXPECT_GT(s->paints, before);
}

TEST_F(QtPaint, OwnerDrawnTabsAreDrawnForVisibleTabsOnly) {
    auto* f = New<TForm>(nullptr);
    std::unique_ptr<TForm, TFreeDeleter> keep(f);
    f->SetBounds(0, 0, 300, 120);
    f->Font()->SetName("宋体");
    auto* pc = new DrawnPages(f);
    pc->SetParent(f);
    pc->SetBounds(0, 0, 300, 120);
    pc->SetTabWidth(80);
    pc->SetTabHeight(22);
    for (const char* cap : {"条件", "隐藏", "选项"}) {
        auto* t = new TTabSheet(f);
        t->SetCaption(cap);
        t->SetPageControl(pc);
    }
    // Pages 0 and 2 remain as tabs 0 and 1, so the active page with index 2 is found on the bar as
    // tab 1.
    pc->Pages(1)->SetTabVisible(false);
    pc->SetActivePageIndex(2);
    f->Show();
    kvtest::Pump(10);
    // Forgets the painting done while the form was being shown. What is recorded from here on
    // comes from the grab: one call for each visible tab, in order.
    pc->drawn.clear();
    QImage img = Grab(WidgetOf(pc), "owner_drawn_tabs.png");
    EXPECT_EQ(pc->drawn, (std::vector<std::string>{"条件", "选项*"}));
    auto* bar = WidgetOf(pc)->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tabRect(1).width(), 80);
    QRect active = bar->tabRect(1);
    // The tab's rectangle is in the bar's coordinates but the picture is of the whole page
    // control, so the point is mapped. An offset of 4 is past the 2 pixel margin and still near
    // the corner, away from the centred caption.
    QPoint inside = bar->mapTo(WidgetOf(pc), active.topLeft() + QPoint(4, 4));
    // The colour value holds red in its lowest byte, then green, then blue, hence the shifts by 0,
    // 8 and 16.
    std::int32_t rgb = ColorToRGB(clActiveCaption);
    EXPECT_EQ(QColor(img.pixel(inside)), QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

TEST_F(QtPaint, AMessageBoxIsScreenshotBeforeItIsAnswered) {
    // Filled by the timer's callback while ShowModal is running and read after it returns. The
    // callback must take both before it clicks, as the click ends the dialog.
    QImage shot;
    QStringList faces;
    QTimer::singleShot(30, [&] {
        auto* dlg = dynamic_cast<TMessageForm*>(Screen->ActiveForm());
        ASSERT_NE(dlg, nullptr);
        shot = Grab(WidgetOf(dlg), "message_box.png");
        faces = kvtest::FacesUsed(WidgetOf(dlg->MessageLabel())->font(), "单号");
        ClickButton(*dlg, "OK");
    });
    // Created directly and not through MessageDlg, so that the font can be set before the dialog
    // is shown.
    auto* dlg = CreateMessageDialog("起始单号不可大于结束单号", mtWarning, {mbOK});
    std::unique_ptr<TMessageForm, TFreeDeleter> keep(dlg);
    dlg->Font()->SetName("SimSun");
    dlg->Font()->SetCharset(GB2312_CHARSET);
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    EXPECT_GT(kvtest::InkShare(shot), 0.01);
    EXPECT_TRUE(HasCjkFace(faces, "SC")) << faces.join(",").toStdString();
}
