// The program tallivox as a child process on an installation: started with
// --port 0, its port read from its first line, its error output kept.
#pragma once
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tallivox::test {

class ServerProcess {
public:
    explicit ServerProcess(const std::string& registryFile) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addclose(&fa, err[0]);
        const std::string reg = "KV_REGISTRY=" + registryFile;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("KV_REGISTRY=", 0) != 0) env.push_back(*e);
        env.push_back(const_cast<char*>(reg.c_str()));
        env.push_back(nullptr);
        char* argv[] = {const_cast<char*>(TALLIVOX_EXE), const_cast<char*>("--port"),
                        const_cast<char*>("0"), nullptr};
        if (posix_spawn(&pid_, TALLIVOX_EXE, &fa, nullptr, argv, env.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        close(err[1]);
        err_ = err[0];
        FILE* f = fdopen(out[0], "r");
        char line[200] = {};
        if (pid_ && fgets(line, sizeof line, f))
            std::sscanf(line, "tallivox listening on 127.0.0.1:%d", &port_);
        // Both pipes are read to their end while the server runs: a server
        // whose output nobody reads blocks once a pipe is full and never ends.
        outReader_ = std::thread([f] {
            char buf[512];
            while (fread(buf, 1, sizeof buf, f) > 0) {
            }
            fclose(f);
        });
        errReader_ = std::thread([this] {
            char buf[512];
            for (ssize_t n; (n = read(err_, buf, sizeof buf)) > 0;)
                errors_.append(buf, static_cast<size_t>(n));
        });
    }
    ~ServerProcess() {
        if (pid_) {
            kill(pid_, SIGTERM);
            Wait();
        }
        Join();
        if (err_ >= 0) close(err_);
    }
    int Port() const { return port_; }
    // Waits for the end: the exit status (-1 when it did not exit) and what it wrote to stderr.
    int Wait() {
        if (!pid_) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        Join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Errors() const { return errors_; }

private:
    void Join() {
        if (outReader_.joinable()) outReader_.join();
        if (errReader_.joinable()) errReader_.join();
    }

    pid_t pid_ = 0;
    int port_ = 0;
    int err_ = -1;
    std::string errors_; // complete once the process has ended (Wait)
    std::thread outReader_, errReader_;
};

} // namespace tallivox::test
