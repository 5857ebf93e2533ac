// The connection to the application server. Open connects over TCP to
// Address (or Host when no address is set) and Port, signs on with the
// server name and the user and company given by SetLogin, and makes
// AppServer a proxy whose late-bound calls travel to the server object.
// A local server object may be handed over with SetAppServer instead
// (address "127.0.0.1" in the client configuration: created in-process).
// Client datasets take the connection as their remote server: GetProvider
// fetches records of the server's providers by name.
#pragma once
#include "kelm44/Export.h"
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "kelm44/Dispatch.h"
#include "platform/net/Socket.h"
#include "platform/vcl/DBClient.h"

namespace kv {

// Raised when the server cannot be reached or the link breaks.
KV_EXCEPTION_CLASS(ESocketConnectionError, Exception);
// An error the server object raised, with its message (ServerClass names its class).
class KV_EXPORT EAppServerError : public Exception {
public:
    EAppServerError(std::string serverClass, std::string message)
        : Exception(std::move(message)), serverClass_(std::move(serverClass)) {}
    const char* ClassName() const noexcept override { return "EAppServerError"; }
    const std::string& ServerClass() const { return serverClass_; }

private:
    std::string serverClass_;
};

// A server object that also serves providers (in-process or behind the socket).
class KV_EXPORT IProviderSource {
public:
    virtual ~IProviderSource() = default;
    virtual IDataProvider* GetProvider(std::string_view name) = 0;
};

// The object broker a connection may use to pick a server; dropped once an
// address is configured.
class KV_EXPORT TSimpleObjectBroker : public TComponent {
    KV_CLASS(TSimpleObjectBroker, TComponent)
public:
    explicit TSimpleObjectBroker(TComponent* owner) : TComponent(owner) {}
};

namespace net {
class Channel; // one signed-on TCP link, shared by the proxy and the providers
}

class KV_EXPORT TSocketConnection : public TCustomRemoteServer {
    KV_CLASS(TSocketConnection, TCustomRemoteServer)
public:
    explicit TSocketConnection(TComponent* owner);
    ~TSocketConnection() override;

    // Changing where or what to connect to closes the connection.
    const std::string& Address() const { return address_; }
    void SetAddress(const std::string& v);
    const std::string& Host() const { return host_; }
    void SetHost(const std::string& v);
    int Port() const { return port_; }
    void SetPort(int v);
    const std::string& ServerName() const { return serverName_; }
    void SetServerName(const std::string& v);
    const std::string& ServerGUID() const { return serverGUID_; }
    void SetServerGUID(const std::string& v) { serverGUID_ = v; }
    TSimpleObjectBroker* ObjectBroker() const { return broker_; }
    void SetObjectBroker(TSimpleObjectBroker* v);
    bool SupportCallbacks() const { return supportCallbacks_; }
    void SetSupportCallbacks(bool v) { supportCallbacks_ = v; }
    // Milliseconds to wait for the connection and for each answer.
    int Timeout() const { return timeoutMs_; }
    void SetTimeout(int ms) { timeoutMs_ = ms; }

    // Whom the connection signs on as; the server accepts no other.
    void SetLogin(const std::string& user, const std::string& company);
    // The installation's sign-on key, proved to the server at sign-on and
    // never sent itself.
    void SetSignOnKey(const std::string& key);
    // Told why the link failed ("timeout: ...", "refused: ...", "dropped: ...",
    // "bad frame: ...") whenever connecting or a call fails for the link, for
    // the client's alert log; the caller still gets its error as before.
    void SetOnLinkFault(std::function<void(const std::string&)> handler) {
        onLinkFault_ = std::move(handler);
    }

    bool Connected() const { return channel_ != nullptr; }
    // True connects and signs on (ESocketConnectionError naming the server,
    // address and reason when that fails), False closes.
    void SetConnected(bool v);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // The remote proxy while connected, else the object handed over (or empty).
    const Variant& AppServer() const { return appServer_; }
    void SetAppServer(const Variant& v) { appServer_ = v; }

    IDataProvider* GetProvider(std::string_view name) override;
    void Notification(TComponent* c, TOperation op) override;

private:
    void TellFault(const std::string& text) const;

    std::string address_, host_, serverName_, serverGUID_, user_, company_, signOnKey_;
    std::function<void(const std::string&)> onLinkFault_;
    int port_ = 211;
    int timeoutMs_ = 30000;
    TSimpleObjectBroker* broker_ = nullptr;
    bool supportCallbacks_ = true;
    std::shared_ptr<net::Channel> channel_;
    Variant appServer_;
    std::unordered_map<std::string, std::unique_ptr<IDataProvider>>
        providers_; // by lower-case name
};

} // namespace kv
