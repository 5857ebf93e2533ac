/*
 * Turns late-bound calls and record requests into request and answer frames on one signed-on link.
 * SetConnected dials, signs on, and only then publishes a Channel, which the application server
 * proxy and the record providers share. Each request runs through Channel::Call, which sends one
 * frame and waits for its answer under a lock. Changing the address, host, port, server name or
 * login drops the link first, so an open link matches the current settings. Proxies may outlive
 * the link, but their calls then fail.
 */
#include "platform/net/SocketConnection.h"

#include "platform/net/Protocol.h"
#include "platform/net/VariantWire.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

namespace net {

// One signed-on link; calls on it take turns.
class Channel {
public:
    explicit Channel(Socket s) : sock_(std::move(s)) {}

    // The lock is held from sending to receiving. Frames carry no request number, so an answer
    // belongs to a request only because no other call can slip in between.
    Variant Call(FrameKind kind, const Variant& request) {
        std::lock_guard lock(mutex_);
        if (!sock_.Valid())
            throw ESocketConnectionError("The application server connection is closed");
        // Encoding and the size check come before anything is sent, so an argument that cannot
        // travel raises an error and leaves the link usable.
        const std::string out = wire::Encode(request);
        if (out.size() > wire::MaxFrameBytes)
            throw EWireError("A call is too large to send to the application server");
        FrameKind got{};
        std::string payload;
        try {
            sock_.Send(kind, out);
            if (!sock_.Receive(got, payload))
                throw ESocketError("the application server closed the connection");
        } catch (const ESocketError& e) {
            sock_.Close(); // the stream is out of step now
            throw ESocketConnectionError(std::string("Application server link failed: ") +
                                         e.what());
        }
        // The whole frame has been read by now, so an error from here on, malformed content
        // included, leaves the stream at a frame boundary and the link open.
        Variant answer = wire::Decode(payload);
        if (got == FrameKind::Fault) {
            if (VarArrayDimCount(answer) != 1 || answer.Array().Size() != 2)
                throw EWireError("A malformed error from the application server");
            // A fault carries the error class first and the message second; both go into the
            // exception raised on this side.
            throw EAppServerError(answer[0].ToString(), answer[1].ToString());
        }
        if (got != FrameKind::Reply)
            throw EWireError("An unexpected frame from the application server");
        return answer;
    }

    // Proxies still held by callers fail from now on.
    void Close() {
        // Waits for a call in progress to finish, so closing can take as long as that call's
        // answer.
        std::lock_guard lock(mutex_);
        sock_.Close();
    }

private:
    std::mutex mutex_;
    Socket sock_;
};

namespace {

// Stands in for the server object. It holds a share of the Channel, so a copy kept by a caller
// stays valid memory after the connection closes, and its calls then raise ESocketConnectionError.
class RemoteAppServer : public Dispatch {
public:
    explicit RemoteAppServer(std::shared_ptr<Channel> c) : channel_(std::move(c)) {}
    Variant Invoke(std::string_view name, InvokeKind kind, std::span<Variant> args) override {
        // By-reference arguments are sent as the values they point to, since a reference means
        // nothing to the other side.
        std::vector<Variant> values;
        values.reserve(args.size());
        for (const Variant& a : args)
            values.push_back(a.Target());
        Variant answer =
            channel_->Call(FrameKind::Invoke,
                           VarArrayOf({Variant(std::string(name)), Variant(static_cast<int>(kind)),
                                       VarArrayOf(std::move(values))}));
        // A good answer is a pair: the call's result, then the list of changed arguments, which is
        // written back into args before the result is returned.
        if (VarArrayDimCount(answer) != 1 || answer.Array().Size() != 2)
            throw EWireError("A malformed answer from the application server");
        ApplyChangedArgs(answer[1], args);
        return std::move(answer[0]);
    }

private:
    std::shared_ptr<Channel> channel_;
};

// Fetches the records of one named provider over the shared Channel. Each GetRecords is a full
// round trip; nothing is cached here.
class RemoteProvider : public IDataProvider {
public:
    RemoteProvider(std::shared_ptr<Channel> c, std::string name)
        : channel_(std::move(c)), name_(std::move(name)) {}
    void GetRecords(const Variant& params, std::vector<TProviderField>& fields,
                    std::vector<std::vector<Variant>>& rows) override {
        UnpackRecords(channel_->Call(FrameKind::Records, VarArrayOf({Variant(name_), params})),
                      fields, rows);
    }

private:
    std::shared_ptr<Channel> channel_;
    std::string name_;
};

} // namespace
} // namespace net

KV_IMPLEMENT_CLASS(TSimpleObjectBroker, {})

