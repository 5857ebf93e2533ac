#include "framework/BaseGeneU.h"

#include "config/VantorellINI.h"
#include "controls/SelectPnl.h"
#include "framework/BaseGene.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/PropHelpers.h"
#include "platform/vcl/Spin.h"
#include "support/AlertLog.h"
#include "support/LibStrs.h"
#include "support/PeriodRules.h"

namespace kelm44 {

// ---- message code strings ----------------------------------------------------

TMessageCode ParseMessageCode(const std::string& Code) {
    TMessageCode m;
    std::string rest = Code, part;
    SplitFirst(rest, ";", m.Type);
    bool more = rest.find(';') != std::string::npos;
    SplitFirst(rest, ";", m.Number);
    // An argument list that ends with ";" has an empty last argument.
    while (more && static_cast<int>(m.Args.size()) < MaxMessageArgs) {
        more = rest.find(';') != std::string::npos;
        SplitFirst(rest, ";", part);
        m.Args.push_back(std::move(part));
    }
    return m;
}

kv::TMsgDlgType MessageBoxKind(const std::string& Type) {
    if (Type == "C" || Type == "D" || Type == "W") return kv::mtWarning;
    if (Type == "E") return kv::mtError;
    if (Type == "I") return kv::mtInformation;
    if (Type == "Q") return kv::mtConfirmation;
    return kv::mtCustom;
}

kv::TMsgDlgButtons MessageDefaultButtons(const std::string& Type) {
    if (Type == "C" || Type == "Q" || Type == "W") return kv::mbOKCancel;
    if (Type == "D") return kv::mbYesNoCancel;
    return {kv::mbOK};
}

std::string FormatReportText(const std::string& Text, const std::vector<std::string>& Args) {
    std::vector<kv::FormatArg> list;
    list.reserve(MaxMessageArgs);
    for (int i = 0; i < MaxMessageArgs; ++i)
        list.emplace_back(i < static_cast<int>(Args.size()) ? std::string_view(Args[i])
                                                            : std::string_view());
    try {
        return kv::Format(Text, list);
    } catch (const std::exception&) {
        std::string x = Text + "\r";
        for (int i = 0; i < MaxMessageArgs; ++i) {
            if (i < static_cast<int>(Args.size())) x += Args[i];
            x += ";";
        }
        return x;
    }
}

namespace {

// A value as Format takes it; texts of values that are neither numbers nor
// texts are kept alive in Keep.
kv::FormatArg ToFormatArg(const kv::Variant& V, std::string& Keep) {
    const kv::Variant& v = V.Target();
    switch (v.Type()) {
    case kv::varSmallint:
    case kv::varInteger:
    case kv::varShortInt:
    case kv::varByte:
    case kv::varWord:
    case kv::varLongWord:
    case kv::varInt64:
        return kv::FormatArg(v.ToInt64());
    case kv::varSingle:
    case kv::varDouble:
    case kv::varCurrency:
    case kv::varDate:
        return kv::FormatArg(v.ToDouble());
    default:
        try {
            Keep = kv::VarToStr(v);
        } catch (const std::exception&) {
            Keep.clear();
        }
        return kv::FormatArg(std::string_view(Keep));
    }
}

std::string ValueText(const kv::Variant& V) {
    try {
        return kv::VarToStr(V.Target());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

std::string FormatMessageText(const std::string& Text, std::span<const kv::Variant> Args) {
    std::vector<std::string> keep(Args.size());
    std::vector<kv::FormatArg> list;
    list.reserve(Args.size());
    for (std::size_t i = 0; i < Args.size(); ++i)
        list.push_back(ToFormatArg(Args[i], keep[i]));
    try {
        return kv::Format(Text, list);
    } catch (const std::exception&) {
        std::string x = Text + "\r";
        for (const kv::Variant& a : Args)
            x += ValueText(a) + ";";
        return x;
    }
}

void AppendDistinct(std::string& Log, const std::string& Text) {
    if (Log.find(Text) == std::string::npos) Log += Text + "; ";
}

// ---- system information --------------------------------------------------------

void TSysInfoCache::Load(const kv::Variant& Pairs) {
    const kv::Variant& p = Pairs.Target();
    if (kv::VarArrayDimCount(p) != 2) return;
    const kv::VarArray& a = p.Array();
    if (a.LowBound(1) > 0 || a.HighBound(1) < 1) return;
    for (int i = a.LowBound(2); i <= a.HighBound(2); ++i)
        values_[kv::UpperCase(ValueText(a.At({0, i})))] = ValueText(a.At({1, i}));
}

std::string TSysInfoCache::Find(const std::string& Key) const {
    auto it = values_.find(kv::UpperCase(Key));
    return it == values_.end() ? std::string() : it->second;
}

std::string SysInfoDefault(const std::string& Key, const std::string& UICodePage) {
    static const char* const chinese[] = {"商品分类方式一", "商品分类方式二", "商品分类方式三",
                                          "商品分类方式四"};
    static const char* const english[] = {"Inv.Cate.1", "Inv.Cate.2", "Inv.Cate.3", "Inv.Cate.4"};
    static const char* const keys[] = {"SYS007", "SYS008", "SYS009", "SYS010"};
    std::string k = kv::UpperCase(Key);
    for (int i = 0; i < 4; ++i)
        if (k == keys[i]) return UICodePage == "437" ? english[i] : chinese[i];
    return {};
}

// ---- the module ------------------------------------------------------------------

std::string ModuleShortName(const std::string& FileName, bool IsDll) {
    std::string n = kv::ExtractFileName(FileName);
    std::string e = kv::ExtractFileExt(n);
    long l = static_cast<long>(n.size()) - static_cast<long>(e.size()) - (IsDll ? 1 : 2);
    if (l < 6) l = 6;
    return n.substr(0, static_cast<std::size_t>(l));
}

bool HelpTopic(const std::string& ProgramId, std::string& Module, std::string& Topic) {
    std::string p = kv::UpperCase(ProgramId);
    if (p.size() < 4) return false;
    char c4 = p[3];
    std::string digits;
    char c = 0;
    if (c4 == 'A' || c4 == 'M') {
        digits = c4 == 'A' ? "6" : "8";
        c = p.size() > 4 ? p[4] : 0;
    } else {
        digits = "1";
        c = c4;
    }
    if (c == 'B')
        digits += "3";
    else if (c == 'R')
        digits += "2";
    else
        return false;
    Module = ProgramId.substr(0, 3);
    Topic = digits + ProgramId.substr(ProgramId.size() - 2) + "0000";
    return true;
}

bool FormBelongsToProgram(const std::string& FormName, const std::string& ProgramId) {
    std::string code = FormName.size() > 3 ? FormName.substr(3, 3) : std::string();
    return kv::SameText(code, ProgramId.substr(0, 3));
}

char LocaleDateSeparator() {
    try {
        std::ostringstream out;
        out.imbue(std::locale(""));
        std::tm day{};
        day.tm_year = 2001 - 1900;
        day.tm_mon = 10;
        day.tm_mday = 22;
        out << std::put_time(&day, "%x");
        for (char ch : out.str())
            if (ch != ' ' && (ch < '0' || ch > '9') && static_cast<unsigned char>(ch) < 0x80)
                return ch;
    } catch (const std::exception&) {
    }
    return '/';
}

// ---- the rights record ------------------------------------------------------------

namespace {

// Element i of a one-dimensional array as text; "" when there is none.
std::string ElementText(const kv::Variant& R, int i) {
    const kv::Variant& r = R.Target();
    if (kv::VarArrayDimCount(r) != 1) return {};
    const kv::VarArray& a = r.Array();
    if (i < a.LowBound(1) || i > a.HighBound(1)) return {};
    return ValueText(a[i]);
}

} // namespace

TRightsRecord ParseRights(const kv::Variant& R) {
    TRightsRecord rec;
    std::string items = ElementText(R, 1);
    rec.RightsText1 = GetField(items, ",", 1);
    rec.RightsFlag2 = GetField(items, ",", 2) == "Y";
    rec.RightsFlag3 = GetField(items, ",", 3) == "Y";
    rec.RightsLetters = GetField(items, ",", 4);
    auto letterNotN = [&](std::size_t pos) {
        return rec.RightsLetters.size() >= pos && rec.RightsLetters[pos - 1] != 'N';
    };
    rec.LookupFlagA = letterNotN(7);
    rec.LookupFlagB = letterNotN(8);
    rec.RightsText5 = GetField(items, ",", 5);
    rec.RightsText6 = GetField(items, ",", 6);
    rec.RightsText7 = ElementText(R, 2);
    rec.RightsText8 = ElementText(R, 3);
    return rec;
}

std::u16string BuildBaseLimited(const kv::Variant& R) {
    const kv::Variant& r = R.Target();
    if (kv::VarArrayDimCount(r) != 1 || r.Array().HighBound(1) < 5) return {};
    return JoinConditionRow(ElementText(r, 4), r.Array()[5]);
}

TSelectPanel* RangeEditPanel(const kv::TControl* C) {
    // The range edits sit on the panel's range sub-panel.
    kv::TWinControl* p = C ? C->Parent() : nullptr;
    for (int depth = 0; p && depth < 2; ++depth, p = p->Parent())
        if (auto* panel = dynamic_cast<TSelectPanel*>(p))
            return panel->BeginEdit() == C || panel->EndEdit() == C ? panel : nullptr;
    return nullptr;
}

TSelectPanel* EnclosingSelectPanel(kv::TControl* C) {
    for (kv::TControl* c = C; c; c = c->Parent())
        if (auto* panel = dynamic_cast<TSelectPanel*>(c)) return panel;
    return nullptr;
}

} // namespace kelm44

// ==== TfrmBaseGene: catalogue messages, system information, services ===============

namespace kelm44 {

namespace {

bool IsAssigned(const kv::Variant& V) {
    const kv::Variant& v = V.Target();
    return v.Type() == kv::varDispatch && v.ToDispatch() != nullptr;
}

// Calls a member whose argument at AResultIndex is a by-reference result.
kv::Variant CallWithResult(const kv::Variant& AObject, std::string_view AName,
                           std::vector<kv::Variant> AArgs, std::size_t AResultIndex,
                           kv::Variant& AResult) {
    AArgs[AResultIndex] = kv::Variant::ByRef(AResult);
    kv::Variant r = kv::DispatchOf(AObject)->Invoke(AName, kv::InvokeKind::Method, AArgs);
    // A callee that replaced the entry instead of writing through it.
    if (!AArgs[AResultIndex].IsByRef()) AResult = AArgs[AResultIndex];
    return r;
}

} // namespace

std::string TfrmBaseGene::GetMessageText(const std::string& AType, const std::string& AId) {
    std::string text;
    bool found = false;
    if (IsAssigned(Manager)) try {
            text = kv::VarToStr(kv::CallMethod(Manager, "GetMessage", AType, AId));
            found = true;
        } catch (const std::exception&) {
            // A catalogue that cannot answer reads like no catalogue.
        }
    if (!found) text = kv::Format("Can not Get Message\rType= %s, ID= %s ", AType, AId);
    try {
        return KvConverter->DataToInterface(text).ToString();
    } catch (const std::exception&) {
        return text;
    }
}

int TfrmBaseGene::ShowMessageCode(const std::string& AType, const std::string& AId,
                                  std::span<const kv::Variant> AArgs, kv::TMsgDlgButtons AButtons) {
    std::string text = FormatMessageText(GetMessageText(AType, AId), AArgs);
    kv::TMsgDlgButtons buttons = AButtons.Empty() ? MessageDefaultButtons(AType) : AButtons;
    return ShowMessageDialog(text, MessageBoxKind(AType), buttons);
}

int TfrmBaseGene::ShowMessageDialog(const std::string& AText, kv::TMsgDlgType AKind,
                                    kv::TMsgDlgButtons AButtons) {
    // A page change re-running a field check shows errors only.
    if (QuietChecks && AKind != kv::mtError) return 0;
    std::unique_ptr<kv::TMessageForm, kv::TFreeDeleter> dlg(
        kv::CreateMessageDialog(AText, AKind, AButtons));
    dlg->SetCaption(Caption());
    if (GetUICodePage() != "437")
        for (int b = kv::mbYes; b <= kv::mbHelp; ++b)
            if (kv::TButton* button = dlg->Button(static_cast<kv::TMsgDlgBtn>(b)))
                button->SetCaption(
                    KvConverter->TextToInterface(ButtonCaption(button->Name())).ToString());
    TCodeConverter::ApplyModeFont(TextConvertMode(), dlg->Font());
    int result;
    {
        TBoxScope box(*this);
        result = dlg->ShowModal();
        dlg.reset();
    }
    // A mouse capture begun before the box is released.
    if (kv::TWinControl* active = ActiveControl())
        kv::Application->PostMessage(active->Handle(), kv::WM_LBUTTONUP);
    if (AKind == kv::mtError && LastFocused && LastFocused->CanFocus()) LastFocused->SetFocus();
    return result;
}

void TfrmBaseGene::ReportMessageCode(const std::string& ACode) {
#ifndef KV_REDUCED
    // Leaving a field by pressing Cancel reports nothing.
    if (btnCancel && ActiveControl() == btnCancel) return;
#endif
    if (ACode.empty()) {
        MessageCodeLog.clear();
        MessageTextLog.clear();
        return;
    }
    MessageCodeLog += ACode + "; ";
    TMessageCode code = ParseMessageCode(ACode);
    std::string number = code.Number;
    const bool shown = kv::StrToIntDef(number, 0) > 0;
    if (!shown && !number.empty()) number.erase(0, 1);
    std::string text = FormatReportText(GetMessageText(code.Type, number), code.Args);
    AppendDistinct(MessageTextLog, text);
    if (shown) ShowMessageDialog(text, MessageBoxKind(code.Type), {kv::mbOK});
}

void TfrmBaseGene::ReportError(const std::string& AText) {
#ifndef KV_REDUCED
    if (btnCancel && ActiveControl() == btnCancel) return;
#endif
    std::string text = kv::Trim(AText);
    if (text.empty()) {
        MessageCodeLog.clear();
        MessageTextLog.clear();
        return;
    }
    MessageCodeLog += "E;-1; ";
    AppendDistinct(MessageTextLog, text);
}

std::string TfrmBaseGene::GetSysInfo(const std::string& AKey) {
    if (AKey.empty()) {
        if (SysInfo && IsAssigned(CounterService))
            SysInfo->Load(kv::CallMethod(CounterService, "GetSysInfo", CompanyId));
        return {};
    }
    std::string value = SysInfo ? SysInfo->Find(AKey) : std::string();
    if (value.empty()) {
#ifndef KV_REDUCED
        return SysInfoDefault(AKey, GetUICodePage());
#else
        return value;
#endif
    }
    if (Converted) value = KvConverter->DataToInterface(value).ToString();
    return value;
}

// ---- the host's services and the application server ------------------------------

bool TfrmBaseGene::ConfigureConnection(TSocketConnection* AConnection,
                                       TSimpleObjectBroker* ABroker) {
    try {
        AConnection->Close();
        TVantorellIniC ini;
        // An earlier step of the start failed: say so again instead of connecting.
        if (!MessageCodeLog.empty()) {
            ReportMessageCode(MessageCodeLog);
            return false;
        }
        const kv::Variant& addresses = ini.ServerAddresses();
        if (kv::VarArrayDimCount(addresses) == 2 && addresses.Array().HighBound(2) >= 0) {
            const kv::VarArray& a = addresses.Array();
            AConnection->SetAddress(kv::VarToStr(a.At({0, 0})));
            AConnection->SetObjectBroker(nullptr);
            AConnection->SetPort(a.At({1, 0}).ToInt());
        }
        return true;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return false;
    }
}

bool TfrmBaseGene::CreateAppServer() {
    try {
        AppServer.Clear();
        if (MainMidas->Connected()) MainMidas->Close();
        const std::string name = MainMidas->ServerName();
        AppServerIsLocal = IsLocalAddress(MainMidas->Address());
        if (AppServerIsLocal) {
            kv::Variant server(kv::CreateOleObject(name));
            MainMidas->SetAppServer(server);
            AppServer = server;
        } else {
            // The server serves only the user and company the form signs on as,
            // and only clients that prove the installation's key.
            MainMidas->SetLogin(UserId, CompanyId);
            MainMidas->SetSignOnKey(ServerKey(TVantorellIniC()));
            // The user is told the server cannot be reached; why goes to the alert log.
            MainMidas->SetOnLinkFault(
                [](const std::string& why) { WriteAlertLog("AppServerLink", why, "D"); });
            MainMidas->Open();
            if (MainMidas->Connected()) AppServer = MainMidas->AppServer();
        }
        return true;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return false;
    }
}

bool TfrmBaseGene::ValidateData(const std::string& ATable, const std::string& AKind,
                                const kv::Variant& AParams, kv::Variant& AResult, bool AQuery) {
    kv::Variant params = KvConverter->InterfaceToData(AParams);
    if (!IsAssigned(ValidatorService)) return false;
    try {
        kv::SetProperty(ValidatorService, "ProductID", ProductCode);
    } catch (const std::exception&) {
    }
    try {
        kv::SetProperty(ValidatorService, "BaseLimited", WideToCodePage(BaseLimited, 936));
    } catch (const std::exception&) {
    }
    bool ok = false;
    try {
        ok = CallWithResult(ValidatorService, AQuery ? "QueryData" : "CheckValue",
                            {ATable, AKind, SystemDb, params, kv::Variant()}, 4, AResult)
                 .ToBool();
    } catch (const std::exception&) {
        ok = false;
    }
    if (Converted) AResult = KvConverter->DataToInterface(AResult);
    return ok;
}

void TfrmBaseGene::GetCounterValue(const std::string& AName, const kv::Variant& AParams,
                                   kv::Variant& AResult) {
    AResult.Clear();
    if (IsAssigned(CounterService))
        AResult = kv::CallMethod(CounterService, "GetCounter", kv::UpperCase(AName), AParams,
                                 kv::VarArrayOf({CompanyId, SystemDb}));
    if (Converted) AResult = KvConverter->DataToInterface(AResult);
}

void TfrmBaseGene::LookupData(const std::string& ATable, const std::string& AKind,
                              const kv::Variant& AParams, const std::string& AText, bool AMultiple,
                              kv::Variant& AResult) {
    if (!IsAssigned(LookupService)) {
        AResult.Clear();
        return;
    }
    kv::Variant request = kv::VarArrayOf({
        ATable,
        AKind,
        KvConverter->InterfaceToData(AParams),
        AMultiple,
        KvConverter->InterfaceToData(AText),
        CompanyId,
        SystemDb,
        static_cast<long long>(Handle()),
        1,
        false,
        ProductCode,
        "",
        "",
        "",
        WideToCodePage(BaseLimited, 936),
        Rights.LookupFlagB,
        Rights.LookupFlagA,
        Manager,
        UserId,
    });
    AResult = kv::CallMethod(LookupService, "F2GetData", request);
    if (Converted) AResult = KvConverter->DataToInterface(AResult);
}

void TfrmBaseGene::PickPhrase(kv::TControl* AControl) {
    std::string text;
    if (IsAssigned(LookupService)) {
        kv::Variant phrase = kv::CallMethod(LookupService, "GetPhrase", UserId, SystemDb,
                                            static_cast<long long>(Handle()));
        if (Converted) phrase = KvConverter->DataToInterface(phrase);
        text = kv::VarToStr(phrase);
    }
    if (!text.empty() && AControl) AControl->SetText(text);
}

} // namespace kelm44

// ==== condition capture and restore ==================================================

namespace kelm44 {

bool SplitKey(const std::string& AKey, std::string& AComponent, std::string& AProperty) {
    std::size_t dot = AKey.find('.');
    if (dot == std::string::npos) return false;
    AComponent = kv::Trim(AKey.substr(0, dot));
    AProperty = kv::Trim(AKey.substr(dot + 1));
    return !AComponent.empty() && !AProperty.empty();
}

bool InNameList(const std::string& AList, const std::string& AName) {
    // Whole items only: "edDate" is no member of "edDateFrom".
    if (AName.empty()) return false;
    std::string rest = AList, item;
    while (!rest.empty()) {
        SplitFirst(rest, ",", item);
        if (kv::Trim(item) == AName) return true;
    }
    return false;
}

namespace {

const char* const kMoveFields[2][4] = {{"4", "5", "6", "7"}, {"9", "10", "11", "12"}};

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

std::string TfrmBaseGene::SchemeValueLine(const std::string& AKey) {
    std::string name, prop;
    if (!SplitKey(AKey, name, prop)) return {};
    kv::TComponent* c = FindComponent(name);
    if (!c) return {};
    const kv::TPropInfo* p = kv::GetPropInfo(c, prop);
    if (!p) {
        auto* combo = dynamic_cast<kv::TCustomComboBox*>(c);
        return combo ? std::to_string(combo->ItemIndex()) : std::string();
    }
    std::string v;
    switch (p->Kind) {
    case kv::tkInteger:
    case kv::tkChar:
    case kv::tkSet:
        v = std::to_string(kv::GetOrdProp(*c, *p));
        break;
    case kv::tkEnumeration:
        v = kv::GetEnumName(p->Enum ? *p->Enum : kv::BooleanInfo(), kv::GetOrdProp(*c, *p));
        break;
    case kv::tkFloat:
        v = kv::FloatToStr(kv::GetFloatProp(*c, *p));
        break;
    case kv::tkString:
        if (InNameList(DateFieldNames, name))
            DateRuleValue(c, v);
        else if (InNameList(MonthFieldNames, name))
            v = MonthToStorage(kv::GetStrProp(*c, *p));
        else
            v = kv::GetStrProp(*c, *p);
        break;
    default:
        break;
    }
    auto* panel = dynamic_cast<TSelectPanel*>(c);
    if (!panel) return v;
    if (panel->Style() == sp_Range && InNameList(DateFieldNames, name)) {
        std::string range;
        DateRuleValue(panel, range);
        return v + kFieldSep + range;
    }
    // The panel's value text after its style name.
    std::string text = PanelValueText(*panel);
    std::size_t cut = text.find(kFieldSep);
    return v + (cut == std::string::npos ? std::string() : text.substr(cut));
}

bool TfrmBaseGene::SaveScheme(const std::string& AKeys, const std::string& AName, bool AIsDefault) {
    try {
        std::string values, rest = AKeys, key;
        while (!rest.empty()) {
            SplitFirst(rest, ";", key);
            values += SchemeValueLine(kv::Trim(key)) + "\r\n";
        }
        // The keys the values were taken with travel with them.
        kv::Variant p = kv::VarArrayOf({KvConverter->InterfaceToData(AName), UserId,
                                        kv::FormatDateTime("yyyymmdd", kv::Date()), ProgramId,
                                        AKeys, KvConverter->InterfaceToData(values), AIsDefault});
        std::string r = kv::VarToStr(kv::CallMethod(AppServer, "InsertConTable", p));
        if (!r.empty()) throw kv::Exception(r);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// A stored number; a text that is none raises.
std::int64_t StoredInteger(const std::string& L) {
    std::int64_t v = 0;
    if (!kv::TryTextToInteger(kv::Trim(L), v))
        throw kv::EConvertError("'" + L + "' is not a valid integer value");
    return v;
}

} // namespace

bool TfrmBaseGene::RestoreValues(const std::string& AKeys, const std::string& AValues) {
    try {
        std::string keys = AKeys, values = AValues, key, line, name, prop;
        while (!keys.empty()) {
            SplitFirst(keys, ";", key);
            // A key without its line (the text ended) is skipped.
            const bool hasLine = !values.empty();
            SplitFirst(values, "\r\n", line);
            if (!hasLine || !SplitKey(kv::Trim(key), name, prop)) continue;
            kv::TComponent* c = FindComponent(name);
            if (!c) continue;
            BeforeRestoreValue(c, line);
            if (auto* panel = dynamic_cast<TSelectPanel*>(c)) {
                if (GetField(line, std::string(1, kFieldSep), 1) == "sp_Range" &&
                    InNameList(DateFieldNames, name)) {
                    panel->SetEditMask(DateMask());
                    RestorePanelValue(*panel, line, [this](const std::string& d) {
                        return DateToDisplay(Date8ToDate(kv::Trim(d)));
                    });
                } else {
                    RestorePanelValue(*panel, line);
                }
                continue;
            }
            const kv::TPropInfo* p = kv::GetPropInfo(c, prop);
            if (!p) {
                if (auto* combo = dynamic_cast<kv::TCustomComboBox*>(c))
                    combo->SetItemIndex(static_cast<int>(StoredInteger(line)));
                AfterRestoreValue(c, line);
                continue;
            }
            switch (p->Kind) {
            case kv::tkInteger:
            case kv::tkChar:
            case kv::tkSet:
                kv::SetOrdProp(*c, *p, StoredInteger(line));
                break;
            case kv::tkEnumeration: {
                int v = kv::GetEnumValue(p->Enum ? *p->Enum : kv::BooleanInfo(), line);
                if (v < 0) throw kv::EConvertError("'" + line + "' is no value of " + prop);
                kv::SetOrdProp(*c, *p, v);
                break;
            }
            case kv::tkFloat:
                kv::SetFloatProp(*c, *p, kv::StrToFloat(kv::Trim(line)));
                break;
            case kv::tkString:
                if (InNameList(DateFieldNames, name)) {
                    kv::SetStrPropByName(c, "EditMask", DateMask());
                    kv::SetStrProp(*c, *p, DateToDisplay(Date8ToDate(kv::Trim(line))));
                } else if (InNameList(MonthFieldNames, name)) {
                    kv::SetStrPropByName(c, "EditMask", MonthMask());
                    kv::SetStrProp(*c, *p, MonthToDisplay(Date8ToDate(kv::Trim(line) + "01")));
                } else {
                    kv::SetStrProp(*c, *p, line);
                }
                break;
            default:
                // A kind a line cannot hold ends the restore; what is set stays.
                return true;
            }
            AfterRestoreValue(c, line);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kelm44

// ==== date and year-month fields =======================================================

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
        int y, m, d;
        switch (DateType()) {
        case 1:
            y = p1, m = p2, d = p3;
            break;
        case 2:
            y = p3, m = p1, d = p2;
            break;
        case 3:
            y = p3, m = p2, d = p1;
            break;
        case 4:
        case 5:
            y = p1 + 1911, m = p2, d = p3;
            break;
        default:
            return {};
        }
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

void TfrmBaseGene::HookDateField(kv::TComponent* C, const char* AEvent,
                                 const kv::TNotifyEvent& AHandler) {
    const kv::TPropInfo* p = kv::GetPropInfo(C, AEvent);
    if (!p || p->Kind != kv::tkMethod) return;
    kv::TMethod previous = kv::GetMethodProp(*C, *p);
    // A field named twice keeps its own handler, never the form's.
    if (previous.Assigned() && !(previous == AHandler.Method()))
        SavedDateHandlers[C->Name() + "." + AEvent] = previous;
    kv::SetMethodProp(*C, *p, AHandler.Method());
}

void TfrmBaseGene::UnhookDateField(kv::TComponent* C, const char* AEvent,
                                   const kv::TNotifyEvent& AHandler) {
    const kv::TPropInfo* p = kv::GetPropInfo(C, AEvent);
    if (!p || p->Kind != kv::tkMethod) return;
    // Only a field that still has the form's handler gets its own back.
    if (!(kv::GetMethodProp(*C, *p) == AHandler.Method())) return;
    auto it = SavedDateHandlers.find(C->Name() + "." + AEvent);
    kv::SetMethodProp(*C, *p, it == SavedDateHandlers.end() ? kv::TMethod() : it->second);
    if (it != SavedDateHandlers.end()) SavedDateHandlers.erase(it);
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
            UnhookDateField(c, "OnEnter", FOnDateFieldEnter);
            UnhookDateField(c, "OnExit", FOnDateFieldExit);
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
        HookDateField(c, "OnEnter", FOnDateFieldEnter);
        HookDateField(c, "OnExit", FOnDateFieldExit);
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
    auto it = SavedDateHandlers.find(component->Name() + (AEnter ? ".OnEnter" : ".OnExit"));
    if (it != SavedDateHandlers.end()) it->second.Call<void(kv::TObject*)>(Sender);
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

// ==== required fields =====================================================================

namespace kelm44 {

namespace {

constexpr kv::TColor kRequiredTint = 0xAFFFFF; // light yellow

const char* const kSubmitButtons[] = {"btnOk", "btnQuery", "btnDesign", "btnPeriod"};

struct TRequiredItem {
    std::string Name, Flag;
    int Part = 0;
    // "N" and numbers only tint.
    bool Checked() const {
        int n;
        return Flag.empty() || (Flag != "N" && !kv::TryStrToInt(Flag, n));
    }
};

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

void RecordColours(const kv::TWinControl& AParent, kv::TNameMap<kv::TColor>& AColours) {
    for (kv::TControl* c : AParent.ControlList()) {
        const std::string& name = c->Name();
        if (auto* panel = dynamic_cast<TSelectPanel*>(c)) {
            if (name.empty()) continue;
            AColours.emplace(name + ".edBegin", panel->BeginEdit()->Color());
            AColours.emplace(name + ".edFinal", panel->EndEdit()->Color());
            AColours.emplace(name + ".ListBox", panel->ListView()->Color());
            continue;
        }
        if (!name.empty()) AColours.emplace(name, c->Color());
        if (dynamic_cast<kv::TSpinEdit*>(c)) continue; // one control
        if (auto* w = dynamic_cast<kv::TWinControl*>(c)) RecordColours(*w, AColours);
    }
}

} // namespace

void TfrmBaseGene::RecordInitialColours() {
    InitialColours.clear();
    RecordColours(*this, InitialColours);
}

void TfrmBaseGene::RestoreInitialColours() {
    auto put = [&](kv::TControl* c, const std::string& key) {
        auto it = InitialColours.find(key);
        if (it != InitialColours.end()) c->SetColor(it->second);
    };
    for (kv::TComponent* comp : ComponentList()) {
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

void TfrmBaseGene::TintRequired(kv::TComponent* C, int APart) {
    if (auto* panel = dynamic_cast<TSelectPanel*>(C)) {
        if (APart == 0 || APart == 1) panel->BeginEdit()->SetColor(kRequiredTint);
        if (APart == 0 || APart == 2) panel->EndEdit()->SetColor(kRequiredTint);
        if (APart == 0 || APart == 3) panel->ListView()->SetColor(kRequiredTint);
    } else if (kv::HasProperty(C, "Color")) {
        kv::SetOrdPropByName(C, "Color", kRequiredTint);
    }
}

kv::TControl* TfrmBaseGene::FindButton(const char* AName) const {
    return dynamic_cast<kv::TControl*>(FindComponent(AName));
}

void TfrmBaseGene::SetRequiredFields(const std::string& ASpec) {
    const std::string spec = kv::Trim(ASpec);
    if (!RequiredSpec.empty()) {
        RestoreInitialColours();
        for (const char* name : kSubmitButtons)
            if (kv::TControl* b = FindButton(name); b && b->OnClick == FOnRequiredExit) {
                auto it = SavedRequiredHandlers.find(std::string(name) + ".OnClick");
                b->OnClick = it == SavedRequiredHandlers.end() ? kv::TNotifyEvent()
                                                               : kv::TNotifyEvent(it->second);
            }
        SavedRequiredHandlers.clear();
    }
    RequiredSpec = spec;
    for (const TRequiredItem& item : ParseRequired(spec)) {
        kv::TComponent* c = FindComponent(item.Name);
        if (!c) continue;
        TintRequired(c, item.Part);
        for (const char* name : kSubmitButtons) {
            kv::TControl* b = FindButton(name);
            if (!b || b->OnClick == FOnRequiredExit) continue;
            if (b->OnClick)
                SavedRequiredHandlers.emplace(std::string(name) + ".OnClick", b->OnClick.Method());
            b->OnClick = FOnRequiredExit;
        }
    }
}

bool TfrmBaseGene::TextEmpty(kv::TComponent* AComponent) {
    const kv::TPropInfo* p = kv::GetPropInfo(AComponent, "Text");
    if (!p) return false;
    const std::string text = kv::Trim(kv::GetPropText(*AComponent, *p));
    const std::string mask = kv::GetStrPropByName(AComponent, "EditMask");
    if (!mask.empty() && GetField(mask, ";", 2) == "1") {
        // What the mask shows when nothing is entered.
        kv::ParsedMask parsed(mask);
        return text == kv::Trim(kv::FromCodePoints(parsed.TextOf(parsed.BlankTemplate())));
    }
    return text.empty();
}

bool TfrmBaseGene::RequiredEmpty(const std::string& ASpec) {
    for (const TRequiredItem& item : ParseRequired(ASpec)) {
        if (!item.Checked()) continue;
        kv::TComponent* c = FindComponent(item.Name);
        if (!c) continue;
        auto* panel = dynamic_cast<TSelectPanel*>(c);
        bool empty;
        if (panel)
            empty = panel->IsRangeMode()
                        ? TextEmpty(panel->BeginEdit()) || TextEmpty(panel->EndEdit())
                        : panel->Items()->Count() == 0;
        else
            empty = TextEmpty(c);
        if (!empty) continue;
        ReportMessageCode("E;000037");
        auto* control = dynamic_cast<kv::TControl*>(c);
        for (kv::TControl* p = control ? control->Parent() : nullptr; p; p = p->Parent())
            if (auto* page = dynamic_cast<kv::TTabSheet*>(p)) {
                if (page->PageControl()) page->PageControl()->SetActivePage(page);
                break;
            }
        kv::TWinControl* target = dynamic_cast<kv::TWinControl*>(c);
        if (panel)
            target = panel->IsRangeMode() ? static_cast<kv::TWinControl*>(panel->BeginEdit())
                                          : panel->ListView();
        if (control && control->Enabled() && target && target->CanFocus()) target->SetFocus();
        return true;
    }
    return false;
}

void TfrmBaseGene::RunSavedClick(kv::TObject* Sender) {
    auto* c = dynamic_cast<kv::TComponent*>(Sender);
    if (!c) return;
    auto it = SavedRequiredHandlers.find(c->Name() + ".OnClick");
    if (it != SavedRequiredHandlers.end()) it->second.Call<void(kv::TObject*)>(Sender);
}

void TfrmBaseGene::RequiredExit(kv::TObject* Sender) {
    CheckFailed = false;
    kv::TControl* period = FindButton("btnPeriod");
    const bool periodDown = period && kv::GetOrdPropByName(period, "Down") != 0;
    if (Sender == btnOk || periodDown) CheckFailed = RequiredEmpty(RequiredSpec);
    // The query and design buttons always check (once).
    kv::TControl* query = FindButton("btnQuery");
    kv::TControl* design = FindButton("btnDesign");
    if (!CheckFailed && Sender != btnOk && !periodDown &&
        ((query && Sender == query) || (design && Sender == design)))
        CheckFailed = RequiredEmpty(RequiredSpec);
    if (period && CheckFailed && pgOption && pgOption->PageCount() > 0) {
        kv::TTabSheet* last = pgOption->Pages(pgOption->PageCount() - 1);
        if (pgOption->ActivePage() != last) {
            kv::SetOrdPropByName(period, "Down", 0);
            last->SetTabVisible(false);
        }
    }
    if (!CheckFailed) RunSavedClick(Sender);
}

} // namespace kelm44

// ==== saved schemes ======================================================================

namespace kelm44 {

namespace {

// The creation date of a record for the list: stored as "YYYYMMDD" text, or
// as a date by a provider that keeps dates.
std::string SchemeDateText(const kv::TField* F) {
    if (!F || F->IsNull()) return {};
    if (F->DataType() == kv::ftDateTime || F->DataType() == kv::ftDate)
        return kv::DateToStr(F->AsDateTime());
    const kv::TDateTime d = Date8ToDate(kv::Trim(F->AsString()));
    return d == 0 ? std::string() : kv::DateToStr(d);
}

} // namespace

void TfrmBaseGene::SetupSchemeColumns() {
    kv::TListColumns* columns = lstCondition->Columns();
    columns->Clear();
    kv::TListColumn* name = columns->Add();
    name->SetCaption(TextOf("TfrmBaseGene", "sProjectName", "方案名称", true));
    name->SetWidth(kv::ColumnHeaderWidth);
    name->SetAlignment(kv::taRightJustify);
    kv::TListColumn* created = columns->Add();
    created->SetCaption(TextOf("TfrmBaseGene", "sCreateTime", "创建时间", true));
    created->SetWidth(kv::ColumnHeaderWidth);
    created->SetAlignment(kv::taLeftJustify);
}

bool TfrmBaseGene::LoadSchemeList() {
    if (AppServer.Target().Type() != kv::varDispatch) return false;
    // A server object that keeps no schemes (no scheme provider) lists none.
    kv::TCustomRemoteServer* source = ClientDataSet1->RemoteServer();
    if (!source || !source->GetProvider(ClientDataSet1->ProviderName())) return false;
    kv::TListItems* items = lstCondition->Items();
    const kv::TViewStyle style = lstCondition->ViewStyle();
    items->BeginUpdate();
    kv::TCursorScope hourglass(kv::crHourGlass);
    // Filled in the list style; a failure leaves it so, as far as it came.
    lstCondition->SetViewStyle(kv::vsList);
    try {
        items->Clear();
        kv::CallMethod(AppServer, "LoadTable", kv::VarArrayOf({UserId, ProgramId}));
        ClientDataSet1->Close();
        ClientDataSet1->Open();
        ClientDataSet1->First();
        kv::TField* name = ClientDataSet1->FieldByName("NCONDITION");
        kv::TField* date = ClientDataSet1->FieldByName("CREATE_DATE");
        for (; !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
            kv::TListItem* item = items->Add();
            item->SetImageIndex(0);
            item->SetCaption(KvConverter->DataToInterface(name->AsString()).ToString());
            item->SubItems().Add(SchemeDateText(date));
        }
    } catch (const std::exception& e) {
        items->EndUpdate();
        throw kv::Exception(e.what());
    }
    lstCondition->SetViewStyle(style);
    items->EndUpdate();
    return true;
}

bool TfrmBaseGene::LocateScheme(const std::string& AName) {
    if (!ClientDataSet1->Active()) return false;
    return ClientDataSet1->FindKey({KvConverter->InterfaceToData(AName), UserId, ProgramId});
}

void TfrmBaseGene::btnOpenClick(kv::TObject* Sender) {
    kv::TListItem* item = lstCondition->Selected();
    if (!item || !LocateScheme(item->Caption())) return;
    const std::string keys = ClientDataSet1->FieldByName("SCONDITION")->AsString();
    const std::string values =
        KvConverter->DataToInterface(ClientDataSet1->FieldByName("VCONDITION")->AsString())
            .ToString();
    kv::TCursorScope hourglass(kv::crHourGlass);
    if (!RestoreValues(keys, values)) ShowMessageCode("R", "200235");
    AfterSchemeOpened();
}

void TfrmBaseGene::btnDeleteClick(kv::TObject* Sender) {
    kv::TListItem* item = lstCondition->Selected();
    if (!item) return;
    const std::string name = item->Caption();
    const std::string ask = TextOf("TfrmBaseGene", "sDeleteProj", "确实要删除此方案吗？", true);
    if (ShowMessageBox(ask + name, kv::mtConfirmation, {kv::mbYes, kv::mbNo}) != kv::mrYes) return;
    const std::string r = kv::VarToStr(
        kv::CallMethod(AppServer, "DeleteConTable",
                       kv::VarArrayOf({KvConverter->InterfaceToData(name), UserId, ProgramId})));
    if (!r.empty()) throw kv::Exception(r);
    LoadSchemeList();
}

void TfrmBaseGene::btnInsertClick(kv::TObject* Sender) {
    // Leaving the field runs its exit checks; a failed one stops the save here
    // and in the descendant's handler.
    CheckFailed = false;
    if (pnlCondition->CanFocus()) pnlCondition->SetFocus();
    if (CheckFailed) throw kv::EAbort("");
}

std::string TfrmBaseGene::SchemeNameError(const kv::TListItem* AItem, const std::string& S) {
    if (kv::Trim(S).empty())
        return TextOf("TfrmBaseGene", "sProjNameEmpty", "方案名不可空白!", true);
    if (kv::ByteLengthInCodePage(S, GetUICodePage()) > MaxSchemeNameBytes)
        return TextOf("TfrmBaseGene", "sProjNameError", "方案名长度不可大于20!", true);
    bool taken = false;
    lstCondition->Items()->ForEach([&](const kv::TListItem& other) {
        taken = taken || (&other != AItem && other.Caption() == S);
    });
    if (taken) return TextOf("TfrmBaseGene", "sProjNameExist", "此方案名称已经存在！", true);
    return {};
}

void TfrmBaseGene::lstConditionEdited(kv::TObject* Sender, kv::TListItem* Item, std::string& S) {
    if (!Item) return;
    const std::string old = Item->Caption();
    if (std::string error = SchemeNameError(Item, S); !error.empty()) {
        ShowMessageBox(error, kv::mtError, {kv::mbOK});
        S = old;
        return;
    }
    if (S == old) return;
    const kv::Variant oldKey =
        kv::VarArrayOf({KvConverter->InterfaceToData(old), UserId, ProgramId});
    const kv::Variant newKey = kv::VarArrayOf({KvConverter->InterfaceToData(S), UserId, ProgramId});
    const std::string r = kv::VarToStr(kv::CallMethod(AppServer, "ChangeConName", oldKey, newKey));
    if (!r.empty()) {
        ShowMessageBox(TextOf("TfrmBaseGene", "sFailedRename", "更改方案名失败!", true),
                       kv::mtError, {kv::mbOK});
        S = old;
        throw kv::Exception(r);
    }
    // The local copy follows the server.
    if (LocateScheme(old)) {
        ClientDataSet1->Edit();
        ClientDataSet1->FieldByName("NCONDITION")
            ->SetAsString(KvConverter->InterfaceToData(S).ToString());
        ClientDataSet1->Post();
        ClientDataSet1->MergeChangeLog();
    }
}

void TfrmBaseGene::SetSchemeView(kv::TViewStyle AStyle, kv::TMenuItem* AItem) {
    lstCondition->BeginUpdate();
    lstCondition->SetViewStyle(AStyle);
    lstCondition->EndUpdate();
    AItem->SetChecked(true);
}

void TfrmBaseGene::ViewIconExecute(kv::TObject* Sender) {
    SetSchemeView(kv::vsIcon, N7);
}
void TfrmBaseGene::ViewSmallIconExecute(kv::TObject* Sender) {
    SetSchemeView(kv::vsSmallIcon, N8);
}
void TfrmBaseGene::ViewListExecute(kv::TObject* Sender) {
    SetSchemeView(kv::vsList, N9);
}
void TfrmBaseGene::ViewReportExecute(kv::TObject* Sender) {
    SetSchemeView(kv::vsReport, N10);
}

void TfrmBaseGene::ToolButton1Click(kv::TObject* Sender) {
    static const char* const kViews[] = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};
    const std::intptr_t tag = (ToolButton1->Tag() + 1) % 4;
    ToolButton1->SetTag(tag);
    kv::TMethod handler = MethodAddress(std::string(kViews[tag]) + "Execute");
    if (handler) handler.Call<void(kv::TObject*)>(Sender);
}

} // namespace kelm44
