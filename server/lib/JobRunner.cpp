#include "lib/JobRunner.h"

#include "config/VantorellINI.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace tallivox {

TJobEnv ReadJobEnv() {
    kelm44::TVantorellIniS ini;
    TJobEnv env;
    env.WorkDllPaths = ini.WorkDllPaths();
    env.TrustedKeys = ini.TrustedPublisherKeys();
    env.UICodePage = kv::StrToIntDef(ini.UICodePage(), 936);
    return env;
}

std::string FindServerLibrary(const std::vector<std::string>& folders,
                              const std::string& programId) {
    // A program id is a plain name; anything that could leave the folder is no program.
    if (programId.empty() || programId.find_first_of("/\\") != std::string::npos ||
        programId.find("..") != std::string::npos)
        return {};
    const std::string file = programId + "S.so";
    for (const std::string& folder : folders) {
        const std::string path = kv::IncludeTrailingPathDelimiter(folder) + file;
        if (kv::FileExists(path)) return path;
    }
    return {};
}

kv::svr::TRunOutcome RunJob(const TJobEnv& env, const kv::svr::TJobCall& call) {
    const std::string library = FindServerLibrary(env.WorkDllPaths, call.ProgramId);
    if (library.empty()) {
        kv::svr::TRunOutcome out;
        out.Reason = "No work-library folder of the server has " + call.ProgramId + "S.so";
        out.Message = out.Reason;
        return out;
    }
    kv::svr::TRunOutcome out =
        kv::svr::RunServerModule(library, env.TrustedKeys, kv::svr::BuildJobRequest(call));
    if (out.Result == kv::svr::TRunOutcome::Refused && out.Message.empty())
        out.Message = "The server-side library was refused: " + out.Reason;
    return out;
}

} // namespace tallivox
