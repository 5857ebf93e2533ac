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

#include <libxml/parser.h>
#include <sqlite3.h>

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

// The value of key= in an INI text (first occurrence), trimmed.
std::string IniValue(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) {
            std::string v = line.substr(key.size() + 1);
            while (!v.empty() && (v.back() == '\r' || v.back() == ' '))
                v.pop_back();
            return v;
        }
    return {};
}

int CountAttributes(xmlNode* n) {
    int count = 0;
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* a = n->properties; a; a = a->next)
            ++count;
        count += CountAttributes(n->children);
    }
    return count;
}

std::string Column(sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// One row of a query with text parameters; empty when none.
std::vector<std::string> Row(sqlite3* db, const char* sql, std::initializer_list<std::string> p) {
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> row;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return row;
    int i = 1;
    for (const std::string& v : p)
        sqlite3_bind_text(st, i++, v.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row.push_back(Column(st, c));
    sqlite3_finalize(st);
    return row;
}

int PlainJob() {
    const char* reg = std::getenv("KV_REGISTRY");
    if (!reg) return 2;
    const std::string folder = IniValue(ReadAll(reg), "ClientPath");
    const std::string client = ReadAll(folder + "VantorellC.ini");
    const std::string ui = IniValue(client, "UICodePage");
    const std::string lang = ui == "950" ? "CHT" : ui == "437" ? "ENG" : "CHS";
    int attributes = 0;
    for (const char* cls : {"TfrmKelm44", "TfrmBaseBatch", "TfrmBaseGene"}) {
        const std::string text = ReadAll(folder + "MultiLanguage/" + lang + "/" + cls + ".Lng");
        xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
        if (doc) attributes += CountAttributes(xmlDocGetRootElement(doc));
        xmlFreeDoc(doc);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((folder + "Data/DEMO01.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, ("ATTACH DATABASE '" + folder + "Data/TOVRENSYS.db' AS TOVRENSYS").c_str(),
                 nullptr, nullptr, nullptr);
    std::vector<std::string> user = Row(db, "SELECT MA001, MA006 FROM KVTMA ORDER BY MA001", {});
    std::vector<std::string> company =
        Row(db, "SELECT MP001, MP002 FROM TOVRENSYS.TMCMP WHERE MP001 = ?1", {"DEMO01"});
    std::vector<std::string> rights =
        Row(db, "SELECT MF003, MF004, MF005 FROM ADMMF WHERE MF001 = ?1 AND MF002 = ?2",
            {user.empty() ? "" : user[0], "KELM44"});
    std::vector<std::string> message = Row(
        db, "SELECT MG003 FROM TOVRENSYS.TMMSG WHERE MG001 = ?1 AND MG002 = ?2", {"I", "000004"});
    char day[16];
    std::time_t now = std::time(nullptr);
    std::strftime(day, sizeof day, "%Y%m%d", std::localtime(&now));
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::vector<std::string> last =
        Row(db, "SELECT MAX(JA001) FROM ADMJA WHERE JA001 LIKE ?1", {std::string(day) + "%"});
    int seq = last.empty() || last[0].size() < 9 ? 0 : std::atoi(last[0].c_str() + 8);
    char job[32];
    std::snprintf(job, sizeof job, "%s%06d", day, seq + 1);
    Row(db,
        "INSERT INTO ADMJA (JA001, JA002, JA003, JA004, JA005, JA006, JA007, JA008, JA009, "
        "JA010, JA011, JA012, JA013) VALUES (?1, 'KELM44', 'B', 0, '', 'Q', ?2, ?3, 'TOVRENSYS', "
        "'', 'localhost', 'Q', ?4)",
        {job, "DEMO01", user.empty() ? "" : user[0], day});
    for (int i = 1; i <= 4; ++i)
        Row(db, "INSERT INTO ADMJB (JB001, JB002, JB003, JB004, JB005) VALUES (?1, ?2, ?3, ?4, ?5)",
            {job, std::to_string(i), "打印日期", "edPrintDate", day});
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::printf("%s %d %zu %zu %zu\n", job, attributes, company.size(), rights.size(),
                message.size());
    return 0;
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

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--plain") return PlainJob();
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
    const bench::Command plain{{fs::read_symlink("/proc/self/exe").string(), "--plain"},
                               {"KV_REGISTRY=" + p.RegistryFile}};
    Compare("job_vs_plain", job(d), plain, true);
    Compare("job_traditional_vs_simplified", job(t), job(d), true);
    fs::remove_all(root);
}
