// The application server under load on PostgreSQL. A demo installation on
// the cluster KV_BENCH_POSTGRESQL names (scripts/bench starts one), the
// daemon tallivox started on it, and 1, 8, 32 and 128 clients at once for a
// bounded time, each round signing on, listing its schemes, saving a scheme
// and submitting a job: throughput, p50 and p99 of a round, errors. Then one
// late-bound call against the same statement issued with libpq directly.
#include "bench.h"
#include "platform/rtl/Files.h"

#include <libpq-fe.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "DemoInstall.h"
#include "config/VantorellINI.h"
#include "kelm44/Dispatch.h"
#include "lib/ServerDb.h"
#include "lib/TallivoxDM.h"
#include "platform/db/ConnectionString.h"
#include "platform/net/SocketConnection.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/DBClient.h"

using namespace kv;

namespace {

constexpr const char* ServerName = "TallivoxS.dmTallivox";

// The daemon as a process of its own, on a free port of 127.0.0.1.
class Daemon {
public:
    explicit Daemon(const std::string& registry) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            setenv("KV_REGISTRY", registry.c_str(), 1);
            execl(TALLIVOX_EXE, "tallivox", "--port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        const size_t colon = line.rfind(':');
        if (line.rfind("tallivox listening", 0) != 0 || colon == std::string::npos)
            throw std::runtime_error("tallivox did not start: " + line);
        port_ = std::stoi(line.substr(colon + 1));
    }
    ~Daemon() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

Variant JobParams() {
    Variant env = VarArrayCreate({{0, 12}});
    const char* e[] = {"",
                       "KELM44",
                       "12",
                       "2",
                       "DEMO01",
                       "DS",
                       "TOVRENSYS",
                       "2026-12-18 10:00:00",
                       "KELM44S.dmKelm44",
                       "B",
                       "0",
                       "",
                       "N"};
    for (int i = 0; i <= 12; ++i)
        env[i] = Variant(std::string(e[i]));
    Variant texts = VarArrayCreate({{0, 2}});
    texts[1] = VarArrayOf({Variant(u"采购单号"), Variant("sp01")});
    texts[2] = VarArrayOf({Variant(u"打印日期"), Variant("mePrintDate")});
    Variant values = VarArrayCreate({{0, 2}});
    values[1] = VarArrayOf({Variant("\x04"), Variant("PO01"), Variant("PO09")});
    values[2] = Variant("20261218");
    return VarArrayOf({env, texts, values});
}

// The installation's sign-on key, read once the installation exists.
std::string gSignOnKey;

void SignOn(TSocketConnection& c, int port) {
    c.SetAddress("127.0.0.1");
    c.SetPort(port);
    c.SetServerName(ServerName);
    c.SetLogin("DS", "DEMO01");
    c.SetSignOnKey(gSignOnKey);
    c.Open();
}

Variant Call(TSocketConnection& c, const char* member, std::vector<Variant> args) {
    return DispatchOf(c.AppServer())->Invoke(member, InvokeKind::Method, args);
}

// The steps of a round, timed for one client alone.
constexpr const char* StepNames[] = {"signon", "loadtable", "list", "save", "submit", "close"};
constexpr int Steps = sizeof StepNames / sizeof *StepNames;
using StepTimes = std::array<double, Steps>;

// One round of a client; false with the reason in `why` when it went wrong.
bool Round(int port, int client, std::string& why, StepTimes& took) {
    auto mark = std::chrono::steady_clock::now();
    auto step = [&](int i) {
        const auto now = std::chrono::steady_clock::now();
        took[i] = std::chrono::duration<double, std::micro>(now - mark).count();
        mark = now;
    };
    TSocketConnection c{nullptr};
    SignOn(c, port);
    step(0);
    Call(c, "LoadTable", {VarArrayOf({Variant("DS"), Variant("KELM44")})});
    step(1);
    TClientDataSet cds(nullptr);
    cds.SetRemoteServer(&c);
    cds.SetProviderName("pvdConSave");
    cds.Open();
    const int schemes = cds.RecordCount();
    cds.Close();
    step(2);
    if (schemes < 1) return why = "no schemes listed", false;
    const std::string saved = VarToStr(Call(
        c, "InsertConTable",
        {VarArrayOf({Variant("load " + std::to_string(client)), Variant("DS"), Variant("20261218"),
                     Variant("KELM44"), Variant("sp01"), Variant("PO01"), Variant(false)})}));
    step(3);
    if (!saved.empty()) return why = saved, false;
    const std::string job = VarToStr(Call(c, "Request1", {JobParams(), Variant("BENCH")}));
    step(4);
    if (job == "ERROR") return why = VarToStr(Call(c, "ErrorDescript", {})), false;
    c.Close();
    step(5);
    return true;
}

double Median(std::vector<double> v);

void Level(int port, int clients, double seconds, double& throughput) {
    std::vector<std::vector<double>> lat(clients);
    std::vector<std::vector<StepTimes>> steps(clients);
    std::atomic<int> errors{0};
    std::mutex firstLock;
    std::string first;
    std::atomic<bool> go{false};
    std::chrono::steady_clock::time_point end; // set before go, read after it
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            while (std::chrono::steady_clock::now() < end) {
                auto a = std::chrono::steady_clock::now();
                std::string why;
                bool ok = false;
                StepTimes took{};
                try {
                    ok = Round(port, i, why, took);
                } catch (const std::exception& e) {
                    why = e.what();
                }
                auto b = std::chrono::steady_clock::now();
                if (!ok) {
                    ++errors;
                    std::lock_guard g(firstLock);
                    if (first.empty()) first = why;
                    continue;
                }
                lat[i].push_back(std::chrono::duration<double, std::milli>(b - a).count());
                steps[i].push_back(took);
            }
        });
    const auto start = std::chrono::steady_clock::now();
    end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(seconds));
    go = true;
    for (auto& t : threads)
        t.join();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : lat)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    auto pct = [&](double p) {
        return all.empty() ? 0.0
                           : all[std::min(all.size() - 1, static_cast<size_t>(p * all.size()))];
    };
    const std::string n = "pg_load_c" + std::to_string(clients);
    throughput = all.size() / took;
    bench::report(n + "_throughput", throughput, "rounds/s");
    bench::report(n + "_p50", pct(0.50), "ms");
    bench::report(n + "_p99", pct(0.99), "ms");
    bench::report(n + "_errors", errors.load(), "count");
    // Where a round spends its time: the median of each step.
    for (int k = 0; k < Steps; ++k) {
        std::vector<double> v;
        for (const auto& client : steps)
            for (const StepTimes& t : client)
                v.push_back(t[k]);
        bench::report(n + "_" + StepNames[k], Median(v), "us");
    }
    if (!first.empty()) std::fprintf(stderr, "%s: first error: %s\n", n.c_str(), first.c_str());
}

