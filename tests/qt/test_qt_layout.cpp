// The layout check: the purchase order form, its base forms and the host's
// own dialogs on Qt's offscreen platform, in each interface language of the
// demo installation and in both modes of the user-choice panel. Every visible
// control lies inside its parent's client area, visible siblings do not
// overlap, and every caption fits its control by the real font's metrics, in
// width and in height.
// Screenshots of the purchase order form go to the build tree.
#include "QtSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include "DemoInstall.h"
#include "controls/GlyphLibrary.h"
#include "controls/SelectPnl.h"
#include "host/services/HostDialogs.h"
#include "jobforms/GeneConditionCF.h"
#include "jobforms/Kelm44CF.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextMetrics.h"
#include "platform/vcl/TypInfo.h"
#ifndef KV_REDUCED
#include "notify/KvNotify.h"
#include "notify/PortalUser.h"
#endif

#include <filesystem>

using namespace kv;

namespace {

struct TLanguage {
    const char* Name;
    const char* CodePage;
};
constexpr TLanguage Languages[] = {{"CHS", "936"}, {"CHT", "950"}, {"ENG", "437"}};

std::string PathOf(const TControl* c) {
    std::string p;
    for (; c; c = c->Parent())
        p = (c->Name().empty() ? c->ClassName() : c->Name()) + (p.empty() ? "" : "." + p);
    return p;
}

bool Showing(const TControl* c) {
    for (; c; c = c->Parent())
        if (!c->Visible()) return false;
    return true;
}

// Room a control needs besides its caption's width: a check mark, a frame.
int CaptionMargin(const TControl& c) {
    const std::string cls = c.ClassName();
    if (cls.find("Check") != std::string::npos || cls.find("Radio") != std::string::npos) return 18;
    if (cls.find("Button") != std::string::npos || cls.find("BitBtn") != std::string::npos)
        return 6;
    if (cls.find("GroupBox") != std::string::npos || cls == "TSelectPanel") return 12;
    return 0;
}

// What a visible control's caption shows, without accelerator marks; empty
// for controls whose caption is not drawn on them (pages, forms, panels with a blank).
std::string ShownCaption(const TControl& c) {
    if (dynamic_cast<const TCustomForm*>(&c) || dynamic_cast<const TTabSheet*>(&c)) return {};
    const TPropInfo* p = GetPropInfo(&c, "Caption");
    if (!p) return {};
    std::string s = GetPropText(c, *p), out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
        out += s[i];
    }
    if (out.find_first_not_of(' ') == std::string::npos) return {};
    if (c.ClassName() == "TToolButton") return {}; // the bar shows pictures, not captions
    return out;
}

// Room a centred caption needs above and below its glyphs together: a button's frame.
int CaptionFrame(const TControl& c) {
    const std::string cls = c.ClassName();
    auto has = [&cls](const char* part) { return cls.find(part) != std::string::npos; };
    const bool box = has("Check") || has("Radio");
    return !box && (has("Button") || has("BitBtn")) ? 3 : 0;
}

// A caption shows whole in height as Qt draws it: a label's widget holds every
// written line of its real font, a centred caption (a check box, a button) the
// glyphs' ink and its frame. Group captions stand on the frame of a taller box.
void CheckCaptionHeight(const TControl& c, const std::string& caption,
                        std::vector<std::string>& problems) {
    const std::string cls = c.ClassName();
    if (cls.find("GroupBox") != std::string::npos || cls.find("RadioGroup") != std::string::npos ||
        cls == "TSelectPanel")
        return;
    QWidget* q = kvtest::WidgetOf(&c);
    if (!q) return;
    const QFontMetrics m(q->font());
    QString text = QString::fromStdString(caption);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    int need = 0;
    if (dynamic_cast<const TCustomLabel*>(&c))
        need = m.height() + static_cast<int>(text.count(QChar('\n'))) * m.lineSpacing();
    else if (!text.contains(QChar('\n')))
        need = m.tightBoundingRect(text).height() + CaptionFrame(c);
    if (need > q->height())
        problems.push_back(PathOf(&c) + " \"" + caption + "\" needs " + std::to_string(need) +
                           " pixels of height, its widget has " + std::to_string(q->height()));
}

