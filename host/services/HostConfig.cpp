#include "host/services/HostConfig.h"

#include "config/ErpConnection.h"
#include "config/Passwords.h"
#include "host/services/HostError.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

namespace kvhost {

namespace {

constexpr const char* InstallKey = "Software\\KVT\\Vantorell";

// A blank value raises; whether the folder exists is not checked here. The trailing delimiter lets
// the caller append names directly, as in ServerPath + "S_PKG/".
std::string Folder(const kv::TRegistry& reg, const char* value) {
    std::string path = kv::Trim(reg.ReadString(value));
    if (path.empty())
        throw EHostError("the registry (" + kv::RegistryFile() + ") key HKEY_LOCAL_MACHINE\\" +
                         InstallKey + " has no " + value);
    return kv::IncludeTrailingPathDelimiter(kv::NormalizeDelimiters(path));
}

} // namespace

THostConfig LoadHostConfig() {
    if (!kv::FileExists(kv::RegistryFile()))
        throw EHostError("the registry file " + kv::RegistryFile() +
                         " was not found; set KV_REGISTRY to the registry.ini of an "
                         "installation (scripts/run makes one in build/release/demo-install)");
    kv::TRegistry reg;
    reg.RootKey = kv::HKEY_LOCAL_MACHINE;
    if (!reg.OpenKeyReadOnly(InstallKey))
        throw EHostError("the registry (" + kv::RegistryFile() + ") has no key " +
                         "HKEY_LOCAL_MACHINE\\" + InstallKey + ": no installation to run in");
    THostConfig c;
    c.ClientPath = Folder(reg, "ClientPath");
    c.ServerPath = Folder(reg, "ServerPath");
    c.MasterFolder = c.ServerPath + "S_PKG/";

    const kv::TIniFile client(c.ClientPath + "VantorellC.ini");
    c.UICodePage = client.ReadString("CodePage", "UICodePage", "936");
    c.ServerAddress = client.ReadString("Server Information", "ComputerName", "127.0.0.1");
    c.ServerPort = client.ReadInteger("Server Information", "ServerPort", 211);
    std::string server = c.ServerPath + "VantorellS.ini";
    if (!kv::FileExists(server))
        throw EHostError("the server configuration " + server + " is missing");
    const kv::TIniFile ini(server);
    const std::string stored = ini.ReadString("DBE Setting", "MainConnectString", "");
    if (stored.empty())
        throw EHostError("the server configuration " + server +
                         " names no ERP database ([DBE Setting] MainConnectString)");
    try {
        c.ConnectString = kelm44::ErpConnectString(
            stored, ini.ReadString("DBE Setting", "MainUserName", "sa"),
            kelm44::UnscramblePassword(ini.ReadString("DBE Setting", "XXXXXX", "")));
    } catch (const std::exception& e) {
        throw EHostError(server + ": " + e.what());
    }
    return c;
}

} // namespace kvhost
