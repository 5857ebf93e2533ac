// Whole processes for the benchmarks: a command run to its end with its output
// thrown away, its CPU time, and its instruction count under callgrind.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct Command {
    std::vector<std::string> args;
    std::vector<std::string> env; // NAME=VALUE set on top of this process's environment
};

// Runs the command and returns its user + system CPU seconds; -1 when it could not
// start or failed.
inline double run_cpu_seconds(const Command& c, const char* stderrFile = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& a : c.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> keep = c.env;
    std::vector<char*> envp;
    for (std::string& e : keep)
        envp.push_back(e.data());
    for (char** e = environ; *e; ++e) {
        std::string name(*e, std::string(*e).find('=') + 1);
        bool overridden = false;
        for (const std::string& k : c.env)
            overridden = overridden || k.rfind(name, 0) == 0;
        if (!overridden) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, stderrFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The instructions the command executes, counted by callgrind; nothing when valgrind
// is missing or the command fails.
inline std::optional<double> run_instructions(Command c) {
    std::string log = "/tmp/kvbench-callgrind-" + std::to_string(::getpid()) + ".txt";
    c.args.insert(c.args.begin(),
                  {"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"});
    if (::access(c.args[0].c_str(), X_OK) != 0 || run_cpu_seconds(c, log.c_str()) < 0)
        return std::nullopt;
    std::optional<double> n;
    if (std::FILE* f = std::fopen(log.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f)) {
            std::string s(line);
            std::size_t at = s.find("Collected : ");
            if (at != std::string::npos) n = std::stod(s.substr(at + 12));
        }
        std::fclose(f);
    }
    std::remove(log.c_str());
    return n;
}

} // namespace bench
