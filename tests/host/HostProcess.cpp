/*
 * Runs the host executable through the shell and captures what it prints for tests to search by
 * line. RunHost quotes each argument, sets KV_REGISTRY for that command alone and collects output
 * until the pipe closes. The default registry comes from SharedDemoInstall(), which builds the
 * installation on first use.
 */
#include "HostProcess.h"

#include <cstdio>

#include <sys/wait.h>

#include "EngineUnderTest.h"
#include "HostFixture.h"

namespace hosttest {

namespace {

// A single quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

// A final newline adds no empty line, but inner ones count: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> TRunOutput::Lines() const {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < Text.size()) {
        size_t j = Text.find('\n', i);
        out.push_back(Text.substr(i, j - i));
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return out;
}

size_t TRunOutput::Find(const std::string& prefix) const {
    std::vector<std::string> l = Lines();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].rfind(prefix, 0) == 0) return i;
    return std::string::npos;
}

const kelm44::TDemoInstall& SharedDemoInstall() {
    static TempDir dir;
    static kelm44::TDemoInstall install = [] {
        kelm44::TDemoDatabase database;
        if (!enginetest::PgServer().empty())
            database = {enginetest::PgServer(), enginetest::PgDatabaseName("hostrun")};
        return kelm44::CreateDemoInstall(dir.File("demo"), 211, kelm44::DemoDataDir(), database);
    }();
    return install;
}

TRunOutput RunHost(const std::vector<std::string>& args, const std::string& registry) {
    std::string cmd = "KV_REGISTRY=" + Quote(registry) + " " + Quote(VANTORELL_EXE);
    for (const std::string& a : args)
        cmd += " " + Quote(a);
    TRunOutput r;
    // Standard error joins the same pipe, so Text holds both streams.
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        r.Text.append(buf, n);
    int status = pclose(p);
    // Code stays -1 when popen fails or the shell does not exit normally.
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace hosttest
