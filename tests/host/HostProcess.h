// Running vantorell as a process on a demo installation, as scripts/run does.
#pragma once
#include <string>
#include <vector>

#include "DemoInstall.h"

namespace hosttest {

struct TRunOutput {
    std::string Text; // standard output and standard error
    int Code = -1;    // exit code
    // The lines, and the position of the first line that begins with prefix (npos: none).
    std::vector<std::string> Lines() const;
    size_t Find(const std::string& prefix) const;
};

// A demo installation made once for the test program.
const kelm44::TDemoInstall& SharedDemoInstall();

// Runs vantorell with the arguments (each quoted) and the registry of the installation.
TRunOutput RunHost(const std::vector<std::string>& args,
                   const std::string& registry = SharedDemoInstall().RegistryFile);

} // namespace hosttest
