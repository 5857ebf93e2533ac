// The scheduler: 10,000 queued runs of an empty server library drained by
// four workers on SQLite, and the cost of finding the due runs with 100 and
// with 100,000 runs stored.
#include <filesystem>
#include <stdlib.h>

#include "DemoInstall.h"
#include "bench.h"
#include "lib/JobStore.h"
#include "lib/Scheduler.h"
#include "platform/rtl/CodeSignature.h"

using kv::Variant;

namespace {

constexpr int64_t Now = 1797000000;

Variant EmptyJob() {
    Variant env = kv::VarArrayCreate({{0, 12}});
    for (int i = 0; i <= 12; ++i)
        env[i] = Variant(std::string());
    env[1] = Variant("BENCH");
    env[9] = Variant("B");
    Variant values = kv::VarArrayCreate({{1, 1}});
    values[1] = Variant("x");
    Variant texts = kv::VarArrayCreate({{1, 1}});
    texts[1] = kv::VarArrayOf({Variant("x"), Variant("edX")});
    return kv::VarArrayOf({env, texts, values});
}

// Count jobs, each with one run in State, due at Now.
void AddJobs(tallivox::TServerDb& db, int from, int count, const char* state) {
    const std::string request = tallivox::EncodeJobParams(EmptyJob());
    db.Write([&] {
        for (int i = from; i < from + count; ++i) {
            const std::string job = "20261211" + std::to_string(100000 + i);
            db.Exec("INSERT INTO ADMJA (JA001, JA002, JA003, JA007, JA008, JA009, JA019) VALUES "
                    "(:J, 'BENCH', 'B', 'DEMO01', 'DS', 'TOVRENSYS', :R)",
                    {Variant(job), Variant(request)});
            db.Exec("INSERT INTO ADMJC (JC001, JC002, JC003, JC004) VALUES (:J, 1, :D, :S)",
                    {Variant(job), Variant(static_cast<double>(Now - i % 1000)), Variant(state)});
        }
    });
}

double LookupNs(tallivox::TServerDb& db) {
    return bench::median_ns(200, [&] {
        auto rows = db.Select("SELECT JC001, JC002, JC003, JC010 FROM ADMJC WHERE JC004 = 'W' AND "
                              "JC003 <= :NOW ORDER BY JC003 LIMIT 16",
                              {Variant(static_cast<double>(Now))});
        bench::keep(rows);
    });
}

} // namespace

int main() {
    std::string root = (std::filesystem::temp_directory_path() / "kvbench-sched-XXXXXX").string();
    if (!mkdtemp(root.data())) return 1;
    const kelm44::TDemoInstall install = kelm44::CreateDemoInstall(root + "/", 0, KV_DATA_DIR);
    const std::string connect = install.ConnectString + ";Journal Mode=WAL";
    const kv::SigningKeyPair keys = kv::GenerateSigningKeyPair();
    const std::string lib = install.Folder + "S_PKG/BENCHS.so";
    std::filesystem::copy_file(BENCHS_LIB, lib, std::filesystem::copy_options::overwrite_existing);
    kv::SignFile(lib, keys.SecretKey);

    tallivox::TServerDb db(connect);
    constexpr int Runs = 10000;
    AddJobs(db, 0, Runs, "W");
    tallivox::TSchedulerSettings s;
    s.ConnectString = connect;
    s.Env.WorkDllPaths = {install.Folder + "S_PKG/"};
    s.Env.TrustedKeys = {keys.PublicKey};
    s.Workers = 4;
    s.Clock = [] { return Now; };
    {
        tallivox::TScheduler sched(s);
        sched.StartWorkers();
        const auto a = std::chrono::steady_clock::now();
        const int made = sched.RunDue();
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        if (made != Runs) std::fprintf(stderr, "made %d runs of %d\n", made, Runs);
        bench::report("scheduler_drain_4_workers", made / secs, "runs/s");
    }

    // Due lookup: a fresh database with 100 stored runs, then 100,000.
    tallivox::TServerDb small(
        kelm44::CreateDemoInstall(root + "/small/", 0, KV_DATA_DIR).ConnectString);
    AddJobs(small, 0, 90, "D");
    AddJobs(small, 90, 10, "W");
    const double few = LookupNs(small);
    AddJobs(db, Runs, 99990 - Runs, "D"); // beside the 10,000 drained ones
    AddJobs(db, 99990, 10, "W");
    const double many = LookupNs(db);
    bench::report("scheduler_due_lookup_100", few / 1000, "us");
    bench::report("scheduler_due_lookup_100000", many / 1000, "us");
    bench::report("scheduler_due_lookup_100000_vs_100", many / few, "ratio");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
