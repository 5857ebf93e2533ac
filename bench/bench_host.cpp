// The host's services against the plain SQLite statements they run:
// GetMessage and CheckValue calls per second through the work-center object
// and the same statement prepared once through the SQLite API, with their
// ratio (plain rate / service rate); and the whole headless run of the
// scripts/run job as a process, from start to exit, median.
#include "bench.h"

#include "DemoInstall.h"
#include "host/services/WorkCenter.h"
#include "kelm44/Dispatch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// Creates a demo installation and measures two service calls on it, each beside a prepared
// statement on the same database files, then starts the host program as a child process against
// the same installation. Plain holds the direct connection, PerSecond turns a median batch time
// into a rate, and Compare prints both rates with their ratio. The environment declared here is
// what RunProcess copies for the child. The installation directory must stay until the last child
// has exited.
extern char** environ;

namespace {

constexpr int kCalls = 20000;

// Owns one connection and one statement for its whole life, so preparing is paid once and Run
// measures only binding, stepping and reading.
struct Plain {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    Plain(const std::string& company, const std::string& sys, const char* sql) {
        sqlite3_open_v2(company.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // The system database is attached as TOVRENSYS because the GetMessage statement names its
        // table with that prefix. This has to come before preparing, or the table name would not
        // resolve.
        sqlite3_exec(db, ("ATTACH DATABASE '" + sys + "' AS TOVRENSYS").c_str(), nullptr, nullptr,
                     nullptr);
        // The persistent flag tells SQLite that the statement will be kept and reused many times.
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    }
    ~Plain() {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Binds the texts, reads every column of every row as text.
    size_t Run(std::initializer_list<const char*> params) {
        int i = 1;
        // SQLite parameters count from 1. SQLITE_STATIC makes no copy, so the texts must stay
        // alive until the stepping is over; the callers pass literals.
        for (const char* p : params)
            sqlite3_bind_text(st, i++, p, -1, SQLITE_STATIC);
        size_t n = 0;
        std::vector<std::string> row;
        while (sqlite3_step(st) == SQLITE_ROW) {
            row.clear();
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            // Counts values, not rows: one row of the eight-column ADMMB query adds 8. Returning
            // the count gives the caller something to keep.
            n += row.size();
        }
        sqlite3_reset(st);
        return n;
    }
};

template <class F> double PerSecond(F&& f) {
    double ns = bench::median_ns(5, [&] {
        for (int i = 0; i < kCalls; ++i)
            f();
    });
    return kCalls / (ns / 1e9);
}

void Compare(const std::string& name, double service, double plain) {
    bench::report("host_" + name + "_calls_per_s", service, "1/s");
    bench::report("host_" + name + "_plain_sqlite_per_s", plain, "1/s");
    bench::report("host_" + name + "_ratio", plain / service, "x");
}

double RunProcess(const std::vector<std::string>& args, const std::string& registry) {
    std::vector<char*> argv;
    // The pointers refer into the strings of args, which outlive every spawn below. The cast is
    // needed because posix_spawn takes char* entries, and a null entry must end the list.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string reg = "KV_REGISTRY=" + registry;
    // The child's own KV_REGISTRY goes first and an inherited one is left out, so the name occurs
    // only once. rfind with position 0 tests just the start of each entry.
    std::vector<char*> env{reg.data()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KV_REGISTRY=", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's output and error streams are discarded, so they cannot mix with the BENCH lines.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    return bench::median_ns(15, [&] {
        pid_t pid;
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), env.data()) == 0) {
            int status;
            // Waiting inside the timed call makes the figure cover the child's whole life and
            // leaves no zombie behind.
            waitpid(pid, &status, 0);
        }
    });
}

} // namespace

int main() {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kvbench-host-" + std::to_string(::getpid()));
    kelm44::TDemoInstall d = kelm44::CreateDemoInstall(dir.string(), 211, KV_DATA_DIR);
    {
        kvhost::THostSetup setup;
        setup.ConnectString = d.ConnectString;
        setup.MasterFolder = d.Folder + "S_PKG/";
        auto manager = std::make_shared<kvhost::TWorkCenter>(std::move(setup));
        kv::Variant mgr{kv::DispatchPtr(manager)};
        kv::Variant validator = kv::GetProperty(mgr, "Com_Validator");

        Plain message(d.CompanyDbFile, d.SystemDbFile,
                      "SELECT MG003 FROM TOVRENSYS.TMMSG WHERE MG001 = ?1 AND MG002 = ?2");
        double plain = PerSecond([&] { bench::keep(message.Run({"E", "000036"})); });
        double service =
            PerSecond([&] { bench::keep(kv::CallMethod(mgr, "GetMessage", "E", "000036")); });
        Compare("GetMessage", service, plain);

        Plain program(d.CompanyDbFile, d.SystemDbFile,
                      "SELECT MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009 FROM ADMMB "
                      "WHERE MB001 = ?1");
        kv::Variant params = kv::VarArrayOf({kv::Variant("KELM44")});
        plain = PerSecond([&] { bench::keep(program.Run({"KELM44"})); });
        service = PerSecond([&] {
            // A fresh row for each call, since the service gets it by reference as a place for its
            // result.
            kv::Variant row;
            bench::keep(kv::CallMethod(validator, "CheckValue", "ADMMB", "01", "TOVRENSYS", params,
                                       kv::Variant::ByRef(row)));
        });
        Compare("CheckValue", service, plain);
    }

    // The work center and both plain connections were local to the block above, so this process
    // has let go of them before the child starts.
    double ns = RunProcess({VANTORELL_EXE, "--module", std::string(KV_MODULE_DIR) + "/KELM44C.so"},
                           d.RegistryFile);
    bench::report("host_headless_run_median", ns / 1e6, "ms");
    std::filesystem::remove_all(dir);
}
