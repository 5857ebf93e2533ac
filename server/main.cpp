// tallivox: the application server. Serves "TallivoxS.dmTallivox" on
// 127.0.0.1 at the port of the server configuration (or --port N) until it
// is stopped with SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/TallivoxServer.h"

int main(int argc, char** argv) {
    try {
        tallivox::TServerSettings s = tallivox::ReadServerSettings();
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
                s.Port = std::stoi(argv[++i]);
            } else {
                std::fprintf(stderr, "usage: tallivox [--port N]\n");
                return 2;
            }
        }
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stop, nullptr); // the serving threads inherit the mask
        tallivox::TTallivoxServer server(s);
        server.Start();
        std::printf("tallivox listening on 127.0.0.1:%d\n", server.Port());
        std::fflush(stdout);
        int sig = 0;
        sigwait(&stop, &sig);
        server.Stop();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tallivox: %s\n", e.what());
        return 1;
    }
}
