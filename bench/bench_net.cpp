// The application server link: encoding and decoding a job request sized
// array, and a call's round trip over TCP on 127.0.0.1.
#include "bench.h"
#include "platform/net/AppServerHost.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/VariantWire.h"

namespace {

class Echo : public kv::DispatchObject {
public:
    Echo() {
        AddMethod("Echo",
                  [](std::span<kv::Variant> a) { return a.empty() ? kv::Variant() : a[0]; });
    }
};

kv::Variant Rows(int n) {
    kv::Variant rows = kv::VarArrayCreate({{0, n - 1}, {0, 5}});
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 6; ++c)
            rows.Array().At({i, c}) =
                c % 2 ? kv::Variant(i * 7 + c) : kv::Variant(u"采购单 PO0120261218");
    return rows;
}

} // namespace

int main() {
    const kv::Variant rows = Rows(10000);
    std::string bytes;
    const double enc = bench::median_ns(15, [&] { bytes = kv::wire::Encode(rows); });
    bench::report("wire_encode_60k_values", enc / 1e6, "ms");
    const double dec = bench::median_ns(15, [&] { bench::keep(kv::wire::Decode(bytes)); });
    bench::report("wire_decode_60k_values", dec / 1e6, "ms");
    bench::report("wire_bytes_per_value", double(bytes.size()) / 60000, "B");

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
    const double call =
        bench::median_ns(2000, [&] { bench::keep(kv::CallMethod(server, "Echo", 1)); });
    bench::report("net_call_round_trip", call / 1e3, "us");
    const kv::Variant small = Rows(100);
    const double big =
        bench::median_ns(200, [&] { bench::keep(kv::CallMethod(server, "Echo", small)); });
    bench::report("net_call_600_values", big / 1e3, "us");
    conn.Close();
    host.Stop();
}