bool Overlap(const TControl& a, const TControl& b) {
    return a.Left() < b.Left() + b.Width() && b.Left() < a.Left() + a.Width() &&
           a.Top() < b.Top() + b.Height() && b.Top() < a.Top() + a.Height();
}

void CheckControl(const TControl& c, std::vector<std::string>& problems) {
    if (!Showing(&c)) return;
    const TWinControl* parent = c.Parent();
    if (parent && !dynamic_cast<const TCustomForm*>(&c)) {
        if (c.Left() < 0 || c.Top() < 0 || c.Left() + c.Width() > parent->ClientWidth() ||
            c.Top() + c.Height() > parent->ClientHeight())
            problems.push_back(PathOf(&c) + " lies outside its parent (" +
                               std::to_string(c.Left()) + "," + std::to_string(c.Top()) + " " +
                               std::to_string(c.Width()) + "x" + std::to_string(c.Height()) +
                               " in " + std::to_string(parent->ClientWidth()) + "x" +
                               std::to_string(parent->ClientHeight()) + ")");
    }
    const std::string caption = ShownCaption(c);
    // A caption of several lines wraps: its lines are checked by its height (below).
    if (!caption.empty() && c.Width() > 0 && caption.find_first_of("\r\n") == std::string::npos) {
        const TFont* font = nullptr;
        if (const TPropInfo* f = GetPropInfo(&c, "Font"))
            font = dynamic_cast<const TFont*>(GetObjectProp(c, *f));
        if (font) {
            const int need = TextWidth(*font, caption) + CaptionMargin(c);
            if (need > c.Width())
                problems.push_back(PathOf(&c) + " \"" + caption + "\" needs " +
                                   std::to_string(need) + " pixels, has " +
                                   std::to_string(c.Width()));
        }
    }
    if (!caption.empty()) CheckCaptionHeight(c, caption, problems);
    // A grid's header texts fit their columns.
    if (auto* g = dynamic_cast<const TStringGrid*>(&c); g && g->FixedRows() > 0)
        for (int col = 0; col < g->ColCount(); ++col) {
            const std::string text = g->Cells(col, 0);
            const int need = TextWidth(*g->Font(), text) + 6;
            if (!text.empty() && need > g->ColWidths(col))
                problems.push_back(PathOf(&c) + " header \"" + text + "\" needs " +
                                   std::to_string(need) + " pixels, has " +
                                   std::to_string(g->ColWidths(col)));
        }
    // A report list's columns hold their header and every cell's text.
    if (auto* lv = dynamic_cast<const TCustomListView*>(&c); lv && lv->ViewStyle() == vsReport)
        for (int col = 0; col < lv->Columns()->Count(); ++col) {
            const int has = lv->Column(col)->Width();
            auto fits = [&](const std::string& text, const char* what) {
                const int need = TextWidth(*lv->Font(), text) + 8;
                if (has >= 0 && !text.empty() && need > has)
                    problems.push_back(PathOf(&c) + " " + what + " \"" + text + "\" needs " +
                                       std::to_string(need) + " pixels, has " +
                                       std::to_string(has));
            };
            fits(lv->Column(col)->Caption(), "header");
            for (int row = 0; row < lv->Items()->Count(); ++row) {
                const TListItem* item = lv->Items()->Item(row);
                const TStrings& sub = item->SubItems();
                fits(col == 0                ? item->Caption()
                     : col - 1 < sub.Count() ? sub[col - 1]
                                             : "",
                     "cell");
            }
        }
    auto* w = dynamic_cast<const TWinControl*>(&c);
    if (!w) return;
    const auto& kids = w->ControlList();
    for (size_t i = 0; i < kids.size(); ++i) {
        CheckControl(*kids[i], problems);
        if (!Showing(kids[i]) || kids[i]->Width() == 0 || kids[i]->Height() == 0) continue;
        for (size_t j = i + 1; j < kids.size(); ++j)
            if (Showing(kids[j]) && kids[j]->Width() > 0 && kids[j]->Height() > 0 &&
                Overlap(*kids[i], *kids[j]) && kids[i]->Align() == alNone &&
                kids[j]->Align() == alNone)
                problems.push_back(PathOf(kids[i]) + " and " + kids[j]->Name() + " overlap");
    }
}

