// One line of a date-rule editor: the check box that makes the rule active,
// the amount, its unit (0 week, 1 month), the mode (0 shift, 1 first day,
// 2 last day) and the extra days. The periodic page and the date condition
// dialog show and rewrite their rule records through these lines.
#pragma once
#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "support/LibStrs.h"

namespace kelm44 {

inline const std::string kRuleSep = "\003";
// Fields of a range rule and of a single-date rule (the last is the D/M letter).
constexpr int kRangeRuleFields = 13, kSingleRuleFields = 8;

template <class Check> struct TRuleLine {
    Check* Active;
    kv::TSpinEdit* Amount;
    kv::TComboBox* Unit;
    kv::TComboBox* Mode;
    kv::TSpinEdit* Days;

    // Fields active, amount, unit, mode, days, separated by character 3.
    std::string Fields() const {
        return std::string(Active->Checked() ? "Y" : "N") + kRuleSep + Amount->Text() + kRuleSep +
               std::to_string(Unit->ItemIndex()) + kRuleSep + std::to_string(Mode->ItemIndex()) +
               kRuleSep + Days->Text();
    }

    // The five fields of ARule from AFirst into the controls.
    void Show(const std::string& ARule, int AFirst) const {
        Active->SetChecked(GetField(ARule, kRuleSep, AFirst) == "Y");
        Amount->SetText(GetField(ARule, kRuleSep, AFirst + 1));
        SetIndex(Unit, GetField(ARule, kRuleSep, AFirst + 2));
        SetIndex(Mode, GetField(ARule, kRuleSep, AFirst + 3));
        Days->SetText(GetField(ARule, kRuleSep, AFirst + 4));
    }

    // Amount, unit, mode and days follow the check box; a year-month rule
    // moves by whole months only, its end line by month.
    void Enable(bool AMonth, bool AEndLine) const {
        const bool on = Active->Checked();
        Amount->SetEnabled(on);
        Unit->SetEnabled(on && !AMonth);
        Mode->SetEnabled(on && !AMonth);
        EnableDays();
        if (AMonth && AEndLine) Unit->SetItemIndex(1);
    }

    // The extra days count only while the mode shifts.
    void EnableDays() const {
        Days->SetEnabled(Active->Checked() && Mode->Enabled() && Mode->ItemIndex() == 0);
    }

private:
    static void SetIndex(kv::TComboBox* ACombo, const std::string& AText) {
        const int i = kv::StrToIntDef(AText, 0);
        ACombo->SetItemIndex(i >= 0 && i < ACombo->Items()->Count() ? i : 0);
    }
};

// Whether a rule record is a range rule, and its D/M letter.
inline bool IsRangeRule(const std::string& ARule) {
    return GetField(ARule, kRuleSep, 1) == "0";
}
inline bool IsMonthRule(const std::string& ARule) {
    return GetField(ARule, kRuleSep, IsRangeRule(ARule) ? kRangeRuleFields : kSingleRuleFields) ==
           "M";
}

} // namespace kelm44
