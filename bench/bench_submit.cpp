// Job submission through the real application server: a demo installation,
// tallivox in this process on 127.0.0.1, and 1, 8 and 32 clients, each on
// its own signed-on connection, calling "Request" as fast as they can for a
// bounded time. Prints throughput, the median and 99th percentile of a
// call, and the refusals (which must be 0).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <unistd.h>

#include "DemoInstall.h"
#include "bench.h"
#include "config/VantorellINI.h"
#include "lib/TallivoxDM.h"
#include "lib/TallivoxServer.h"
#include "platform/net/SocketConnection.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Registry.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto RunFor = std::chrono::seconds(2);

// A purchase order batch job as the form submits it.
kv::Variant JobParams() {
    kv::Variant env = kv::VarArrayCreate({{0, 12}});
    const char* e[] = {"", "KELM44",           "12", "2", "DEMO01", "DS", "TOVRENSYS",
                       "", "KELM44S.dmKelm44", "B",  "0", "",       "N"};
    for (int i = 0; i <= 12; ++i)
        env[i] = kv::Variant(std::string(e[i]));
    // Conditions 1..4 as the purchase order form fills them, so that the jobs the
    // scheduler picks up also run: orders, purchase dates, run log, print date.
    kv::Variant texts = kv::VarArrayCreate({{1, 4}});
    texts[1] = kv::VarArrayOf({kv::Variant(u"采购单号"), kv::Variant("sp01")});
    texts[2] = kv::VarArrayOf({kv::Variant(u"采购日期"), kv::Variant("sp02")});
    texts[3] = kv::VarArrayOf({kv::Variant(u"记录日志"), kv::Variant("chkLog")});
    texts[4] = kv::VarArrayOf({kv::Variant(u"打印日期"), kv::Variant("edPrintDate")});
    kv::Variant values = kv::VarArrayCreate({{1, 4}});
    values[1] = kv::VarArrayOf({kv::Variant("\x04"), kv::Variant("PO01"), kv::Variant("PO09")});
    values[2] = kv::VarArrayOf({kv::Variant("\x04"), kv::Variant(""), kv::Variant("")});
    values[3] = kv::Variant("N");
    values[4] = kv::Variant("20261218");
    return kv::VarArrayOf({env, texts, values});
}

void Run(int clients, int port, const std::string& key) {
    std::vector<std::unique_ptr<kv::TSocketConnection>> conns;
    for (int i = 0; i < clients; ++i) {
        auto& c = conns.emplace_back(std::make_unique<kv::TSocketConnection>(nullptr));
        c->SetAddress("127.0.0.1");
        c->SetPort(port);
        c->SetServerName(tallivox::ServerProgId);
        c->SetLogin("DS", "DEMO01");
        c->SetSignOnKey(key);
        c->Open();
    }
    std::vector<std::vector<double>> times(clients);
    std::atomic<long> refused{0};
    std::atomic<int> ready{0};
    const kv::Variant params = JobParams();
    std::vector<std::thread> threads;
    Clock::time_point start, end;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            const kv::Variant server = conns[i]->AppServer();
            ++ready;
            while (ready < clients + 1)
                std::this_thread::yield();
            while (Clock::now() < end) {
                const auto t0 = Clock::now();
                std::vector<kv::Variant> args{params};
                const std::string job = kv::VarToStr(
                    kv::DispatchOf(server)->Invoke("Request", kv::InvokeKind::Method, args));
                times[i].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (job == "ERROR") ++refused;
            }
        });
    while (ready < clients)
        std::this_thread::yield();
    start = Clock::now();
    end = start + RunFor;
    ++ready;
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& t : times)
        all.insert(all.end(), t.begin(), t.end());
    std::sort(all.begin(), all.end());
    auto pct = [&](double p) {
        return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * all.size()))];
    };
    const std::string n = "submit_" + std::to_string(clients) + "_clients_";
    bench::report(n + "throughput", double(all.size()) / seconds, "jobs/s");
    bench::report(n + "p50", pct(0.50), "ms");
    bench::report(n + "p99", pct(0.99), "ms");
    bench::report(n + "refusals", double(refused), "count");
    for (auto& c : conns)
        c->Close();
}

} // namespace

int main() {
    char tmpl[] = "/tmp/kvbench-submit-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string root = std::string(tmpl) + "/";
    kv::SetSystemCodePageOverride("936");
    const kelm44::TDemoInstall install = kelm44::CreateDemoInstall(root, 0);
    kelm44::UseDemoInstall(install);
    {
        tallivox::TServerSettings s = tallivox::ReadServerSettings();
        s.Port = 0;
        tallivox::TTallivoxServer server(s);
        server.Start();
        const std::string key = kelm44::ServerKey(kelm44::TVantorellIniC());
        for (int clients : {1, 8, 32})
            Run(clients, server.Port(), key);
        server.Stop();
    }
    kv::SetRegistryFile("");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
