// Where the application server accepts its clients: --listen ADDRESS:PORT on
// top of the server configuration, and what an operator should be told about it.
#pragma once
#include <string>
#include <vector>

#include "lib/TallivoxServer.h"

namespace tallivox {

struct TListenRequest {
    bool Given = false;
    std::string Address; // empty: keep the configured one
    int Port = -1;       // -1: keep the configured one
};

// "ADDRESS:PORT", "ADDRESS" or ":PORT"; ADDRESS is a numeric IPv4 address,
// PORT a number from 0 to 65535. False, with the reason, for anything else.
bool ParseListen(const std::string& text, TListenRequest& out, std::string& error);

void ApplyListen(const TListenRequest& request, TServerSettings& settings);

// True for 127.0.0.0/8.
bool IsLoopback(const std::string& address);

// What the operator should know before the server accepts clients: a
// listener beyond loopback without a sign-on key, a privileged port.
std::vector<std::string> ListenWarnings(const TServerSettings& settings);

} // namespace tallivox
