// The program tallivox as a child process: it reads the installation's
// server configuration, listens, serves a signed-on client and stops on SIGTERM.
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServerFixture.h"
#include "lib/ListenAddress.h"

extern char** environ;

using namespace kv;
using tallivox::test::ServerFixture;

TEST_F(ServerFixture, ProgramServesAsAChildProcess) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output becomes the write end of the pipe, from which the listening line
    // is read below.
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const std::string reg = "KV_REGISTRY=" + install_.RegistryFile;
    std::vector<char*> env;
    // An inherited KV_REGISTRY is dropped so that the child sees just the demo installation's
    // entry, not two of the same name.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KV_REGISTRY=", 0) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>(reg.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(TALLIVOX_EXE), const_cast<char*>("--port"),
                    const_cast<char*>("0"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, TALLIVOX_EXE, &fa, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    // While the parent held this end open, fgets would wait forever for a child that died without
    // printing.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[200] = {};
    const bool started = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    int port = 0;
    if (started) std::sscanf(line, "tallivox listening on 127.0.0.1:%d", &port);
    if (port > 0) {
        TSocketConnection c(nullptr);
        Connect(c, "0002", "DEMO01");
        // Replaces the port set by Connect, which is that of the fixture's own server.
        c.SetPort(port);
        c.Open();
        Variant r = CallMethod(
            c.AppServer(), "GetPower",
            VarArrayOf({Variant("TOVRENSYS"), Variant("0002"), Variant("KELM44"), Variant("")}));
        EXPECT_EQ(VarToStr(r[1]), "U,Y,N,YYYYYNNN,PUR,PUR");
    }
    // Comes before the ASSERT on the port, so the child is ended and reaped even when it did not
    // start properly.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_GT(port, 0) << line;
    // WIFEXITED holds only if the program ended by itself; being killed by the signal would fail
    // here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

namespace {

// Runs tallivox with the arguments and no installation at all; output and exit code.
std::pair<std::string, int> RunAlone(const std::string& args) {
    const std::string cmd = "env -u KV_REGISTRY KV_REGISTRY=/nonexistent/registry.ini " +
                            std::string(TALLIVOX_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p))
        out += buf;
    const int status = p ? pclose(p) : -1;
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace

TEST(TallivoxProgram, HelpAndVersionNeedNoConfiguration) {
    auto [help, code] = RunAlone("--help");
    EXPECT_EQ(code, 0) << help;
    EXPECT_NE(help.find("--listen ADDRESS:PORT"), std::string::npos) << help;
    auto [version, vcode] = RunAlone("--version");
    EXPECT_EQ(vcode, 0) << version;
    EXPECT_EQ(version, std::string("tallivox ") + KV_FILE_VERSION + "\n");
    for (const char* bad : {"--listen", "--listen nohost:1", "--listen 1.2.3.4:70000",
                            "--listen :x", "--frobnicate", "--port 1 --listen :2"}) {
        auto [out, c] = RunAlone(bad);
        EXPECT_EQ(c, 2) << bad << "\n" << out;
        EXPECT_NE(out.find("usage: tallivox"), std::string::npos) << bad << "\n" << out;
    }
    auto [missing, mcode] = RunAlone("--listen 127.0.0.1:0");
    EXPECT_EQ(mcode, 1) << missing;
    EXPECT_NE(missing.find("VantorellS.ini was not found"), std::string::npos) << missing;
}

TEST(TallivoxProgram, ListenAddressesAndTheirWarnings) {
    struct Case {
        const char* text;
        bool ok;
        const char* address; // empty: unchanged
        int port;            // -1: unchanged
    } cases[] = {{"0.0.0.0:2110", true, "0.0.0.0", 2110},
                 {"10.1.2.3", true, "10.1.2.3", -1},
                 {":0", true, "", 0},
                 {"", false, "", -1},
                 {"host:1", false, "", -1},
                 {"1.2.3.4:", false, "", -1},
                 {"1.2.3.4:-1", false, "", -1}};
    for (const Case& c : cases) {
        tallivox::TListenRequest r;
        std::string error;
        EXPECT_EQ(tallivox::ParseListen(c.text, r, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(r.Address, c.address) << c.text;
        EXPECT_EQ(r.Port, c.port) << c.text;
    }
    tallivox::TServerSettings s;
    s.Port = 2110;
    EXPECT_TRUE(tallivox::ListenWarnings(s).empty());
    s.Address = "0.0.0.0";
    ASSERT_EQ(tallivox::ListenWarnings(s).size(), 1u);
    EXPECT_NE(tallivox::ListenWarnings(s)[0].find("without a sign-on key"), std::string::npos);
    s.SignOnKey = "stored key";
    EXPECT_TRUE(tallivox::ListenWarnings(s).empty()); // clients must present the key
    s.Address = "127.0.0.2";
    s.Port = 211;
    ASSERT_EQ(tallivox::ListenWarnings(s).size(), 1u);
    EXPECT_NE(tallivox::ListenWarnings(s)[0].find("privileged"), std::string::npos);
}
