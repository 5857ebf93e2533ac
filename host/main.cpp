// vantorell: the host. It signs on in the installation the registry names,
// serves the module its work-center object from the ERP database and runs
// one module form, headless or in a window (--gui), printing what happens.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/HostRun.h"
#include "host/HostWindowing.h"
#include "host/JobReport.h"
#include "host/JobsCommand.h"
#include "host/services/AnswerScript.h"
#include "host/services/HostConfig.h"
#include "host/services/WorkCenter.h"
#include "kelm44/Dispatch.h"

#ifndef KV_MODULE_DIR
#define KV_MODULE_DIR "."
#endif

using namespace vantorell;

namespace {

int Usage(const std::string& problem) {
    std::cerr << "vantorell: " << problem << "\n\n" << UsageText();
    return ExitUsage;
}

void Print(const std::string& line) {
    std::cout << line << std::endl;
}

kv::Variant HostContext(const THostOptions& o, const std::string& user, const std::string& company,
                        const std::string& systemDb) {
    std::vector<kv::Variant> c{kv::Variant(user), kv::Variant(company), kv::Variant(systemDb),
                               kv::Variant(0)};
    if (!o.NoHostValue) c.emplace_back(o.HostValue);
    return kv::VarArrayOf(std::move(c));
}

int Run(const THostOptions& o, const std::shared_ptr<kvhost::TAnswerScript>& answers) {
    // Windows first: without a display there is no point in signing on.
    std::unique_ptr<THostWindowing> ui;
    if (o.Gui) {
        std::string why;
        ui = CreateWindowedWindowing("qt", why);
        if (!ui) {
            std::cerr << "vantorell: --gui: " << why << std::endl;
            return ExitFailed;
        }
        Print("windows  " + std::string(ui->Name()));
    } else {
        ui = CreateHeadlessWindowing();
    }
    kvhost::THostConfig config = kvhost::LoadHostConfig();
    kvhost::THostSetup setup{config.ConnectString,
                             o.CodePage.value_or(config.UICodePage),
                             config.MasterFolder,
                             answers,
                             Print,
                             o.Gui};
    auto manager = std::make_shared<kvhost::TWorkCenter>(std::move(setup));
    const std::string user = o.User.value_or(manager->DefaultUser());
    const std::string company = o.Company.value_or(manager->DefaultCompany());
    const std::string systemDb = o.SystemDb.value_or(manager->SystemDbName());
    manager->CheckSignOn(user, company, systemDb);
    Print("sign-on  user " + user + ", company " + company + ", system database " + systemDb);

    // A module that runs alone creates the work-center object by name.
    kv::RegisterOleFactory(kvhost::WorkCenterProgId, [manager] { return manager; });
    THostRun run;
    run.ModulePath = o.Module.empty() ? std::string(KV_MODULE_DIR) + "/KELM44C.so" : o.Module;
    run.Manager = kv::Variant(kv::DispatchPtr(manager));
    run.Context = HostContext(o, user, company, systemDb);
    if (o.CommandMode) run.Command = HostCommand(*o.CommandMode, o.Values, o.Lists);
    run.Exec = o.Exec;
    run.TimeLimit = std::chrono::milliseconds(static_cast<long>(o.TimeoutSeconds * 1000));
    // A window stays until the person closes it, unless a time limit was asked for.
    if (o.Gui && !o.TimeoutGiven) run.TimeLimit = std::chrono::hours(24 * 365);
    const std::string since = NotificationStamp();
    run.Finished = [&](std::int32_t resultCode, const kv::Variant& resultValue) {
        if (resultCode == 1) ReportJob(manager->Database(), kv::VarToStr(resultValue), since, Print);
    };
    int code = RunModule(run, *ui, *answers, Print);
    kv::UnregisterOleFactory(kvhost::WorkCenterProgId);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (IsJobsCommand(args)) return RunJobsCommand(args);
    TParsedCommandLine p = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!p.Error.empty()) return Usage(p.Error);
    if (p.Options.Help) {
        std::cout << UsageText();
        return ExitRan;
    }
    auto answers = std::make_shared<kvhost::TAnswerScript>();
    for (const std::string& a : p.Options.Answers) {
        std::string error;
        if (!answers->Add(a, error)) return Usage("--answer " + error);
    }
    try {
        return Run(p.Options, answers);
    } catch (const std::exception& e) {
        std::cerr << "vantorell: " << e.what() << std::endl;
        return ExitFailed;
    }
}
