// Readers of the client and server configuration of the installation. The
// installation folder comes from the registry key Software\KVT\Vantorell
// (HKEY_LOCAL_MACHINE); the settings from VantorellC.ini or VantorellS.ini in
// that folder, or in the user's profile folder when per-user profiles are on.
// A reader does all its reading when it is made; afterwards it only answers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kelm44/Variant.h"

namespace kv {
class TIniFile;
}

namespace kelm44 {

// What both readers hold, in the order of the original fields.
class TVantorellIni {
public:
    // Installation folder, ending in a delimiter once loaded.
    const std::string& BasePath() const { return basePath_; }
    // Folder of the file actually read: BasePath or the user's profile folder.
    const std::string& ProfilePath() const { return profilePath_; }
    const std::string& ProfileType() const { return profileType_; }
    // "Default", or the user name when per-user profiles are on.
    const std::string& ProfileName() const { return profileName_; }
    const std::string& UICodePage() const { return uiCodePage_; }
    const std::string& DBCodePage() const { return dbCodePage_; }
    // The system code page reduced to "936", "950" or "437".
    const std::string& SystemCodePage() const { return systemCodePage_; }
    // 0 nothing, 2 own texts to traditional Chinese, 4 simplified-Chinese fonts only.
    uint8_t TextConvertMode() const { return textConvertMode_; }
    // 0 nothing, 1 database texts traditional, 2 database texts simplified.
    uint8_t DataConvertMode() const { return dataConvertMode_; }
    bool SupportCallBack() const { return supportCallBack_; }
    const std::string& IniFileName() const { return iniFileName_; }
    // Empty, or the message code of a failed load ("E;000015", "E;000016").
    const std::string& ErrorCode() const { return errorCode_; }
    // Work-library folders, each ending in a delimiter.
    const std::vector<std::string>& WorkDllPaths() const { return workDllPaths_; }
    const std::string& ProductVersion() const { return productVersion_; }

    // A work-library folder as configured: an absolute path stays as it is, anything
    // else is taken below BasePath (a single leading backslash, as older files have it,
    // is dropped); backslashes count as delimiters.
    std::string ResolvePath(std::string_view P) const;

protected:
    TVantorellIni() = default;
    ~TVantorellIni() = default;

    // Steps shared by both readers. Begin resets everything to the state before
    // reading; Locate finds the installation and the file (false: stop loading).
    void Begin();
    bool Locate(const char* pathValue, const char* fileName);
    void ReadCodePages(const kv::TIniFile& ini);
    void ComputeModes();
    void ResolveWorkDllPaths(const char* defaultFolder);

    std::string basePath_, profilePath_, profileType_, profileName_;
    std::string uiCodePage_, dbCodePage_, systemCodePage_;
    uint8_t textConvertMode_ = 0, dataConvertMode_ = 0;
    bool supportCallBack_ = false;
    std::string iniFileName_, errorCode_;
    std::vector<std::string> workDllPaths_; // "key=value" lines until resolved
    std::string productVersion_;
};

// The client configuration (VantorellC.ini, registry value ClientPath).
class TVantorellIniC : public TVantorellIni {
public:
    TVantorellIniC() { Load(); }

    // Reads everything again; true when the installation was found and at least one
    // server address is configured.
    bool Load();

    // Bounds [0..1, 0..n-1]: [0, i] the i-th address (text), [1, i] its port
    // (integer). Empty when loading did not reach the address list.
    const kv::Variant& ServerAddresses() const { return serverAddresses_; }
    const std::string& LangType() const { return langType_; }
    const std::string& CreateGifBeforeSendEF() const { return createGifBeforeSendEF_; }
#ifndef KV_REDUCED
    const std::string& AutoCheckNewMsg() const {
        return autoCheckNewMsg_;
    }
    const std::string& CheckInterval() const {
        return checkInterval_;
    }
    const std::string& PopupMsg() const {
        return popupMsg_;
    }
    const std::string& LoginCheck() const {
        return loginCheck_;
    }
#endif

private:
    void ReadServerAddresses(const std::string& computerName, int serverPort);

    kv::Variant serverAddresses_;
    std::string langType_, createGifBeforeSendEF_;
#ifndef KV_REDUCED
    std::string autoCheckNewMsg_, checkInterval_, popupMsg_, loginCheck_;
#endif
};

// The server configuration (VantorellS.ini, registry value ServerPath).
class TVantorellIniS : public TVantorellIni {
public:
    TVantorellIniS() { Load(); }

    // Reads everything again; true when the installation was found.
    bool Load();
    // Replaces the contents of List with the work-library folders.
    void GetWorkDllPaths(std::vector<std::string>& List) const { List = workDllPaths_; }

    // Bounds [0..3, 0..7]: row 0 the main database, 1 the temporary database,
    // 2 the application-server connection and the collation, 3 the EDI database.
    // Passwords of rows 0 and 1 are unscrambled; cells not configured are empty.
    const kv::Variant& DBSettings() const { return dbSettings_; }
    // 1 for an ORACLE main database, 2 for DB2, else 0.
    uint8_t MainDBKind() const { return mainDBKind_; }
    // The ERP database as a connection string ([DBE Setting] MainConnectString), "" when none.
    const std::string& MainConnectString() const { return mainConnectString_; }
    // MainConnectString as the database layer takes it: with the main user and
    // password of DBSettings for a provider that signs on (ErpConnection.h).
    // Raises kv::Exception when the file holds a password in it.
    std::string ErpConnectString() const;
    // Publisher keys whose signatures make a server-side library loadable: Ed25519
    // public keys as hexadecimal text ([CodeSignature] Key1, Key2, ...), public keys only.
    const std::vector<std::string>& TrustedPublisherKeys() const { return trustedKeys_; }
    // Where server-side libraries write job output ([Job Output] Folder, below BasePath
    // unless absolute; default BasePath + "Output/"), ending in a delimiter.
    const std::string& JobOutputPath() const { return jobOutputPath_; }
#ifndef KV_REDUCED
    // Blank values fall back to the main server name.
    const std::string& SystemControlAddress() const {
        return systemControlAddress_;
    }
    const std::string& OtherSystemControlAddress() const {
        return otherSystemControlAddress_;
    }
#endif

private:
    void ReadDBSettings(const kv::TIniFile& ini);

    kv::Variant dbSettings_;
    uint8_t mainDBKind_ = 0;
    std::string mainConnectString_, jobOutputPath_;
    std::vector<std::string> trustedKeys_;
#ifndef KV_REDUCED
    std::string systemControlAddress_, otherSystemControlAddress_;
#endif
};

// The installation's sign-on key of the application server, stored as the
// database passwords are (key ServerKey): the server's in [DBPasswordCtrl] of
// VantorellS.ini, the one a client proves in [Server Information] of
// VantorellC.ini. "" when none is configured.
std::string ServerKey(const TVantorellIniC& Ini);
std::string ServerKey(const TVantorellIniS& Ini);

} // namespace kelm44
