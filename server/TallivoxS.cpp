// TallivoxS.so: the server object for in-process creation through the
// registry (HKEY_CLASSES_ROOT\TallivoxS.dmTallivox, Library = this file,
// Factory = CreateTallivoxServer), for clients whose configured server
// address is this machine.
#include "lib/TallivoxDM.h"
#include "lib/TallivoxServer.h"

extern "C" __attribute__((visibility("default"))) kv::Dispatch* CreateTallivoxServer() {
    auto db = std::make_shared<tallivox::TServerDb>(tallivox::ReadServerSettings().ConnectString);
    return new tallivox::TdmTallivox(std::move(db), std::string(), std::string());
}