std::string Problems(const TControl& root) {
    std::vector<std::string> p;
    CheckControl(root, p);
    std::string s;
    for (const std::string& line : p)
        s += line + "\n";
    return s;
}

class QtLayout : public kvtest::QtFixture {
protected:
    static void SetUpTestSuite() {
        auto dir =
            std::filesystem::temp_directory_path() / ("kv-layout-" + std::to_string(::getpid()));
        install_ = new kelm44::TDemoInstall(kelm44::CreateDemoInstall(dir.string()));
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(install_->Folder);
        delete install_;
    }
    void SetUp() override {
        kvtest::QtFixture::SetUp();
        kv::SetLibrarySearchFolder(KV_MODULE_DIR);
        kelm44::ReleaseGlyphLibrary();
        kelm44::UseDemoInstall(*install_);
    }
    void TearDown() override {
        kv::ClearIniOverrides();
        kvtest::QtFixture::TearDown();
    }
    static void UseLanguage(const TLanguage& l) {
        for (const char* file : {"VantorellC.ini", "VantorellS.ini"})
            kv::SetIniOverride(file, "CodePage", "UICodePage", l.CodePage);
    }
    static inline kelm44::TDemoInstall* install_ = nullptr;
};

// True when the line edit's whole text lies in view: from the first character
// to the last the cursor moves by the text's width, the view never scrolls.
bool ShowsWhole(QLineEdit* e) {
    if (!e || e->text().isEmpty()) return false;
    auto cursorX = [e](int position) {
        e->setCursorPosition(position);
        e->grab(); // the view scrolls to the cursor when it is drawn
        return e->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    const int from = cursorX(0), to = cursorX(static_cast<int>(e->text().size()));
    return to - from == QFontMetrics(e->font()).horizontalAdvance(e->text());
}

void Shoot(TCustomForm& form, const std::string& name) {
    kvtest::Pump(20);
    QWidget* window = kvtest::WidgetOf(&form);
    ASSERT_NE(window, nullptr);
    QImage shot = window->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(kvtest::ScreenshotPath(name))));
    EXPECT_GT(kvtest::InkShare(shot), 0.02) << name;
}

