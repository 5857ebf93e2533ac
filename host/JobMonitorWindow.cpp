/*
 * Builds a window with a user's jobs, the runs of the selected job and the details of the selected
 * run, and lets the user cancel a job, run it now or open its output. The data comes from the
 * server object through calls by method name, as arrays read by position. A refresh goes from
 * Load() to LoadJob() to ShowRun(); a click on a row enters the same chain further down, and
 * Syncing keeps a refresh's own selecting from entering it again. The event handlers share one
 * TMonitor, and a timer refreshes while the window is shown.
 */
#include "host/JobMonitorWindow.h"

#include "kelm44/Dispatch.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/OpenDocument.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StdCtrls.h"

namespace vantorell {

namespace {

using namespace kv;

// The form is both owner and parent, so it frees the control; nobody else may delete it.
template <class T> T* Add(TForm& f, const char* name, int l, int t, int w, int h) {
    auto* c = new T(&f);
    c->SetName(name);
    c->SetParent(&f);
    c->SetBounds(l, t, w, h);
    return c;
}

// Missing values become an empty text, so the cells can be compared as plain strings.
std::string Text(const Variant& v) {
    return v.IsEmpty() || v.IsNull() ? std::string() : VarToStr(v);
}

TListView* ReportList(TForm& f, const char* name, int t, int h,
                      std::initializer_list<std::pair<const char*, int>> columns) {
    // The width comes from the form, 760 - 16 = 744, so the form's bounds have to be set before a
    // list is added.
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

// Needs at least one cell: the first becomes the caption, the others the columns after it.
void AddRow(TListView* list, const std::vector<std::string>& cells) {
    TListItem* it = list->Items()->Add();
    it->SetCaption(cells[0]);
    for (size_t c = 1; c < cells.size(); ++c)
        it->SubItems().Add(cells[c]);
}

using TRows = std::vector<std::vector<std::string>>;

// Brings the list to the rows in place, touching only the rows that differ,
// so that the view keeps its scroll position; the caller selects again.
void SyncRows(TListView* list, const TRows& rows) {
    TListItems* items = list->Items();
    // Deleting from the end leaves the indexes of the remaining rows unchanged.
    while (items->Count() > static_cast<int>(rows.size()))
        items->Item(items->Count() - 1)->Delete();
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& cells = rows[i];
        if (static_cast<int>(i) >= items->Count()) {
            AddRow(list, cells);
            continue;
        }
        // Rows are matched by position and not by job. When the first job disappears, the rows
        // below take over each other's texts, which is why callers look up their row again by
        // caption.
        TListItem* it = items->Item(static_cast<int>(i));
        bool same = it->SubItemCount() == static_cast<int>(cells.size()) - 1;
        for (size_t c = 0; same && c < cells.size(); ++c)
            same = it->ColumnText(static_cast<int>(c)) == cells[c];
        if (same) continue;
        it->SetCaption(cells[0]);
        TStrings& sub = it->SubItems();
        sub.BeginUpdate();
        sub.Clear();
        for (size_t c = 1; c < cells.size(); ++c)
            sub.Add(cells[c]);
        sub.EndUpdate();
    }
}

TListItem* FindRow(TListView* list, const std::string& caption) {
    for (int i = 0; i < list->Items()->Count(); ++i)
        if (list->Items()->Item(i)->Caption() == caption) return list->Items()->Item(i);
    return nullptr;
}

// The window's own words in each interface language.
struct TWords {
    const char *Queued, *Running, *Done, *Failed, *Waiting, *Interrupted, *Cancelled;
    const char *Refreshed, *RefreshFailed;
};

const TWords& WordsOf(const std::string& codePage) {
    // The texts must follow the order of the fields in TWords. The last two end in a blank because
    // Refresh() appends the time or the error directly.
    static const TWords chs{"排队", "运行中", "完成",    "失败",      "等待",
                            "中断", "已取消", "已刷新 ", "刷新失败: "};
    static const TWords cht{"排隊", "執行中", "完成",        "失敗",          "等待",
                            "中斷", "已取消", "已重新整理 ", "重新整理失敗: "};
    static const TWords eng{"queued",    "running",       "done",
                            "failed",    "waiting",       "interrupted",
                            "cancelled", "Refreshed at ", "Refresh failed: "};
    // Every other code page, an empty one included, gets the simplified Chinese words.
    return codePage == "950" ? cht : codePage == "437" ? eng : chs;
}

// A job's or a run's state letter in words; an unknown letter stays as it is.
std::string StateWord(const TWords& w, const std::string& state) {
    // Also keeps state[0] from being read for an empty text.
    if (state.size() != 1) return state;
    switch (state[0]) {
    case 'Q':
        return w.Queued;
    case 'R':
        return w.Running;
    case 'D':
        return w.Done;
    case 'F':
        return w.Failed;
    case 'W':
        return w.Waiting;
    case 'I':
        return w.Interrupted;
    case 'C':
        return w.Cancelled;
    default:
        return state;
    }
}

// The window's state: the server, the user, the rows behind the lists.
struct TMonitor {
    Variant Server;
    std::string User;
    const TWords* Words = nullptr;
    TForm* Form = nullptr;
    TListView *Jobs = nullptr, *Runs = nullptr;
    TMemo* Message = nullptr;
    TStatusBar* Status = nullptr;
    // Unassigned while no job is selected or its call has failed. Element 9 holds the runs in the
    // order of the Runs list.
    Variant Info;         // GetJobInfo of the selected job
    bool Syncing = false; // a refresh is selecting rows itself

