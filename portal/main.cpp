// kvportal: the portal web service of the demo installation. Serves
// PORTAL.getAllUser on 127.0.0.1 from the portal database until it is
// stopped with SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/PortalService.h"
#include "platform/rtl/Files.h"

int main(int argc, char** argv) {
    std::string db;
    int port = 8090;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--db") == 0 && i + 1 < argc) {
            db = argv[++i];
        } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: kvportal --db PORTAL.db [--port N]\n");
            return 2;
        }
    }
    if (db.empty() || !kv::FileExists(db) || port <= 0 || port > 65535) {
        std::fprintf(stderr, "kvportal: give an existing --db file and a port 1..65535\n");
        return 2;
    }
    try {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stop, nullptr); // the serving threads inherit the mask
        kvportal::TPortalService service(kvportal::DatabaseUsers(db));
        service.Start(port);
        std::printf("kvportal listening on %s\n", service.Endpoint().c_str());
        std::fflush(stdout);
        int sig = 0;
        sigwait(&stop, &sig);
        service.Stop();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvportal: %s\n", e.what());
        return 1;
    }
}
