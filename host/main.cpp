// vantorell: the host. It signs on in the installation the registry names,
// serves the module its work-center object from the ERP database and runs
// one module form, headless or in a window (--gui), printing what happens.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/HostRun.h"
#include "host/HostWindowing.h"
#include "host/JobReport.h"
#include "host/JobsCommand.h"
#include "host/RunAccount.h"
#include "host/services/AnswerScript.h"
#include "host/services/ErpDatabase.h"
#include "host/services/HostConfig.h"
#include "host/services/WorkCenter.h"
#include "kelm44/Dispatch.h"
#include "platform/rtl/IniFiles.h"

#ifndef KV_MODULE_DIR
// A build that defines no module folder looks for the default module in the current one.
#define KV_MODULE_DIR "."
#endif

using namespace vantorell;

namespace {

int Usage(const std::string& problem) {
    std::cerr << "vantorell: " << problem << "\n\n" << UsageText();
    return ExitUsage;
}

// endl flushes each line, so what was printed stays visible even if the module brings the process
// down.
void Print(const std::string& line) {
    std::cout << line << std::endl;
}

void Quiet(const std::string&) {}

// The job the server registered under the number the form returned, if any.
std::optional<TJobState> FindJob(kvhost::TErpDatabase& db, const std::string& number) {
    if (number.empty()) return std::nullopt;
    try {
        kvhost::TRows rows =
            db.Select("SELECT JA004, JA006, JA012, JA016 FROM ADMJA WHERE JA001 = :JA001",
                      {kv::Variant(number)});
        if (rows.empty()) return std::nullopt;
        TJobState j;
        j.Number = number;
        j.RunMode = rows[0][0].ToInt();
        j.State = kv::VarToStr(rows[0][1]);
        j.SubmittedBy = kv::VarToStr(rows[0][2]);
        j.Message = kv::VarToStr(rows[0][3]);
        return j;
    } catch (const std::exception&) {
        return std::nullopt; // an installation without a job table: nothing more to tell
    }
}

std::string ServerText(const kvhost::THostConfig& c) {
    if (c.ServerAddress == "127.0.0.1" || c.ServerAddress.empty())
        return "the application server in this process";
    return "the application server at " + c.ServerAddress + ":" + std::to_string(c.ServerPort);
}

// The order is fixed: user, company, system database, 0, host value. Without --no-host-value the
// last element is there even when no text was given, as an empty text; with it the array has four
// elements.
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
    const TPrint trace = o.Trace ? TPrint(Print) : TPrint(Quiet);
    if (o.Lang) {
        // The module reads its language from the configuration; this run's choice goes first.
        for (const char* file : {"VantorellC.ini", "VantorellS.ini"})
            kv::SetIniOverride(file, "CodePage", "UICodePage", LangCodePage(*o.Lang));
    }
    if (o.Gui) {
        std::string why;
        ui = CreateWindowedWindowing("qt", why);
        if (!ui) {
            std::cerr << "vantorell: --gui: " << why << std::endl;
            return ExitFailed;
        }
        trace("windows  " + std::string(ui->Name()));
    } else {
        ui = CreateHeadlessWindowing();
    }
    kvhost::THostConfig config = kvhost::LoadHostConfig();
    const std::string codePage = o.CodePage ? *o.CodePage
                                 : o.Lang   ? LangCodePage(*o.Lang)
                                            : config.UICodePage;
    kvhost::THostSetup setup{
        config.ConnectString,   codePage, config.MasterFolder, answers, trace, o.Gui,
        o.DateType.value_or("")};
    auto manager = std::make_shared<kvhost::TWorkCenter>(std::move(setup));
    const std::string user = o.User.value_or(manager->DefaultUser());
    const std::string company = o.Company.value_or(manager->DefaultCompany());
    const std::string systemDb = o.SystemDb.value_or(manager->SystemDbName());
    manager->CheckSignOn(user, company, systemDb);
    trace("sign-on  user " + user + ", company " + company + ", system database " + systemDb);
    if (!o.Trace)
        Print("sign-on  user " + user + ", company " + company +
              (o.Lang ? ", language " + *o.Lang : "") +
              (o.DateType ? ", date type " + *o.DateType : ""));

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
    // A person's window run: dialogs wait as long as the person takes.
    run.LimitDialogs = !o.Gui || o.TimeoutGiven;
    TRunAccount account;
    run.Account = &account;
    const std::string since = NotificationStamp();
    run.Finished = [&](std::int32_t resultCode, const kv::Variant& resultValue) {
        if (o.Trace && resultCode == 1)
            ReportJob(manager->Database(), kv::VarToStr(resultValue), since, Print);
    };
    int code = RunModule(run, *ui, *answers, trace);
    kv::UnregisterOleFactory(kvhost::WorkCenterProgId);
    TAccountInput in;
    in.Run = &account;
    in.Filled = o.Values;
    for (const THostOptions::TListValue& l : o.Lists) {
        std::string shown;
        const char* sep = l.Marker == "\x04" ? " .. " : ", ";
        for (const std::string& part : l.Parts)
            shown += (shown.empty() ? "" : sep) + part;
        in.Filled.emplace_back(l.Name, shown);
    }
    in.CommandMode = o.CommandMode;
    in.Server = ServerText(config);
    if (account.ResultCode == 1) in.Job = FindJob(manager->Database(), account.ResultValue);
    if (!o.Trace) {
        std::vector<std::string> lines = AccountLines(in);
        std::string result;
        if (!lines.empty() && lines.back().rfind("result", 0) == 0) {
            result = lines.back();
            lines.pop_back();
        }
        for (const std::string& line : lines)
            Print(line);
        // The job's state, its message and the notification rows it wrote.
        if (account.ResultCode == 1)
            ReportJob(manager->Database(), account.ResultValue, since, Print);
        if (!result.empty()) Print(result);
    }
    for (const std::string& a : answers->Unused())
        if (!o.Trace) Print("warning  answer not used: " + a);
    return code == ExitFailed ? code : AccountExitCode(in);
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
