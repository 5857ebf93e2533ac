#include "platform/net/SocketConnection.h"

#include "platform/net/Protocol.h"
#include "platform/net/SignOnKey.h"
#include "platform/net/VariantWire.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

namespace kv {

namespace net {

// Tells a fault handler one line, whatever the peer put into the text; a
// handler that raises changes nothing for the caller.
void TellSafely(const std::function<void(const std::string&)>& handler, const std::string& text) {
    if (!handler) return;
    constexpr size_t MaxLine = 500;
    std::string line = text.substr(0, MaxLine);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    try {
        handler(line);
    } catch (...) {
    }
}

// One signed-on link; calls on it take turns. Link faults are told to the
// connection's handler with where they happened; the caller gets the error.
class Channel {
public:
    using FaultHandler = std::function<void(const std::string&)>;
    Channel(Socket s, FaultHandler onFault, std::string where)
        : sock_(std::move(s)), onFault_(std::move(onFault)), where_(std::move(where)) {}

    Variant Call(FrameKind kind, const Variant& request) {
        return CallWith(kind, [&](wire::FrameBuffer& out) { wire::Encode(request, out); });
    }
    // The request is what encode appends to the buffer: large arguments are
    // encoded where they are, not gathered into one variant first.
    template <class Encoder> Variant CallWith(FrameKind kind, Encoder&& encode) {
        std::lock_guard lock(mutex_);
        if (!sock_.Valid())
            throw ESocketConnectionError("The application server connection is closed");
        // The buffers stay with the link for the next call, unless a large one took much.
        struct Trim {
            wire::FrameBuffer& a;
            std::string& b;
            ~Trim() {
                if (a.Capacity() > KeptBufferBytes) a.Release();
                if (b.capacity() > KeptBufferBytes) std::string().swap(b);
            }
        } trim{out_, in_};
        out_.Clear();
        encode(out_);
        if (out_.Size() > wire::MaxFrameBytes)
            throw EWireError("A call is too large to send to the application server");
        FrameKind got{};
        try {
            try {
                sock_.Send(kind, out_.Bytes());
            } catch (const ESocketError& e) {
                sock_.Close();
                Tell(e.Fault(), e.what());
                throw;
            }
            AwaitAnswer();
            Receive(got, in_);
        } catch (const ESocketError& e) {
            throw ESocketConnectionError(std::string("Application server link failed: ") +
                                         e.what());
        }
        Variant answer = Decode(in_);
        if (got == FrameKind::Fault) {
            if (VarArrayDimCount(answer) != 1 || answer.Array().Size() != 2)
                throw BadFrame(EWireError("A malformed error from the application server"));
            throw EAppServerError(answer[0].ToString(), answer[1].ToString());
        }
        if (got != FrameKind::Reply)
            throw BadFrame(EWireError("An unexpected frame from the application server"));
        return answer;
    }

    // The server's first frame: its challenge, or a fault when it turns the
    // connection away (EAppServerError with its reason).
    std::string ReceiveChallenge() {
        std::lock_guard lock(mutex_);
        FrameKind got{};
        std::string payload;
        Receive(got, payload);
        Variant v = Decode(payload);
        if (got == FrameKind::Fault && VarArrayDimCount(v) == 1 && v.Array().Size() == 2)
            throw EAppServerError(v[0].ToString(), v[1].ToString());
        if (got != FrameKind::Challenge || v.Type() != varString || v.ToString().empty())
            throw BadFrame(
                ESocketError("the peer does not open the link as an application server does"));
        return v.ToString();
    }

    // Proxies still held by callers fail from now on.
    void Close() {
        // Waits for a call in progress to finish, so closing can take as long as that call's
        // answer.
        std::lock_guard lock(mutex_);
        sock_.Close();
    }

    template <class E> E BadFrame(E e) {
        Tell(LinkFault::BadFrame, e.what());
        return e;
    }

private:
    void Tell(LinkFault f, const std::string& why) const {
        TellSafely(onFault_, std::string(LinkFaultName(f)) + ": " + why + " (" + where_ + ")");
    }
    // Most answers come within a moment.
    void AwaitAnswer() { awake_.Before(sock_); }
    void Receive(FrameKind& got, std::string& payload) {
        try {
            if (!sock_.Receive(got, payload))
                throw ESocketError("the application server closed the connection",
                                   LinkFault::Dropped);
        } catch (const ESocketError& e) {
            sock_.Close(); // the stream is out of step now
            Tell(e.Fault(), e.what());
            throw;
        }
    }
    Variant Decode(const std::string& payload) {
        try {
            return wire::Decode(payload);
        } catch (const EWireError& e) {
            throw BadFrame(e);
        }
    }