TEST_F(QtLayout, ThePurchaseOrderFormFitsInEveryLanguageAndPanelMode) {
    for (const TLanguage& l : Languages) {
        SCOPED_TRACE(l.Name);
        UseLanguage(l);
        std::unique_ptr<kelm44::TfrmKelm44, TFreeDeleter> form(New<kelm44::TfrmKelm44>(nullptr));
        form->Show();
        kvtest::Pump(10);
        for (bool range : {true, false}) {
            form->sp01->SetUserChoice(range);
            for (int page = 0; page < 2; ++page) {
                form->pgOption->SetActivePageIndex(page);
                kvtest::Pump(5);
                const std::string what = std::string(range ? "range" : "list") + " mode, page " +
                                         std::to_string(page + 1);
                EXPECT_EQ(Problems(*form), "") << what;
                Shoot(*form, std::string("purchase_order_") + l.Name + "_" +
                                 (range ? "range" : "list") + "_page" + std::to_string(page + 1) +
                                 ".png");
            }
        }
        // The periodic page, shown while its button is down.
        form->btnPeriod->Click();
        if (form->tsPeriodOption->TabVisible()) {
            form->pgOption->SetActivePage(form->tsPeriodOption);
            kvtest::Pump(5);
            EXPECT_EQ(Problems(*form), "") << "periodic page";
            // Each cycle kind shows its own row of fields.
            for (auto* kind :
                 {form->rdoEveryWeek, form->rdoEveryMonth, form->rbEveryHour, form->rdoEveryday}) {
                kind->SetChecked(true);
                kvtest::Pump(5);
                EXPECT_EQ(Problems(*form), "") << kind->Name();
            }
            // The next five runs show without scrolling.
            auto* preview = qobject_cast<QListWidget*>(kvtest::WidgetOf(form->lbRunPreview));
            ASSERT_NE(preview, nullptr);
            ASSERT_EQ(preview->count(), 5);
            EXPECT_LE(preview->visualItemRect(preview->item(4)).bottom(),
                      preview->viewport()->height() - 1);
            EXPECT_EQ(preview->verticalScrollBar()->maximum(), 0);
            // The form grew no wider than the page's widest row with its left margin.
            int right = 0, margin = form->tsPeriodOption->ClientWidth();
            for (const TControl* c : form->tsPeriodOption->ControlList()) {
                right = std::max(right, c->Left() + c->Width());
                margin = std::min(margin, c->Left());
            }
            if (form->Width() > 538)
                EXPECT_LE(form->tsPeriodOption->ClientWidth(), right + margin) << form->Width();
            Shoot(*form, std::string("purchase_order_") + l.Name + "_period.png");
        } else {
            ADD_FAILURE() << "the periodic page did not show";
        }
        form->btnPeriod->Click();
        // The range of sp01 lies on one line, both edits wide enough to read.
        form->sp01->SetUserChoice(true);
        EXPECT_EQ(form->sp01->BeginEdit()->Top(), form->sp01->EndEdit()->Top());
        EXPECT_GE(form->sp01->EndEdit()->Width(), 100);
        // A whole order number shows in each edit without scrolling.
        for (auto* edit : {form->sp01->BeginEdit(), form->sp01->EndEdit()}) {
            edit->SetText("PO01-20251201001");
            kvtest::Pump(5);
            auto* q = qobject_cast<QLineEdit*>(kvtest::WidgetOf(edit));
            EXPECT_TRUE(ShowsWhole(q))
                << PathOf(edit) << " is " << edit->Width() << " pixels wide, shows \""
                << (q ? q->text().toStdString() : "") << "\"";
        }
    }
}

// The module's own dialogs, opened from the purchase order form.
TEST_F(QtLayout, TheModulesDialogsFitInEveryLanguage) {
    for (const TLanguage& l : Languages) {
        SCOPED_TRACE(l.Name);
        UseLanguage(l);
        std::unique_ptr<kelm44::TfrmKelm44, TFreeDeleter> form(New<kelm44::TfrmKelm44>(nullptr));
        form->Show();
        kvtest::Pump(10);
        auto check = [&](TCustomForm* f, const std::string& name) {
            f->Show();
            kvtest::Pump(10);
            EXPECT_EQ(Problems(*f), "") << name;
            Shoot(*f, name + "_" + l.Name + ".png");
            f->Free();
        };
        const bool english = l.Name == std::string("ENG");
        auto* dates = New<kelm44::TfrmGeneCondition>(form.get());
        dates->Prepare(form->DateFieldNames, 0);
        dates->Show(); // the language file's texts are applied when it shows
        kvtest::Pump(10);
        EXPECT_EQ(dates->gbDateFields->Caption(), english                        ? "Date fields"
                                                  : l.Name == std::string("CHT") ? "日期欄位"
                                                                                 : "日期字段");
        check(dates, "date_condition_dialog");
#ifndef KV_REDUCED
        auto* notify = New<kelm44::TfrmNotify>(form.get(), "Y", "http://127.0.0.1:8090/p");
        notify->LoadRecipientXml("<?xml version=\"1.0\" encoding=\"GB2312\"?><Root>"
                                 "<R1 ID=\"0001\" Name=\"王建国\" Type=\"1\" Msg=\"YNY\"/></Root>");
        auto* picker = New<kelm44::TfrmPortalUser>(notify);
        picker->SetUsers({{"P001", "周海涛"}, {"P004", "Anna Berg"}});
        EXPECT_EQ(picker->grUser->Cells(0, 0), english                        ? "User"
                                               : l.Name == std::string("CHT") ? "使用者編號"
                                                                              : "用户编号");
        check(picker, "portal_user_picker");
        check(notify, "recipients_form");
#endif
    }
}