// Median of many runs of fn, in nanoseconds, the runs kept in `samples`.
template <class F> void Sample(std::vector<double>& samples, int n, F&& fn) {
    for (int i = 0; i < n; ++i) {
        auto a = std::chrono::steady_clock::now();
        fn();
        auto b = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::nano>(b - a).count());
    }
}
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// GetPower of DS runs exactly one SELECT. The late-bound call, a call that
// reaches no database, the server object called in this process, the same
// statement through the database components and through libpq itself, all
// measured in turns, so a busy machine weighs on them alike.
void LateBoundAgainstLibpq(int port, const std::string& server, const std::string& database,
                           const std::string& connectString) {
    TSocketConnection c{nullptr};
    SignOn(c, port);
    const Variant request = VarArrayOf({Variant(""), Variant("DS"), Variant("KELM44")});
    tallivox::TServerDb components(connectString);
    const std::string rights = "SELECT MF001, MF003, MF004, MF005, MF006, MF007, MF008, MF009, "
                               "MF010, MF011 FROM ADMMF WHERE MF001 = :MF001 AND MF002 = :MF002";

    const auto cs = db::ConnectionString::Parse(server);
    const std::string host = cs.Value("Host"), portText = cs.Value("Port"),
                      user = cs.Value("User ID"), password = cs.Value("Password");
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.c_str(), portText.c_str(), database.c_str(),
                            user.c_str(), password.c_str(), nullptr};
    PGconn* pg = PQconnectdbParams(keys, values, 0);
    if (PQstatus(pg) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(pg));
    PQclear(PQprepare(pg, "rights",
                      "SELECT MF001, MF003, MF004, MF005, MF006, MF007, MF008, MF009, MF010, MF011 "
                      "FROM ADMMF WHERE MF001 = $1 AND MF002 = $2",
                      2, nullptr));
    const char* args[] = {"DS", "KELM44"};
    std::vector<double> call, empty, object, layer, direct;
    auto serverObject = std::make_shared<tallivox::TdmTallivox>(
        std::make_shared<tallivox::TServerDb>(connectString), "DS", "DEMO01");
    for (int turn = 0; turn < 30; ++turn) {
        Sample(call, 100, [&] { bench::keep(Call(c, "GetPower", {request})); });
        // A call that reaches no database: what the link itself costs.
        Sample(empty, 100, [&] { bench::keep(Call(c, "SQLType", {})); });
        // The server object in this process: the call without the link.
        Sample(object, 100, [&] {
            std::vector<Variant> a{request};
            bench::keep(serverObject->Invoke("GetPower", InvokeKind::Method, a));
        });
        Sample(layer, 100, [&] {
            bench::keep(components.Select(rights, {Variant("DS"), Variant("KELM44")}));
        });
        Sample(direct, 100, [&] {
            PGresult* r = PQexecPrepared(pg, "rights", 2, args, nullptr, nullptr, 0);
            bench::keep(PQntuples(r));
            PQclear(r);
        });
    }
    PQfinish(pg);
    c.Close();
    bench::report("pg_latebound_call", Median(call) / 1000, "us");
    bench::report("pg_latebound_call_without_database", Median(empty) / 1000, "us");
    bench::report("pg_components_statement", Median(layer) / 1000, "us");
    bench::report("pg_server_object_call", Median(object) / 1000, "us");
    bench::report("pg_libpq_statement", Median(direct) / 1000, "us");
    bench::report("pg_latebound_vs_libpq", Median(call) / Median(direct), "ratio");
    bench::report("pg_components_vs_libpq", Median(layer) / Median(direct), "ratio");
}

} // namespace

