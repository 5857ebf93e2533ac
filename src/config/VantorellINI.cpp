#include "config/VantorellINI.h"

#include "config/ErpConnection.h"
#include "config/Passwords.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysInfo.h"
#include "platform/rtl/SysUtils.h"

namespace kelm44 {

namespace {

constexpr const char* InstallKey = "Software\\KVT\\Vantorell";
constexpr const char* ErrNoInstallKey = "E;000015";
constexpr const char* ErrNoServerAddress = "E;000016";

// A user name that is safe as one folder name below the installation.
bool IsPlainFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

bool IsTrueFlag(const std::string& value) {
    std::string v = kv::UpperCase(value);
    return v == "1" || v == "Y" || v == "YES" || v == "TRUE";
}

// The value part of a "key=value" line.
std::string_view ValueOf(std::string_view line) {
    size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

} // namespace

// --- shared steps ---

void TVantorellIni::Begin() {
    FErrorCode.clear();
    FBasePath.clear();
    FProfilePath.clear();
    FProfileType = "0";
    FProfileName = "Default";
    FUICodePage = "936";
    FDBCodePage = "936";
    FSystemCodePage = kv::SystemCodePage();
    if (FSystemCodePage != "936" && FSystemCodePage != "950") FSystemCodePage = "437";
    FUICodePage = FSystemCodePage;
    FSupportCallBack = false;
    FIniFileName.clear();
    FWorkDllPaths.clear();
    FProductVersion.clear();
    ComputeModes();
}

bool TVantorellIni::Locate(const char* pathValue, const char* fileName) {
    kv::TRegistry reg;
    reg.RootKey = kv::HKEY_LOCAL_MACHINE;
    if (!reg.OpenKeyReadOnly(InstallKey)) {
        FErrorCode = ErrNoInstallKey;
        return false;
    }
    FBasePath = reg.ReadString(pathValue);
    FProfileType = reg.ReadString("ProfileType");
    reg.CloseKey();
    if (FBasePath.empty()) return false;

    FBasePath = kv::IncludeTrailingPathDelimiter(FBasePath);
    FProfilePath = FBasePath;
    if (!FProfileType.empty() && FProfileType != "0") {
        std::string user = kv::GetUserName();
        FProfileName = user;
        if (IsPlainFolderName(user))
            FProfilePath = FBasePath + "Profile" + kv::PathDelim + user + kv::PathDelim;
    }
    FIniFileName = FProfilePath + fileName;
    if (!kv::FileExists(FIniFileName)) {
        FProfilePath = FBasePath;
        FIniFileName = FBasePath + fileName;
    }
    return true;
}

void TVantorellIni::ReadCodePages(const kv::TIniFile& ini) {
    FUICodePage = ini.ReadString("CodePage", "UICodePage", FSystemCodePage);
    FDBCodePage = ini.ReadString("CodePage", "DBCodePage", "936");
}

void TVantorellIni::ComputeModes() {
    const std::string &U = FUICodePage, &D = FDBCodePage, &S = FSystemCodePage;
    if (U == "950")
        FTextConvertMode = 2;
    else if (U == "936" && S == "950")
        FTextConvertMode = 4;
    else
        FTextConvertMode = 0;

    if (U == "950" && D == "936")
        FDataConvertMode = 2;
    else if (U == "936" && D == "950")
        FDataConvertMode = 1;
    else
        FDataConvertMode = 0;
}

std::string TVantorellIni::ResolvePath(std::string_view P) const {
    // Checked before the delimiters are turned: "\name" is below the installation,
    // while "/name" is an absolute path.
    bool rootedBelowBase = !P.empty() && P[0] == '\\' && !(P.size() > 1 && P[1] == '\\');
    if (rootedBelowBase) P.remove_prefix(1);
    std::string path = kv::NormalizeDelimiters(P);
    if (!rootedBelowBase && kv::IsAbsolutePath(path)) return path;
    return FBasePath + path;
}

void TVantorellIni::ResolveWorkDllPaths(const char* defaultFolder) {
    if (FWorkDllPaths.empty()) {
        FWorkDllPaths.push_back(FBasePath + defaultFolder + kv::PathDelim);
        return;
    }
    std::vector<std::string> folders;
    folders.reserve(FWorkDllPaths.size());
    for (const std::string& line : FWorkDllPaths) {
        // A line without "=" names no folder.
        if (line.find('=') == std::string::npos) continue;
        // Resolved before the delimiter is added, so an empty value means BasePath
        // and not the root folder.
        folders.push_back(kv::IncludeTrailingPathDelimiter(ResolvePath(ValueOf(line))));
    }
    FWorkDllPaths = std::move(folders);
}

// --- client ---

bool TVantorellIniC::Load() {
    Begin();
    FServerAddresses.Clear();
    FLangType.clear();
    FCreateGifBeforeSendEF.clear();
#ifndef KV_REDUCED
    FAutoCheckNewMsg.clear();
    FCheckInterval.clear();
    FPopupMsg.clear();
    FLoginCheck.clear();
#endif
    if (!Locate("ClientPath", "VantorellC.ini")) return false;

    kv::TIniFile ini(FIniFileName);
    FLangType = ini.ReadString("Client Components", "LangType", "ENG");
    FProductVersion = ini.ReadString("ProductVersion", "Version", "");
    FCreateGifBeforeSendEF = ini.ReadString("UserDefine", "CreateGifBeforeSendEF", "Y");
    ReadCodePages(ini);
    FSupportCallBack = IsTrueFlag(ini.ReadString("Server Information", "SupportCallBack", "0"));
    std::string computerName =
        kv::Trim(ini.ReadString("Server Information", "ComputerName", "127.0.0.1"));
    int serverPort = ini.ReadInteger("Server Information", "ServerPort", 211);
    FWorkDllPaths = ini.ReadSectionValues("WorkDLLPath");
#ifndef KV_REDUCED
    FAutoCheckNewMsg = ini.ReadString("TaskMessageCenter Setting", "AutoCheckNewMsg", "1");
    FCheckInterval = ini.ReadString("TaskMessageCenter Setting", "CheckInterval", "1");
    FPopupMsg = ini.ReadString("TaskMessageCenter Setting", "PopupMsg", "1");
    FLoginCheck = ini.ReadString("TaskMessageCenter Setting", "LoginCheck", "0");
#endif
    ComputeModes();

    if (!computerName.empty() && computerName.back() == ';') computerName.pop_back();
    if (computerName.empty()) {
        FErrorCode = ErrNoServerAddress;
        return false;
    }
    ReadServerAddresses(computerName, serverPort);
    ResolveWorkDllPaths("C_PKG");
    return true;
}

// Entries are the texts between ";" (not trimmed; "a;;b" has an empty middle one);
// a ";" at the very end starts no entry.
void TVantorellIniC::ReadServerAddresses(const std::string& computerName, int serverPort) {
    std::vector<std::string_view> entries;
    std::string_view rest = computerName;
    while (!rest.empty()) {
        size_t sep = rest.find(';');
        entries.push_back(rest.substr(0, sep));
        rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    }
    const int n = static_cast<int>(entries.size());
    FServerAddresses = kv::VarArrayCreate({{0, 1}, {0, n - 1}});
    kv::VarArray& a = FServerAddresses.Array();
    for (int i = 0; i < n; ++i) {
        a.At({0, i}) = kv::Variant(entries[i]);
        a.At({1, i}) = kv::Variant(serverPort);
    }
}

// --- server ---

std::string TVantorellIniS::ErpConnectString() const {
    if (FMainConnectString.empty()) return {};
    const kv::VarArray& db = FDBSettings.Array();
    return kelm44::ErpConnectString(FMainConnectString, kv::VarToStr(db.At({0, 1})),
                                    kv::VarToStr(db.At({0, 2})));
}

bool TVantorellIniS::Load() {
    Begin();
    FDBSettings.Clear();
    FMainDBKind = 0;
    FMainConnectString.clear();
    FJobOutputPath.clear();
    FTrustedKeys.clear();
#ifndef KV_REDUCED
    FSystemControlAddress.clear();
    FOtherSystemControlAddress.clear();
#endif
    if (!Locate("ServerPath", "VantorellS.ini")) return false;

    kv::TIniFile ini(FIniFileName);
    FProductVersion = ini.ReadString("ProductVersion", "Version", "");
    ReadCodePages(ini);
    ReadDBSettings(ini);
    FWorkDllPaths = ini.ReadSectionValues("WorkDLLPath");
    FMainConnectString = ini.ReadString("DBE Setting", "MainConnectString", "");
    for (const std::string& line : ini.ReadSectionValues("CodeSignature")) {
        const std::string key = kv::Trim(line.substr(line.find('=') + 1));
        if (!key.empty()) FTrustedKeys.push_back(key);
    }
    const std::string output = kv::Trim(ini.ReadString("Job Output", "Folder", "Output"));
    FJobOutputPath = kv::IncludeTrailingPathDelimiter(ResolvePath(output.empty() ? "Output" : output));
    const kv::Variant& dbType = FDBSettings.Array().At({0, 3});
    if (kv::SameText(dbType.ToString(), "ORACLE"))
        FMainDBKind = 1;
    else if (kv::SameText(dbType.ToString(), "DB2"))
        FMainDBKind = 2;
    ComputeModes();
    ResolveWorkDllPaths("S_PKG");
    return true;
}

void TVantorellIniS::ReadDBSettings(const kv::TIniFile& ini) {
    static constexpr const char* Dbe = "DBE Setting";
    static constexpr const char* Ctrl = "DBPasswordCtrl";
    FDBSettings = kv::VarArrayCreate({{0, 3}, {0, 7}});
    kv::VarArray& s = FDBSettings.Array();
    auto text = [&](int row, int col, const char* section, const char* key, const char* def) {
        s.At({row, col}) = kv::Variant(ini.ReadString(section, key, def));
    };
    auto number = [&](int row, int col, const char* section, const char* key, int def) {
        s.At({row, col}) = kv::Variant(ini.ReadInteger(section, key, def));
    };
    auto password = [&](int row, int col, const char* key) {
        s.At({row, col}) = kv::Variant(UnscramblePassword(ini.ReadString(Dbe, key, "")));
    };

    text(0, 0, Dbe, "MainAlias", "Tovren");
    text(0, 1, Dbe, "MainUserName", "sa");
    password(0, 2, "XXXXXX");
    text(0, 3, Dbe, "MainDBType", "MSSQL");
    text(0, 4, Dbe, "MainDBName", "");
    text(0, 5, Dbe, "MainServerName", "");
#ifndef KV_REDUCED
    const std::string mainServer = s.At({0, 5}).ToString();
    auto orMainServer = [&](std::string value) {
        return kv::Trim(value).empty() ? mainServer : value;
    };
    FSystemControlAddress = orMainServer(ini.ReadString(Dbe, "SystemControlAddress", ""));
    FOtherSystemControlAddress = orMainServer(ini.ReadString(Dbe, "OtherSystemControlAddress", ""));
#endif
    number(0, 6, Dbe, "MainConnectionTimeOut", 300);
    number(0, 7, Dbe, "MainCommandTimeOut", 3000);

    text(1, 0, Dbe, "TempAlias", "TovrenTemp");
    text(1, 1, Dbe, "TempUserName", "sa");
    password(1, 2, "TempPassword");
    text(1, 3, Dbe, "TempDBType", "PARADOX");
    text(1, 4, Dbe, "TempDBName", "");
    text(1, 5, Dbe, "TempDriverName", "PostgreSQL");
    number(1, 6, Dbe, "TempConnectionTimeOut", 300);
    number(1, 7, Dbe, "TempCommandTimeOut", 3000);

    s.At({2, 0}) = kv::Variant(kv::Trim(ini.ReadString(Ctrl, "ComputerName", "")));
    number(2, 1, Ctrl, "ServerPort", 211);
    number(2, 2, Ctrl, "ClientSocketPort", 1024);
    FSupportCallBack = IsTrueFlag(ini.ReadString(Ctrl, "SupportCallBack", "0"));
    text(2, 3, Dbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN");

    text(3, 0, Dbe, "EctAlias", "EDIDATA");
    text(3, 1, Dbe, "EctUserName", "sa");
    text(3, 2, Dbe, "EctPassword", "");
}

std::string ReadServerKey(const TVantorellIni& Ini, const char* Section) {
    if (Ini.IniFileName().empty() || !kv::FileExists(Ini.IniFileName())) return {};
    const std::string stored =
        kv::Trim(kv::TIniFile(Ini.IniFileName()).ReadString(Section, "ServerKey", ""));
    return stored.empty() ? std::string() : UnscramblePassword(stored);
}

std::string ServerKey(const TVantorellIniC& Ini) {
    return ReadServerKey(Ini, "Server Information");
}

std::string ServerKey(const TVantorellIniS& Ini) {
    return ReadServerKey(Ini, "DBPasswordCtrl");
}

} // namespace kelm44
