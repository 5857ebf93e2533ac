// What the host reads of its installation: the registry key
// HKEY_LOCAL_MACHINE\Software\KVT\Vantorell (ClientPath, ServerPath), the
// interface code page of the client configuration VantorellC.ini, and from
// the server configuration VantorellS.ini, section "DBE Setting", the
// connection string of the ERP database (MainConnectString).
#pragma once
#include <string>

namespace kvhost {

struct THostConfig {
    std::string ClientPath;    // ends with "/"
    std::string ServerPath;    // ends with "/"
    std::string UICodePage;    // "936" when the client configuration sets none
    std::string ConnectString; // the ERP database
    std::string MasterFolder;  // ServerPath + "S_PKG/": the master copies of libraries
    std::string ServerAddress; // of the application server; 127.0.0.1: created in-process
    int ServerPort = 211;
};

// Raises EHostError naming the registry file, key, value, configuration file
// or setting that is missing.
THostConfig LoadHostConfig();

} // namespace kvhost
