#include "platform/net/AppServerHost.h"

#include "platform/net/Protocol.h"
#include "platform/net/SignOnKey.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/VariantWire.h"

namespace kv::net {

namespace {

// How long a refusal may take to send to a peer that reads nothing.
constexpr int RefusalSendMs = 1000;

// The frame buffers stay with the session for its next call, unless a large call took much.
constexpr size_t KeptBufferBytes = 4u << 20;
void TrimBuffer(std::string& s) {
    if (s.capacity() > KeptBufferBytes) std::string().swap(s);
}
void TrimBuffer(wire::FrameBuffer& b) {
    if (b.Capacity() > KeptBufferBytes) b.Release();
}

// Returns a reference into v, so v has to outlive the result and the elements taken from it.
const VarArray& Request(const Variant& v, size_t n, const char* what) {
    if (VarArrayDimCount(v) != 1 || v.Array().Size() != n)
        throw EWireError(std::string("A malformed ") + what + " request");
    return v.Array();
}

// Runs a call and appends its answer [result, changed arguments] to out.
// The arguments are taken out of the request, not copied; one that encodes
// to other bytes than it came in has changed and goes back.
void Invoke(Dispatch& obj, Variant& req, std::string_view payload, wire::FrameBuffer& out) {
    Request(req, 3, "call");
    const std::span<Variant> e = req.Array().Elements();
    const int kind = e[1].ToInt();
    if (kind < 0 || kind > static_cast<int>(InvokeKind::PropertyPut))
        throw EWireError("A malformed call request");
    std::vector<Variant> args;
    std::vector<std::string_view> before;
    std::vector<std::string> copies;
    if (!e[2].IsEmpty()) {
        if (VarArrayDimCount(e[2]) != 1) throw EWireError("A malformed call request");
        const auto a = e[2].Array().Elements();
        // The list [0..n-1] of variants clients send has its bytes in the
        // request; any other array accepted here is encoded once more.
        if (e[2].VType() == (varArray | varVariant) && VarArrayLowBound(e[2], 1) == 0 &&
            req.VType() == (varArray | varVariant) && VarArrayLowBound(req, 1) == 0) {
            before = wire::ArrayElementBytes(wire::ArrayElementBytes(payload, true)[2], true);
        } else {
            copies.resize(a.size());
            for (size_t i = 0; i < a.size(); ++i)
                wire::Encode(a[i], copies[i]);
            before.assign(copies.begin(), copies.end());
        }
        args.assign(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()));
    }
    Variant result = obj.Invoke(e[0].ToString(), static_cast<InvokeKind>(kind), args);
    if (result.Type() == varDispatch) throw EWireError("An object cannot be sent to the client");
    std::vector<size_t> changed;
    for (size_t i = 0; i < args.size(); ++i)
        if (!wire::EncodesAs(args[i], before[i])) changed.push_back(i);
    wire::EncodeArrayHeader(2, out);
    wire::Encode(result, out);
    if (changed.empty()) {
        wire::Encode(Variant(), out);
        return;
    }
    wire::EncodeArrayHeader(changed.size() * 2, out);
    for (const size_t i : changed) {
        wire::Encode(Variant(static_cast<int>(i)), out);
        wire::Encode(args[i], out);
    }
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
    return PackRecords(fields, std::move(rows));
}

} // namespace

AppServerHost::AppServerHost(SignOn signOn, HostOptions options)
    : signOn_(std::move(signOn)), options_(std::move(options)) {
    if (options_.SignOnKey.empty())
        throw Exception("The application server has no sign-on key: without it any process "
                        "that reaches the port could sign on");
    if (options_.MaxSessions == 0 || options_.SignOnTimeoutMs <= 0 || options_.IdleTimeoutMs <= 0)
        throw Exception("The application server's session limits must be positive");
}

void AppServerHost::Tell(const std::string& text) const {
    if (!options_.OnRefusal) return;
    // What a peer sent (its user name) must not break or flood a log line.
    constexpr size_t MaxLine = 500;
    std::string line = text.substr(0, MaxLine);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    try {
        options_.OnRefusal(line);
    } catch (...) {
    }
}

// Answers a fault frame and drops the connection.
void AppServerHost::Refuse(Socket& s, const std::string& why) {
    s.SetSendTimeout(RefusalSendMs);
    try {
        s.Send(FrameKind::Fault, wire::Encode(PackFault(Exception(why))));
    } catch (const std::exception&) {
    }
    s.Shutdown();
}

void AppServerHost::Start(const std::string& address, int port) {
    listener_ = std::make_unique<Listener>(address, port);
    std::lock_guard lock(mutex_);
    stopping_ = false;
    AddWorker();
}

void AppServerHost::AddWorker() {
    Peer& p = peers_.emplace_back();
    ++accepting_;
    p.thread = std::thread([this, &p] { Work(p); });
}

