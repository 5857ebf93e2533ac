/*
 * Lets a user choose when a job runs (at once, queued, at a set time or on a repeating cycle),
 * collects the parameters and hands them to the application server. Starting a session loads the
 * database kind and the rights, and from the rights come the keys for saved schemes. OK leads to
 * SubmitRequest, which has BuildRequest gather JobParams, sends them and leaves the outcome in
 * ResultCode and ResultValue. The state of btnPeriod switches between a single run and a cycle,
 * and the request, the scheduled time and the required fields all depend on it. Most overrides
 * call the base form first and then add to or replace what it set.
 */
#include "jobforms/BaseOpt.h"

#include "controls/KvRadioGroup.h"
#include "controls/SelectPnl.h"
#include "jobforms/GeneConditionCF.h"
#ifndef KV_REDUCED
#include "notify/KvNotify.h"
#endif
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/PropHelpers.h"
#include "platform/xml/XmlDom.h"
#include "support/LibStrs.h"

namespace kelm44 {

// The names here are plain strings that the compiler does not compare with the members, so a
// renamed component or handler needs its entry changed by hand. Other code also looks components
// up by such names, for example "meStartDate" in ScheduledTime.
KV_IMPLEMENT_CLASS(TfrmBaseOpt, {
    r.Field("grpGenTime", &TfrmBaseOpt::grpGenTime);
    r.Field("rdoRealTime", &TfrmBaseOpt::rdoRealTime);
    r.Field("rdoQueue", &TfrmBaseOpt::rdoQueue);
    r.Field("rdoExceptTime", &TfrmBaseOpt::rdoExceptTime);
    r.Field("pnlTime", &TfrmBaseOpt::pnlTime);
    r.Field("edDate", &TfrmBaseOpt::edDate);
    r.Field("btnDate", &TfrmBaseOpt::btnDate);
    r.Field("edHour", &TfrmBaseOpt::edHour);
    r.Field("edMin", &TfrmBaseOpt::edMin);
    r.Field("edSec", &TfrmBaseOpt::edSec);
    r.Field("lblHour", &TfrmBaseOpt::lblHour);
    r.Field("lblMin", &TfrmBaseOpt::lblMin);
    r.Field("lblSec", &TfrmBaseOpt::lblSec);
    r.Field("chkNotify", &TfrmBaseOpt::chkNotify);
    r.Field("btnNotify", &TfrmBaseOpt::btnNotify);
    r.Field("grpAlarm", &TfrmBaseOpt::grpAlarm);
    r.Field("chkAlarm", &TfrmBaseOpt::chkAlarm);
    r.Field("chkDsPager", &TfrmBaseOpt::chkDsPager);
    r.Field("tsPeriodOption", &TfrmBaseOpt::tsPeriodOption);
    r.Field("btnPeriod", &TfrmBaseOpt::btnPeriod);
    r.Field("btnSpd", &TfrmBaseOpt::btnSpd);
    r.Field("btnOK01", &TfrmBaseOpt::btnOK01);
    r.Field("btnOK02", &TfrmBaseOpt::btnOK02);
    r.Field("pmOKExit", &TfrmBaseOpt::pmOKExit);
    r.Field("miOKExit", &TfrmBaseOpt::miOKExit);
    r.Field("miOKNoExit", &TfrmBaseOpt::miOKNoExit);
    r.Field("sePeriodHour", &TfrmBaseOpt::sePeriodHour);
    r.Field("sePeriodMin", &TfrmBaseOpt::sePeriodMin);
    r.Field("rdoEveryday", &TfrmBaseOpt::rdoEveryday);
    r.Field("rdoEveryWeek", &TfrmBaseOpt::rdoEveryWeek);
    r.Field("rdoEveryMonth", &TfrmBaseOpt::rdoEveryMonth);
    r.Field("rbEveryHour", &TfrmBaseOpt::rbEveryHour);
    r.Field("pnDay", &TfrmBaseOpt::pnDay);
    r.Field("pnWeek", &TfrmBaseOpt::pnWeek);
    r.Field("pnMonth", &TfrmBaseOpt::pnMonth);
    r.Field("pnEveryHour", &TfrmBaseOpt::pnEveryHour);
    r.Field("meDay", &TfrmBaseOpt::meDay);
    r.Field("meWeek", &TfrmBaseOpt::meWeek);
    r.Field("cboDayofWeek", &TfrmBaseOpt::cboDayofWeek);
    r.Field("rdomonth_1", &TfrmBaseOpt::rdomonth_1);
    r.Field("rdomonth_2", &TfrmBaseOpt::rdomonth_2);
    r.Field("meMonth_M1", &TfrmBaseOpt::meMonth_M1);
    r.Field("meMonth_D", &TfrmBaseOpt::meMonth_D);
    r.Field("meMonth_M2", &TfrmBaseOpt::meMonth_M2);
    r.Field("cbo1Month_M2", &TfrmBaseOpt::cbo1Month_M2);
    r.Field("cbo2Month_M2", &TfrmBaseOpt::cbo2Month_M2);
    r.Field("edEveryHour", &TfrmBaseOpt::edEveryHour);
    r.Field("lblStartDate", &TfrmBaseOpt::lblStartDate);
    r.Field("meStartDate", &TfrmBaseOpt::meStartDate);
    r.Field("rbCycleRang_1", &TfrmBaseOpt::rbCycleRang_1);
    r.Field("rbCycleRang_2", &TfrmBaseOpt::rbCycleRang_2);
    r.Field("rbCycleRang_3", &TfrmBaseOpt::rbCycleRang_3);
    r.Field("meCycleRang_2", &TfrmBaseOpt::meCycleRang_2);
    r.Field("meEndDate", &TfrmBaseOpt::meEndDate);
    r.Field("lbRunPreview", &TfrmBaseOpt::lbRunPreview);
    r.Field("gbDynamicFields", &TfrmBaseOpt::gbDynamicFields);
    r.Field("cbocondition", &TfrmBaseOpt::cbocondition);
    r.Field("pnSp", &TfrmBaseOpt::pnSp);
    r.Field("pnEdit", &TfrmBaseOpt::pnEdit);
    r.Field("spChangeDate_B", &TfrmBaseOpt::spChangeDate_B);
    r.Field("spChangeDate_E", &TfrmBaseOpt::spChangeDate_E);
    r.Field("edChangeDate", &TfrmBaseOpt::edChangeDate);
    r.Field("seDay_B1", &TfrmBaseOpt::seDay_B1);
    r.Field("seDay_B2", &TfrmBaseOpt::seDay_B2);
    r.Field("seDay_E1", &TfrmBaseOpt::seDay_E1);
    r.Field("seDay_E2", &TfrmBaseOpt::seDay_E2);
    r.Field("seDay1", &TfrmBaseOpt::seDay1);
    r.Field("seDay2", &TfrmBaseOpt::seDay2);
    r.Field("cboDay_B1", &TfrmBaseOpt::cboDay_B1);
    r.Field("cboDay_B2", &TfrmBaseOpt::cboDay_B2);
    r.Field("cboDay_E1", &TfrmBaseOpt::cboDay_E1);
    r.Field("cboDay_E2", &TfrmBaseOpt::cboDay_E2);
    r.Field("cboDay1", &TfrmBaseOpt::cboDay1);
    r.Field("cboDay2", &TfrmBaseOpt::cboDay2);

    r.Handler("FormCreate", &TfrmBaseOpt::FormCreate);
    r.Handler("FormShow", &TfrmBaseOpt::FormShow);
    r.Handler("FormDestroy", &TfrmBaseOpt::FormDestroy);
    r.Handler("rdoQueueClick", &TfrmBaseOpt::rdoQueueClick);
    r.Handler("rdoExceptTimeClick", &TfrmBaseOpt::rdoExceptTimeClick);
    r.Handler("edDateEnter", &TfrmBaseOpt::edDateEnter);
    r.Handler("edDateExit", &TfrmBaseOpt::edDateExit);
    r.Handler("btnOkClick", &TfrmBaseOpt::btnOkClick);
    r.Handler("btnCancelClick", &TfrmBaseOpt::btnCancelClick);
    r.Handler("btnSpdClick", &TfrmBaseOpt::btnSpdClick);
    r.Handler("miOKExitClick", &TfrmBaseOpt::miOKExitClick);
    r.Handler("miOKNoExitClick", &TfrmBaseOpt::miOKNoExitClick);
    r.Handler("chkNotifyClick", &TfrmBaseOpt::chkNotifyClick);
    r.Handler("btnNotifyClick", &TfrmBaseOpt::btnNotifyClick);
    r.Handler("btnInsertClick", &TfrmBaseOpt::btnInsertClick);
    r.Handler("btnPeriodClick", &TfrmBaseOpt::btnPeriodClick);
    r.Handler("pgOptionChange", &TfrmBaseOpt::pgOptionChange);
    r.Handler("tsPeriodOptionShow", &TfrmBaseOpt::tsPeriodOptionShow);
    r.Handler("rdoEverydayClick", &TfrmBaseOpt::rdoEverydayClick);
    r.Handler("rdoEveryWeekClick", &TfrmBaseOpt::rdoEveryWeekClick);
    r.Handler("rdoEveryMonthClick", &TfrmBaseOpt::rdoEveryMonthClick);
    r.Handler("rbEveryHourClick", &TfrmBaseOpt::rbEveryHourClick);
    r.Handler("rdomonth_1Click", &TfrmBaseOpt::rdomonth_1Click);
    r.Handler("rdomonth_2Click", &TfrmBaseOpt::rdomonth_2Click);
    r.Handler("rbCycleRang_1Click", &TfrmBaseOpt::rbCycleRang_1Click);
    r.Handler("rbCycleRang_2Click", &TfrmBaseOpt::rbCycleRang_2Click);
    r.Handler("rbCycleRang_3Click", &TfrmBaseOpt::rbCycleRang_3Click);
    r.Handler("meCycleRang_2Change", &TfrmBaseOpt::meCycleRang_2Change);
    r.Handler("meEndDateChange", &TfrmBaseOpt::meEndDateChange);
    r.Handler("meEndDateExit", &TfrmBaseOpt::meEndDateExit);
    r.Handler("RunPreviewChange", &TfrmBaseOpt::RunPreviewChange);
    r.Handler("cboconditionChange", &TfrmBaseOpt::cboconditionChange);
    r.Handler("spChangeDate_BClick", &TfrmBaseOpt::spChangeDate_BClick);
    r.Handler("spChangeDate_EClick", &TfrmBaseOpt::spChangeDate_EClick);
    r.Handler("edChangeDateClick", &TfrmBaseOpt::edChangeDateClick);
    r.Handler("cboDay2Change", &TfrmBaseOpt::cboDay2Change);
    r.Handler("cboDay_B2Change", &TfrmBaseOpt::cboDay_B2Change);
    r.Handler("cboDay_E2Change", &TfrmBaseOpt::cboDay_E2Change);
    r.Handler("seDay1Change", &TfrmBaseOpt::seDay1Change);
    r.Handler("seDay_B1Change", &TfrmBaseOpt::seDay_B1Change);
    r.Handler("seDay1Enter", &TfrmBaseOpt::seDay1Enter);
    r.Handler("seDay_B1Enter", &TfrmBaseOpt::seDay_B1Enter);
    r.Handler("meCountExit", &TfrmBaseOpt::meCountExit);
    r.Handler("meMonth_DExit", &TfrmBaseOpt::meMonth_DExit);
    r.Handler("sePeriodHourExit", &TfrmBaseOpt::sePeriodHourExit);
    r.Handler("seDayExit", &TfrmBaseOpt::seDayExit);
    r.Handler("edEveryHourExit", &TfrmBaseOpt::edEveryHourExit);
    r.Handler("edEveryHourKeyPress", &TfrmBaseOpt::edEveryHourKeyPress);
})

namespace {

// AfterConnect gives this name to the connection once the base form is done with it.
constexpr const char* kAppServerName = "TallivoxS.dmTallivox";

// A spin edit's text as a number; raises when it is none.
int TimePart(const kv::TSpinEdit* AEdit) {
    // Blanks around the number are accepted, but an empty field raises. The range is not tested
    // here: "25" passes as an hour and is refused later, when ScheduledTime encodes the full time.
    return kv::StrToInt(kv::Trim(AEdit->Text()));
}

} // namespace

TfrmBaseOpt::TfrmBaseOpt(kv::TComponent* AOwner) : TfrmBaseGene(AOwner) {}

// ---- creation, start and settings ---------------------------------------------------

namespace {

// The drop-down mark of btnSpd: a small black triangle pointing down.
void DrawDropDownMark(kv::TBitmap& b) {
    // Fuchsia serves as the see-through colour, so the mark itself must not use it.
    const kv::TColor clear = kv::clFuchsia;
    b.SetSize(7, 7); // square: a glyph strip is cut into squares
    b.Fill(clear);
    // Each row loses one pixel at both ends: y = 0 paints x 0 to 6, y = 1 paints 1 to 5, y = 2
    // paints 2 to 4 and y = 3 paints x = 3 alone. The offset of 2 puts these on bitmap rows 2 to
    // 5.
    for (int y = 0; y < 4; ++y)
        for (int x = y; x < 7 - y; ++x)
            b.SetPixel(x, y + 2, kv::clBlack);
    b.SetTransparentColor(clear);
    b.SetTransparent(true);
}

} // namespace

void TfrmBaseOpt::FormCreate(kv::TObject* Sender) {
    TfrmBaseGene::FormCreate(Sender);
    kv::TBitmap mark;
    DrawDropDownMark(mark);
    btnSpd->SetGlyph(&mark);
    btnSpd->SetNumGlyphs(1);
    edDate->SetText("");
    // Holds until InitSession asks the server for its SQLType.
    DbKind = 0;
    // FormShow reads this flag, so a descendant can still turn the menu off after creation.
    ShowOkMenu = true;
    CloseAfterOk = true;
#ifdef KV_REDUCED
    // No completion notification here: the older alarm choices instead.
    chkNotify->SetVisible(false);
    btnNotify->SetVisible(false);
    grpAlarm->SetVisible(true);
    chkAlarm->SetVisible(true);
    chkDsPager->SetVisible(true);
    // No hourly cycle either.
    rbEveryHour->SetVisible(false);
    pnEveryHour->SetVisible(false);
    edEveryHour->SetVisible(false);
#endif
}

void TfrmBaseOpt::FormShow(kv::TObject* Sender) {
    TfrmBaseGene::FormShow(Sender);
    // The drop-down button is placed against the right edge of OK at its height. Doing it at show
    // time picks up moves and size changes OK has had since creation.
    btnSpd->SetVisible(ShowOkMenu);
    if (ShowOkMenu)
        btnSpd->SetBounds(btnOk->Left() + btnOk->Width(), btnOk->Top(), btnSpd->Width(),
                          btnOk->Height());
}

void TfrmBaseOpt::FormDestroy(kv::TObject* Sender) {
    TfrmBaseGene::FormDestroy(Sender);
}

void TfrmBaseOpt::InitSettings() {
    TfrmBaseGene::InitSettings();
    // HandleF2 compares against the same three names, so a further date field has to be added in
    // both places.
    SetDateFields("edDate,meStartDate,meEndDate");
    // FillEnvironment writes elements up to index 12; keep this count in step when adding one.
    EnvironmentCount = 12;
    ServiceMask = 4;
}

void TfrmBaseOpt::AfterConnect(TSocketConnection* AConnection) {
    TfrmBaseGene::AfterConnect(AConnection);
    // Set after the base call, so this name replaces one the base form may have given.
    AConnection->SetServerName(kAppServerName);
}

bool TfrmBaseOpt::InitSession(const kv::Variant& AContext) {
    // The base result is what gets returned in the end. An exception in the steps below is
    // reported to the user but does not turn a started session into a failed one.
    const bool started = TfrmBaseGene::InitSession(AContext);
    if (started && IsAssigned(AppServer)) {
        try {
            edDate->SetText("");
            DbKind = kv::CallMethod(AppServer, "SQLType").ToInt();
            LoadRights();
            // Inside a DLL the form is not shown from here.
            if (!IsDll()) SetVisible(true);
            // The cycle page can be seen only while the period button is down, so its tab follows
            // the button's state at start.
            tsPeriodOption->SetTabVisible(PeriodDown());
            PeriodPending = true;
        } catch (const std::exception& e) {
            ReportError(e.what());
        }
    }
    // Recipients do not carry over from an earlier session; the next tick of chkNotify fills in
    // the default list again.
    NotifyXml.clear();
    return started;
}

void TfrmBaseOpt::LoadRights() {
    ReadRights(kv::CallMethod(AppServer, "GetPower",
                              kv::VarArrayOf({SystemDb, UserId, ProgramId, std::string()})));
}

void TfrmBaseOpt::AfterReadRights() {
    TfrmBaseGene::AfterReadRights();
    // The keys must be built before the test below. With no control whose value a scheme could
    // hold, the list stays empty and the scheme panel has no use.
    BuildSchemeKeys();
    if (kv::Trim(SchemeKeys).empty()) pnlCondition->SetVisible(false);
}

void TfrmBaseOpt::ArrangeSystemPage() {
    TfrmBaseGene::ArrangeSystemPage();
    if (Width() < 340) SetWidth(340);
    if (Height() < 275) SetHeight(275);
    // Tab positions count within one parent, which is why the numbers start again at 0 for the
    // radio buttons and once more for the fields in pnlTime.
    grpGenTime->SetTabOrder(1);
    chkNotify->SetTabOrder(2);
    rdoRealTime->SetTabOrder(0);
    rdoQueue->SetTabOrder(1);
    rdoExceptTime->SetTabOrder(2);
    pnlTime->SetTabOrder(3);
    edDate->SetTabOrder(0);
    edHour->SetTabOrder(1);
    edMin->SetTabOrder(2);
    edSec->SetTabOrder(3);
}

void TfrmBaseOpt::HandleF2(kv::Word AKey, kv::TControl* AControl) {
    TfrmBaseGene::HandleF2(AKey, AControl);
    if (!AControl) return;
    const std::string& name = AControl->Name();
    // Component names are compared without regard to case, and other controls keep just the base
    // behaviour.
    if (!kv::SameText(name, "edDate") && !kv::SameText(name, "meStartDate") &&
        !kv::SameText(name, "meEndDate"))
        return;
    // PickDate starts from the present text, and what it returns is written back to the field.
    if (auto* edit = dynamic_cast<kv::TCustomEdit*>(AControl))
        edit->SetText(PickDate(edit->Text(), true));
}

bool TfrmBaseOpt::RunLocalJob(const std::string& AJobId, const std::string& AProgramId,
                              const std::string& AExtra, const std::string& ACompanyId,
                              const std::string& AUserId, const std::string& AServerClassName,
                              const std::string& ARunKind, const std::string& ASystemDb,
                              const kv::Variant& AParams, int AFlag, const std::string& ATaskId) {
    return TfrmBaseGene::RunLocalJob(AJobId, AProgramId, AExtra, ACompanyId, AUserId,
                                     AServerClassName, ARunKind, ASystemDb, AParams, AFlag,
                                     ATaskId);
}

// ---- run mode and the required list ------------------------------------------------------

TRunMode TfrmBaseOpt::RunMode() const {
    // With neither of the first two buttons checked the answer is rmExceptTime, so a form with no
    // choice made is treated as scheduled and needs a valid date.
    if (rdoQueue->Checked()) return rmQueue;
    if (rdoRealTime->Checked()) return rmRealTime;
    return rmExceptTime;
}

bool TfrmBaseOpt::PeriodDown() const {
    // The pressed state of the button is itself the switch for cycle mode; no separate flag has to
    // be kept in step.
    return btnPeriod->Down();
}

std::string TfrmBaseOpt::JoinRequired(bool AWithBase) const {
    // Empty parts are skipped so that no doubled or trailing comma appears. With RequiredCycle
    // "meDay", RequiredRange empty and RequiredTime "edDate" the result is "meDay,edDate".
    std::string out;
    for (const std::string* part : {&RequiredBase, &RequiredCycle, &RequiredRange, &RequiredTime}) {
        // This compares addresses, not contents, so another part that happens to hold the same
        // text as RequiredBase is still included.
        if (part == &RequiredBase && !AWithBase) continue;
        if (part->empty()) continue;
        if (!out.empty()) out += ',';
        out += *part;
    }
    return out;
}

void TfrmBaseOpt::ApplyRequired(const std::string& ASpec) {
    // The flag tells SetRequiredFields that the list passed in covers the schedule pages, so that
    // it keeps the entries of the condition pages.
    RequiredUpdating = true;
    try {
        SetRequiredFields(ASpec);
    } catch (...) {
        // Without this reset a failure would leave the flag on, and the next ordinary call would
        // keep the entries of the wrong pages.
        RequiredUpdating = false;
        throw;
    }
    RequiredUpdating = false;
}

void TfrmBaseOpt::rdoQueueClick(kv::TObject*) {
    // A queued job has no time of its own, so the time fields are locked and edDate stops being
    // required.
    pnlTime->SetEnabled(false);
    RequiredTime.clear();
    ApplyRequired(JoinRequired(false));
}

void TfrmBaseOpt::rdoExceptTimeClick(kv::TObject*) {
    pnlTime->SetEnabled(true);
    // Must be set before the next line, since JoinRequired reads it. Outside cycle mode the date
    // is the one schedule field required.
    RequiredTime = "edDate";
    ApplyRequired(PeriodDown() ? JoinRequired(false) : RequiredTime);
}

// These two do nothing but are registered by name in the class table, so removing them means
// removing their entries as well.
void TfrmBaseOpt::edDateEnter(kv::TObject*) {}
void TfrmBaseOpt::edDateExit(kv::TObject*) {}

void TfrmBaseOpt::SetRequiredFields(const std::string& ASpec) {
    // The new list replaces just one group of pages, so the entries of the other group are
    // gathered from RequiredSpec and appended. If ASpec is "edDate" during an update and
    // RequiredSpec is "edDate,edNo;No" with edNo on a condition page, the base form receives
    // "edDate,edNo;No".
    std::string gathered;
    auto present = [&](const std::string& name) {
        // Looking through the gathered items too keeps a name that stands twice in RequiredSpec
        // from being added twice.
        const std::string all = ASpec + gathered;
        for (int i = 1, n = FieldCount(all, ","); i <= n; ++i)
            if (kv::SameText(kv::Trim(GetField(GetField(all, ",", i), ";", 1)), name)) return true;
        return false;
    };
    for (int i = 1, n = FieldCount(RequiredSpec, ","); i <= n; ++i) {
        const std::string item = kv::Trim(GetField(RequiredSpec, ",", i));
        const std::string name = kv::Trim(GetField(item, ";", 1));
        const std::string part = FieldCount(item, ";") > 1 ? GetField(item, ";", 2) : "";
        if (name.empty() || present(name)) continue;
        auto* control = dynamic_cast<kv::TWinControl*>(FindComponent(name));
        // A name without a matching window control on this form is dropped from the list.
        if (!control) continue;
        // The page the control sits on: its ancestor right under the page control.
        const kv::TControl* page = control;
        while (page->Parent() && page->Parent() != pgOption && page->Parent() != this)
            page = page->Parent();
        // A control outside the page control ends the climb at the form and so counts as belonging
        // to the condition pages.
        const bool systemPage = page == tsOption2 || page == tsPeriodOption;
        // During an update from ApplyRequired the schedule entries are skipped, as ASpec brings
        // them fresh. In an ordinary call it is the other way round and only schedule entries are
        // kept.
        if (RequiredUpdating == systemPage) continue;
        gathered += "," + name;
        if (RequiredUpdating && !part.empty()) gathered += ";" + part;
    }
    // An empty list takes the gathered items without their leading comma.
    if (kv::Trim(ASpec).empty() && !gathered.empty()) gathered.erase(0, 1);
    TfrmBaseGene::SetRequiredFields(ASpec + gathered);
}

// ---- the job parameter array ----------------------------------------------------------------

bool TfrmBaseOpt::BuildRequest() {
    // The cycle blocks come after the base part and are added only in cycle mode. Either step can
    // refuse, and SubmitRequest then sends nothing.
    if (!TfrmBaseGene::BuildRequest()) return false;
    return !PeriodDown() || AppendPeriodBlocks();
}

kv::TDateTime TfrmBaseOpt::ScheduledTime() {
    // The day comes from the cycle or from edDate, while the time is read from the same three
    // fields in both cases. Failures are raised as exceptions, which FillEnvironment turns into a
    // message.
    kv::TDateTime day = 0;
    if (PeriodDown()) {
        BuildCycleSpec();
        kv::Variant start =
            FindComponent("meStartDate")
                ? kv::Variant(kv::GetStrPropByName(FindComponent("meStartDate"), "Text"))
                : kv::Variant(std::string());
        // The first run is worked out from the cycle and may differ from the start date the user
        // entered. It is also stored in FirstRunDate.
        FirstRunDate = FirstRunOf(Date8ToDate(DisplayToDate(start.ToString())));
        day = FirstRunDate;
        // The cycle's start time is copied into the visible fields so the shared code below can
        // read it. This overwrites what stood there, and the seconds become 00.
        edHour->SetText(PeriodStartHour());
        edMin->SetText(PeriodStartMinute());
        edSec->SetText("00");
    } else {
        day = Date8ToDate(DisplayToDate(edDate->Text()));
    }
    int year = 0, month = 0, dayOfMonth = 0;
    // A day of zero or less stands for no date and is refused before it is taken apart.
    if (day <= 0 || !kv::TryDecodeDate(day, year, month, dayOfMonth))
        throw kv::EConvertError("The scheduled date is no date");
    kv::TDateTime when = 0;
    // This is where the ranges are checked, so an hour of 24 or a minute of 60 ends in the
    // exception below.
    if (!kv::TryEncodeDateTime(year, month, dayOfMonth, TimePart(edHour), TimePart(edMin),
                               TimePart(edSec), 0, when))
        throw kv::EConvertError("The scheduled time is no time");
    return when;
}

bool TfrmBaseOpt::FillEnvironment(kv::Variant& AEnv, int ACount) {
    bool result = TfrmBaseGene::FillEnvironment(AEnv, ACount);
    kv::Variant& env = AEnv.Target();
    // The setting is not put back on return, so later short-date conversions that use it follow
    // this layout too.
    kv::GetFormatSettings().ShortDateFormat = "yyyy/mm/dd";
    if (PeriodDown()) env[9] = kv::LowerCase(RunKind);
    // The present moment is the starting value, and it stays for queued and immediate jobs. A
    // scheduled job replaces it below.
    env[11] = kv::Variant::Date(kv::Now());
    const TRunMode mode = RunMode();
    env[10] = static_cast<int>(mode);
    if (mode == rmExceptTime) {
        try {
            const kv::TDateTime when = ScheduledTime();
            // ScheduledTime runs for cycle kind 3 as well, because it checks the input and sets
            // FirstRunDate, but its result is not used and the present moment stays.
            if (!(PeriodDown() && CycleKind() == 3)) env[11] = kv::Variant::Date(when);
        } catch (const std::exception&) {
            // The mode in the array falls back to the queue so that it no longer claims a time it
            // lacks. The false result tells the caller that the environment is not usable as
            // asked.
            env[10] = static_cast<int>(rmQueue);
            ReportMessageCode("E;000005;" + GetMessageText("I", "000009") +
                              GetMessageText("I", "000010"));
            result = false;
        }
    }
#ifdef KV_REDUCED
    // The value runs from 1 to 4: neither box gives 1, the alarm alone 2, the pager alone 3 and
    // both 1 + 1 + 2 = 4.
    env[12] = 1 + (chkAlarm->Checked() ? 1 : 0) + (chkDsPager->Checked() ? 2 : 0);
#else
    // Clearing the box sends an empty text but leaves NotifyXml alone, so the chosen recipients
    // are back when it is ticked again.
    env[12] = chkNotify->Checked() ? NotifyXml : std::string();
#endif
    return result;
}

// ---- submitting --------------------------------------------------------------------------------

bool TfrmBaseOpt::SubmitRequest() {
    if (!BuildRequest()) return false;
    // Text in code page 936 (simplified Chinese) is widened in JobParams itself, so whatever reads
    // the array after this point gets the converted strings.
    JobParams = VarCodePageToWide(JobParams, 936);
    std::string result;
    try {
        kv::Variant params = JobParams; // by value: the server keeps no reference to ours
        result = kv::CallMethod(AppServer, "Request", params).ToString();
    } catch (const std::exception&) {
        // A call that breaks off is treated like a refusal by the server, so both go through the
        // same error report.
        result = "ERROR";
    }
    if (kv::SameText(result, "ERROR")) {
        std::string why;
        try {
            why = kv::CallMethod(AppServer, "ErrorDescript").ToString();
        } catch (const std::exception& e) {
            // If asking for the reason fails too, as it would on a lost connection, the text of
            // that second exception is shown instead.
            why = e.what();
        }
        ReportMessageCode("E;000013;" + why);
        return false;
    }
    // A host without a user at the screen gets the negative form of the message code. The server's
    // answer follows in both cases.
    ReportMessageCode((HostInteractive ? "I;000004;" : "I;-000004;") + result);
    // 1 marks a submitted job and 2 a cancelled form. Both refusals above return before this line
    // and leave the earlier values untouched.
    ResultCode = 1;
    ResultValue = result;
    return true;
}

void TfrmBaseOpt::btnOkClick(kv::TObject*) {
    // A refused request keeps the form open, whatever CloseAfterOk says, so the entries can be
    // corrected and sent again.
    if (SubmitRequest() && CloseAfterOk) Close();
}

void TfrmBaseOpt::btnCancelClick(kv::TObject* Sender) {
    TfrmBaseGene::btnCancelClick(Sender);
    // Set after the base handler so that this value is the one that remains.
    ResultCode = 2;
}

void TfrmBaseOpt::btnSpdClick(kv::TObject*) {
    // The menu needs screen coordinates, while Left and Top count from the parent, so the offsets
    // of all ancestors are added. OK at 200, 10 with height 25, in a panel at 5, 300 on a form at
    // 100, 100, gives x = 305 and y = 435.
    int x = btnOk->Left(), y = btnOk->Top() + btnOk->Height();
    for (const kv::TControl* c = btnOk->Parent(); c; c = c->Parent()) {
        x += c->Left();
        y += c->Top();
    }
    // The menu marks what OK does now.
    miOKExit->SetRadioItem(true);
    miOKNoExit->SetRadioItem(true);
    miOKExit->SetChecked(CloseAfterOk);
    miOKNoExit->SetChecked(!CloseAfterOk);
    pmOKExit->Popup(x, y);
}

void TfrmBaseOpt::miOKExitClick(kv::TObject*) {
    // The flag has to be set before the click, because btnOkClick reads it. The choice then also
    // holds for later presses of OK.
    CloseAfterOk = true;
    btnOk->Click();
}

void TfrmBaseOpt::miOKNoExitClick(kv::TObject*) {
    CloseAfterOk = false;
    btnOk->Click();
}

// ---- completion notification ------------------------------------------------------------------

std::string TfrmBaseOpt::DefaultRecipients() const {
    // The user code is escaped: a code with & or " would break the list.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"" +
           kv::xml::EscapeText(UserId) + "\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>";
}

void TfrmBaseOpt::chkNotifyClick(kv::TObject*) {
    btnNotify->SetEnabled(chkNotify->Checked());
    // The default list is used only when there is none yet, so recipients the user has edited
    // survive unticking and ticking the box.
    if (chkNotify->Checked() && NotifyXml.empty()) NotifyXml = DefaultRecipients();
}

std::string TfrmBaseOpt::PortalSetting(const std::string& AKey, const std::string& ACurrent) {
    kv::Variant rows;
    GetCounterValue("SimpleSQL",
                    kv::VarArrayOf({"SELECT MA003 FROM KVTINTMA WHERE MA001='" + AKey + "' ",
                                    std::string("MA003")}),
                    rows);
    const kv::Variant& r = rows.Target();
    // With no row for the key, the value passed in comes back, so the caller's setting stays as it
    // was. The result is read as an array of rows, each an array of columns.
    if (!r.IsArray() || r.Array().Size() == 0) return ACurrent;
    const kv::Variant& row = r.Array().Elements()[0].Target();
    if (!row.IsArray() || row.Array().Size() == 0) return ACurrent;
    return kv::VarToStr(row.Array().Elements()[0]);
}

void TfrmBaseOpt::btnNotifyClick(kv::TObject*) {
#ifndef KV_REDUCED
    // Both settings are read again at each click. If that fails the error is shown and the editor
    // still opens with the values known so far; a failure at the second leaves the first one
    // already updated.
    try {
        PortalFlag = PortalSetting("StartupPortal", PortalFlag);
        PortalEndpoint = PortalSetting("Portal WS", PortalEndpoint);
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
    NotifyXml = EditRecipients(this, NotifyXml, PortalFlag, PortalEndpoint);
#endif
}

// ---- schemes
// --------------------------------------------------------------------------------------

void TfrmBaseOpt::btnInsertClick(kv::TObject* Sender) {
    TfrmBaseGene::btnInsertClick(Sender);
    // After a failed check the user is not asked for a name at all.
    if (CheckFailed) return;
    const kv::Variant answer = AskSchemeName(DateFieldNames, 4);
    // Anything other than an array of at least three elements ends the handler without saving.
    // Element 0 is the scheme name and element 2 the flag passed on to SaveScheme.
    if (!answer.IsArray() || answer.Array().Size() < 3) return;
    const auto& a = answer.Array().Elements();
    const std::string name = kv::VarToStr(a[0]);
    if (name.empty()) return;
    // A save the server refused is said, not passed over.
    if (!SaveScheme(SchemeKeys, name, a[2].ToBool()))
        ShowMessageBox(TextOf("TfrmBaseOpt", "sSaveProjFailed", "方案保存失败!", true) + name,
                       kv::mtError, {kv::mbOK});
    // The list is loaded again after a refused save too, so it shows what is really stored.
    LoadSchemeList();
}

void TfrmBaseOpt::BuildSchemeKeys() {
    // Collects one "name.property;" entry per control in tab order. An edit edNo followed by a
    // check box chkLog gives "edNo.text;chkLog.checked;". Clearing first keeps a second call from
    // doubling the list.
    SchemeKeys.clear();
    std::vector<kv::TWinControl*> order;
    for (int p = 0; p < pgOption->PageCount(); ++p) {
        kv::TTabSheet* page = pgOption->Pages(p);
        // The schedule pages are left out, so a scheme holds conditions and not the time of a run.
        if (page == tsPeriodOption || page == tsOption2) continue;
        order.clear();
        page->GetTabOrderList(order);
        for (kv::TWinControl* c : order) {
            if (kv::Trim(c->Name()).empty()) continue;
            const char* suffix = nullptr;
            // A memo is also a custom edit, so without this earlier test it would be saved under
            // ".text" like a single-line field.
            if (dynamic_cast<kv::TCustomMemo*>(c)) continue;
            // The first type that matches decides which property is stored, so the order of these
            // tests matters for a control that fits more than one.
            if (dynamic_cast<TSelectPanel*>(c))
                suffix = ".style";
            else if (dynamic_cast<TKvRadioGroup*>(c))
                suffix = ".itemindex";
            else if (dynamic_cast<kv::TCustomEdit*>(c))
                suffix = ".text";
            else if (dynamic_cast<kv::TCustomComboBox*>(c))
                suffix = ".itemindex";
            else if (dynamic_cast<kv::TCustomCheckBox*>(c) || dynamic_cast<TBitCheckBox*>(c) ||
                     dynamic_cast<kv::TRadioButton*>(c) || dynamic_cast<TKvRadioButton*>(c))
                suffix = ".checked";
            // Controls of other types, such as plain panels, get no suffix and do not enter the
            // list.
            if (suffix) SchemeKeys += c->Name() + suffix + ";";
        }
    }
}

// ---- the date condition dialog -------------------------------------------------------------

kv::Variant TfrmBaseOpt::AskSchemeName(const std::string& ADateFields, int AKind) {
    // Passes the form along as the second argument; AKind goes through unchanged, and
    // btnInsertClick uses 4.
    return AskDateConditions(ADateFields, this, AKind);
}

} // namespace kelm44
