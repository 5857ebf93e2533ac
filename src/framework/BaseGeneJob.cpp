// The job run inside the client's process: the program's server-side library,
// brought up to date, checked for its publisher's signature and run through
// the same runner the application server uses.
#include "config/VantorellINI.h"
#include "framework/BaseGene.h"
#include "kelm44/ServerModule.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/svr/ServerModuleRunner.h"
#include "platform/vcl/Forms.h"
#include "support/AlertLog.h"
#include "support/KVDownLoadNewFileU.h"

namespace kelm44 {

namespace {

constexpr const char* kLogName = "RunLocalJob";

void LogRefusal(const std::string& AText) {
    WriteAlertLog(kLogName, AText, "D");
}

} // namespace

bool TfrmBaseGene::FindServerModule(const std::string& AProgramId,
                                    const std::vector<std::string>& AFolders,
                                    std::string& APath) {
    const std::string file = kv::MapLibraryName(AProgramId + "S.DLL");
    auto checked = [&](const std::string& path) {
        kv::Variant info;
        try {
            info = kv::CallMethod(Manager, "GetFileList",
                                  kv::VarArrayOf({kv::LowerCase(kv::ExtractFileName(path))}));
        } catch (const std::exception& e) {
            LogRefusal("GetFileList for " + path + ": " + e.what());
        }
        std::string why;
        if (UpdateFromInfo(kv::VarToStr(info), path, true, why)) return true;
        LogRefusal("The file check of " + path + " failed: " + why);
        return false;
    };
    const std::string* fallback = nullptr;
    for (const std::string& folder : AFolders) {
        APath = folder + file;
        if (kv::FileExists(APath) && checked(APath)) return true;
        if (!fallback && kv::UpperCase(folder).find("S_PKG") != std::string::npos)
            fallback = &folder;
    }
    if (AFolders.empty()) return false;
    if (!fallback) fallback = &AFolders.front();
    APath = *fallback + file;
    return checked(APath) && kv::FileExists(APath);
}

bool TfrmBaseGene::RunLocalJob(const std::string& AJobId, const std::string& AProgramId,
                               const std::string& AExtra, const std::string& ACompanyId,
                               const std::string& AUserId, const std::string& AServerClassName,
                               const std::string& ARunKind, const std::string& ASystemDb,
                               const kv::Variant& AParams, int AFlag, const std::string& ATaskId) {
    kv::Application->ProcessMessages();
    const TVantorellIniS server;
    std::string path;
    if (!FindServerModule(AProgramId, server.WorkDllPaths(), path)) {
        LogRefusal("No usable server-side library for " + AProgramId + " in the work-library "
                   "folders of " + server.IniFileName());
        kv::Application->ProcessMessages();
        return false;
    }
    const kv::svr::TJobCall call{.JobId = AJobId, .ProgramId = AProgramId, .Extra = AExtra,
                                 .CompanyId = ACompanyId, .UserId = AUserId,
                                 .ServerClassName = AServerClassName, .RunKind = ARunKind,
                                 .SystemDb = ASystemDb, .Params = AParams, .Flag = AFlag,
                                 .TaskKey = ATaskId, .ProductCode = ProductCode,
                                 .HasPrintDate = HasPrintDate,
                                 .UICodePage = kv::StrToIntDef(GetUICodePage(), 0)};
    const kv::svr::TRunOutcome run = kv::svr::RunServerModule(
            path, server.TrustedPublisherKeys(), kv::svr::BuildJobRequest(call));
    if (run.Result == kv::svr::TRunOutcome::Refused) LogRefusal(run.Reason);
    if (run.Result == kv::svr::TRunOutcome::Failed && run.Message != run.Reason)
        ReportError(run.Reason);
    if (!run.Message.empty()) ReportError(run.Message);
    kv::Application->ProcessMessages();
    return run.Result == kv::svr::TRunOutcome::Done;
}

} // namespace kelm44
