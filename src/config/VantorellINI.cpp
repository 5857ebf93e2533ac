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
    // The case is ignored but blanks are not trimmed here; a value outside these four, the empty
    // one included, counts as false.
    std::string v = kv::UpperCase(value);
    return v == "1" || v == "Y" || v == "YES" || v == "TRUE";
}

// The value part of a "key=value" line.
std::string_view ValueOf(std::string_view line) {
    // Only the first "=" separates, so "a=b=c" gives "b=c".
    size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

} // namespace

// --- shared steps ---

void TVantorellIni::Begin() {
    errorCode_.clear();
    basePath_.clear();
    profilePath_.clear();
    profileType_ = "0";
    profileName_ = "Default";
    uiCodePage_ = "936";
    dbCodePage_ = "936";
    systemCodePage_ = kv::SystemCodePage();
    if (systemCodePage_ != "936" && systemCodePage_ != "950") systemCodePage_ = "437";
    uiCodePage_ = systemCodePage_;
    supportCallBack_ = false;
    iniFileName_.clear();
    workDllPaths_.clear();
    productVersion_.clear();
    ComputeModes();
}

bool TVantorellIni::Locate(const char* pathValue, const char* fileName) {
    kv::TRegistry reg;
    reg.RootKey = kv::HKEY_LOCAL_MACHINE;
    if (!reg.OpenKeyReadOnly(InstallKey)) {
        errorCode_ = ErrNoInstallKey;
        return false;
    }
    basePath_ = reg.ReadString(pathValue);
    profileType_ = reg.ReadString("ProfileType");
    reg.CloseKey();
    if (basePath_.empty()) return false;

    basePath_ = kv::IncludeTrailingPathDelimiter(basePath_);
    profilePath_ = basePath_;
    if (!profileType_.empty() && profileType_ != "0") {
        std::string user = kv::GetUserName();
        profileName_ = user;
        if (IsPlainFolderName(user))
            profilePath_ = basePath_ + "Profile" + kv::PathDelim + user + kv::PathDelim;
    }
    iniFileName_ = profilePath_ + fileName;
    if (!kv::FileExists(iniFileName_)) {
        profilePath_ = basePath_;
        iniFileName_ = basePath_ + fileName;
    }
    return true;
}

void TVantorellIni::ReadCodePages(const kv::TIniFile& ini) {
    uiCodePage_ = ini.ReadString("CodePage", "UICodePage", systemCodePage_);
    dbCodePage_ = ini.ReadString("CodePage", "DBCodePage", "936");
}

void TVantorellIni::ComputeModes() {
    const std::string &U = uiCodePage_, &D = dbCodePage_, &S = systemCodePage_;
    if (U == "950")
        textConvertMode_ = 2;
    else if (U == "936" && S == "950")
        textConvertMode_ = 4;
    else
        textConvertMode_ = 0;

    if (U == "950" && D == "936")
        dataConvertMode_ = 2;
    else if (U == "936" && D == "950")
        dataConvertMode_ = 1;
    else
        dataConvertMode_ = 0;
}

std::string TVantorellIni::ResolvePath(std::string_view P) const {
    // Checked before the delimiters are turned: "\name" is below the installation,
    // while "/name" is an absolute path.
    bool rootedBelowBase = !P.empty() && P[0] == '\\' && !(P.size() > 1 && P[1] == '\\');
    if (rootedBelowBase) P.remove_prefix(1);
    std::string path = kv::NormalizeDelimiters(P);
    if (!rootedBelowBase && kv::IsAbsolutePath(path)) return path;
    return basePath_ + path;
}

void TVantorellIni::ResolveWorkDllPaths(const char* defaultFolder) {
    if (workDllPaths_.empty()) {
        workDllPaths_.push_back(basePath_ + defaultFolder + kv::PathDelim);
        return;
    }
    std::vector<std::string> folders;
    folders.reserve(workDllPaths_.size());
    for (const std::string& line : workDllPaths_) {
        // A line without "=" names no folder.
        if (line.find('=') == std::string::npos) continue;
        // Resolved before the delimiter is added, so an empty value means BasePath
        // and not the root folder.
        folders.push_back(kv::IncludeTrailingPathDelimiter(ResolvePath(ValueOf(line))));
    }
    workDllPaths_ = std::move(folders);
}

// --- client ---

