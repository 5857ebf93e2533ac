#include "lib/TallivoxServer.h"

#include "config/VantorellINI.h"
#include "lib/TallivoxDM.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace tallivox {

TServerSettings ReadServerSettings() {
    kelm44::TVantorellIniS ini;
    if (ini.IniFileName().empty() || !kv::FileExists(ini.IniFileName()))
        throw kv::Exception("The server configuration VantorellS.ini was not found");
    TServerSettings s;
    s.Port = ini.DBSettings().Array().At({2, 1}).ToInt();
    s.ConnectString =
        kv::TIniFile(ini.IniFileName()).ReadString("DBE Setting", "MainConnectString", "");
    if (s.ConnectString.empty())
        throw kv::Exception(
            "The server configuration names no database ([DBE Setting] MainConnectString)");
    return s;
}

kv::net::SignOn MakeSignOn(const std::string& connectString) {
    return [connectString](const std::string& serverName, const std::string& user,
                           const std::string& company) -> kv::DispatchPtr {
        if (!kv::SameText(serverName, ServerProgId))
            throw kv::EOleError("This application server serves no object " + serverName);
        auto db = std::make_shared<TServerDb>(connectString);
        if (db->Select("SELECT MA001 FROM KVTMA WHERE MA001 = :MA001 AND MA008 = 'Y'",
                       {kv::Variant(user)})
                .empty())
            throw kv::EOleError("User " + user + " may not sign on");
        const std::string sys = db->SystemDb().empty() ? "" : db->SystemDb() + "..";
        if (db->Select("SELECT MP001 FROM " + sys + "TMCMP WHERE MP001 = :MP001",
                       {kv::Variant(company)})
                .empty())
            throw kv::EOleError("Company " + company + " is unknown");
        return std::make_shared<TdmTallivox>(std::move(db), user, company);
    };
}

void RegisterLocalFactory() {
    kv::RegisterOleFactory(ServerProgId, [] {
        auto db = std::make_shared<TServerDb>(ReadServerSettings().ConnectString);
        return std::make_shared<TdmTallivox>(std::move(db), std::string(), std::string());
    });
}

TTallivoxServer::TTallivoxServer(TServerSettings settings)
    : settings_(std::move(settings)), host_(MakeSignOn(settings_.ConnectString)) {}

void TTallivoxServer::Start() {
    host_.Start(settings_.Address, settings_.Port);
}

} // namespace tallivox
