// tallivox: the application server. Serves "TallivoxS.dmTallivox" at the
// address and port of --listen (default 127.0.0.1 and the port of the server
// configuration) until it is stopped with SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/ListenAddress.h"
#include "lib/TallivoxServer.h"

namespace {

const char* const Usage =
    "usage: tallivox [--listen ADDRESS:PORT | --port N]\n"
    "Serves the application server object TallivoxS.dmTallivox to the clients of the\n"
    "installation the registry names (KV_REGISTRY), until SIGINT or SIGTERM.\n"
    "  --listen ADDRESS:PORT  where to accept clients (default 127.0.0.1 and the port of\n"
    "                         VantorellS.ini [DBPasswordCtrl] ServerPort); ADDRESS 0.0.0.0\n"
    "                         accepts every network, ADDRESS alone keeps the port, :PORT\n"
    "                         alone keeps 127.0.0.1\n"
    "  --port N               the same as --listen 127.0.0.1:N\n"
    "  --version              print the version and stop\n"
    "  --help                 show this text\n"
    "The database is the one of VantorellS.ini [DBE Setting] MainConnectString; clients\n"
    "sign on with its [DBPasswordCtrl] ServerKey.\n"
    "Exit code: 0 stopped by a signal, 1 the configuration or the address is unusable,\n"
    "2 bad arguments.\n";

// Returns the exit code so that main can end with the call itself. The usage goes to stderr here
// and to stdout for --help.
int BadArguments(const std::string& why) {
    std::fprintf(stderr, "tallivox: %s\n\n%s", why.c_str(), Usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tallivox::TListenRequest listen;
    // Arguments are taken from left to right and the first that ends the program decides: --help
    // before an unknown argument exits with 0, after it with 2.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("tallivox %s\n", KV_FILE_VERSION);
            return 0;
        }
        // An option in last place has no value and falls to the else branch, which says so.
        if ((a == "--listen" || a == "--port") && i + 1 < args.size()) {
            if (listen.Given) return BadArguments(a + " is given twice (or with the other)");
            std::string error;
            // --port 8000 is rewritten as :8000, so both options share one parser. ++i steps over
            // the value, which would otherwise be read as the next argument.
            const std::string text = a == "--port" ? ":" + args[++i] : args[++i];
            if (!tallivox::ParseListen(text, listen, error)) return BadArguments(error);
        } else {
            return BadArguments(a == "--listen" || a == "--port" ? a + " needs a value"
                                                                 : "unknown argument " + a);
        }
    }
    try {
        tallivox::TServerSettings s = tallivox::ReadServerSettings();
        // Applied after the configuration is read, so the command line wins.
        tallivox::ApplyListen(listen, s);
        for (const std::string& w : tallivox::ListenWarnings(s))
            std::fprintf(stderr, "tallivox: warning: %s\n", w.c_str());
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        // Must come before the server starts its threads: in a thread without the mask a signal
        // would end the process at once, without Stop.
        pthread_sigmask(SIG_BLOCK, &stop, nullptr); // the serving threads inherit the mask
        tallivox::TTallivoxServer server(s);
        server.Start();
        // The host is asked for the port because with port 0 the real one is known only after
        // Start. The flush matters when stdout is a pipe or a file, as the text would otherwise
        // stay in the buffer while main waits.
        std::printf("tallivox listening on %s:%d\n", s.Address.c_str(), server.Port());
        std::fflush(stdout);
        int sig = 0;
        // Waiting here instead of using a signal handler lets Stop run as ordinary code, free to
        // take locks and join threads.
        sigwait(&stop, &sig);
        server.Stop();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tallivox: %s\n", e.what());
        return 1;
    }
}
