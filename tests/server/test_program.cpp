// The program tallivox as a child process: it reads the installation's
// server configuration, listens, serves a signed-on client and stops on SIGTERM.
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServerFixture.h"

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
