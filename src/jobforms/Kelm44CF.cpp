/*
 * Supplies the batch form with two conditions, keeping sp01 in slot 1 and sp02 in slot 2 of both
 * the text and the value array. The overrides run the TfrmBaseBatch version first, and those that
 * return a result stop when it fails. The periodic page finds a rule's condition by the control
 * name stored in the texts, so slots and names must stay in step. F2 is routed by the panel around
 * the control, to an order lookup or a date picker.
 */
#include "jobforms/Kelm44CF.h"

#include "framework/BaseGeneU.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Mask.h"
#include "support/LibStrs.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TfrmKelm44, {
    r.Field("sp01", &TfrmKelm44::sp01);
    r.Field("sp02", &TfrmKelm44::sp02);
    r.Handler("FormCreate", &TfrmKelm44::FormCreate);
})

namespace {

// What the control shows: a masked edit with its "-" in place.
std::string TextOfControl(const kv::TControl* AControl) {
    // Tested before the plain edit, since a masked edit is one too. The mask's 0 field keeps
    // literals out of Text, so only EditText has the "-" that LookupOrder splits at.
    if (auto* masked = dynamic_cast<const kv::TCustomMaskEdit*>(AControl))
        return masked->EditText();
    if (auto* edit = dynamic_cast<const kv::TCustomEdit*>(AControl)) return edit->Text();
    return {};
}

} // namespace

TfrmKelm44::TfrmKelm44(kv::TComponent* AOwner) : TfrmBaseBatch(AOwner) {}

void TfrmKelm44::FormCreate(kv::TObject* Sender) {
    TfrmBaseBatch::FormCreate(Sender);
    RevisionStamp = "880806-0.00.01";
}

void TfrmKelm44::InitSettings() {
    TfrmBaseBatch::InitSettings();
    // Must agree with the slots 1 and 2 filled below.
    SetConditionCount(2);
    ServerClassName = ProgramId + "S.Class1";
    SetDateFields("sp02");
}

bool TfrmKelm44::InitSession(const kv::Variant& AContext) {
    bool started = TfrmBaseBatch::InitSession(AContext);
    if (!started) return false;
    try {
        sp01->BeginEdit()->SetEditMask(OrderNumberMask);
        sp01->EndEdit()->SetEditMask(OrderNumberMask);
        EnterNextPageControls.push_back(sp02);
    } catch (const std::exception& e) {
        ReportError(e.what());
        started = false;
    }
    return started;
}

bool TfrmKelm44::FillConditionTexts(kv::Variant& ATexts, int AOffset) {
    if (!TfrmBaseBatch::FillConditionTexts(ATexts, AOffset)) return false;
    try {
        ATexts[1] = kv::VarArrayOf({sp01->Caption(), sp01->Name()});
        ATexts[2] = kv::VarArrayOf({sp02->Caption(), sp02->Name()});
        return true;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return false;
    }
}

bool TfrmKelm44::FillConditionValues(kv::Variant& AValues, int AOffset) {
    if (!TfrmBaseBatch::FillConditionValues(AValues, AOffset)) return false;
    try {
        StrippedPanelConditionValue(sp01, AValues, 1, "-");
        RangeConditionValue(sp02->BeginEdit()->Text(), sp02->EndEdit()->Text(), AValues, 2);
        return true;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return false;
    }
}

void TfrmKelm44::HandleF2(kv::Word AKey, kv::TControl* AControl) {
    TfrmBaseBatch::HandleF2(AKey, AControl);
    if (!AControl) return;
    TSelectPanel* panel = EnclosingSelectPanel(AControl);
    if (panel == sp01) {
        LookupOrder(AControl);
    } else if (panel == sp02) {
        // Without a picker the date stays as it is.
        if (auto* edit = dynamic_cast<kv::TCustomEdit*>(AControl)) {
            const std::string picked = PickDate(edit->Text(), true);
            if (!picked.empty()) edit->SetText(picked);
        }
    }
}

void TfrmKelm44::LookupOrder(kv::TControl* AControl) {
    // "AB01-123" gives "AB01" and "123"; trimming removes the blanks the mask shows for unfilled
    // places.
    const std::string text = TextOfControl(AControl);
    const std::string kind = kv::Trim(GetField(text, "-", 1));
    const std::string number = kv::Trim(GetField(text, "-", 2));
    kv::Variant result;
    LookupData("PURTC", "01", kv::VarArrayOf({kind, number}), "", !sp01->UserChoice(), result);
    // An empty result leaves the panel as it was.
    if (!result.IsEmpty()) FillPanelFromPairs(AControl, result, "-");
}

} // namespace kelm44
