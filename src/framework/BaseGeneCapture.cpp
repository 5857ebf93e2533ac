// Condition capture: the date-rule values of date fields and the condition
// blocks of ranges, panels and lists, as the job parameter array takes them.
#include "framework/BaseGene.h"

#include "controls/SelectPnl.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PropHelpers.h"
#include "support/LibStrs.h"
#include "support/PeriodRules.h"

namespace kelm44 {

namespace {

// Date D moved by the rule whose amount, unit, mode and extra days start at
// field First of Rule; unchanged when the rule moves nothing.
std::string MovedDate(const std::string& D, const std::string& Rule, int First) {
    auto f = [&](int n) { return kv::Trim(GetField(Rule, "\003", n)); };
    const std::string amount = f(First), unit = f(First + 1), mode = f(First + 2),
                      extra = f(First + 3);
    if (amount == "0" && mode == "0" && extra == "0") return D;
    return ApplyDateRule(D, amount, unit, extra, mode);
}

// The mask with its second field "0": Text then drops the literals.
std::string DropLiteralsMask(const std::string& AMask) {
    std::string head = GetField(AMask, ";", 1);
    std::string blank = FieldCount(AMask, ";") >= 3 ? GetField(AMask, ";", 3) : std::string();
    return head + ";0;" + blank;
}

// AText laid out under AMask, read back without the mask's literals.
std::string WithoutLiterals(const std::string& AMask, const std::string& AText) {
    kv::ParsedMask mask(DropLiteralsMask(AMask));
    return kv::Trim(kv::FromCodePoints(mask.TextOf(mask.Layout(kv::ToCodePoints(AText), false))));
}

std::string RemoveAll(const std::string& S, const std::string& ARemove) {
    if (ARemove.empty()) return kv::Trim(S);
    std::string out;
    out.reserve(S.size());
    for (std::size_t i = 0; i < S.size();)
        if (S.compare(i, ARemove.size(), ARemove) == 0)
            i += ARemove.size();
        else
            out += S[i++];
    return kv::Trim(out);
}

// The mask of one side of a panel: its own, else the edit's.
std::string SideMask(const TSelectPanel& P, const TYenMaskEdit& E) {
    if (!P.EditMask().empty()) return P.EditMask();
    return E.IsMasked() ? E.EditMask() : std::string();
}

} // namespace

void TfrmBaseGene::DateRuleValue(kv::TComponent* AComponent, std::string& AValue) {
    AValue.clear();
    if (!AComponent) return;
    const std::string name = AComponent->Name();
    std::string rule;
    bool found = false;
    for (int i = 0; DateRules && i < DateRules->Count() && !found; ++i)
        if (GetField(DateRules->Get(i), "\003", 2) == name) {
            rule = DateRules->Get(i);
            found = true;
        }
    // A rule list without a record for the field knows no value for it; an
    // empty list moves nothing.
    if (!found && DateRules && DateRules->Count() > 0) return;
    auto* panel = dynamic_cast<TSelectPanel*>(AComponent);
    const bool range = found ? GetField(rule, "\003", 1) == "0" : panel != nullptr;
    if (!range) {
        AValue = DisplayToDate(kv::GetStrPropByName(AComponent, "Text"));
        if (found && GetField(rule, "\003", 3) == "Y") AValue = MovedDate(AValue, rule, 4);
        return;
    }
    if (!panel) return;
    std::string b = DisplayToDate(panel->BeginEdit()->Text());
    std::string e = DisplayToDate(panel->EndEdit()->Text());
    if (found && GetField(rule, "\003", 3) == "Y" && !kv::Trim(b).empty())
        b = MovedDate(b, rule, 4);
    if (found && GetField(rule, "\003", 8) == "Y" && !kv::Trim(e).empty())
        e = MovedDate(e, rule, 9);
    AValue = b + kFieldSep + e;
}

void TfrmBaseGene::RangeConditionValue(const std::string& AFrom, const std::string& ATo,
                                       kv::Variant& ABlock, int AIndex) {
    std::string f = DisplayToDate(AFrom), t = DisplayToDate(ATo);
    if (!f.empty() && !t.empty() && kv::CompareText(f, t) > 0) std::swap(f, t);
    ABlock.Target()[AIndex] = kv::VarArrayOf({RangeMarker, f, t});
}

void TfrmBaseGene::PanelConditionValue(TSelectPanel* APanel, kv::Variant& ABlock, int AIndex) {
    if (APanel->IsRangeMode())
        ABlock.Target()[AIndex] =
            kv::VarArrayOf({RangeMarker, APanel->BeginEdit()->Text(), APanel->EndEdit()->Text()});
    else
        ListConditionValue(APanel->Items(), ABlock, AIndex, ListMarker);
}

void TfrmBaseGene::ListConditionValue(const kv::TListItems* AItems, kv::Variant& ABlock, int AIndex,
                                      const std::string& AMarker) {
    const int n = AItems ? AItems->Count() : 0;
    kv::Variant list = kv::VarArrayCreate({{0, n}});
    list[0] = AMarker;
    for (int i = 0; i < n; ++i) {
        const kv::TListItem& row = *AItems->Item(i);
        const kv::TStrings& sub = row.SubItems();
        std::vector<kv::Variant> cells;
        cells.reserve(static_cast<std::size_t>(sub.Count()) + 1);
        cells.emplace_back(row.Caption());
        for (int k = 0; k < sub.Count(); ++k)
            cells.emplace_back(sub.Get(k));
        list[i + 1] = kv::VarArrayOf(std::move(cells));
    }
    if (AIndex < 0)
        ABlock.Target() = std::move(list);
    else
        ABlock.Target()[AIndex] = std::move(list);
}

void TfrmBaseGene::StrippedPanelConditionValue(TSelectPanel* APanel, kv::Variant& ABlock,
                                               int AIndex, const std::string& ARemove) {
    const std::string beginMask = SideMask(*APanel, *APanel->BeginEdit());
    const std::string endMask = SideMask(*APanel, *APanel->EndEdit());
    auto strip = [&](const std::string& text, const std::string& mask) {
        return mask.empty() ? RemoveAll(text, ARemove) : WithoutLiterals(mask, text);
    };
    if (APanel->IsRangeMode()) {
        ABlock.Target()[AIndex] =
            kv::VarArrayOf({RangeMarker, strip(APanel->BeginEdit()->EditText(), beginMask),
                            strip(APanel->EndEdit()->EditText(), endMask)});
        return;
    }
    // The rows with stripped captions; the panel's own rows stay as they are.
    kv::TListItems rows;
    rows.Assign(*APanel->Items());
    for (int i = 0; i < rows.Count(); ++i)
        rows.Item(i)->SetCaption(strip(rows.Item(i)->Caption(), beginMask));
    ListConditionValue(&rows, ABlock, AIndex, ListMarker);
}

void TfrmBaseGene::FillPanelFromPairs(kv::TControl* AControl, const kv::Variant& APairs,
                                      const std::string& ASeparator) {
    TSelectPanel* panel = EnclosingSelectPanel(AControl);
    const kv::Variant& pairs = APairs.Target();
    if (!panel || kv::VarArrayDimCount(pairs) != 1) return;
    const kv::VarArray& a = pairs.Array();
    auto caption = [&](const kv::Variant& pair) {
        const kv::Variant& p = pair.Target();
        return PadRight(kv::VarToStr(p[0]), 4) + ASeparator + PadRight(kv::VarToStr(p[1]), 11);
    };
    if (panel->UserChoice()) {
        if (a.Size() > 0) AControl->SetText(caption(a[a.LowBound(1)]));
        return;
    }
    for (int i = a.LowBound(1); i <= a.HighBound(1); ++i)
        panel->ListView()->AddRow({caption(a[i])});
}

} // namespace kelm44
