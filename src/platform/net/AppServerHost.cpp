#include "platform/net/AppServerHost.h"

#include "platform/net/Protocol.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/VariantWire.h"

namespace kv::net {

namespace {

constexpr size_t MaxPeers = 256; // the load test holds 128 clients at once
constexpr int IdleTimeoutMs = 30 * 60 * 1000;

const VarArray& Request(const Variant& v, size_t n, const char* what) {
    if (VarArrayDimCount(v) != 1 || v.Array().Size() != n)
        throw EWireError(std::string("A malformed ") + what + " request");
    return v.Array();
}

Variant Invoke(Dispatch& obj, const Variant& req) {
    const auto e = Request(req, 3, "call").Elements();
    const int kind = e[1].ToInt();
    if (kind < 0 || kind > static_cast<int>(InvokeKind::PropertyPut))
        throw EWireError("A malformed call request");
    std::vector<Variant> args;
    if (!e[2].IsEmpty()) {
        if (VarArrayDimCount(e[2]) != 1) throw EWireError("A malformed call request");
        const auto a = e[2].Array().Elements();
        args.assign(a.begin(), a.end());
    }
    const std::vector<Variant> before = args;
    Variant result = obj.Invoke(e[0].ToString(), static_cast<InvokeKind>(kind), args);
    if (result.Type() == varDispatch) throw EWireError("An object cannot be sent to the client");
    return VarArrayOf({result.Target(), PackChangedArgs(before, args)});
}

Variant Records(Dispatch& obj, const Variant& req) {
    const auto e = Request(req, 2, "records").Elements();
    const std::string name = e[0].ToString();
    auto* src = dynamic_cast<IProviderSource*>(&obj);
    IDataProvider* p = src ? src->GetProvider(name) : nullptr;
    if (!p) throw Exception("The application server has no provider \"" + name + "\"");
    std::vector<TProviderField> fields;
    std::vector<std::vector<Variant>> rows;
    p->GetRecords(e[1], fields, rows);
    return PackRecords(fields, rows);
}

} // namespace

void AppServerHost::Start(const std::string& address, int port) {
    listener_ = std::make_unique<Listener>(address, port);
    stopping_ = false;
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

void AppServerHost::AcceptLoop() {
    while (!stopping_) {
        Socket s = listener_->Accept();
        if (!s.Valid() || stopping_) break;
        std::lock_guard lock(mutex_);
        ReapFinished();
        if (peers_.size() >= MaxPeers) continue; // closing s turns the peer away
        // A peer that goes quiet for long is dropped, so threads are not held forever.
        s.SetReceiveTimeout(IdleTimeoutMs);
        Peer& p = peers_.emplace_back();
        p.sock = std::move(s);
        p.thread = std::thread([this, &p] {
            Serve(p.sock);
            p.done = true;
        });
    }
}

void AppServerHost::ReapFinished() {
    for (auto it = peers_.begin(); it != peers_.end();) {
        if (it->done) {
            it->thread.join();
            it = peers_.erase(it);
        } else {
            ++it;
        }
    }
}

void AppServerHost::Stop() {
    if (!listener_) return;
    stopping_ = true;
    listener_->Shutdown();
    if (acceptor_.joinable()) acceptor_.join();
    std::lock_guard lock(mutex_);
    for (Peer& p : peers_)
        p.sock.Shutdown();
    for (Peer& p : peers_)
        p.thread.join();
    peers_.clear();
    listener_.reset();
}

void AppServerHost::Serve(Socket& s) {
    DispatchPtr obj;
    FrameKind kind{};
    std::string payload;
    try {
        while (s.Receive(kind, payload)) {
            FrameKind answerKind = FrameKind::Reply;
            Variant answer;
            try {
                const Variant req = wire::Decode(payload);
                if (kind == FrameKind::Login) {
                    const auto e = Request(req, 3, "sign-on").Elements();
                    obj = nullptr;
                    obj = signOn_(e[0].ToString(), e[1].ToString(), e[2].ToString());
                    if (!obj) throw Exception("The sign-on was refused");
                } else if (!obj) {
                    throw Exception("The connection has not signed on");
                } else if (kind == FrameKind::Invoke) {
                    answer = Invoke(*obj, req);
                } else if (kind == FrameKind::Records) {
                    answer = Records(*obj, req);
                } else {
                    throw EWireError("An unknown frame kind");
                }
            } catch (const std::exception& e) {
                answerKind = FrameKind::Fault;
                answer = PackFault(e);
            }
            std::string out;
            try {
                out = wire::Encode(answer);
                if (out.size() > wire::MaxFrameBytes)
                    throw EWireError("The answer is too large to send to the client");
            } catch (const std::exception& e) {
                answerKind = FrameKind::Fault;
                out = wire::Encode(PackFault(e));
            }
            s.Send(answerKind, out);
            // A peer that breaks the protocol before signing on is dropped.
            if (answerKind == FrameKind::Fault && !obj) break;
        }
    } catch (const std::exception&) {
        // A broken stream ends this connection only.
    }
    s.Shutdown();
}

} // namespace kv::net