void AppServerHost::Work(Peer& p) {
    for (;;) {
        Socket s = listener_->Accept();
        std::unique_lock lock(mutex_);
        --accepting_;
        if (!s.Valid() || stopping_) return;
        size_t serving = 0;
        for (const Peer& other : peers_)
            serving += other.busy && !other.done;
        if (serving >= options_.MaxSessions) {
            ++accepting_;
            lock.unlock();
            const std::string why = "The application server is busy: it serves " +
                                    std::to_string(options_.MaxSessions) +
                                    " sessions, the most it allows; try again later";
            Tell("Refused a connection from " + s.PeerName() + ": " + why);
            Refuse(s, why);
            continue;
        }
        p.sock = std::move(s);
        p.done = false;
        p.busy = true;
        // Someone must take the next connection while this one is served.
        if (accepting_ == 0) AddWorker();
        lock.unlock();
        // The sign-on comes first and soon, or the connection is dropped.
        p.sock.SetReceiveTimeout(options_.SignOnTimeoutMs);
        p.sock.SetFrameTimeLimit(options_.SignOnTimeoutMs);
        Serve(p.sock, &p.done);
        lock.lock();
        p.sock.Close();
        p.busy = false;
        if (stopping_) return;
        ++accepting_;
    }
}

void AppServerHost::Stop() {
    if (!listener_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true; // no worker is added from now on
        for (Peer& p : peers_)
            if (p.busy) p.sock.Shutdown();
    }
    listener_->Shutdown();
    for (Peer& p : peers_)
        p.thread.join();
    peers_.clear();
    accepting_ = 0;
    listener_.reset();
}

DispatchPtr AppServerHost::SignOnWith(const Variant& req, const std::string& challenge,
                                      const std::string& peer) {
    const auto e = Request(req, 4, "sign-on").Elements();
    const std::string name = e[0].ToString(), user = e[1].ToString(), company = e[2].ToString();
    try {
        if (!CheckSignOnProof(options_.SignOnKey, challenge, name, user, company, e[3].ToString()))
            throw Exception("The application server refused the sign-on: the installation's "
                            "sign-on key is wrong or missing");
        DispatchPtr obj = signOn_(name, user, company);
        if (!obj) throw Exception("The sign-on was refused");
        return obj;
    } catch (const std::exception& x) {
        Tell("Refused the sign-on of user " + user + " of company " + company + " from " + peer +
             ": " + x.what());
        throw;
    }
}

std::string AppServerHost::SignOnTimeText() const {
    const int ms = options_.SignOnTimeoutMs;
    return "it did not sign on within " +
           (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms");
}

void AppServerHost::Serve(Socket& s, std::atomic<bool>* done) {
    DispatchPtr obj;
    FrameKind kind{};
    std::string payload;
    const std::string peer = s.PeerName();
    try {
        const std::string challenge = NewChallenge();
        s.Send(FrameKind::Challenge, wire::Encode(Variant(challenge)));
        wire::FrameBuffer out;
        while (s.Receive(kind, payload)) {
            FrameKind answerKind = FrameKind::Reply;
            out.Clear();
            try {
                Variant req = wire::Decode(payload);
                if (kind == FrameKind::Login) {
                    if (obj) throw Exception("The connection has signed on already");
                    obj = SignOnWith(req, challenge, peer);
                    // Signed on: now only a long silence ends the connection.
                    s.SetFrameTimeLimit(0);
                    s.SetReceiveTimeout(options_.IdleTimeoutMs);
                    wire::Encode(Variant(), out);
                } else if (!obj) {
                    throw Exception("The connection has not signed on");
                } else if (kind == FrameKind::Invoke) {
                    Invoke(*obj, req, payload, out);
                } else if (kind == FrameKind::Records) {
                    wire::Encode(Records(*obj, req), out);
                } else {
                    throw EWireError("An unknown frame kind");
                }
                if (out.Size() > wire::MaxFrameBytes)
                    throw EWireError("The answer is too large to send to the client");
            } catch (const std::exception& e) {
                answerKind = FrameKind::Fault;
                out.Clear();
                wire::Encode(PackFault(e), out);
            }
            s.Send(answerKind, out.Bytes());
            TrimBuffer(payload);
            TrimBuffer(out);
            // A peer that breaks the protocol before signing on is dropped.
            if (answerKind == FrameKind::Fault && !obj) break;
        }
    } catch (const std::exception& e) {
        // A broken stream ends this connection only. The socket's timeout text speaks for a
        // client waiting on the server; here it is the peer that stayed silent.
        const auto* link = dynamic_cast<const ESocketError*>(&e);
        if (!obj)
            Tell("Dropped the connection from " + peer + " before it signed on: " +
                 (link && link->Fault() == LinkFault::Timeout ? SignOnTimeText() : e.what()));
    }
    if (done) *done = true;
    s.Shutdown();
}

} // namespace kv::net
