/*
 * Turns the server configuration into a running server. Settings are read and range-checked first,
 * the sign-on function then makes one server object for each accepted connection, and Start and
 * Stop bring the scheduler and the listener up and down in opposite order. The local factory is a
 * second way to the same object: it passes no user and no company, so the object's checks on them
 * do not apply.
 */
#include "lib/TallivoxServer.h"

#include "config/VantorellINI.h"
#include "lib/TallivoxDM.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/LocalTime.h"
#include "platform/rtl/SysUtils.h"
#include "support/AlertLog.h"

namespace tallivox {

TServerSettings ReadServerSettings() {
    kelm44::TVantorellIniS ini;
    if (ini.IniFileName().empty() || !kv::FileExists(ini.IniFileName()))
        throw kv::Exception("The server configuration VantorellS.ini was not found");
    TServerSettings s;
    s.Port = ini.DBSettings().Array().At({2, 1}).ToInt();
    // Only tested for being present; the string used to connect is the one ErpConnectString
    // returns.
    const std::string stored = ini.MainConnectString();
    if (stored.empty())
        throw kv::Exception(
            "The server configuration names no database ([DBE Setting] MainConnectString)");
    s.ConnectString = ini.ErpConnectString();
    s.SignOnKey = ServerKey(ini);
    const kv::TIniFile file(ini.IniFileName());
    // A missing key takes the default, and a value out of range is refused rather than moved to
    // the nearest limit: MaxSessions=0 ends with a message naming 1 to 4096.
    auto limit = [&](const char* key, int def, int low, int high) {
        const int v = file.ReadInteger("DBPasswordCtrl", key, def);
        if (v < low || v > high)
            throw kv::Exception(kv::Format("The server configuration's [DBPasswordCtrl] %s must be "
                                           "%d to %d",
                                           key, low, high));
        return v;
    };
    s.MaxSessions = limit("MaxSessions", s.MaxSessions, 1, 4096);
    s.SignOnTimeoutSec = limit("SignOnTimeout", s.SignOnTimeoutSec, 1, 300);
    s.IdleTimeoutMin = limit("IdleTimeout", s.IdleTimeoutMin, 1, 24 * 60);
    // Read as text so that the message can quote what was written. Text that is no number, such as
    // abc, becomes 0 below and fails the range test.
    const std::string workers =
        kv::Trim(kv::TIniFile(ini.IniFileName()).ReadString("Job Scheduler", "Workers", "4"));
    s.Workers = kv::StrToIntDef(workers, 0);
    if (s.Workers < 1 || s.Workers > 64)
        throw kv::Exception("[Job Scheduler] Workers must be 1 to 64, not \"" + workers + "\"");
    return s;
}

namespace {

// Converts to milliseconds: 10 seconds become 10000 and 30 minutes 1800000. The longest idle time
// allowed, 1440 minutes, gives 86400000, which still fits an int.
kv::net::HostOptions HostOptionsOf(const TServerSettings& s) {
    if (s.SignOnKey.empty())
        throw kv::Exception("The server configuration has no sign-on key ([DBPasswordCtrl] "
                            "ServerKey): the server would accept any process that reaches it");
    kv::net::HostOptions o;
    o.SignOnKey = s.SignOnKey;
    o.MaxSessions = static_cast<size_t>(s.MaxSessions);
    o.SignOnTimeoutMs = s.SignOnTimeoutSec * 1000;
    o.IdleTimeoutMs = s.IdleTimeoutMin * 60 * 1000;
    o.OnRefusal = [](const std::string& text) { kelm44::WriteAlertLog("tallivox", text, "D"); };
    return o;
}

} // namespace

kv::net::SignOn MakeSignOn(const std::string& connectString) {
    // The connect string is captured by value because the function outlives this call. Each
    // sign-on opens its own database object, which passes to the server object once the user and
    // then the company are accepted.
    return [connectString](const std::string& serverName, const std::string& user,
                           const std::string& company) -> kv::DispatchPtr {
        if (!kv::SameText(serverName, ServerProgId))
            throw kv::EOleError("This application server serves no object " + serverName);
        auto db = std::make_shared<TServerDb>(connectString);
        if (db->Select("SELECT MA001 FROM KVTMA WHERE MA001 = :MA001 AND MA008 = 'Y'",
                       {kv::Variant(user)})
                .empty())
            throw kv::EOleError("User " + user + " may not sign on");
        // With a system database X the table is read as X..TMCMP, otherwise as plain TMCMP.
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

// The host is built from settings_, since the parameter has been moved from; settings_ must
// therefore stay declared before host_. An empty sign-on key throws here, before anything listens.
TTallivoxServer::TTallivoxServer(TServerSettings settings)
    : settings_(std::move(settings)),
      host_(MakeSignOn(settings_.ConnectString), HostOptionsOf(settings_)) {}

// The listener comes last, so the first client to register a job already finds the scheduler
// running.
void TTallivoxServer::Start() {
    // A database that cannot be opened or is damaged stops the server here,
    // not at the first sign-on.
    TServerDb check(settings_.ConnectString);
    if (settings_.Scheduler) {
        const std::string zone = kv::TimeZoneProblem();
        if (!zone.empty()) throw kv::Exception(zone + "; the scheduler keeps local times");
        TSchedulerSettings ss;
        ss.ConnectString = settings_.ConnectString;
        ss.Env = ReadJobEnv();
        ss.Workers = settings_.Workers;
        scheduler_ = std::make_unique<TScheduler>(ss);
        scheduler_->Start();
        // The hook holds a plain pointer, so it has to be cleared before the scheduler is
        // destroyed.
        TdmTallivox::SetJobRegisteredHook([s = scheduler_.get()] { s->Wake(); });
    }
    host_.Start(settings_.Address, settings_.Port);
}

// Closing the listener first keeps new clients from registering jobs while the scheduler ends.
// reset() leaves scheduler_ empty, so the destructor's call after an explicit Stop skips this
// part.
void TTallivoxServer::Stop() {
    host_.Stop();
    if (scheduler_) {
        TdmTallivox::SetJobRegisteredHook({});
        scheduler_->Stop();
        scheduler_.reset();
    }
}

} // namespace tallivox
