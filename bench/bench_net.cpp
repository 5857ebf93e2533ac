// The application server link: encoding and decoding a job request sized
// array, beside copying the same values into one buffer and back as a plain
// program would (length and bytes of each text, each number as it is); a
// call's round trip over TCP on 127.0.0.1, beside each call a raw loopback
// round trip of the same bytes (one frame there, the same frame back), run in
// turn with it.
#include "bench.h"
#include "platform/net/AppServerHost.h"
#include "platform/net/Socket.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/VariantWire.h"

#include <cstring>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

class Echo : public kv::DispatchObject {
public:
    Echo() {
        // Answers with its argument itself, as the raw echo sends back the bytes it got:
        // the argument, now empty, goes back to the caller as changed.
        AddMethod("Echo", [](std::span<kv::Variant> a) {
            return a.empty() ? kv::Variant() : std::move(a[0]);
        });
    }
};

kv::Variant Rows(int n) {
    // Bounds are inclusive: n rows of 6 columns, so 10000 rows give the 60000 values used in the
    // figures.
    kv::Variant rows = kv::VarArrayCreate({{0, n - 1}, {0, 5}});
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 6; ++c)
            rows.Array().At({i, c}) =
                c % 2 ? kv::Variant(i * 7 + c) : kv::Variant(u"采购单 PO0120261218");
    return rows;
}

// Sends every frame it receives straight back, until the peer closes.
class RawEcho {
public:
    RawEcho() : listener_("127.0.0.1", 0), thread_([this] { Serve(); }) {}
    ~RawEcho() {
        listener_.Shutdown();
        thread_.join();
    }
    int Port() const { return listener_.Port(); }

private:
    void Serve() {
        kv::net::Socket s = listener_.Accept();
        if (!s.Valid()) return;
        kv::net::FrameKind kind;
        std::string payload;
        while (s.Receive(kind, payload))
            s.Send(kind, payload);
    }
    kv::net::Listener listener_;
    std::thread thread_;
};

// The rows' values as a plain program keeps them.
using TPlainValue = std::variant<int, std::u16string>;

std::vector<TPlainValue> PlainRows(int n) {
    std::vector<TPlainValue> v;
    v.reserve(static_cast<std::size_t>(n) * 6);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 6; ++c)
            v.push_back(c % 2 ? TPlainValue(i * 7 + c) : TPlainValue(u"采购单 PO0120261218"));
    return v;
}

void Put(std::string& out, const void* p, std::size_t n) {
    out.append(static_cast<const char*>(p), n);
}

std::string PlainEncode(const std::vector<TPlainValue>& values) {
    std::string out;
    for (const TPlainValue& v : values) {
        if (const int* i = std::get_if<int>(&v)) {
            out += '\1';
            Put(out, i, sizeof *i);
        } else {
            const auto& s = std::get<std::u16string>(v);
            auto n = static_cast<std::uint32_t>(s.size());
            out += '\2';
            Put(out, &n, sizeof n);
            Put(out, s.data(), n * sizeof(char16_t));
        }
    }
    return out;
}

std::vector<TPlainValue> PlainDecode(const std::string& bytes) {
    std::vector<TPlainValue> values;
    for (std::size_t at = 0; at < bytes.size();) {
        char kind = bytes[at++];
        if (kind == '\1') {
            int i;
            std::memcpy(&i, bytes.data() + at, sizeof i);
            at += sizeof i;
            values.emplace_back(i);
        } else {
            std::uint32_t n;
            std::memcpy(&n, bytes.data() + at, sizeof n);
            at += sizeof n;
            std::u16string s(n, u'\0');
            std::memcpy(s.data(), bytes.data() + at, n * sizeof(char16_t));
            at += n * sizeof(char16_t);
            values.emplace_back(std::move(s));
        }
    }
    return values;
}

} // namespace

int main() {
    const kv::Variant rows = Rows(10000);
    const std::vector<TPlainValue> plain = PlainRows(10000);
    std::string bytes, plainBytes;
    auto [enc, plainEnc] = bench::paired_median_ns(
        15, [&] { bytes = kv::wire::Encode(rows); }, [&] { plainBytes = PlainEncode(plain); });
    bench::report("wire_encode_60k_values", enc / 1e6, "ms");
    bench::report("wire_encode_60k_values_plain_copy", plainEnc / 1e6, "ms");
    bench::report("wire_encode_60k_values_ratio", enc / plainEnc, "ratio");
    auto [dec, plainDec] = bench::paired_median_ns(
        15, [&] { bench::keep(kv::wire::Decode(bytes)); },
        [&] { bench::keep(PlainDecode(plainBytes)); });
    bench::report("wire_decode_60k_values", dec / 1e6, "ms");
    bench::report("wire_decode_60k_values_plain_copy", plainDec / 1e6, "ms");
    bench::report("wire_decode_60k_values_ratio", dec / plainDec, "ratio");
    bench::report("wire_bytes_per_value", double(bytes.size()) / 60000, "B");
    bench::report("wire_bytes_per_value_plain_copy", double(plainBytes.size()) / 60000, "B");

    kv::net::AppServerHost host(
        [](const std::string&, const std::string&, const std::string&) {
            return kv::DispatchPtr(std::make_shared<Echo>());
        },
        kv::net::HostOptions{"bench key"});
    host.Start("127.0.0.1", 0);
    kv::TSocketConnection conn(nullptr);
    conn.SetAddress("127.0.0.1");
    conn.SetPort(host.Port());
    conn.SetServerName("Bench");
    conn.SetSignOnKey("bench key");
    conn.Open();
    const kv::Variant server = conn.AppServer();

    RawEcho raw;
    kv::net::Socket peer = kv::net::Socket::Connect("127.0.0.1", raw.Port(), 5000);
    auto compare = [&](const std::string& name, const kv::Variant& value, int reps) {
        // The request and the answer carry the rows once each way.
        const std::string bytes = kv::wire::Encode(kv::VarArrayOf({kv::Variant("Echo"), value}));
        auto [ours, loop] = bench::paired_median_ns(
            reps, [&] { bench::keep(kv::CallMethod(server, "Echo", value)); },
            [&] {
                peer.Send(kv::net::FrameKind::Invoke, bytes);
                kv::net::FrameKind kind;
                std::string back;
                peer.Receive(kind, back);
                bench::keep(back);
            });
        bench::report(name, ours / 1e3, "us");
        bench::report(name + "_raw_loopback", loop / 1e3, "us");
        bench::report(name + "_ratio", ours / loop, "ratio");
    };
    compare("net_call_round_trip", kv::Variant(1), 2000);
    compare("net_call_600_values", Rows(100), 201);
    compare("net_call_60k_values", Rows(10000), 15);
    conn.Close();
    host.Stop();
}
