// Date and year-month fields: the company's date type and separator, the
// conversions between display and storage texts, and the hooks that give a
// field its mask on enter and check it on exit.
#include "framework/BaseGene.h"

#include "controls/SelectPnl.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PropHelpers.h"
#include "support/LibStrs.h"

namespace kelm44 {

namespace {

// Trimmed text as an integer; -1 when it is none or too long for a date part.
int PartOf(const std::string& S) {
    int v = kv::StrToIntDef(kv::Trim(S), -1);
    return v > 99999999 ? -1 : v;
}

TDateType PanelDateType(int T) {
    switch (T) {
    case 1:
        return dt_YYYYMMDD;
    case 2:
        return dt_MMDDYYYY;
    case 3:
        return dt_DDMMYYYY;
    case 4:
        return dt_YYMMDD;
    case 5:
        return dt_YYYMMDD;
    default:
        return dt_NoneCare;
    }
}

std::string YearMask(int T) {
    return T >= 1 && T <= 3 ? "9999" : T == 4 ? "99" : T == 5 ? "999" : "";
}

std::string YearBlank(int T) {
    return std::string(T >= 1 && T <= 3 ? 4 : T == 4 ? 2 : T == 5 ? 3 : 0, ' ');
}

} // namespace

int TfrmBaseGene::DateType() {
    return kv::StrToIntDef(kv::Trim(GetSysInfo("Sys001")), 1);
}

std::string TfrmBaseGene::DateSeparator() {
    std::string s = GetSysInfo("Sys002");
    return s.empty() ? "/" : s;
}

std::string TfrmBaseGene::DateMask() {
    const int t = DateType();
    const std::string s = DateSeparator(), y = YearMask(t);
    return (t == 2 || t == 3 ? "99" + s + "99" + s + y : y + s + "99" + s + "99") + ";1; ";
}

std::string TfrmBaseGene::MonthMask() {
    const int t = DateType();
    const std::string s = DateSeparator(), y = YearMask(t);
    return (t == 2 || t == 3 ? "99" + s + y : y + s + "99") + ";1; ";
}

std::string TfrmBaseGene::BlankDate() {
    const int t = DateType();
    const std::string s = DateSeparator(), b = YearBlank(t);
    return t == 2 || t == 3 ? "  " + s + "  " + s + b : b + s + "  " + s + "  ";
}

std::string TfrmBaseGene::BlankMonth() {
    const int t = DateType();
    const std::string s = DateSeparator(), b = YearBlank(t);
    return t == 2 || t == 3 ? "  " + s + b : b + s + "  ";
}

std::string TfrmBaseGene::DisplayToDate(const std::string& AText) {
    const std::string x = kv::Trim(AText);
    try {
        if (x.empty() || x == kv::Trim(BlankDate())) return {};
        const std::string s = DateSeparator();
        const int p1 = PartOf(GetField(x, s, 1)), p2 = PartOf(GetField(x, s, 2)),
                  p3 = PartOf(GetField(x, s, 3));
        if (p1 == -1 || p2 == -1 || p3 == -1) return x;
        std::int64_t y, m, d;
        if (!DatePartsByType(DateType(), p1, p2, p3, y, m, d)) return {};
        return kv::Format("%d%.2d%.2d", y, m, d);
    } catch (const std::exception&) {
        return x;
    }
}

std::string TfrmBaseGene::MonthToStorage(const std::string& AText) {
    const std::string x = kv::Trim(AText);
    try {
        if (x.empty() || x == kv::Trim(BlankMonth())) return {};
        const std::string s = DateSeparator();
        const int p1 = PartOf(GetField(x, s, 1)), p2 = PartOf(GetField(x, s, 2));
        if (p1 <= 0 || p2 <= 0) return x;
        switch (DateType()) {
        case 1:
            return kv::Format("%d%.2d", p1, p2);
        case 2:
        case 3:
            return kv::Format("%d%.2d", p2, p1);
        case 4:
        case 5:
            return kv::Format("%d%.2d", p1 + 1911, p2);
        default:
            return {};
        }
    } catch (const std::exception&) {
        return x;
    }
}

std::string TfrmBaseGene::DateToDisplay(kv::TDateTime ADate) {
    return FormatDateByType(DateType(), DateSeparator(), ADate);
}

std::string TfrmBaseGene::MonthToDisplay(kv::TDateTime ADate) {
    return FormatYearMonthByType(DateType(), DateSeparator(), ADate);
}

void TDateFieldHooks::Hook(kv::TComponent* C, const char* AEvent,
                           const kv::TNotifyEvent& AHandler) {
    const kv::TPropInfo* p = kv::GetPropInfo(C, AEvent);
    if (!p || p->Kind != kv::tkMethod) return;
    kv::TMethod previous = kv::GetMethodProp(*C, *p);
    // A field named twice keeps its own handler, never the form's.
    if (previous.Assigned() && !(previous == AHandler.Method()))
        saved_[C->Name() + "." + AEvent] = previous;
    kv::SetMethodProp(*C, *p, AHandler.Method());
}

void TDateFieldHooks::Unhook(kv::TComponent* C, const char* AEvent,
                             const kv::TNotifyEvent& AHandler) {
    const kv::TPropInfo* p = kv::GetPropInfo(C, AEvent);
    if (!p || p->Kind != kv::tkMethod) return;
    // Only a field that still has the form's handler gets its own back.
    if (!(kv::GetMethodProp(*C, *p) == AHandler.Method())) return;
    auto it = saved_.find(C->Name() + "." + AEvent);
    kv::SetMethodProp(*C, *p, it == saved_.end() ? kv::TMethod() : it->second);
    if (it != saved_.end()) saved_.erase(it);
}

void TDateFieldHooks::CallSaved(const kv::TComponent& C, const char* AEvent,
                                kv::TObject* Sender) const {
    auto it = saved_.find(C.Name() + "." + AEvent);
    if (it != saved_.end()) it->second.Call<void(kv::TObject*)>(Sender);
}

void TfrmBaseGene::SetDateFields(const std::string& ANames) {
    std::string names = kv::Trim(ANames), rest, item;
    // The print date stays hooked whatever list a descendant sets: the old
    // fields follow the new ones (each name once).
    if (!InNameList(names, "edPrintDate") && !DateFieldNames.empty()) {
        rest = DateFieldNames;
        while (!rest.empty()) {
            SplitFirst(rest, ",", item);
            item = kv::Trim(item);
            if (!item.empty() && !InNameList(names, item)) names += "," + item;
        }
    }
    if (names == DateFieldNames) return;
    rest = DateFieldNames;
    while (!rest.empty()) {
        SplitFirst(rest, ",", item);
        if (kv::TComponent* c = FindComponent(kv::Trim(item))) {
            DateHooks.Unhook(c, "OnEnter", onDateFieldEnter_);
            DateHooks.Unhook(c, "OnExit", onDateFieldExit_);
        }
    }
    DateFieldNames = names;
    const int t = DateType();
    const std::string sep = DateSeparator();
    rest = names;
    while (!rest.empty()) {
        SplitFirst(rest, ",", item);
        kv::TComponent* c = FindComponent(kv::Trim(item));
        if (!c) continue;
        DateHooks.Hook(c, "OnEnter", onDateFieldEnter_);
        DateHooks.Hook(c, "OnExit", onDateFieldExit_);
        if (auto* panel = dynamic_cast<TSelectPanel*>(c)) {
            panel->SetValueType(vt_Date);
            panel->SetDateSign(sep);
            panel->SetDateType(PanelDateType(t));
        }
    }
}

bool TfrmBaseGene::CheckDateEdits(kv::TControl* AControl, bool ASetMask, bool AMonth) {
    const std::string mask = AMonth ? MonthMask() : DateMask();
    std::vector<kv::TCustomEdit*> edits;
    if (auto* panel = dynamic_cast<TSelectPanel*>(AControl)) {
        if (ASetMask) {
            panel->SetEditMask(mask);
            return true;
        }
        edits = {panel->BeginEdit(), panel->EndEdit()};
    } else if (auto* masked = dynamic_cast<kv::TCustomMaskEdit*>(AControl)) {
        edits = {masked};
    } else if (auto* edit = dynamic_cast<kv::TEdit*>(AControl)) {
        edits = {edit};
    } else {
        kv::ShowMessage(TextOf("TfrmBaseGene", AMonth ? "sYMPramError" : "sDatePramError",
                               AMonth ? "判断年月的函数第一个参数错误, 只能传下列三种物件:"
                                      : "判断日期的函数第一个参数错误, 只能传下列三种物件:",
                               true) +
                        "\rTSelectPanel, TMaskedit, TEdit");
        return false;
    }
    kv::TCustomEdit* failed = nullptr;
    for (kv::TCustomEdit* e : edits) {
        auto* masked = dynamic_cast<kv::TCustomMaskEdit*>(e);
        if (ASetMask) {
            if (masked)
                masked->SetEditMask(mask);
            else if (kv::Trim(e->Text()).empty()) // a date already entered stays
                e->SetText(AMonth ? BlankMonth() : BlankDate());
            continue;
        }
        std::string d;
        if (AMonth) {
            const std::string x = kv::Trim(e->Text());
            d = x == DateSeparator() ? std::string() : MonthToStorage(x);
            if (!d.empty()) d += "01";
        } else {
            d = DisplayToDate(e->Text());
        }
        if (!failed && !d.empty() && !IsValidDate8(d)) failed = e;
    }
    if (ASetMask) return true;
    if (failed) {
        ReportMessageCode("E;000005");
        if (failed->CanFocus()) failed->SetFocus();
        return false;
    }
    ReportMessageCode("");
    return true;
}

bool TfrmBaseGene::CheckDateField(kv::TControl* AControl, bool ASetMask) {
    return CheckDateEdits(AControl, ASetMask, false);
}

bool TfrmBaseGene::CheckMonthField(kv::TControl* AControl, bool ASetMask) {
    return CheckDateEdits(AControl, ASetMask, true);
}

void TfrmBaseGene::DateFieldCheck(kv::TObject* Sender, bool AEnter) {
    CheckFailed = false;
#ifndef KV_REDUCED
    // Leaving a field for Cancel checks nothing.
    if (!AEnter && btnCancel && ActiveControl() == btnCancel) return;
#endif
    auto* component = dynamic_cast<kv::TComponent*>(Sender);
    if (auto* w = dynamic_cast<kv::TWinControl*>(Sender)) {
        if (InNameList(DateFieldNames, w->Name()))
            CheckFailed = !CheckDateField(w, AEnter);
        else if (InNameList(MonthFieldNames, w->Name()))
            CheckFailed = !CheckMonthField(w, AEnter);
    }
    if (CheckFailed || !component) return;
    DateHooks.CallSaved(*component, AEnter ? "OnEnter" : "OnExit", Sender);
}

void TfrmBaseGene::DateFieldEnter(kv::TObject* Sender) {
    DateFieldCheck(Sender, true);
}

void TfrmBaseGene::DateFieldExit(kv::TObject* Sender) {
    DateFieldCheck(Sender, false);
}

std::string TfrmBaseGene::PickDate(const std::string& AText, bool ADateMode) {
    if (!IsAssigned(LookupService)) return {};
    const std::string d = AText.size() == 8 ? AText : kv::FormatDateTime("yyyymmdd", kv::Date());
    std::string r = kv::Trim(kv::VarToStr(kv::CallMethod(
        LookupService, "ShowInputDay", kv::VarArrayOf({DateType() > 3, d, SystemDb}))));
    if (r.empty()) return AText;
    return ADateMode ? DateToDisplay(Date8ToDate(r)) : MonthToDisplay(Date8ToDate(r));
}

} // namespace kelm44
