// Running a job through a program's server-side library, the same way
// wherever it runs (the client's RunLocalJob, the application server's
// ExecSvrDLL and its scheduler): check the library's signature against the
// publisher keys the installation trusts, load it, get its controller,
// execute the request, read the message text and the output file, free the
// controller and unload the library.
#pragma once
#include "kelm44/Export.h"
#include <string>
#include <vector>

#include "kelm44/Variant.h"

namespace kv::svr {

struct KV_EXPORT TRunOutcome {
    enum State {
        Refused, // not signed by a trusted publisher, not loadable, no GetSvrController
        Failed,  // the controller raised
        Done,    // Execute returned
    };
    State Result = Refused;
    std::string Reason;     // why it was refused or failed (for the alert log)
    std::string Message;    // the controller's message text (UTF-8)
    std::string OutputFile; // the file the job wrote, "" when none
};

// Trusted publisher keys are Ed25519 public keys as 64 hexadecimal digits.
KV_EXPORT TRunOutcome RunServerModule(const std::string& LibraryPath,
                                      const std::vector<std::string>& TrustedKeys,
                                      const Variant& Request);

} // namespace kv::svr
