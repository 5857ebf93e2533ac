// TCP sockets carrying frames: an 8-byte header ("KV", version, kind,
// payload length as 32-bit little-endian) and a payload of at most
// wire::MaxFrameBytes. A header that is not ours, an oversized length or a
// connection that ends inside a frame raises ESocketError, with the kind of
// fault it was.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <string>
#include <string_view>

#include "kelm44/Exception.h"

namespace kv {

namespace net {
// Why a link failed, for the logs: the peer was not there, did not answer in
// time, went away, or sent what is not a frame of ours.
enum class LinkFault { Refused, Timeout, Dropped, BadFrame, Other };
// "refused", "timeout", "dropped", "bad frame", "failed".
const char* LinkFaultName(LinkFault f);
} // namespace net

class KV_EXPORT ESocketError : public Exception {
public:
    explicit ESocketError(std::string message, net::LinkFault fault = net::LinkFault::Other)
        : Exception(std::move(message)), fault_(fault) {}
    const char* ClassName() const noexcept override { return "ESocketError"; }
    net::LinkFault Fault() const noexcept { return fault_; }

private:
    net::LinkFault fault_;
};

namespace net {

enum class FrameKind : uint8_t {
    Login = 1,   // [server name, user, company, proof of the sign-on key]
    Invoke = 2,  // [member, kind, [arguments]]
    Records = 3, // [provider name, parameters]
    Reply = 0x80,
    Fault = 0x81,     // [error class, message]
    Challenge = 0x82, // the server's first frame: a fresh random text to sign on with
};

class KV_EXPORT Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& o) noexcept : fd_(o.fd_), frameLimitMs_(o.frameLimitMs_) { o.fd_ = -1; }
    Socket& operator=(Socket&& o) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { Close(); }

    // Raises ESocketError with the system's reason (refused, no such host ...).
    static Socket Connect(const std::string& host, int port, int timeoutMs);

    bool Valid() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Close() noexcept;
    // Ends both directions without closing, waking a thread blocked on it.
    void Shutdown() noexcept;
    // Ends the sending direction only: the peer reads the end of the stream.
    void ShutdownSend() noexcept;
    // Blocking reads give up after this long without data (0: never).
    void SetReceiveTimeout(int ms);
    // A whole frame must arrive within this long of starting to wait for it,
    // however slowly its bytes trickle in (0: no limit).
    void SetFrameTimeLimit(int ms) { frameLimitMs_ = ms; }
    // Sends give up after this long when the peer reads nothing (0: never).
    void SetSendTimeout(int ms);
    // "address:port" of the peer, "" when unknown.
    std::string PeerName() const;

    void Send(FrameKind kind, std::string_view payload);
    // False when the peer closed the connection between frames.
    bool Receive(FrameKind& kind, std::string& payload);
    // Watches awake for data for at most `us` microseconds, without
    // sleeping; true when some arrived (or the peer ended the stream).
    bool AwaitAwake(int us) const;
    // Bytes as they are, outside any frame (for probing a peer).
    void SendRaw(const std::string& bytes) { SendAll(bytes.data(), bytes.size()); }

private:
    void SendAll(const char* p, size_t n);
    bool ReceiveAll(char* p, size_t n, bool atFrameStart, int64_t deadlineMs);
    int fd_ = -1;
    int frameLimitMs_ = 0;
};

// Waits for data awake before a blocking receive, when the peer mostly
// answers within a moment: that spares the wake-up of a sleeping thread,
// which on a busy host costs more than a short call. After a late answer it
// sleeps at once, trying awake again every few waits.
class AwakeWait {
public:
    explicit AwakeWait(int us) : us_(us) {}
    void Before(const Socket& s) {
        if (late_ > 0 && ++slept_ % 8 != 0) return;
        late_ = s.AwaitAwake(us_) ? 0 : late_ + 1;
    }

private:
    int us_;
    unsigned late_ = 0, slept_ = 0;
};

// A listening socket on a numeric address; port 0 picks a free one.
class KV_EXPORT Listener {
public:
    Listener(const std::string& address, int port);
    int Port() const { return port_; }
    // An invalid socket once Shutdown was called.
    Socket Accept();
    void Shutdown() noexcept;

private:
    Socket sock_;
    int port_ = 0;
};

} // namespace net
} // namespace kv