    // The caption of the first column doubles as the job's key in calls to the server, so that
    // column has to stay the job's identifier.
    std::string SelectedJob() const {
        TListItem* it = Jobs->Selected();
        return it ? it->Caption() : std::string();
    }
    // Both lists anew from the server, keeping the selected job and run. From
    // the timer an error goes to the status text only (the server may be
    // gone for a while); from the button it is shown as well.
    void Refresh(bool quiet = false) {
        try {
            Load();
            Status->SetSimpleText(Words->Refreshed + FormatDateTime("hh:nn:ss", Now()));
        } catch (const std::exception& e) {
            Status->SetSimpleText(Words->RefreshFailed + std::string(e.what()));
            // The status text is already set by now; the exception goes on to whoever asked for
            // the refresh.
            if (!quiet) throw;
        }
    }
    void Load() {
        // Read before SyncRows, which may delete or rewrite the selected row.
        const std::string keep = SelectedJob();
        const Variant rows = CallMethod(Server, "GetJobList", VarArrayOf({Variant(User)}));
        TRows jobs;
        // The seven cells follow the seven columns of lvJobs; the state goes through StateWord on
        // the way.
        for (const Variant& r : rows.Array().Elements())
            jobs.push_back({Text(r[0]), Text(r[1]), StateWord(*Words, Text(r[3])), Text(r[4]),
                            Text(r[6]), Text(r[7]), Text(r[8])});
        SyncRows(Jobs, jobs);
        TListItem* sel = FindRow(Jobs, keep);
        // When the job is gone, the first row takes its place.
        if (!sel && Jobs->Items()->Count() > 0) sel = Jobs->Items()->Item(0);
        Select(Jobs, sel);
        // Called directly because Select() silences the handler, and because the runs may have
        // changed although the selection did not.
        LoadJob(true);
    }
    // The selected job's runs; keepRun holds the selected run where it still is.
    void LoadJob(bool keepRun) {
        // For a newly clicked job the old run is not kept: its number could match a run of the
        // other job by chance.
        const TListItem* run = keepRun ? Runs->Selected() : nullptr;
        const std::string keep = run ? run->Caption() : std::string();
        // Cleared before the call, so that an error leaves no details of the previous job behind.
        Info = Variant();
        TRows runs;
        const std::string job = SelectedJob();
        if (!job.empty()) {
            Info = CallMethod(Server, "GetJobInfo", VarArrayOf({Variant(User), Variant(job)}));
            for (const Variant& r : Info[9].Array().Elements())
                runs.push_back({Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3]),
                                StateWord(*Words, Text(r[4])), Text(r[6])});
        }
        SyncRows(Runs, runs);
        TListItem* sel = keep.empty() ? nullptr : FindRow(Runs, keep);
        // Without a run to keep, the last row is selected.
        if (!sel && Runs->Items()->Count() > 0)
            sel = Runs->Items()->Item(Runs->Items()->Count() - 1);
        Select(Runs, sel);
        // Needed even when the selection stays the same or the list is empty, as no selection
        // event comes then.
        ShowRun();
    }
    void ShowJob() {
        if (!Syncing) LoadJob(false);
    }
    // Selects a row without the selection handler loading the runs again.
    void Select(TListView* list, TListItem* item) {
        if (item == list->Selected()) return;
        // The former value is restored on both ways out. Left at true after an exception, it would
        // stop clicks from loading runs.
        const bool was = Syncing;
        Syncing = true;
        try {
            list->SetSelected(item);
        } catch (...) {
            Syncing = was;
            throw;
        }
        Syncing = was;
    }
    const Variant* SelectedRun() const {
        if (Info.IsEmpty() || Runs->ItemIndex() < 0) return nullptr;
        // The list counts from 0 and the array from its own lower bound: with a bound of 1, row 2
        // is element 3. The pointer leads into Info and is good only until the next LoadJob().
        return &Info[9].Array()[Info[9].Array().LowBound(1) + Runs->ItemIndex()];
    }
    void ShowRun() {
        std::vector<std::string> lines;
        if (!Info.IsEmpty()) {
            lines.push_back("计划: " + Text(Info[6]));
            lines.push_back("下次运行: " + (Text(Info[7]).empty() ? "-" : Text(Info[7])));
            // Without a selected run the memo shows the plan and the next time only.
            if (const Variant* r = SelectedRun()) {
                lines.push_back("信息: " + Text((*r)[5]));
                lines.push_back("输出: " + Text((*r)[6]));
            }
        }
        // Unchanged text is left alone: the memo keeps its scroll position.
        TStrings* memo = Message->Lines();
        bool same = memo->Count() == static_cast<int>(lines.size());
        for (size_t i = 0; same && i < lines.size(); ++i)
            same = memo->Get(static_cast<int>(i)) == lines[i];
        if (same) return;
        memo->BeginUpdate();
        memo->Clear();
        for (const std::string& l : lines)
            memo->Add(l);
        memo->EndUpdate();
    }
    // member is the server's method name. Its answer is a reason to show, empty when there is
    // nothing to say; the lists are refreshed in both cases.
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
        // OpenDocument is called only with a run selected; its reason is shown when it fails, a
        // fixed text when no run is selected.
        if (!r || !OpenDocument(Text((*r)[6]), why)) ShowMessage(r ? why : "没有选中运行记录");
    }
};

} // namespace

