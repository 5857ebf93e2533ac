// A daemon killed in the middle of a run: at the next start its runs are
// marked interrupted, waiting jobs are still there; a scheduler that still
// runs keeps its runs.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "JobFixture.h"

extern char** environ;

using namespace kv;
using tallivox::test::JobFixture;
using tallivox::test::TestJob;

namespace {

// tallivox on the installation; its pid, and the port it listens on (0 when it did not start).
pid_t StartDaemon(const std::string& registry, int& port) {
    int out[2];
    if (pipe(out) != 0) return 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const std::string reg = "KV_REGISTRY=" + registry;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KV_REGISTRY=", 0) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>(reg.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(TALLIVOX_EXE), const_cast<char*>("--port"),
                    const_cast<char*>("0"), nullptr};
    pid_t pid = 0;
    posix_spawn(&pid, TALLIVOX_EXE, &fa, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[200] = {};
    port = 0;
    if (fgets(line, sizeof line, f)) std::sscanf(line, "tallivox listening on 127.0.0.1:%d", &port);
    fclose(f);
    return pid;
}

template <class F> bool WaitFor(F&& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST_F(JobFixture, KilledDaemonLeavesItsRunsInterruptedAndLosesNoJob) {
    const std::string slow = VarToStr(Call("Request", {TestJob("sleep:60000")}));
    const std::string later =
        VarToStr(Call("Request", {TestJob("ok", "DS", 2, tallivox::LocalStamp(UnixNow() + 3600))}));
    int port = 0;
    const pid_t pid = StartDaemon(install_.RegistryFile, port);
    ASSERT_GT(pid, 0);
    const bool running = WaitFor([&] { return RunStates(slow) == "R"; });
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_GT(port, 0);
    ASSERT_TRUE(running) << RunStates(slow);
    EXPECT_EQ(JobState(slow), "R"); // nobody has noticed yet

    auto sched = Scheduler();
    EXPECT_EQ(sched->MarkInterrupted(), 1);
    EXPECT_EQ(RunStates(slow), "I");
    EXPECT_EQ(JobState(slow), "I");
    EXPECT_NE(Cell("SELECT JC007 FROM ADMJC WHERE JC001 = :J", slow).find("stopped"),
              std::string::npos);
    EXPECT_EQ(RunStates(later), "W"); // the registered job is still there
    EXPECT_EQ(JobState(later), "Q");
}

TEST_F(JobFixture, ARunningSchedulerKeepsItsRuns) {
    auto server = Local();
    const std::string job = VarToStr(Invoke(server, "Request", {TestJob("sleep:1500")}));
    auto a = Scheduler(), b = Scheduler();
    a->StartWorkers();
    std::thread t([&] { a->RunDue(); });
    const bool running = WaitFor([&] { return RunStates(job) == "R"; });
    EXPECT_EQ(b->MarkInterrupted(), 0); // its owner lives
    t.join();
    ASSERT_TRUE(running);
    EXPECT_EQ(RunStates(job), "D");
}
