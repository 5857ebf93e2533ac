// The portal's web service, as far as the ERP uses it: PORTAL.getAllUser
// returns the active users of the organisation the request names, from the
// portal's own user table. It speaks the protocol of CallWebService.so (an
// HTTP POST of the request document to <base>/<method>) and binds 127.0.0.1
// only.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace kvportal {

struct TPortalUser {
    std::string Id, Name;
};

// The users of one organisation, read from the portal database file.
using TUserSource = std::function<std::vector<TPortalUser>(const std::string& organization)>;
// Active users of PORTALUSER in the SQLite file, ordered by code; raises when
// the file cannot be read.
TUserSource DatabaseUsers(const std::string& dbFile);

// The answer document for a getAllUser request: Status code 0 and one Record
// per user, or a Status with a code other than 0 and a Description.
std::string AnswerGetAllUser(const std::string& request, const TUserSource& users);

// What the service received, for the demo's log and the tests.
struct TReceived {
    std::string Path, Body;
};

class TPortalService {
public:
    // The path prefix the methods are posted under.
    static constexpr const char* kBase = "/portal/services/PORTAL";

    explicit TPortalService(TUserSource users);
    ~TPortalService();
    TPortalService(const TPortalService&) = delete;
    TPortalService& operator=(const TPortalService&) = delete;

    // Binds 127.0.0.1:port (0: a free port) and serves on a thread of its
    // own; raises when the port cannot be bound. Returns the port.
    int Start(int port);
    void Stop();
    int Port() const { return port_; }
    std::string Endpoint() const;

    // Replaces the answer of every request (tests: errors, slow or huge
    // answers). The body is the request text; status is the HTTP status.
    using TResponder = std::function<void(const std::string& body, std::string& answer,
                                          int& status)>;
    void SetResponder(TResponder responder);

    std::vector<TReceived> Received() const;

private:
    TUserSource users_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    TResponder responder_;
    std::vector<TReceived> received_;
};

} // namespace kvportal
