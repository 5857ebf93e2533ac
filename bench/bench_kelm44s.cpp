// The purchase order batch print (KELM44S.so, loaded as a runner loads it) on a
// temporary installation whose database has 1,000 more orders of 10 lines:
// the wall time of a job printing 100 and 1,000 of them (goal: 1,000 within
// 2 s) and the time per order of the large job over that of the small one
// (goal: at most 1.5).
#include "bench.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "DemoInstall.h"
#include "kelm44/Exception.h"
#include "kelm44/ServerModule.h"
#include "platform/db/KvADO.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DynLib.h"

namespace {

// Orders of six suppliers with amounts of their own; lines of ten items with
// quantities, prices and delivery dates that vary from order to order.
const char* const Orders =
    "INSERT INTO PURTC (TC001, TC002, TC003, TC004, TC005, TC007, TC010, TC014, COMPANY) "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
    "SELECT 'BN01', printf('2026%07d', i), strftime('%Y%m%d', date('2026-01-01', '+' || (i % "
    "340) || ' days')), 'S00' || (1 + i % 6), 'RMB', '000' || (2 + i % 2), '月结30天', 'Y', "
    "'DEMO01' FROM n";
const char* const Lines =
    "INSERT INTO PURTD (TD001, TD002, TD003, TD004, TD005, TD006, TD007, TD008, TD009, TD010, "
    "TD011) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000), "
    "k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 10), "
    "l AS (SELECT i, j, (i * 7 + j * 3) % 50 + 1 AS qty, ((i * 13 + j * 7) % 900) / 10.0 + 1 AS "
    "price FROM n, k) "
    "SELECT 'BN01', printf('2026%07d', i), printf('%04d', j), 'HW-' || printf('%04d', (i + j) % "
    "40), '六角螺栓' || ((i + j) % 40) || '号', 'M' || (4 + j % 6) || '×' || (10 + 5 * (i % 8)) "
    "|| ' 镀锌', qty, '千个', price, ROUND(qty * price, 2), strftime('%Y%m%d', date('2026-02-01', "
    "'+' || ((i + j * 3) % 300) || ' days')) FROM l";
const char* const Totals =
    "UPDATE PURTC SET TC011 = (SELECT ROUND(SUM(TD010), 2) FROM PURTD WHERE TD001 = TC001 AND "
    "TD002 = TC002), TC012 = (SELECT ROUND(SUM(TD010) * 0.13, 2) FROM PURTD WHERE TD001 = TC001 "
    "AND TD002 = TC002), TC013 = (SELECT SUM(TD007) FROM PURTD WHERE TD001 = TC001 AND TD002 = "
    "TC002) WHERE TC001 = 'BN01'";

void Exec(kv::TKvADOConnection& db, const char* sql) {
    kv::TKvADOQuery q;
    q.SetConnection(&db);
    q.SetSQL(sql);
    q.ExecSQL();
}

kv::Variant Request(int orders) {
    char last[32];
    std::snprintf(last, sizeof last, "BN012026%07d", orders);
    kv::Variant block = kv::VarArrayCreate({{1, 4}});
    block[1] = kv::VarArrayOf(
        {kv::Variant("\004"), kv::Variant("BN0120260000001"), kv::Variant(std::string(last))});
    block[2] = kv::Variant();
    block[3] = kv::Variant("N");
    block[4] = kv::Variant("20261218");
    return kv::VarArrayOf({kv::Variant("2026121899" + std::to_string(orders)),
                           kv::Variant("DEMO01"), kv::Variant("DS"), block,
                           kv::Variant("TOVRENSYS"), kv::Variant("202612180001"), kv::Variant(0)});
}

} // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kvbench-kelm44s-" + std::to_string(::getpid()));
    kv::SetSystemCodePageOverride("936");
    const kelm44::TDemoInstall install = kelm44::CreateDemoInstall(dir.string() + "/", 0);
    kelm44::UseDemoInstall(install);
    {
        kv::TKvADOConnection db;
        db.SetConnectionString(install.ConnectString);
        db.SetLoginPrompt(false);
        db.Open();
        Exec(db, Orders);
        Exec(db, Lines);
        Exec(db, Totals);
    }
    kv::LibHandle lib = kv::LoadLibrary(KELM44S_LIB);
    auto entry =
        lib ? reinterpret_cast<kv::TGetSvrControllerFn>(kv::GetProcAddress(lib, "GetSvrController"))
            : nullptr;
    if (!entry) {
        std::fprintf(stderr, "KELM44S.so: %s\n", kv::LibraryError().c_str());
        return 1;
    }
    auto job = [&](int orders) {
        const kv::Variant request = Request(orders);
        return bench::median_ns(3, [&] {
            std::unique_ptr<kv::TSvrController> c(entry());
            c->Execute(request);
        });
    };
    try {
        job(10); // fonts found and caches warm
        const double small = job(100), large = job(1000);
        bench::report("kelm44s_job_100_orders", small / 1e6, "ms");
        bench::report("kelm44s_job_1000_orders", large / 1e6, "ms");
        bench::report("kelm44s_per_order_1000_vs_100", (large / 1000) / (small / 100), "ratio");
    } catch (const kv::Exception& e) {
        std::fprintf(stderr, "kelm44s job: %s\n", e.what());
        return 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