    static constexpr size_t KeptBufferBytes = 4u << 20;
    std::mutex mutex_;
    Socket sock_;
    FaultHandler onFault_;
    std::string where_;
    wire::FrameBuffer out_; // frames of the current call
    std::string in_;
    AwakeWait awake_{150};
};

namespace {

class RemoteAppServer : public Dispatch {
public:
    explicit RemoteAppServer(std::shared_ptr<Channel> c) : channel_(std::move(c)) {}
    Variant Invoke(std::string_view name, InvokeKind kind, std::span<Variant> args) override {
        Variant answer = Send(name, kind, args, [](const Variant& a) -> const Variant& { return a; });
        Apply(answer[1], args);
        return std::move(answer[0]);
    }
    // The arguments are encoded where the caller keeps them. Changes come
    // back to stand-ins: by-reference ones write their targets, the rest are
    // dropped, as changes to copies of the arguments would be.
    Variant InvokeKept(std::string_view name, InvokeKind kind,
                       std::span<const Variant* const> args) override {
        Variant answer =
            Send(name, kind, args, [](const Variant* a) -> const Variant& { return *a; });
        if (!answer[1].IsEmpty()) {
            std::vector<Variant> standIns(args.size());
            for (size_t i = 0; i < args.size(); ++i)
                if (args[i]->IsByRef()) standIns[i] = *args[i];
            Apply(answer[1], standIns);
        }
        return std::move(answer[0]);
    }

private:
    // [name, kind, [arguments]]; by-reference arguments travel as their targets.
    // The answer is [result, changed arguments].
    template <class Args, class Get>
    Variant Send(std::string_view name, InvokeKind kind, const Args& args, Get get) {
        Variant answer = channel_->CallWith(FrameKind::Invoke, [&](wire::FrameBuffer& out) {
            wire::EncodeArrayHeader(3, out);
            wire::Encode(Variant(std::string(name)), out);
            wire::Encode(Variant(static_cast<int>(kind)), out);
            wire::EncodeArrayHeader(args.size(), out);
            for (const auto& a : args)
                wire::Encode(get(a), out);
        });
        if (VarArrayDimCount(answer) != 1 || answer.Array().Size() != 2)
            throw channel_->BadFrame(EWireError("A malformed answer from the application server"));
        return answer;
    }
    void Apply(Variant& changes, std::span<Variant> args) {
        try {
            ApplyChangedArgs(changes, args);
        } catch (const EWireError& e) {
            throw channel_->BadFrame(e);
        }
    }

    std::shared_ptr<Channel> channel_;
};

class RemoteProvider : public IDataProvider {
public:
    RemoteProvider(std::shared_ptr<Channel> c, std::string name)
        : channel_(std::move(c)), name_(std::move(name)) {}
    void GetRecords(const Variant& params, std::vector<TProviderField>& fields,
                    std::vector<std::vector<Variant>>& rows) override {
        const Variant answer = channel_->CallWith(FrameKind::Records, [&](wire::FrameBuffer& out) {
            wire::EncodeArrayHeader(2, out);
            wire::Encode(Variant(name_), out);
            wire::Encode(params, out);
        });
        try {
            UnpackRecords(answer, fields, rows);
        } catch (const EWireError& e) {
            throw channel_->BadFrame(e);
        }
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

void TSocketConnection::SetSignOnKey(const std::string& key) {
    if (key == signOnKey_) return;
    Close();
    signOnKey_ = key;
}

void TSocketConnection::TellFault(const std::string& text) const {
    net::TellSafely(onLinkFault_, text);
}

void TSocketConnection::SetConnected(bool v) {
    if (v == Connected()) return;
    providers_.clear();
    if (!v) {
        channel_->Close();
        channel_.reset();
        appServer_.Clear();
        return;
    }
    const std::string& where = address_.empty() ? host_ : address_;
    auto fail = [&](const std::string& why) {
        return ESocketConnectionError(
            Format("Unable to connect to the application server %s at %s:%d: %s", serverName_,
                   where, port_, why));
    };
    if (where.empty()) throw fail("no address is configured");
    if (serverName_.empty()) throw fail("no server name is set");
    const std::string place = Format("%s at %s:%d", serverName_, where, port_);
    net::Socket s;
    try {
        s = net::Socket::Connect(where, port_, timeoutMs_);
    } catch (const ESocketError& e) {
        TellFault(std::string(net::LinkFaultName(e.Fault())) + ": " + e.what() + " (" + place +
                  ")");
        throw fail(e.what());
    }
    if (timeoutMs_ > 0) s.SetReceiveTimeout(timeoutMs_);
    // The channel may outlive this component (a proxy held elsewhere): it keeps its own handler.
    auto channel = std::make_shared<net::Channel>(std::move(s), onLinkFault_, place);
    try {
        const std::string challenge = channel->ReceiveChallenge();
        channel->Call(net::FrameKind::Login,
                      VarArrayOf({Variant(serverName_), Variant(user_), Variant(company_),
                                  Variant(net::SignOnProof(signOnKey_, challenge, serverName_,
                                                           user_, company_))}));
    } catch (const EAppServerError& e) {
        TellFault(std::string("refused: ") + e.what() + " (" + place + ")");
        throw fail(e.what());
    } catch (const std::exception& e) {
        throw fail(e.what());
    }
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
