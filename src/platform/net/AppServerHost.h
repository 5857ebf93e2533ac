// The serving end of the application server link: listens on a numeric
// address, and gives every connection its own server object once the
// connection has signed on. Until then a connection may do nothing else.
// A sign-on must prove the installation's key (SignOnKey.h) and arrive
// within a few seconds; calls of one connection run in order on the thread
// that accepted it (kept for later connections); a bounded number of
// connections is served at once (one more is refused at once with an error
// frame), and one quiet for the idle limit is dropped.
#pragma once
#include "kelm44/Export.h"
#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "kelm44/Dispatch.h"
#include "platform/net/Socket.h"

namespace kv::net {

// Checks a sign-on and makes the connection's object; raising refuses it
// (the message goes back to the client). The object may implement
// IProviderSource to serve providers.
using SignOn = std::function<DispatchPtr(const std::string& serverName, const std::string& user,
                                         const std::string& company)>;

struct KV_EXPORT HostOptions {
    explicit HostOptions(std::string key = {}) : SignOnKey(std::move(key)) {}
    // The installation's sign-on key; a host without one cannot be made.
    std::string SignOnKey;
    size_t MaxSessions = 64;
    int SignOnTimeoutMs = 10 * 1000;
    int IdleTimeoutMs = 30 * 60 * 1000;
    // Told what was refused or dropped and why (never the key or a proof).
    std::function<void(const std::string&)> OnRefusal;
};

class KV_EXPORT AppServerHost {
public:
    // kv::Exception when the options have no sign-on key or no sane limits.
    AppServerHost(SignOn signOn, HostOptions options);
    ~AppServerHost() { Stop(); }
    AppServerHost(const AppServerHost&) = delete;
    AppServerHost& operator=(const AppServerHost&) = delete;

    // Starts accepting; port 0 picks a free port. ESocketError
    // when the address cannot be bound.
    void Start(const std::string& address, int port);
    int Port() const { return listener_ ? listener_->Port() : 0; }
    // Ends every connection and waits for their threads.
    void Stop();

    // Serves one connection until it ends (used by the threads; public for
    // tests). Done, when given, is set before the connection is shut, so a
    // peer that sees the end finds its place free again.
    void Serve(Socket& s, std::atomic<bool>* done = nullptr);

private:
    // A thread that accepts a connection and serves it, then the next one:
    // no thread hands a connection to another, and none is made new for it
    // (a new thread waits long for a core on a busy host).
    struct Peer {
        Socket sock;
        std::thread thread;
        bool busy = false;             // serves a connection
        std::atomic<bool> done{false}; // its connection has ended
    };
    void Work(Peer& p);
    void AddWorker(); // with mutex_ held
    void Refuse(Socket& s, const std::string& why);
    void Tell(const std::string& text) const;
    std::string SignOnTimeText() const; // why a silent peer was dropped
    DispatchPtr SignOnWith(const Variant& request, const std::string& challenge,
                           const std::string& peer);

    SignOn signOn_;
    HostOptions options_;
    std::unique_ptr<Listener> listener_;
    std::mutex mutex_;
    std::list<Peer> peers_;
    size_t accepting_ = 0; // workers waiting in accept
    std::atomic<bool> stopping_{false};
};

} // namespace kv::net