KV_IMPLEMENT_CLASS(TSocketConnection, {
    r.String("Address", &TSocketConnection::Address, &TSocketConnection::SetAddress);
    r.String("Host", &TSocketConnection::Host, &TSocketConnection::SetHost);
    r.Integer("Port", &TSocketConnection::Port, &TSocketConnection::SetPort);
    r.String("ServerName", &TSocketConnection::ServerName, &TSocketConnection::SetServerName);
    r.String("ServerGUID", &TSocketConnection::ServerGUID, &TSocketConnection::SetServerGUID);
    r.Class("ObjectBroker", &TSocketConnection::ObjectBroker, &TSocketConnection::SetObjectBroker);
    r.Bool("SupportCallbacks", &TSocketConnection::SupportCallbacks,
           &TSocketConnection::SetSupportCallbacks);
})

TSocketConnection::TSocketConnection(TComponent* owner) : TCustomRemoteServer(owner) {}

TSocketConnection::~TSocketConnection() {
    // Closing the Channel explicitly matters because proxies held elsewhere also share it and
    // would otherwise keep the link open.
    Close();
}

void TSocketConnection::SetAddress(const std::string& v) {
    // Setting the same value again must not drop a working link; the other setters that close
    // follow the same pattern.
    if (v == address_) return;
    Close();
    address_ = v;
}

void TSocketConnection::SetHost(const std::string& v) {
    if (v == host_) return;
    Close();
    host_ = v;
}

void TSocketConnection::SetPort(int v) {
    if (v == port_) return;
    Close();
    port_ = v;
}

void TSocketConnection::SetServerName(const std::string& v) {
    if (v == serverName_) return;
    Close();
    serverName_ = v;
}

void TSocketConnection::SetObjectBroker(TSimpleObjectBroker* v) {
    if (v == broker_) return;
    // The old broker is told to stop notifying before the new one is registered. Notification
    // relies on that registration to clear broker_ when the broker is destroyed.
    if (broker_) broker_->RemoveFreeNotification(this);
    broker_ = v;
    if (v) v->FreeNotification(this);
}

void TSocketConnection::SetLogin(const std::string& user, const std::string& company) {
    // User and company are sent only at sign-on, so a change takes effect with the next connection
    // and the present one has to end.
    if (user == user_ && company == company_) return;
    Close();
    user_ = user;
    company_ = company;
}

void TSocketConnection::SetConnected(bool v) {
    // Makes Open and Close repeatable. It also means that Close without a link returns here and
    // keeps a server object given through SetAppServer.
    if (v == Connected()) return;
    // Destroys the cached providers, so pointers handed out by GetProvider while connected must
    // not be used after this.
    providers_.clear();
    if (!v) {
        channel_->Close();
        channel_.reset();
        appServer_.Clear();
        return;
    }
    const std::string& where = address_.empty() ? host_ : address_;
    // Wraps each failure below in one message form. For a server "App" on host "h" and port 211 it
    // reads: Unable to connect to the application server App at h:211: reason.
    auto fail = [&](const std::string& why) {
        return ESocketConnectionError(
            Format("Unable to connect to the application server %s at %s:%d: %s", serverName_,
                   where, port_, why));
    };
    if (where.empty()) throw fail("no address is configured");
    if (serverName_.empty()) throw fail("no server name is set");
    net::Socket s;
    try {
        s = net::Socket::Connect(where, port_, timeoutMs_);
    } catch (const ESocketError& e) {
        throw fail(e.what());
    }
    // Set before the sign-on call so that a server that accepts but never answers is caught too.
    // Zero or less leaves reads without a limit.
    if (timeoutMs_ > 0) s.SetReceiveTimeout(timeoutMs_);
    auto channel = std::make_shared<net::Channel>(std::move(s));
    try {
        // A refused sign-on comes back as a fault and is raised by Call. The local channel is then
        // released, so Connected stays false.
        channel->Call(net::FrameKind::Login,
                      VarArrayOf({Variant(serverName_), Variant(user_), Variant(company_)}));
    } catch (const std::exception& e) {
        throw fail(e.what());
    }
    // Members change only after the sign-on succeeded. From here the proxy replaces any local
    // server object held in appServer_.
    channel_ = std::move(channel);
    appServer_ = Variant(DispatchPtr(std::make_shared<net::RemoteAppServer>(channel_)));
}

IDataProvider* TSocketConnection::GetProvider(std::string_view name) {
    if (!channel_) {
        // A local server object serves its providers directly.
        if (appServer_.Type() == varDispatch)
            if (auto* src = dynamic_cast<IProviderSource*>(appServer_.ToDispatch().get()))
                return src->GetProvider(name);
        return nullptr;
    }
    // Lookup ignores case, but the server receives the spelling used in the first request. The map
    // owns the provider, and the pointer stays valid as further names are added.
    auto& p = providers_[LowerCase(name)];
    if (!p) p = std::make_unique<net::RemoteProvider>(channel_, std::string(name));
    return p.get();
}

void TSocketConnection::Notification(TComponent* c, TOperation op) {
    TCustomRemoteServer::Notification(c, op);
    if (op == opRemove && c == broker_) broker_ = nullptr;
}

} // namespace kv