int main() {
    const char* server = std::getenv("KV_BENCH_POSTGRESQL");
    if (!server || !*server) {
        std::fprintf(stderr, "bench_pg_load: KV_BENCH_POSTGRESQL names no PostgreSQL server "
                             "(scripts/bench starts a cluster and sets it)\n");
        return 1;
    }
    signal(SIGPIPE, SIG_IGN);
    kv::SetSystemCodePageOverride("936");
    const double seconds =
        std::getenv("KV_BENCH_SECONDS") ? std::atof(std::getenv("KV_BENCH_SECONDS")) : 3;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kvbench-pg-" + std::to_string(getpid()));
    const std::string database = "kvbench_" + std::to_string(getpid());
    int status = 0;
    try {
        kelm44::TDemoInstall install = kelm44::CreateDemoInstall(
            root.string() + "/", 0, kelm44::DemoDataDir(), {server, database});
        // 128 clients at once: room above the default session bound.
        {
            const std::string ini = install.Folder + "VantorellS.ini";
            std::string text = kv::ReadFileText(ini).value_or("");
            const std::string section = "[DBPasswordCtrl]\n";
            text.insert(text.find(section) + section.size(), "MaxSessions=256\n");
            kv::WriteFileText(ini, text);
        }
        kelm44::UseDemoInstall(install);
        gSignOnKey = kelm44::ServerKey(kelm44::TVantorellIniC());
        Daemon daemon(install.RegistryFile);
        bench::report("pg_load_cores", std::thread::hardware_concurrency(), "count");
        double one = 0, tp = 0;
        LateBoundAgainstLibpq(daemon.Port(), server, database, install.ConnectString);
        for (int clients : {1, 8, 32, 128}) {
            Level(daemon.Port(), clients, seconds, tp);
            if (clients == 1) one = tp;
            if (clients == 32) bench::report("pg_load_c32_vs_c1", one > 0 ? tp / one : 0, "ratio");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pg_load: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return status;
}
