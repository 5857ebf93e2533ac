// Running the application server: its settings from the server
// configuration, the sign-on check, the listener, and the in-process
// factory of the server object for clients on the same machine.
#pragma once
#include <memory>
#include <string>

#include "lib/Scheduler.h"
#include "platform/net/AppServerHost.h"

namespace tallivox {

struct TServerSettings {
    std::string Address = "127.0.0.1"; // --listen; the configuration has no address
    int Port = 211;                    // [DBPasswordCtrl] ServerPort
    std::string ConnectString; // [DBE Setting] MainConnectString
    // [DBPasswordCtrl] of the server configuration as well:
    std::string SignOnKey;     // ServerKey, stored as passwords are; required
    int MaxSessions = 64;      // MaxSessions
    int SignOnTimeoutSec = 10; // SignOnTimeout: seconds a connection has to sign on
    int IdleTimeoutMin = 30;   // IdleTimeout: minutes a signed-on session may stay quiet
    int Workers = 4;           // [Job Scheduler] Workers: runs made at once, 1-64
    bool Scheduler = true;     // run the scheduler beside the listener
};

// From VantorellS.ini of the installation; kv::Exception naming what is
// missing or out of range.
TServerSettings ReadServerSettings();

// Accepts a sign-on when the server name is ours, the user is an active
// user (KVTMA) and the company exists (TMCMP); the object then serves that
// user only. Refusals name the user or company, never anything stored.
kv::net::SignOn MakeSignOn(const std::string& connectString);

// "TallivoxS.dmTallivox" for kv::CreateOleObject, on the database of the
// server configuration read at creation.
void RegisterLocalFactory();

class TTallivoxServer {
public:
    explicit TTallivoxServer(TServerSettings settings);
    ~TTallivoxServer() { Stop(); }
    // Starts the scheduler (marking the runs a stopped server left
    // interrupted), then listens at the configured address and port (port 0:
    // any free port).
    void Start();
    int Port() const { return host_.Port(); }
    // Stops listening, then lets running runs end.
    void Stop();

private:
    TServerSettings settings_;
    kv::net::AppServerHost host_;
    std::unique_ptr<TScheduler> scheduler_;
};

} // namespace tallivox