TEST_F(QtLayout, TheHostsDialogsFitInEveryLanguage) {
    for (const TLanguage& l : Languages) {
        SCOPED_TRACE(l.Name);
        UseLanguage(l);
        int checked = 0;
        TResponderScope check([&](TCustomForm& f) {
            kvtest::Pump(10);
            EXPECT_EQ(Problems(f), "") << f.Name();
            Shoot(f, "host_" + f.Name() + "_" + l.Name + ".png");
            ++checked;
            f.SetModalResult(mrCancel);
        });
        kvhost::TRows rows{{Variant("PO01"), Variant("00000000123"), Variant("20250103"),
                            Variant("zhangjianguo.purchasing@example.com")}};
        kvhost::PickRows("PURTC", {"单别", "单号", "日期", "邮件"}, rows, true, l.CodePage);
        kvhost::PickDate("20250131", l.CodePage == std::string("950"), l.CodePage);
        kvhost::PickPhrase({"一", "二"}, l.CodePage);
        EXPECT_EQ(checked, 3);
    }
}

TEST_F(QtLayout, AnErrorBoxShowsEveryLineOfItsMessage) {
    const std::string text = "有问题! 原因: \rThe application server cannot be reached; the job "
                             "cannot run. " +
                             std::string(120, 'x');
    int lines = 0, lineHeight = 0, labelHeight = 0;
    TResponderScope check([&](TCustomForm& f) {
        kvtest::Pump(10);
        EXPECT_EQ(Problems(f), "");
        if (auto* label = dynamic_cast<TLabel*>(f.FindComponent("Message"))) {
            lineHeight = TextHeight(*label->Font());
            labelHeight = label->Height();
            // Two written lines, the second wider than the box: three at least.
            lines = 2 + (TextWidth(*label->Font(), text.substr(text.find('\r') + 1)) > 600);
        }
        Shoot(f, "message_box_two_lines.png");
        f.SetModalResult(mrOk);
    });
    MessageDlg(text, mtError, TMsgDlgButtons{mbOK});
    EXPECT_GE(lines, 2);
    EXPECT_GE(labelHeight, lines * lineHeight);
}

// The module's completion box, with the font of the interface language: the
// Qt label is tall enough for every line as Qt wraps and draws them.
TEST_F(QtLayout, TheCompletionBoxShowsEveryLineInEveryLanguage) {
    const std::string text =
        "处理完毕! 16 张采购单已打印到 /srv/kelm/demo-install/Output/20270104000001.pdf"
        "（2 张已作废，未打印）;\rPO01-20251201001 PO01-20251202001 PO01-20251203001 "
        "PO01-20251204001 PO01-20251205001 PO02-20251205001 PO02-20251206001 已打印";
    for (const TLanguage& l : Languages) {
        SCOPED_TRACE(l.Name);
        UseLanguage(l);
        std::unique_ptr<kelm44::TfrmKelm44, TFreeDeleter> form(New<kelm44::TfrmKelm44>(nullptr));
        form->Show();
        kvtest::Pump(10);
        int shown = 0;
        TResponderScope check([&](TCustomForm& f) {
            kvtest::Pump(10);
            EXPECT_EQ(Problems(f), "");
            auto* label = dynamic_cast<TLabel*>(f.FindComponent("Message"));
            auto* q = label ? qobject_cast<QLabel*>(kvtest::WidgetOf(label)) : nullptr;
            if (q) {
                ++shown;
                EXPECT_GE(q->height(), q->heightForWidth(q->width())) << q->text().toStdString();
                EXPECT_LE(q->geometry().bottom(), q->parentWidget()->height());
            }
            Shoot(f, std::string("completion_box_") + l.Name + ".png");
            f.SetModalResult(mrOk);
        });
        form->ShowMessageDialog(text, mtInformation, TMsgDlgButtons{mbOK});
        EXPECT_EQ(shown, 1);
    }
}

} // namespace
