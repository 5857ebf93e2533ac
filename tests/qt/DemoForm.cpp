/*
 * Builds the demo form in code, from the outside in: the form first, then the page control and its
 * sheets, then the controls on each sheet and the button panel. The form is the owner of each
 * control, while the parent passed along decides where it appears. The returned struct holds plain
 * pointers into that tree, so they are valid only while the form lives. Tests depend on the names,
 * tab order and mask set here.
 */
#include "DemoForm.h"

using namespace kv;

namespace kvtest {

namespace {
// f owns the control and parent places it, with l and t measured from the parent's corner. So
// edFrom at (80, 24) inside grpRange at (8, 8) lies at (88, 32) on the page.
template <class T>
T* Make(TForm* f, TWinControl* parent, const char* name, int l, int t, int w, int h) {
    auto* c = new T(f);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
}
} // namespace

DemoForm MakeDemoForm(TFontCharset charset) {
    DemoForm d;
    d.form = New<TForm>(Application);
    TForm* f = d.form;
    f->SetName("frmDemo");
    f->SetCaption("采购单批次处理");
    f->Font()->SetName("宋体");
    f->Font()->SetHeight(-13);
    f->Font()->SetCharset(charset);
    f->SetBounds(40, 40, 560, 400);
    f->SetKeyPreview(true);

    d.pages = Make<TPageControl>(f, f, "pgOption", 8, 8, 544, 300);
    d.tsCondition = new TTabSheet(f);
    d.tsCondition->SetName("tsCondition");
    d.tsCondition->SetCaption("条件");
    d.tsCondition->SetPageControl(d.pages);
    d.tsHidden = new TTabSheet(f);
    d.tsHidden->SetName("tsHidden");
    d.tsHidden->SetCaption("隐藏");
    d.tsHidden->SetPageControl(d.pages);
    // The hidden sheet sits between the two shown ones, so page and tab numbers differ: tsOption
    // is the third page but tab 1, which is how the input test reaches it.
    d.tsHidden->SetTabVisible(false);
    d.tsOption = new TTabSheet(f);
    d.tsOption->SetName("tsOption");
    d.tsOption->SetCaption("选项");
    d.tsOption->SetPageControl(d.pages);
    d.pages->SetActivePage(d.tsCondition);

    d.grpRange = Make<TGroupBox>(f, d.tsCondition, "grpRange", 8, 8, 520, 120);
    d.grpRange->SetCaption("单号范围");
    d.lblFrom = Make<TLabel>(f, d.grpRange, "lblFrom", 12, 28, 60, 16);
    d.lblFrom->SetCaption("起始单号");
    d.edFrom = Make<TEdit>(f, d.grpRange, "edFrom", 80, 24, 150, 22);
    d.edFrom->SetTabStop(true);
    d.edTo = Make<TEdit>(f, d.grpRange, "edTo", 250, 24, 150, 22);
    d.edTo->SetTabStop(true);
    auto* lblDate = Make<TLabel>(f, d.grpRange, "lblToday", 12, 64, 60, 16);
    lblDate->SetCaption("制表日期");
    d.meDate = Make<TMaskEdit>(f, d.grpRange, "meDate", 80, 60, 150, 22);
    d.meDate->SetTabStop(true);
    // In the second mask field, 1 keeps the slashes in Text; the third names the character shown
    // for an empty position.
    d.meDate->SetEditMask("9999/99/99;1;_");
    d.chkNotify = Make<TCheckBox>(f, d.tsCondition, "chkNotify", 8, 140, 160, 20);
    d.chkNotify->SetCaption("完成后通知");
    d.chkNotify->SetTabStop(true);
    d.rbQueue = Make<TRadioButton>(f, d.tsCondition, "rbQueue", 180, 140, 160, 20);
    d.rbQueue->SetCaption("放入工作队列");
    d.rbQueue->SetChecked(true);
    d.rbNow = Make<TRadioButton>(f, d.tsCondition, "rbNow", 350, 140, 160, 20);
    d.rbNow->SetCaption("实时生成信息");

    d.lvRecipients = Make<TListView>(f, d.tsOption, "lvRecipients", 8, 8, 520, 200);
    d.lvRecipients->SetViewStyle(vsReport);
    for (const char* caption : {"代号", "姓名", "邮件"}) {
        TListColumn* c = d.lvRecipients->Columns()->Add();
        c->SetCaption(caption);
        c->SetWidth(120);
    }
    for (int i = 0; i < 5; ++i) {
        TListItem* it = d.lvRecipients->Items()->Add();
        it->SetCaption("U00" + std::to_string(i));
        it->SubItems().Add("用户" + std::to_string(i));
        it->SubItems().Add("u" + std::to_string(i) + "@example.com");
    }

    d.pnlButtons = Make<TPanel>(f, f, "pnlButtons", 0, 320, 560, 80);
    d.pnlButtons->SetCaption("");
    d.btnOk = Make<TButton>(f, d.pnlButtons, "btnOk", 200, 24, 100, 28);
    d.btnOk->SetCaption("后台处理");
    d.btnOk->SetTabStop(true);
    d.btnQuery = Make<TButton>(f, d.pnlButtons, "btnQuery", 310, 24, 100, 28);
    d.btnQuery->SetCaption("直接处理");
    d.btnQuery->SetTabStop(true);
    d.btnCancel = Make<TButton>(f, d.pnlButtons, "btnCancel", 420, 24, 100, 28);
    d.btnCancel->SetCaption("取消");
    d.btnCancel->SetTabStop(true);
    d.btnCancel->SetCancel(true);
    return d;
}

} // namespace kvtest
