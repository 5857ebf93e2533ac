/*
 * Carries frames over blocking TCP sockets and reports failures as ESocketError with a LinkFault.
 * Connect and Listener::Accept produce connected sockets; Send writes a header and payload
 * together and leaves any remainder to SendAll, while Receive reads the header, checks it and then
 * collects the payload through ReceiveAll. A frame time limit set on the socket becomes one
 * deadline for the whole of a Receive. Each Socket owns its descriptor, and -1 stands for none.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>

#include "platform/net/VariantWire.h"

namespace kv::net {

namespace {
constexpr char Magic0 = 'K', Magic1 = 'V', Version = 1;
constexpr size_t HeaderBytes = 8;
constexpr size_t ReadChunk = 64 * 1024;

std::string SysError(int err) {
    return std::strerror(err);
}

LinkFault FaultOf(int err) {
    switch (err) {
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
        return LinkFault::Refused;
    case ETIMEDOUT:
    case EAGAIN:
        return LinkFault::Timeout;
    case ECONNRESET:
    case EPIPE:
    case ECONNABORTED:
        return LinkFault::Dropped;
    default:
        return LinkFault::Other;
    }
}

// Read from the steady clock, so a change of the system time neither stretches nor cuts short a
// deadline.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Used for errors on a link that was already up, so an error FaultOf cannot place counts as
// Dropped here, where Connect makes it Refused.
[[noreturn]] void Lost(int err) {
    throw ESocketError("the connection to the application server was lost: " + SysError(err),
                       FaultOf(err) == LinkFault::Other ? LinkFault::Dropped : FaultOf(err));
}
} // namespace

const char* LinkFaultName(LinkFault f) {
    switch (f) {
    case LinkFault::Refused:
        return "refused";
    case LinkFault::Timeout:
        return "timeout";
    case LinkFault::Dropped:
        return "dropped";
    case LinkFault::BadFrame:
        return "bad frame";
    case LinkFault::Other:
        break;
    }
    return "failed";
}

Socket& Socket::operator=(Socket&& o) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &o) {
        Close();
        fd_ = o.fd_;
        frameLimitMs_ = o.frameLimitMs_;
        o.fd_ = -1;
    }
    return *this;
}

void Socket::Close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    // The reset makes a second Close do nothing, so an explicit Close followed by the destructor
    // does not close a number the system has since given to something else.
    fd_ = -1;
}

void Socket::Shutdown() noexcept {
    // The descriptor stays open and keeps its number, so a thread still blocked on it cannot end
    // up on another file. Close or the destructor releases it later.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void Socket::ShutdownSend() noexcept {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

void Socket::SetReceiveTimeout(int ms) {
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

void Socket::SetSendTimeout(int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

std::string Socket::PeerName() const {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    if (fd_ < 0 || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {};
    char host[NI_MAXHOST], port[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&sa), len, host, sizeof host, port, sizeof port,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    return std::string(host) + ":" + port;
}

Socket Socket::Connect(const std::string& host, int port, int timeoutMs) {
    if (port <= 0 || port > 65535) throw ESocketError("invalid port " + std::to_string(port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list); rc != 0)
        throw ESocketError(std::string("cannot resolve the host: ") + ::gai_strerror(rc),
                           LinkFault::Refused);
    std::string reason = "no address";
    LinkFault fault = LinkFault::Refused;
    // Addresses are tried in the resolver's order until one connects. Each gets the full
    // timeoutMs, so two silent addresses can take twice that long, and the error raised at the end
    // is that of the last failure recorded.
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        Socket s(::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol));
        if (!s.Valid()) {
            reason = SysError(errno);
            continue;
        }
        // Non-blocking connect so that an unreachable host fails in time.
        const int flags = ::fcntl(s.fd_, F_GETFL);
        ::fcntl(s.fd_, F_SETFL, flags | O_NONBLOCK);
        int rc = ::connect(s.fd_, ai->ai_addr, ai->ai_addrlen);
        int err = rc == 0 ? 0 : errno;
        // The connect goes on in the background. Writable only means that it has finished, not
        // that it worked, so SO_ERROR is read for the outcome; 0 there means connected.
        if (err == EINPROGRESS) {
            pollfd p{s.fd_, POLLOUT, 0};
            rc = ::poll(&p, 1, timeoutMs);
            socklen_t len = sizeof err;
            if (rc == 0)
                err = ETIMEDOUT;
            else if (rc < 0)
                err = errno;
            else
                ::getsockopt(s.fd_, SOL_SOCKET, SO_ERROR, &err, &len);
        }
        if (err != 0) {
            reason = SysError(err);
            fault = FaultOf(err) == LinkFault::Other ? LinkFault::Refused : FaultOf(err);
            continue;
        }
        ::fcntl(s.fd_, F_SETFL, flags);
        // Blocking mode is back by now, which the send and receive timeouts rely on. TCP_NODELAY
        // lets small frames leave at once instead of waiting for earlier data to be acknowledged.
        int one = 1;
        ::setsockopt(s.fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::freeaddrinfo(list);
        return s;
    }
    ::freeaddrinfo(list);
    throw ESocketError(reason, fault);
}

void Socket::SendAll(const char* p, size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE, which Lost reports as
        // Dropped; otherwise SIGPIPE could end the process.
        const ssize_t k = ::send(fd_, p, n, MSG_NOSIGNAL);
        if (k < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                throw ESocketError("the peer takes nothing in", LinkFault::Timeout);
            Lost(errno);
        }
        p += k;
        n -= static_cast<size_t>(k);
    }
}

// Returns true once all n bytes are in. False is kept for a stream that ends before the first byte
// of a frame; an end anywhere later raises. A deadlineMs of 0 means no deadline, leaving just the
// socket's own receive timeout.
bool Socket::ReceiveAll(char* p, size_t n, bool atFrameStart, int64_t deadlineMs) {
    size_t got = 0;
    while (got < n) {
        if (deadlineMs > 0) {
            // Worked out anew on every round, so a peer sending one byte at a time uses up the
            // same allowance. Once nothing is left, poll is skipped and the timeout is raised.
            const int64_t left = deadlineMs - NowMs();
            pollfd pf{fd_, POLLIN, 0};
            const int rc = left > 0 ? ::poll(&pf, 1, static_cast<int>(left)) : 0;
            if (rc < 0 && errno == EINTR) continue;
            if (rc == 0)
                throw ESocketError("no answer from the application server in time",
                                   LinkFault::Timeout);
        }
        const ssize_t k = ::recv(fd_, p + got, n - got, 0);
        if (k == 0) {
            if (atFrameStart && got == 0) return false;
            throw ESocketError("the connection ended inside a frame", LinkFault::Dropped);
        }
        if (k < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                throw ESocketError("no answer from the application server in time",
                                   LinkFault::Timeout);
            Lost(errno);
        }
        got += static_cast<size_t>(k);
    }
    return true;
}

void Socket::Send(FrameKind kind, std::string_view payload) {
    if (payload.size() > wire::MaxFrameBytes) throw ESocketError("a frame is too large to send");
    char h[HeaderBytes] = {Magic0, Magic1, Version, static_cast<char>(kind)};
    // The length goes out lowest byte first whatever the host's byte order: 300 becomes 2C 01 00
    // 00.
    const uint32_t n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        h[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    // Header and payload in one send: sent apart, the header alone wakes
    // the peer, which then sleeps again until the payload follows.
    iovec v[2] = {{h, HeaderBytes}, {const_cast<char*>(payload.data()), payload.size()}};
    msghdr m{};
    m.msg_iov = v;
    m.msg_iovlen = 2;
    for (;;) {
        const ssize_t k = ::sendmsg(fd_, &m, MSG_NOSIGNAL);
        if (k < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                throw ESocketError("the peer takes nothing in", LinkFault::Timeout);
            Lost(errno);
        }
        // What is left after a partial send goes as before.
        const size_t sent = static_cast<size_t>(k);
        // If 5 bytes went out, the last 3 of the header follow and then the whole payload. If 108
        // went out, the header is done and the payload resumes at byte 100.
        if (sent < HeaderBytes) SendAll(h + sent, HeaderBytes - sent);
        const size_t done = sent > HeaderBytes ? sent - HeaderBytes : 0;
        SendAll(payload.data() + done, payload.size() - done);
        return;
    }
}

bool Socket::AwaitAwake(int us) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    do {
        // A zero timeout makes poll return at once, so this loop keeps the thread running. The
        // check comes before the clock, so even us = 0 looks once.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) != 0) return true; // data, an end or an error: Receive tells
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

bool Socket::Receive(FrameKind& kind, std::string& payload) {
    // Taken before the header is read, so waiting for a frame to begin counts against the limit
    // too.
    const int64_t deadline = frameLimitMs_ > 0 ? NowMs() + frameLimitMs_ : 0;
    unsigned char h[HeaderBytes];
    if (!ReceiveAll(reinterpret_cast<char*>(h), HeaderBytes, true, deadline)) return false;
    if (h[0] != Magic0 || h[1] != Magic1 || h[2] != Version)
        throw ESocketError("the peer does not speak the application server protocol",
                           LinkFault::BadFrame);
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= uint32_t(h[4 + i]) << (8 * i);
    if (n > wire::MaxFrameBytes)
        throw ESocketError("a frame is larger than allowed", LinkFault::BadFrame);
    kind = static_cast<FrameKind>(h[3]);
    // Grow with the data that actually arrives, not with the length claimed. The
    // bytes the buffer holds from the frame before are read over, not zeroed first.
    for (size_t at = 0; at < n;) {
        // A payload of 150000 bytes is read in steps of 65536, 65536 and 18928.
        const size_t step = std::min<size_t>(ReadChunk, n - at);
        if (payload.size() < at + step) payload.resize(at + step);
        ReceiveAll(payload.data() + at, step, false, deadline);
        at += step;
    }
    // Cuts off what a longer earlier frame left in the buffer; for an empty payload this is the
    // only step that touches it.
    payload.resize(n);
    return true;
}

Listener::Listener(const std::string& address, int port) {
    if (port < 0 || port > 65535) throw ESocketError("invalid port " + std::to_string(port));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
        throw ESocketError("not a numeric address: " + address);
    sock_ = Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!sock_.Valid()) throw ESocketError(SysError(errno));
    int one = 1;
    ::setsockopt(sock_.Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(sock_.Fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(sock_.Fd(), SOMAXCONN) != 0) // many clients may knock at once
        throw ESocketError("cannot listen on " + address + ":" + std::to_string(port) + ": " +
                           SysError(errno));
    // With port 0 the system chose the port at bind, so the real number has to be asked for.
    socklen_t len = sizeof sa;
    ::getsockname(sock_.Fd(), reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
}

Socket Listener::Accept() {
    for (;;) {
        const int fd = ::accept4(sock_.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return Socket(fd);
        }
        // A client that gave up while still queued says nothing about the listener, so accepting
        // goes on. Other errors, such as the one after Shutdown, end the wait with an invalid
        // socket.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return Socket();
    }
}

// Wakes threads blocked in Accept. The descriptor itself stays open until the Listener is
// destroyed, so those threads should have finished by then.
void Listener::Shutdown() noexcept {
    sock_.Shutdown();
}

} // namespace kv::net
