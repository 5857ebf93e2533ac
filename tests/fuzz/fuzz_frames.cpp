// The byte stream of the server link, read by both ends: the client's frame reader and
// what it does with replies, and the server's handling of a whole connection.
#include "FuzzTarget.h"
#include "kelm44/Dispatch.h"
#include "platform/net/AppServerHost.h"
#include "platform/net/Protocol.h"
#include "platform/net/Socket.h"
#include "platform/net/VariantWire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

class TServerObject : public kv::DispatchObject {
public:
    TServerObject() {
        AddMethod("SQLType", [](std::span<kv::Variant>) { return kv::Variant(3); });
        AddMethod("Twice", [](std::span<kv::Variant> a) {
            if (!a.empty()) a[0] = kv::Variant(a[0].ToInt() * 2);
            return kv::Variant();
        });
    }
};

// Two connected ends; the stream is written into one and read from the other.
bool Pair(kv::net::Socket& write, kv::net::Socket& read) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    int big = 1 << 20;
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    write = kv::net::Socket(fds[0]);
    read = kv::net::Socket(fds[1]);
    return true;
}

void ClientReads(std::string_view bytes) {
    kv::net::Socket in, out;
    if (!Pair(in, out)) return;
    in.SendRaw(std::string(bytes));
    in.ShutdownSend();
    kv::net::FrameKind kind{};
    std::string payload;
    try {
        while (out.Receive(kind, payload)) {
            kv::Variant v = kv::wire::Decode(payload);
            std::vector<kv::TProviderField> fields;
            std::vector<std::vector<kv::Variant>> rows;
            try {
                kv::net::UnpackRecords(v, fields, rows);
            } catch (const kv::Exception&) {
            }
            std::vector<kv::Variant> args(3);
            try {
                kv::net::ApplyChangedArgs(v, args);
            } catch (const kv::Exception&) {
            }
        }
    } catch (const kv::Exception&) {
    }
}

void ServerServes(std::string_view bytes) {
    kv::net::Socket in, out;
    if (!Pair(in, out)) return;
    // Without the installation's key a stream cannot sign on: what a stranger sends is
    // what the server must stand.
    kv::net::AppServerHost host(
        [](const std::string&, const std::string& user, const std::string&) {
            if (user == "nobody") throw kv::Exception("unknown user");
            return kv::DispatchPtr(std::make_shared<TServerObject>());
        },
        kv::net::HostOptions("fuzz-installation-key"));
    in.SendRaw(std::string(bytes));
    in.ShutdownSend();
    host.Serve(out);
    char sink[4096];
    while (::read(in.Fd(), sink, sizeof sink) > 0) {
    }
}

} // namespace

KV_FUZZ_TARGET(frames) {
    ClientReads(kvfuzz::Text(data, size));
    ServerServes(kvfuzz::Text(data, size));
    return 0;
}
