#include "host/JobMonitorWindow.h"

#include "kelm44/Dispatch.h"
#include "platform/rtl/OpenDocument.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/StdCtrls.h"

namespace vantorell {

namespace {

using namespace kv;

template <class T> T* Add(TForm& f, const char* name, int l, int t, int w, int h) {
    auto* c = new T(&f);
    c->SetName(name);
    c->SetParent(&f);
    c->SetBounds(l, t, w, h);
    return c;
}

std::string Text(const Variant& v) {
    return v.IsEmpty() || v.IsNull() ? std::string() : VarToStr(v);
}

TListView* ReportList(TForm& f, const char* name, int t, int h,
                      std::initializer_list<std::pair<const char*, int>> columns) {
    auto* list = Add<TListView>(f, name, 8, t, f.Width() - 16, h);
    list->SetViewStyle(vsReport);
    list->SetReadOnly(true);
    list->SetRowSelect(true);
    list->SetTabStop(true);
    for (const auto& [caption, width] : columns) {
        TListColumn* col = list->Columns()->Add();
        col->SetCaption(caption);
        col->SetWidth(width);
    }
    return list;
}

void AddRow(TListView* list, const std::vector<std::string>& cells) {
    TListItem* it = list->Items()->Add();
    it->SetCaption(cells[0]);
    for (size_t c = 1; c < cells.size(); ++c)
        it->SubItems().Add(cells[c]);
}

// The window's state: the server, the user, the rows behind the lists.
struct TMonitor {
    Variant Server;
    std::string User;
    TForm* Form = nullptr;
    TListView *Jobs = nullptr, *Runs = nullptr;
    TMemo* Message = nullptr;
    Variant Info; // GetJobInfo of the selected job

    std::string SelectedJob() const {
        TListItem* it = Jobs->Selected();
        return it ? it->Caption() : std::string();
    }
    void Refresh() {
        const std::string keep = SelectedJob();
        const Variant rows = CallMethod(Server, "GetJobList", VarArrayOf({Variant(User)}));
        Jobs->BeginUpdate();
        Jobs->Items()->Clear();
        for (const Variant& r : rows.Array().Elements())
            AddRow(Jobs, {Text(r[0]), Text(r[1]), Text(r[3]), Text(r[4]), Text(r[6]), Text(r[7]),
                          Text(r[8])});
        Jobs->EndUpdate();
        for (int i = 0; i < Jobs->Items()->Count(); ++i)
            if (Jobs->Items()->Item(i)->Caption() == keep)
                Jobs->SetSelected(Jobs->Items()->Item(i));
        if (!Jobs->Selected() && Jobs->Items()->Count() > 0)
            Jobs->SetSelected(Jobs->Items()->Item(0));
        ShowJob();
    }
    void ShowJob() {
        Runs->BeginUpdate();
        Runs->Items()->Clear();
        Info = Variant();
        const std::string job = SelectedJob();
        if (!job.empty()) {
            Info = CallMethod(Server, "GetJobInfo", VarArrayOf({Variant(User), Variant(job)}));
            for (const Variant& r : Info[9].Array().Elements())
                AddRow(Runs,
                       {Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3]), Text(r[4]), Text(r[6])});
        }
        Runs->EndUpdate();
        if (Runs->Items()->Count() > 0)
            Runs->SetSelected(Runs->Items()->Item(Runs->Items()->Count() - 1));
        ShowRun();
    }
    const Variant* SelectedRun() const {
        if (Info.IsEmpty() || Runs->ItemIndex() < 0) return nullptr;
        return &Info[9].Array()[Info[9].Array().LowBound(1) + Runs->ItemIndex()];
    }
    void ShowRun() {
        Message->Lines()->Clear();
        if (Info.IsEmpty()) return;
        Message->Lines()->Add("计划: " + Text(Info[6]));
        Message->Lines()->Add("下次运行: " + (Text(Info[7]).empty() ? "-" : Text(Info[7])));
        if (const Variant* r = SelectedRun()) {
            Message->Lines()->Add("信息: " + Text((*r)[5]));
            Message->Lines()->Add("输出: " + Text((*r)[6]));
        }
    }
    void Change(const char* member) {
        const std::string job = SelectedJob();
        if (job.empty()) return;
        const std::string why =
            Text(CallMethod(Server, member, VarArrayOf({Variant(User), Variant(job)})));
        if (!why.empty()) ShowMessage(why);
        Refresh();
    }
    void OpenOutput() {
        const Variant* r = SelectedRun();
        std::string why;
        if (!r || !OpenDocument(Text((*r)[6]), why)) ShowMessage(r ? why : "没有选中运行记录");
    }
};

} // namespace

TJobMonitorPtr CreateJobMonitor(const Variant& Server, const std::string& User) {
    TJobMonitorPtr f(New<TForm>(nullptr));
    f->SetName("frmJobMonitor");
    f->SetCaption("作业监控 - " + User);
    f->SetPosition(poScreenCenter);
    f->Font()->SetName("宋体");
    f->Font()->SetHeight(-13);
    f->SetBounds(0, 0, 760, 560);
    auto m = std::make_shared<TMonitor>();
    m->Server = Server;
    m->User = User;
    m->Form = f.get();
    m->Jobs = ReportList(*f, "lvJobs", 8, 220,
                         {{"作业", 120},
                          {"程序", 70},
                          {"状态", 40},
                          {"提交时间", 130},
                          {"下次运行", 130},
                          {"次数", 40},
                          {"信息", 200}});
    m->Runs = ReportList(
        *f, "lvRuns", 236, 150,
        {{"次", 36}, {"预定", 130}, {"开始", 130}, {"结束", 130}, {"状态", 40}, {"输出", 250}});
    m->Message = Add<TMemo>(*f, "memMessage", 8, 394, 744, 90);
    m->Message->SetReadOnly(true);
    struct Btn {
        const char *name, *caption;
        std::function<void()> click;
    };
    const Btn buttons[] = {
        {"btnRefresh", "刷新", [m] { m->Refresh(); }},
        {"btnCancelJob", "取消作业", [m] { m->Change("CancelJob"); }},
        {"btnRunNow", "立即运行", [m] { m->Change("RunJobNow"); }},
        {"btnOpenOutput", "打开输出", [m] { m->OpenOutput(); }},
    };
    int left = 8;
    for (const Btn& b : buttons) {
        auto* btn = Add<TButton>(*f, b.name, left, 494, 90, 26);
        btn->SetCaption(b.caption);
        btn->OnClick = [click = b.click](TObject*) { click(); };
        left += 98;
    }
    auto* close = Add<TButton>(*f, "btnClose", 662, 494, 90, 26);
    close->SetCaption("关闭");
    close->SetModalResult(mrCancel);
    close->SetCancel(true);
    m->Jobs->OnSelectItem = [m](TObject*, TListItem*, bool selected) {
        if (selected) m->ShowJob();
    };
    m->Runs->OnSelectItem = [m](TObject*, TListItem*, bool selected) {
        if (selected) m->ShowRun();
    };
    // The state lives as long as the window: the handlers hold it.
    m->Refresh();
    return f;
}

} // namespace vantorell
