#include "host/services/HostDialogs.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextMetrics.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace kvhost {

using namespace kv;

namespace {

using TFormPtr = std::unique_ptr<TForm, TFreeDeleter>;

// The host's own words in each interface language.
struct TWords {
    const char *Ok, *Cancel, *Filter, *DateTitle, *PhraseTitle, *Roc;
    const char* Weekdays[7];
};

const TWords& WordsOf(const std::string& codePage) {
    static const TWords chs{"确定",
                            "取消",
                            "筛选",
                            "选择日期",
                            "常用语",
                            "民国",
                            {"日", "一", "二", "三", "四", "五", "六"}};
    static const TWords cht{"確定",
                            "取消",
                            "篩選",
                            "選擇日期",
                            "常用語",
                            "民國",
                            {"日", "一", "二", "三", "四", "五", "六"}};
    static const TWords eng{"OK",
                            "Cancel",
                            "Filter",
                            "Choose a date",
                            "Phrases",
                            "ROC",
                            {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"}};
    return codePage == "950" ? cht : codePage == "437" ? eng : chs;
}

// English captions are drawn in a Latin face, Chinese ones in the forms' own.
const char* FaceOf(const std::string& codePage) {
    return codePage == "437" ? "Tahoma" : "宋体";
}

TFormPtr NewDialog(const std::string& name, const std::string& caption, int width, int height,
                   const std::string& codePage) {
    TFormPtr f(New<TForm>(nullptr));
    f->SetName(name);
    f->SetCaption(caption);
    f->SetBorderStyle(bsDialog);
    f->SetPosition(poScreenCenter);
    f->Font()->SetName(FaceOf(codePage));
    if (codePage == "950") f->Font()->SetCharset(CHINESEBIG5_CHARSET);
    f->Font()->SetHeight(-13);
    f->SetBounds(0, 0, width, height);
    return f;
}

// The form is both owner and parent: as owner it frees the control, so the returned pointer must
// not be deleted or kept beyond the form.
template <class T> T* Add(TForm& f, const char* name, int l, int t, int w, int h) {
    auto* c = new T(&f);
    c->SetName(name);
    c->SetParent(&f);
    c->SetBounds(l, t, w, h);
    return c;
}

// OK and Cancel at the bottom right; Enter and Esc press them.
void AddButtons(TForm& f, const TWords& w) {
    auto* ok = Add<TButton>(f, "btnOk", f.Width() - 176, f.Height() - 36, 80, 26);
    ok->SetCaption(w.Ok);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    auto* cancel = Add<TButton>(f, "btnCancel", f.Width() - 88, f.Height() - 36, 80, 26);
    cancel->SetCaption(w.Cancel);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
}

// The filter may occur anywhere in one of the cells, ignoring case: "ab" finds "xAB1".
bool RowMatches(const std::vector<Variant>& row, const std::string& filter) {
    if (filter.empty()) return true;
    std::string f = AnsiUpperCase(filter);
    for (const Variant& v : row)
        if (AnsiUpperCase(VarToStr(v)).find(f) != std::string::npos) return true;
    return false;
}

std::string TwoDigits(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

} // namespace

std::optional<std::vector<size_t>> PickRows(const std::string& title,
                                            const std::vector<std::string>& columns,
                                            const TRows& rows, bool multiple,
                                            const std::string& codePage) {
    const TWords& w = WordsOf(codePage);
    TFormPtr f = NewDialog("frmLookup", title, 520, 380, codePage);
    auto* label = Add<TLabel>(*f, "lblFilter", 8, 12, 40, 16);
    label->SetCaption(w.Filter);
    auto* filter = Add<TEdit>(*f, "edFilter", 52, 8, 220, 22);
    filter->SetTabStop(true);
    auto* list = Add<TListView>(*f, "lvRows", 8, 38, 504, 290);
    list->SetViewStyle(vsReport);
    list->SetReadOnly(true);
    list->SetRowSelect(true);
    list->SetMultiSelect(multiple);
    list->SetTabStop(true);
    size_t width = columns.size();
    for (const auto& r : rows)
        width = std::max(width, r.size());
    // Each column as wide as its widest text (an e-mail address is cut otherwise),
    // at least the old 120 pixels' half.
    for (size_t c = 0; c < width; ++c) {
        TListColumn* col = list->Columns()->Add();
        col->SetCaption(c < columns.size() ? columns[c] : std::to_string(c + 1));
        int widest = TextWidth(*list->Font(), col->Caption());
        for (const auto& r : rows)
            if (c < r.size()) widest = std::max(widest, TextWidth(*list->Font(), VarToStr(r[c])));
        col->SetWidth(std::max(60, widest + 16));
    }
    // The shown items carry the index of their row.
    auto fill = [&] {
        list->BeginUpdate();
        list->Items()->Clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!RowMatches(rows[i], filter->Text())) continue;
            TListItem* it = list->Items()->Add();
            it->SetData(reinterpret_cast<void*>(i));
            for (size_t c = 0; c < rows[i].size(); ++c) {
                std::string text = VarToStr(rows[i][c]);
                if (c == 0)
                    it->SetCaption(text);
                else
                    it->SubItems().Add(text);
            }
        }
        list->EndUpdate();
        if (list->Items()->Count() > 0) list->SetSelected(list->Items()->Item(0));
    };
    filter->OnChange = [&](TObject*) { fill(); };
    TForm* form = f.get();
    list->OnDblClick = [form](TObject*) { form->SetModalResult(mrOk); };
    AddButtons(*f, w);
    fill();
    f->SetActiveControl(filter);
    if (f->ShowModal() != mrOk) return std::nullopt;
    std::vector<size_t> chosen;
    for (int i = 0; i < list->Items()->Count(); ++i) {
        TListItem* it = list->Items()->Item(i);
        if (it->Selected()) chosen.push_back(reinterpret_cast<size_t>(it->Data()));
    }
    return chosen;
}

std::string MonthCaption(int year, int month, bool rocYears, const std::string& codePage) {
    const std::string y = std::to_string(rocYears ? year - 1911 : year);
    if (codePage == "437") return (rocYears ? "ROC " : "") + y + "-" + TwoDigits(month);
    return (rocYears ? std::string(WordsOf(codePage).Roc) : "") + y + "年" + TwoDigits(month) +
           "月";
}

std::optional<std::string> PickDate(const std::string& start, bool rocYears,
                                    const std::string& codePage) {
    const TWords& w = WordsOf(codePage);
    int year = 0, month = 0, day = 0;
    TDateTime d{};
    bool given = start.size() == 8 && TryEncodeDate(std::atoi(start.substr(0, 4).c_str()),
                                                    std::atoi(start.substr(4, 2).c_str()),
                                                    std::atoi(start.substr(6, 2).c_str()), d);
    DecodeDate(given ? d : Date(), year, month, day);

    TFormPtr f = NewDialog("frmInputDay", w.DateTitle, 300, 290, codePage);
    auto* prev = Add<TButton>(*f, "btnPrev", 8, 8, 32, 24);
    prev->SetCaption("<");
    auto* caption = Add<TLabel>(*f, "lblMonth", 48, 12, 204, 16);
    caption->SetAlignment(taCenter);
    auto* next = Add<TButton>(*f, "btnNext", 260, 8, 32, 24);
    next->SetCaption(">");
    auto* grid = Add<TStringGrid>(*f, "grdDays", 8, 40, 284, 206);
    grid->SetColCount(7);
    grid->SetRowCount(7);
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetDefaultColWidth(38);  // 7 x (38 + a line) and the frame fit 284
    grid->SetDefaultRowHeight(27); // 7 x (27 + a line) and the frame fit 206
    grid->SetTabStop(true);
    for (int c = 0; c < 7; ++c)
        grid->SetCells(c, 0, w.Weekdays[c]);
    // The month's days by weekday; the chosen day is the current cell.
    auto show = [&] {
        caption->SetCaption(MonthCaption(year, month, rocYears, codePage));
        for (int r = 1; r < 7; ++r)
            for (int c = 0; c < 7; ++c)
                grid->SetCells(c, r, "");
        int first = DayOfWeek(EncodeDate(year, month, 1)) - 1;
        int days = DaysInAMonth(year, month);
        day = std::min(day, days);
        for (int n = 1; n <= days; ++n) {
            int cell = first + n - 1;
            grid->SetCells(cell % 7, 1 + cell / 7, std::to_string(n));
            if (n == day) grid->FocusCell(cell % 7, 1 + cell / 7);
        }
    };
    auto step = [&](int months) {
        int first = 0;
        DecodeDate(IncMonth(EncodeDate(year, month, 1), months), year, month, first);
        show();
    };
    prev->OnClick = [&](TObject*) { step(-1); };
    next->OnClick = [&](TObject*) { step(1); };
    grid->OnSelectCell = [&](TObject*, int col, int row, bool& allow) {
        allow = !grid->Cells(col, row).empty();
        if (allow) day = std::atoi(grid->Cells(col, row).c_str());
    };
    TForm* form = f.get();
    grid->OnDblClick = [form](TObject*) { form->SetModalResult(mrOk); };
    AddButtons(*f, w);
    show();
    f->SetActiveControl(grid);
    if (f->ShowModal() != mrOk) return std::nullopt;
    return std::to_string(year) + TwoDigits(month) + TwoDigits(day);
}

std::optional<std::string> PickPhrase(const std::vector<std::string>& phrases,
                                      const std::string& codePage) {
    const TWords& w = WordsOf(codePage);
    TFormPtr f = NewDialog("frmPhrase", w.PhraseTitle, 360, 300, codePage);
    auto* list = Add<TListBox>(*f, "lbPhrases", 8, 8, 344, 240);
    list->SetTabStop(true);
    for (const std::string& p : phrases)
        list->Items()->Add(p);
    if (!phrases.empty()) list->SetItemIndex(0);
    TForm* form = f.get();
    list->OnDblClick = [form](TObject*) { form->SetModalResult(mrOk); };
    AddButtons(*f, w);
    f->SetActiveControl(list);
    if (f->ShowModal() != mrOk || list->ItemIndex() < 0) return std::nullopt;
    return list->Items()->Get(list->ItemIndex());
}

} // namespace kvhost
