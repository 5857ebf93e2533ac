// The host's service objects and the link to the application server.
#include "framework/BaseGene.h"

#include "config/VantorellINI.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "support/AlertLog.h"
#include "support/LibStrs.h"

namespace kelm44 {

namespace {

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

void TfrmBaseGene::AcquireServices() {
    if (!IsDll()) try {
            Manager = kv::Variant(kv::CreateOleObject("TovrenWorkCenter.Manager"));
        } catch (const std::exception&) {
            Manager.Clear();
        }
    try {
        CounterService = kv::GetProperty(Manager, "Com_Counter");
        GetSysInfo("");
        CaptionTail = GetSysInfo("KVT002");
    } catch (const std::exception&) {
        if (CounterService.Type() != kv::varDispatch) CounterService.Clear();
    }
    try {
        ValidatorService = kv::GetProperty(Manager, "Com_Validator");
    } catch (const std::exception&) {
        ValidatorService.Clear();
    }
}

void TfrmBaseGene::AcquireLookupService() {
    if (!(ServiceMask & 4)) return;
    try {
        LookupService = kv::GetProperty(Manager, "Com_F2Window");
    } catch (const std::exception&) {
        LookupService.Clear();
    }
}

void TfrmBaseGene::AfterConnect(TSocketConnection* AConnection) {}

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
