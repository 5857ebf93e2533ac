#include "lib/ListenAddress.h"

#include <arpa/inet.h>
#include <charconv>

namespace tallivox {

bool ParseListen(const std::string& text, TListenRequest& out, std::string& error) {
    const size_t colon = text.rfind(':');
    std::string address = colon == std::string::npos ? text : text.substr(0, colon);
    std::string port = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (address.empty() && port.empty()) {
        error = "--listen needs ADDRESS:PORT, ADDRESS or :PORT";
        return false;
    }
    in_addr a{};
    if (!address.empty() && ::inet_pton(AF_INET, address.c_str(), &a) != 1) {
        error = "--listen: " + address + " is not a numeric IPv4 address";
        return false;
    }
    int n = -1;
    if (colon != std::string::npos) {
        auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
        if (port.empty() || ec != std::errc() || p != port.data() + port.size() || n < 0 ||
            n > 65535) {
            error = "--listen: the port is a number from 0 to 65535, not " + port;
            return false;
        }
    }
    out.Given = true;
    out.Address = address;
    out.Port = n;
    return true;
}

void ApplyListen(const TListenRequest& request, TServerSettings& settings) {
    if (!request.Address.empty()) settings.Address = request.Address;
    if (request.Port >= 0) settings.Port = request.Port;
}

bool IsLoopback(const std::string& address) {
    in_addr a{};
    return ::inet_pton(AF_INET, address.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

std::vector<std::string> ListenWarnings(const TServerSettings& settings) {
    std::vector<std::string> w;
    if (!IsLoopback(settings.Address) && settings.SignOnKey.empty())
        w.push_back("listening on " + settings.Address +
                    " without a sign-on key ([DBPasswordCtrl] ServerKey): any machine that "
                    "knows an active user code and a company could sign on");
    if (settings.Port > 0 && settings.Port < 1024)
        w.push_back("port " + std::to_string(settings.Port) +
                    " is a privileged port; without root the server cannot listen on it "
                    "(use --listen ADDRESS:PORT with a port from 1024)");
    return w;
}

} // namespace tallivox