TJobMonitorPtr CreateJobMonitor(const Variant& Server, const std::string& User,
                                const std::string& CodePage) {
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
    m->Words = &WordsOf(CodePage);
    // A plain pointer on purpose of ownership: the form's handlers hold m, so an owning pointer
    // back would form a ring that is never freed.
    m->Form = f.get();
    m->Jobs = ReportList(*f, "lvJobs", 8, 220,
                         {{"作业", 120},
                          {"程序", 70},
                          {"状态", 80},
                          {"提交时间", 130},
                          {"下次运行", 130},
                          {"次数", 40},
                          {"信息", 160}});
    m->Runs = ReportList(
        *f, "lvRuns", 236, 150,
        {{"次", 36}, {"预定", 130}, {"开始", 130}, {"结束", 130}, {"状态", 80}, {"输出", 210}});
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
        // The caption array ends with this function, so each handler keeps its own copy of the
        // click function.
        btn->OnClick = [click = b.click](TObject*) { click(); };
        // A width of 90 and a gap of 8 put the buttons at 8, 106, 204 and 302, clear of the close
        // button at 662.
        left += 98;
    }
    auto* close = Add<TButton>(*f, "btnClose", 662, 494, 90, 26);
    close->SetCaption("关闭");
    // The modal result closes the window when it is shown modally, and SetCancel lets the Escape
    // key press this button.
    close->SetModalResult(mrCancel);
    close->SetCancel(true);
    m->Jobs->OnSelectItem = [m](TObject*, TListItem*, bool selected) {
        // The event also comes for the row that loses the selection; only the row that gains it
        // loads the runs.
        if (selected) m->ShowJob();
    };
    m->Runs->OnSelectItem = [m](TObject*, TListItem*, bool selected) {
        if (selected) m->ShowRun();
    };
    // Has to exist before the first Refresh() below, which writes to it. That refresh is not
    // quiet, so a server error there leaves this function as an exception.
    m->Status = new TStatusBar(f.get());
    m->Status->SetName("sbStatus");
    m->Status->SetParent(f.get());
    m->Status->SetSimplePanel(true);
    // A list that refreshes while the window is shown.
    auto* timer = new TTimer(f.get());
    timer->SetName("tmRefresh");
    // Stays off until OnShow, so no server calls are made for a window that is not shown.
    timer->SetEnabled(false);
    timer->SetInterval(JobMonitorRefreshMs);
    timer->OnTimer = [m](TObject*) { m->Refresh(true); };
    f->OnShow = [timer](TObject*) { timer->SetEnabled(true); };
    f->OnHide = [timer](TObject*) { timer->SetEnabled(false); };
    // The state lives as long as the window: the handlers hold it.
    m->Refresh();
    return f;
}

} // namespace vantorell