bool TVantorellIniC::Load() {
    Begin();
    serverAddresses_.Clear();
    langType_.clear();
    createGifBeforeSendEF_.clear();
#ifndef KV_REDUCED
    autoCheckNewMsg_.clear();
    checkInterval_.clear();
    popupMsg_.clear();
    loginCheck_.clear();
#endif
    if (!Locate("ClientPath", "VantorellC.ini")) return false;

    kv::TIniFile ini(iniFileName_);
    langType_ = ini.ReadString("Client Components", "LangType", "ENG");
    productVersion_ = ini.ReadString("ProductVersion", "Version", "");
    createGifBeforeSendEF_ = ini.ReadString("UserDefine", "CreateGifBeforeSendEF", "Y");
    ReadCodePages(ini);
    supportCallBack_ = IsTrueFlag(ini.ReadString("Server Information", "SupportCallBack", "0"));
    std::string computerName =
        kv::Trim(ini.ReadString("Server Information", "ComputerName", "127.0.0.1"));
    int serverPort = ini.ReadInteger("Server Information", "ServerPort", 211);
    workDllPaths_ = ini.ReadSectionValues("WorkDLLPath");
#ifndef KV_REDUCED
    autoCheckNewMsg_ = ini.ReadString("TaskMessageCenter Setting", "AutoCheckNewMsg", "1");
    checkInterval_ = ini.ReadString("TaskMessageCenter Setting", "CheckInterval", "1");
    popupMsg_ = ini.ReadString("TaskMessageCenter Setting", "PopupMsg", "1");
    loginCheck_ = ini.ReadString("TaskMessageCenter Setting", "LoginCheck", "0");
#endif
    ComputeModes();

    if (!computerName.empty() && computerName.back() == ';') computerName.pop_back();
    if (computerName.empty()) {
        errorCode_ = ErrNoServerAddress;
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
    serverAddresses_ = kv::VarArrayCreate({{0, 1}, {0, n - 1}});
    kv::VarArray& a = serverAddresses_.Array();
    for (int i = 0; i < n; ++i) {
        a.At({0, i}) = kv::Variant(entries[i]);
        a.At({1, i}) = kv::Variant(serverPort);
    }
}

// --- server ---

std::string TVantorellIniS::ErpConnectString() const {
    if (mainConnectString_.empty()) return {};
    const kv::VarArray& db = dbSettings_.Array();
    return kelm44::ErpConnectString(mainConnectString_, kv::VarToStr(db.At({0, 1})),
                                    kv::VarToStr(db.At({0, 2})));
}

bool TVantorellIniS::Load() {
    Begin();
    dbSettings_.Clear();
    mainDBKind_ = 0;
    mainConnectString_.clear();
    jobOutputPath_.clear();
    trustedKeys_.clear();
#ifndef KV_REDUCED
    systemControlAddress_.clear();
    otherSystemControlAddress_.clear();
#endif
    if (!Locate("ServerPath", "VantorellS.ini")) return false;

    kv::TIniFile ini(iniFileName_);
    productVersion_ = ini.ReadString("ProductVersion", "Version", "");
    ReadCodePages(ini);
    ReadDBSettings(ini);
    workDllPaths_ = ini.ReadSectionValues("WorkDLLPath");
    mainConnectString_ = ini.ReadString("DBE Setting", "MainConnectString", "");
    for (const std::string& line : ini.ReadSectionValues("CodeSignature")) {
        const std::string key = kv::Trim(line.substr(line.find('=') + 1));
        if (!key.empty()) trustedKeys_.push_back(key);
    }
    const std::string output = kv::Trim(ini.ReadString("Job Output", "Folder", "Output"));
    jobOutputPath_ = kv::IncludeTrailingPathDelimiter(ResolvePath(output.empty() ? "Output" : output));
    const kv::Variant& dbType = dbSettings_.Array().At({0, 3});
    if (kv::SameText(dbType.ToString(), "ORACLE"))
        mainDBKind_ = 1;
    else if (kv::SameText(dbType.ToString(), "DB2"))
        mainDBKind_ = 2;
    ComputeModes();
    ResolveWorkDllPaths("S_PKG");
    return true;
}

void TVantorellIniS::ReadDBSettings(const kv::TIniFile& ini) {
    static constexpr const char* Dbe = "DBE Setting";
    static constexpr const char* Ctrl = "DBPasswordCtrl";
    dbSettings_ = kv::VarArrayCreate({{0, 3}, {0, 7}});
    kv::VarArray& s = dbSettings_.Array();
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
    systemControlAddress_ = orMainServer(ini.ReadString(Dbe, "SystemControlAddress", ""));
    otherSystemControlAddress_ = orMainServer(ini.ReadString(Dbe, "OtherSystemControlAddress", ""));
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
    supportCallBack_ = IsTrueFlag(ini.ReadString(Ctrl, "SupportCallBack", "0"));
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
