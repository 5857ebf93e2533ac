// Bringing a program's server-side library up to date before it is loaded:
// when the installation's upgrader is switched on and the host reports a newer
// master copy, the file is fetched as a ZIP archive through the download
// library KVDownLoad.so and unpacked over the local copy. Failures go to the
// result, the error text and the alert log "KVDownLoadNewFileU" in the
// executable's folder; nothing raises.
#pragma once
#include <cstddef>
#include <string>

#include "platform/rtl/DynLib.h"

namespace kelm44 {

// The entries of the download library (see libs/kvdownload/KVDownLoad.h).
using TCompareFileToDown = int (*)(const char* modifyStamp, const char* localFileName);
using TKVDownLoadFileEx = int (*)(int mode, const char* server, const char* agent,
                                  const char* timeoutSeconds, const char* remoteZip,
                                  const char* localZip, long long* bytes, char* message,
                                  size_t messageSize, int* errorCode, int flags);
using TUnZipFilesOrDir = int (*)(const char* zipFile, const char* destFolder, char* message,
                                 size_t messageSize, int* fileCount);

// The binding of the download library: loaded on construction, released on
// destruction. A library that does not load leaves every entry missing.
class TKVDownLoad {
public:
    TKVDownLoad();
    ~TKVDownLoad();
    TKVDownLoad(const TKVDownLoad&) = delete;
    TKVDownLoad& operator=(const TKVDownLoad&) = delete;

    kv::LibHandle Library = nullptr;
    TKVDownLoadFileEx KVDownLoadFileEx = nullptr;
    TUnZipFilesOrDir UnZipFilesOrDir = nullptr;
    TCompareFileToDown CompareFileToDown = nullptr;
    // Looked up for completeness; not used.
    void* CompareFileToDownEx = nullptr;
    void* NeedDownLoad = nullptr;
    void* UnZipFilesList = nullptr;
    void* UnZipFilesXML = nullptr;
    void* GetFileList = nullptr;
    // The server of a download; a master copy reached as a path has none.
    std::string Server;
};

// The host's file information text: the stamp and the master path, each either
// between "<Modify>"/"</Modify>" ("<Path>"/"</Path>") or after "Modify = '"
// ("Path = '") up to the next "'"; a missing closing part gives "".
struct TFileInfo {
    std::string ModifyStamp;
    std::string MasterFolder; // the master path up to and including its last delimiter
};
TFileInfo ParseFileInfo(const std::string& Info);

// True when the registry value GoAhead of "Software\VKPN\Brelanthos", trimmed, is "1".
// A key that cannot be opened is written to the alert log.
bool UpgraderSwitchedOn();

// ParseFileInfo, then UpdateFile.
bool UpdateFromInfo(const std::string& Info, const std::string& LocalFileName, bool Interactive,
                    std::string& ErrorText);
// True when LocalFileName may be used: the upgrader is off, the file is current, or
// the newer master copy was downloaded and unpacked over it. Interactive shows a
// failed download or unpack as an Abort/Retry error dialog.
bool UpdateFile(const std::string& ModifyStamp, const std::string& MasterFolder,
                const std::string& LocalFileName, bool Interactive, std::string& ErrorText);

} // namespace kelm44
