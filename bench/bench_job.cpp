// The main job as a whole process against its baselines, run in turn: the host
// vantorell submitting the purchase order batch job (scripts/run's default
// command) against a plain program doing the same work over SQLite and libxml2
// (read the registry and the client configuration, parse the form's language
// files, check user, company and rights, read a message, write the job in one
// transaction), by CPU time and by instructions; and the same job for a user
// whose interface is traditional Chinese against the simplified one.
#include "Process.h"
#include "bench.h"

#include "DemoInstall.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double MedianCpu(int reps, const bench::Command& a, const bench::Command& b, double& bOut) {
    std::vector<double> ta, tb;
    for (int i = 0; i < reps; ++i) {
        ta.push_back(bench::run_cpu_seconds(a));
        tb.push_back(bench::run_cpu_seconds(b));
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    bOut = tb[tb.size() / 2];
    return ta[ta.size() / 2];
}

void Compare(const std::string& name, const bench::Command& a, const bench::Command& b,
             bool instructions) {
    double tb = 0;
    double ta = MedianCpu(15, a, b, tb);
    if (ta < 0 || tb < 0) {
        std::fprintf(stderr, "bench_job: %s: a command failed\n", name.c_str());
        return;
    }
    bench::report(name + "_cpu_ms", ta * 1e3, "ms");
    bench::report(name + "_baseline_cpu_ms", tb * 1e3, "ms");
    bench::report(name + "_cpu_ratio", ta / tb, "ratio");
    if (!instructions) return;
    std::optional<double> ia = bench::run_instructions(a), ib = bench::run_instructions(b);
    if (!ia || !ib) return;
    bench::report(name + "_instructions", *ia, "instructions");
    bench::report(name + "_baseline_instructions", *ib, "instructions");
    bench::report(name + "_instructions_ratio", *ia / *ib, "ratio");
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kvbench-job-" + std::to_string(::getpid()));
    kelm44::TDemoInstall d =
        kelm44::CreateDemoInstall((root / "chs").string() + "/", 211, KV_DATA_DIR);
    kelm44::TDemoInstall t =
        kelm44::CreateDemoInstall((root / "cht").string() + "/", 211, KV_DATA_DIR);
    {
        std::string ini = ReadAll(t.Folder + "VantorellC.ini");
        std::size_t at = ini.find("UICodePage=936");
        if (at != std::string::npos) ini.replace(at, 14, "UICodePage=950");
        std::ofstream(t.Folder + "VantorellC.ini", std::ios::binary | std::ios::trunc) << ini;
    }
    char day[16];
    std::time_t now = std::time(nullptr);
    std::strftime(day, sizeof day, "%Y%m%d", std::localtime(&now));
    auto job = [&](const kelm44::TDemoInstall& in) {
        return bench::Command{{VANTORELL_EXE, "--module",
                               std::string(KV_MODULE_DIR) + "/KELM44C.so", "--command", "1",
                               "--set", std::string("edPrintDate=") + day},
                              {"KV_REGISTRY=" + in.RegistryFile}};
    };
    // The plain program writes its jobs into an installation of its own: in
    // the one the host uses, every run of it would be a change by another
    // program, and the host would check the database again after each.
    kelm44::TDemoInstall p =
        kelm44::CreateDemoInstall((root / "plain").string() + "/", 211, KV_DATA_DIR);
    const bench::Command plain{{PLAIN_JOB_EXE},
                               {"KV_REGISTRY=" + p.RegistryFile}};
    Compare("job_vs_plain", job(d), plain, true);
    Compare("job_traditional_vs_simplified", job(t), job(d), true);
    fs::remove_all(root);
}
