#include "framework/BaseGeneU.h"

#include "config/VantorellINI.h"
#include "controls/SelectPnl.h"
#include "framework/BaseGene.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "support/LibStrs.h"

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

// ---- units that plug into the generic form ------------------------------------------

TGeneExtensions& GeneExtensions() {
    static TGeneExtensions extensions;
    return extensions;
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
            // The server serves only the user and company the form signs on as.
            MainMidas->SetLogin(UserId, CompanyId);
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
