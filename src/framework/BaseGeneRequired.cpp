// Required fields: tinted while the form is open, and checked for a value
// when a submit button is pressed.
#include "framework/BaseGene.h"

#include "controls/SelectPnl.h"
#include "language/LangPropPath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/PropHelpers.h"
#include "platform/vcl/Spin.h"
#include "support/LibStrs.h"

namespace kelm44 {

namespace {

// TColor keeps its bytes in the order blue, green, red, so AF is the blue part; read as RGB the
// same number would be a pale cyan.
constexpr kv::TColor kRequiredTint = 0xAFFFFF; // light yellow

// HookButtons and UnhookButtons both walk this list, so a name added here is hooked and released
// alike. A name the form does not have is skipped.
const char* const kSubmitButtons[] = {"btnOk", "btnQuery", "btnDesign", "btnPeriod"};

// One entry of the required-fields text, written "Name;Flag;Part". Part matters for select panels
// only: 1 is the begin edit, 2 the end edit, 3 the list, and 0 means all of them.
struct TRequiredItem {
    std::string Name, Flag;
    int Part = 0;
    // "N" and numbers only tint.
    bool Checked() const {
        int n;
        // A missing flag or one such as "Y" is checked; "N" or "5" is not.
        return Flag.empty() || (Flag != "N" && !kv::TryStrToInt(Flag, n));
    }
};

// Entries are separated by commas and their fields by semicolons. "pnlA;;1, edB;N" gives pnlA,
// checked and with only its begin edit tinted, and edB, tinted but not checked. Entries without a
// name are dropped.
std::vector<TRequiredItem> ParseRequired(const std::string& ASpec) {
    std::vector<TRequiredItem> items;
    std::string rest = ASpec, item;
    while (!rest.empty()) {
        SplitFirst(rest, ",", item);
        TRequiredItem r;
        r.Name = kv::Trim(GetField(item, ";", 1));
        r.Flag = kv::Trim(GetField(item, ";", 2));
        r.Part = kv::StrToIntDef(kv::Trim(GetField(item, ";", 3)), 0);
        if (r.Part < 0 || r.Part > 3) r.Part = 0;
        if (!r.Name.empty()) items.push_back(std::move(r));
    }
    return items;
}

// Walks down the parent tree and files each colour under the control's name. A select panel is not
// entered; its three parts get keys such as "pnlA.edBegin", which RestoreColours must build in the
// same way. For a repeated name the first colour found is kept.
void CollectColours(const kv::TWinControl& AParent, kv::TNameMap<kv::TColor>& AColours) {
    for (kv::TControl* c : AParent.ControlList()) {
        const std::string& name = c->Name();
        if (auto* panel = ObjectAs<TSelectPanel>(c)) {
            if (name.empty()) continue;
            AColours.emplace(name + ".edBegin", panel->BeginEdit()->Color());
            AColours.emplace(name + ".edFinal", panel->EndEdit()->Color());
            AColours.emplace(name + ".ListBox", panel->ListView()->Color());
            continue;
        }
        if (!name.empty()) AColours.emplace(name, c->Color());
        // The spin edit's own colour is recorded, but its inner controls are not walked.
        if (ObjectAs<kv::TSpinEdit>(c)) continue; // one control
        if (auto* w = ObjectAs<kv::TWinControl>(c)) CollectColours(*w, AColours);
    }
}

} // namespace

// Must run before the first Tint; otherwise the tint itself would be recorded as the original
// colour and RestoreColours would put it back.
void TRequiredFields::RecordColours(const kv::TWinControl& AForm) {
    colours_.clear();
    CollectColours(AForm, colours_);
}

void TRequiredFields::RestoreColours(const kv::TComponent& AForm) const {
    auto put = [&](kv::TControl* c, const std::string& key) {
        auto it = colours_.find(key);
        if (it != colours_.end()) c->SetColor(it->second);
    };
    // This goes through the components the form owns, not the parent tree, and matches them by
    // name. A control with no recorded colour keeps the one it has.
    for (kv::TComponent* comp : AForm.ComponentList()) {
        auto* c = dynamic_cast<kv::TControl*>(comp);
        if (!c || c->Name().empty()) continue;
        if (auto* panel = dynamic_cast<TSelectPanel*>(c)) {
            put(panel->BeginEdit(), c->Name() + ".edBegin");
            put(panel->EndEdit(), c->Name() + ".edFinal");
            put(panel->ListView(), c->Name() + ".ListBox");
        } else {
            put(c, c->Name());
        }
    }
}

void TRequiredFields::Tint(kv::TComponent* C, int APart) {
    if (auto* panel = dynamic_cast<TSelectPanel*>(C)) {
        if (APart == 0 || APart == 1) panel->BeginEdit()->SetColor(kRequiredTint);
        if (APart == 0 || APart == 2) panel->EndEdit()->SetColor(kRequiredTint);
        if (APart == 0 || APart == 3) panel->ListView()->SetColor(kRequiredTint);
    } else if (kv::HasProperty(C, "Color")) {
        kv::SetOrdPropByName(C, "Color", kRequiredTint);
    }
}

void TRequiredFields::HookButtons(const kv::TComponent& AForm, const kv::TNotifyEvent& AHandler) {
    for (const char* name : kSubmitButtons) {
        auto* b = dynamic_cast<kv::TControl*>(AForm.FindComponent(name));
        // A button that already has the handler is skipped, so repeated calls do no harm. Saving
        // the handler as the button's own click would make CallSavedClick call RequiredExit again
        // without end.
        if (!b || b->OnClick == AHandler) continue;
        // Only a button that had a click handler gets an entry; for the others CallSavedClick
        // finds nothing and does nothing.
        if (b->OnClick) clicks_.emplace(name, b->OnClick.Method());
        b->OnClick = AHandler;
    }
}

void TRequiredFields::UnhookButtons(const kv::TComponent& AForm, const kv::TNotifyEvent& AHandler) {
    for (const char* name : kSubmitButtons)
        if (auto* b = dynamic_cast<kv::TControl*>(AForm.FindComponent(name));
            b && b->OnClick == AHandler) {
            // No entry means the button had no click of its own, so it goes back to an empty
            // event.
            auto it = clicks_.find(name);
            b->OnClick = it == clicks_.end() ? kv::TNotifyEvent() : kv::TNotifyEvent(it->second);
        }
    clicks_.clear();
}

void TRequiredFields::CallSavedClick(const kv::TComponent& C, kv::TObject* Sender) const {
    auto it = clicks_.find(C.Name());
    if (it != clicks_.end()) it->second.Call<void(kv::TObject*)>(Sender);
}

void TRequiredFields::Clear() {
    colours_.clear();
    clicks_.clear();
}

kv::TControl* TfrmBaseGene::FindButton(const char* AName) const {
    return dynamic_cast<kv::TControl*>(FindComponent(AName));
}

// The effects of the previous specification are undone before the new one is applied, so fields no
// longer required lose their tint. An empty text therefore just switches the feature off.
void TfrmBaseGene::SetRequiredFields(const std::string& ASpec) {
    const std::string spec = kv::Trim(ASpec);
    if (!RequiredSpec.empty()) {
        Required.RestoreColours(*this);
        Required.UnhookButtons(*this, onRequiredExit_);
    }
    RequiredSpec = spec;
    for (const TRequiredItem& item : ParseRequired(spec)) {
        kv::TComponent* c = FindComponent(item.Name);
        if (!c) continue;
        TRequiredFields::Tint(c, item.Part);
        // Called once per component found, yet only the first call changes the buttons. If no
        // named component exists, they stay unhooked.
        Required.HookButtons(*this, onRequiredExit_);
    }
}

bool TfrmBaseGene::TextEmpty(kv::TComponent* AComponent) {
    const kv::TPropInfo* p = kv::GetPropInfo(AComponent, "Text");
    // A component without a Text property counts as filled, so it cannot block a submit.
    if (!p) return false;
    const std::string text = kv::Trim(kv::GetPropText(*AComponent, *p));
    const std::string mask = kv::GetStrPropByName(AComponent, "EditMask");
    // A second mask field of "1" keeps the literal characters in the text. An untouched date field
    // then reads as its separators rather than as empty, and has to be compared with the blank
    // mask.
    if (!mask.empty() && GetField(mask, ";", 2) == "1") {
        // What the mask shows when nothing is entered.
        kv::ParsedMask parsed(mask);
        return text == kv::Trim(kv::FromCodePoints(parsed.TextOf(parsed.BlankTemplate())));
    }
    return text.empty();
}

// Stops at the first empty field, reports it and tries to bring the user there; later fields are
// looked at only on the next submit. Names not found on the form are passed over.
bool TfrmBaseGene::RequiredEmpty(const std::string& ASpec) {
    for (const TRequiredItem& item : ParseRequired(ASpec)) {
        if (!item.Checked()) continue;
        kv::TComponent* c = FindComponent(item.Name);
        if (!c) continue;
        auto* panel = dynamic_cast<TSelectPanel*>(c);
        bool empty;
        // A range panel needs both ends filled, since one empty end is enough to fail; any other
        // panel style needs at least one entry in its list.
        if (panel)
            empty = panel->IsRangeMode()
                        ? TextEmpty(panel->BeginEdit()) || TextEmpty(panel->EndEdit())
                        : panel->Items()->Count() == 0;
        else
            empty = TextEmpty(c);
        if (!empty) continue;
        ReportMessageCode("E;000037");
        auto* control = dynamic_cast<kv::TControl*>(c);
        // Climbs to the nearest tab sheet and activates it before the focus is tried, because a
        // control on a hidden page cannot take the focus.
        for (kv::TControl* p = control ? control->Parent() : nullptr; p; p = p->Parent())
            if (auto* page = dynamic_cast<kv::TTabSheet*>(p)) {
                if (page->PageControl()) page->PageControl()->SetActivePage(page);
                break;
            }
        kv::TWinControl* target = dynamic_cast<kv::TWinControl*>(c);
        if (panel)
            target = panel->IsRangeMode() ? static_cast<kv::TWinControl*>(panel->BeginEdit())
                                          : panel->ListView();
        // CanFocus is asked first, since SetFocus raises on a control that is hidden or disabled.
        if (control && control->Enabled() && target && target->CanFocus()) target->SetFocus();
        return true;
    }
    return false;
}

void TfrmBaseGene::RequiredExit(kv::TObject* Sender) {
    // This handler stands in for the click of the hooked buttons. CheckFailed holds the outcome,
    // and the button's saved click runs only when it stays false.
    CheckFailed = false;
    kv::TControl* period = FindButton("btnPeriod");
    const bool periodDown = period && kv::GetOrdPropByName(period, "Down") != 0;
    // With btnPeriod down the fields are checked whichever button was pressed; otherwise this line
    // checks for btnOk only.
    if (Sender == btnOk || periodDown) CheckFailed = RequiredEmpty(RequiredSpec);
    // The query and design buttons always check (once).
    kv::TControl* query = FindButton("btnQuery");
    kv::TControl* design = FindButton("btnDesign");
    if (!CheckFailed && Sender != btnOk && !periodDown &&
        ((query && Sender == query) || (design && Sender == design)))
        CheckFailed = RequiredEmpty(RequiredSpec);
    // RequiredEmpty may just have switched pages to show the empty field, so the active page is
    // read only now. If it is not the last one, the period button is released and the last page's
    // tab is hidden.
    if (period && CheckFailed && pgOption && pgOption->PageCount() > 0) {
        kv::TTabSheet* last = pgOption->Pages(pgOption->PageCount() - 1);
        if (pgOption->ActivePage() != last) {
            kv::SetOrdPropByName(period, "Down", 0);
            last->SetTabVisible(false);
        }
    }
    if (CheckFailed) return;
    if (auto* c = dynamic_cast<kv::TComponent*>(Sender)) Required.CallSavedClick(*c, Sender);
}

} // namespace kelm44
