// The serving end of the application server link: listens on a numeric
// address, and gives every connection its own server object once the
// connection has signed on. Until then a connection may do nothing else.
// Calls of one connection run in order on its own thread; at most 64
// connections are served at once, and one quiet for 30 minutes is dropped.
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

class KV_EXPORT AppServerHost {
public:
    explicit AppServerHost(SignOn signOn) : signOn_(std::move(signOn)) {}
    ~AppServerHost() { Stop(); }
    AppServerHost(const AppServerHost&) = delete;
    AppServerHost& operator=(const AppServerHost&) = delete;

    // Starts accepting on a thread; port 0 picks a free port. ESocketError
    // when the address cannot be bound.
    void Start(const std::string& address, int port);
    int Port() const { return listener_ ? listener_->Port() : 0; }
    // Ends every connection and waits for their threads.
    void Stop();

    // Serves one connection until it ends (used by the threads; public for tests).
    void Serve(Socket& s);

private:
    struct Peer {
        Socket sock;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void AcceptLoop();
    void ReapFinished();

    SignOn signOn_;
    std::unique_ptr<Listener> listener_;
    std::thread acceptor_;
    std::mutex mutex_;
    std::list<Peer> peers_;
    std::atomic<bool> stopping_{false};
};

} // namespace kv::net
