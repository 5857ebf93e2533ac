// Host commands, and the values of a host control-value list reaching their
// controls. Every value is read and checked against its control first; only
// when all of them fit is anything assigned, so a list with one bad value
// changes nothing.
#include <functional>
#include <vector>

#include "controls/KvRadioGroup.h"
#include "controls/SelectPnl.h"
#include "framework/BaseGene.h"
#include "framework/BaseGeneU.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/MaskUtils.h"
#include "platform/vcl/PropHelpers.h"
#include "platform/vcl/TypInfo.h"
#include "support/LibStrs.h"

namespace kelm44 {

namespace {

using TAssignment = std::function<void()>;

// A one-dimensional array's elements as texts; nothing when it is no array or
// an element is no plain value.
bool Texts(const kv::Variant& V, std::vector<std::string>& AOut) {
    const kv::Variant& v = V.Target();
    if (kv::VarArrayDimCount(v) != 1) return false;
    AOut.clear();
    for (const kv::Variant& e : v.Array().Elements()) {
        if (e.Target().IsArray()) return false;
        AOut.push_back(kv::VarToStr(e.Target()));
    }
    return true;
}

bool IndexFits(int AIndex, int ACount) {
    return AIndex >= -1 && AIndex < ACount;
}

// Whether a masked edit would take the text (it raises and keeps its own otherwise).
bool FitsEdit(const kv::TComponent* AEdit, const std::string& AText) {
    const auto* edit = dynamic_cast<const kv::TCustomMaskEdit*>(AEdit);
    if (!edit || !edit->IsMasked()) return true;
    try {
        edit->Mask().Layout(kv::ToCodePoints(AText), true);
        return true;
    } catch (const kv::EDBEditError&) {
        return false;
    }
}

} // namespace

// The storage or display text of a date as the field shows it; false when it is no date.
bool TfrmBaseGene::HostDateText(const std::string& AValue, std::string& AText) {
    const std::string t = kv::Trim(AValue);
    if (t.empty()) {
        AText.clear();
        return true;
    }
    std::string stored = IsValidDate8(t) ? t : DisplayToDate(t);
    if (!IsValidDate8(stored)) return false;
    AText = DateToDisplay(Date8ToDate(stored));
    return true;
}

bool TfrmBaseGene::PlanPanelValue(TSelectPanel* APanel, const kv::Variant& AValue,
                                  std::function<void()>& AAssign) {
    std::vector<std::string> parts;
    if (!Texts(AValue, parts)) return false;
    // The condition encodings [#4, from, to] and [#5, row ...] say the mode themselves;
    // a plain array is a range or rows by the panel's present mode.
    bool range = APanel->IsRangeMode();
    if (!parts.empty() && (parts[0] == "\x04" || parts[0] == "\x05")) {
        range = parts[0] == "\x04";
        parts.erase(parts.begin());
        if (range != APanel->IsRangeMode() &&
            (APanel->Style() != sp_UserChoice || !APanel->ChoiceBox()->Enabled()))
            return false;
    }
    const bool isDate = InNameList(DateFieldNames, APanel->Name());
    if (range) {
        if (parts.size() != 2) return false;
        if (isDate)
            for (std::string& p : parts)
                if (!HostDateText(p, p)) return false;
        // A date panel takes its date mask when entered; the texts are checked as dates.
        if (!isDate && (!FitsEdit(APanel->BeginEdit(), parts[0]) ||
                        !FitsEdit(APanel->EndEdit(), parts[1])))
            return false;
        AAssign = [APanel, parts] {
            if (APanel->Style() == sp_UserChoice) APanel->SetUserChoice(true);
            APanel->BeginEdit()->SetText(parts[0]);
            APanel->EndEdit()->SetText(parts[1]);
        };
        return true;
    }
    if (isDate) return false; // a date panel is a range
    AAssign = [APanel, parts] {
        if (APanel->Style() == sp_UserChoice) APanel->SetUserChoice(false);
        APanel->ListView()->ClearRows();
        for (const std::string& row : parts)
            if (!row.empty()) APanel->ListView()->AddRow({row});
    };
    return true;
}

bool TfrmBaseGene::PlanControlValue(kv::TComponent* AComponent, const kv::Variant& AValue,
                                    std::function<void()>& AAssign) {
    const kv::Variant& v = AValue.Target();
    if (auto* panel = dynamic_cast<TSelectPanel*>(AComponent))
        return PlanPanelValue(panel, v, AAssign);
    if (v.IsArray() && !dynamic_cast<kv::TCustomMemo*>(AComponent)) return false;
    try {
        if (auto* combo = dynamic_cast<kv::TCustomComboBox*>(AComponent)) {
            const int i = v.ToInt();
            if (!IndexFits(i, combo->Items()->Count())) return false;
            AAssign = [combo, i] { combo->SetItemIndex(i); };
            return true;
        }
        if (auto* group = dynamic_cast<TKvRadioGroup*>(AComponent)) {
            const int i = v.ToInt();
            if (!IndexFits(i, group->Items()->Count())) return false;
            AAssign = [group, i] { group->SetItemIndex(i); };
            return true;
        }
        if (auto* box = dynamic_cast<kv::TCustomCheckBox*>(AComponent)) {
            const bool checked = v.ToBool();
            AAssign = [box, checked] { box->SetChecked(checked); };
            return true;
        }
        if (auto* memo = dynamic_cast<kv::TCustomMemo*>(AComponent)) {
            if (v.IsText()) { // the lines as one text
                AAssign = [memo, text = v.ToString()] { memo->SetText(text); };
                return true;
            }
            std::vector<std::string> lines;
            if (!Texts(v, lines)) return false;
            AAssign = [memo, lines] {
                memo->Lines()->Clear();
                for (const std::string& l : lines) memo->Lines()->Add(l);
            };
            return true;
        }
        // Anything else by its published property: Checked, ItemIndex or Text.
        if (const kv::TPropInfo* p = kv::GetPropInfo(AComponent, "Checked")) {
            const bool checked = v.ToBool();
            AAssign = [AComponent, p, checked] { kv::SetOrdProp(*AComponent, *p, checked); };
            return true;
        }
        if (const kv::TPropInfo* p = kv::GetPropInfo(AComponent, "ItemIndex")) {
            const int i = v.ToInt();
            if (i < -1) return false;
            AAssign = [AComponent, p, i] { kv::SetOrdProp(*AComponent, *p, i); };
            return true;
        }
        if (const kv::TPropInfo* p = kv::GetPropInfo(AComponent, "Text")) {
            if (!v.IsText() && !v.IsNumeric() && !v.IsEmpty()) return false;
            std::string text = kv::VarToStr(v);
            if (InNameList(DateFieldNames, AComponent->Name())) {
                if (!HostDateText(text, text)) return false;
            } else if (!FitsEdit(AComponent, text)) {
                return false;
            }
            AAssign = [AComponent, p, text] { kv::SetStrProp(*AComponent, *p, text); };
            return true;
        }
    } catch (const kv::EVariantError&) {
        // A value that does not convert is of the wrong shape.
    }
    return false;
}

bool TfrmBaseGene::AssignControlValues(const kv::Variant& AData, std::string& AError) {
    AError.clear();
    std::vector<TAssignment> plan;
    bool ok = false;
    try {
        const kv::Variant& data = AData.Target();
        const kv::Variant& names = data[0].Target();
        const kv::Variant& values = data[1].Target();
        const kv::VarArray& list = names.Array();
        ok = kv::VarArrayDimCount(values) == 1 &&
             values.Array().LowBound(1) == list.LowBound(1) &&
             values.Array().HighBound(1) == list.HighBound(1);
        for (int i = list.LowBound(1); ok && i <= list.HighBound(1); ++i) {
            kv::TComponent* c = FindComponent(list[i].Target()[1].ToString());
            TAssignment assign;
            ok = c && PlanControlValue(c, values.Array()[i], assign);
            if (ok) plan.push_back(std::move(assign));
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        AError = "W;000014";
        return false;
    }
    for (const TAssignment& assign : plan) assign();
    return true;
}

// ---- host commands ---------------------------------------------------------------

bool TfrmBaseGene::CheckControlValues(const kv::Variant& AData, std::string& AError) {
    AError.clear();
    bool ok = false;
    try {
        const kv::Variant& data = AData.Target();
        if (kv::VarArrayDimCount(data) == 1 && data.Array().HighBound(1) >= 0) {
            const kv::Variant& names = data[0].Target();
            if (kv::VarArrayDimCount(names) == 1 && names.Array().Size() > 0) {
                ok = true;
                const kv::VarArray& list = names.Array();
                for (int i = list.LowBound(1); ok && i <= list.HighBound(1); ++i) {
                    const kv::Variant& item = list[i].Target();
                    std::string name = item[1].ToString();
                    kv::TComponent* c = FindComponent(name);
                    ok = c &&
                         (dynamic_cast<TSelectPanel*>(c) || dynamic_cast<kv::TCustomComboBox*>(c) ||
                          kv::HasProperty(c, "ItemIndex") || kv::HasProperty(c, "Checked") ||
                          kv::HasProperty(c, "Text") || kv::HasProperty(c, "Lines"));
                }
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) AError = "W;000014";
    return ok;
}

void TfrmBaseGene::ApplyHostCommand(const kv::Variant& A) {
    HostPreset = A;
    const kv::Variant& a = A.Target();
    if (!kv::VarIsArray(a)) return;
    if (kv::VarArrayDimCount(a) != 1 || a.Array().Size() == 0)
        throw kv::EVariantBadIndexError(
            "A host command is a list [mode, [is-control-values, data]]");
    // Read the whole command first, so that one of the wrong shape changes nothing.
    const int mode = a.Array()[a.Array().LowBound(1)].ToInt();
    bool hasPayload = false, valuesAreControls = false;
    kv::Variant data;
    if (a.Array().HighBound(1) >= 1) {
        const kv::Variant& payload = a[1].Target();
        if (kv::VarArrayDimCount(payload) == 1 && payload.Array().HighBound(1) >= 1) {
            hasPayload = true;
            valuesAreControls = payload[0].ToBool();
            data = payload[1].Target();
        }
    }
    const bool zero = mode == 0;
    HostInteractive = mode == 0 || mode == 1;
    HostAutoRun = false;
    bool applied = false;
    if (hasPayload) {
        HostValuesAreControls = valuesAreControls;
        if (kv::VarIsArray(data)) {
            if (valuesAreControls) {
                std::string error;
                applied = CheckControlValues(data, error) && AssignControlValues(data, error);
                ReportMessageCode(error);
            } else {
                applied = ApplyPresetValues(data);
            }
        }
        HostAutoRun = applied && !zero;
    }
    if (!Converted) {
        ConvertForm();
        if (GetSystemCodePage() == "950") SetCaption(KvConverter->ToTraditional(ProgramTitle));
    }
    if (mode > 2 && applied)
        HandleHostMode(mode);
    else if (HostAutoRun)
        btnOk->Click();
}

bool TfrmBaseGene::ApplyPresetValues(const kv::Variant& AData) {
    return false;
}

bool TfrmBaseGene::HandleHostMode(int AMode) {
    return true;
}

} // namespace kelm44
