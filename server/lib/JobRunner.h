// Running one job through its program's server-side library, the same way for
// "ExecSvrDLL" and the scheduler: <ProgramId>S.so from the first of the
// server's work-library folders that has it, the signature check against the
// trusted publisher keys, the request of kv::svr::BuildJobRequest.
#pragma once
#include <string>
#include <vector>

#include "kelm44/ServerModule.h"
#include "platform/svr/ServerModuleRunner.h"

namespace tallivox {

struct TJobEnv {
    std::vector<std::string> WorkDllPaths; // each ends with a delimiter
    std::vector<std::string> TrustedKeys;
    int UICodePage = 936;
};

// From VantorellS.ini of the installation.
TJobEnv ReadJobEnv();

// The library file of a program, "" when no folder has it.
std::string FindServerLibrary(const std::vector<std::string>& folders,
                              const std::string& programId);

// Refused with the reason when no folder has the library.
kv::svr::TRunOutcome RunJob(const TJobEnv& env, const kv::svr::TJobCall& call);

} // namespace tallivox
