#include "host/JobsCommand.h"

#include <iostream>
#include <map>
#include <memory>

#include "host/HostRun.h"
#include "host/HostWindowing.h"
#include "host/JobMonitorWindow.h"
#include "host/services/AnswerScript.h"
#include "host/services/HostConfig.h"
#include "host/services/WorkCenter.h"
#include "config/VantorellINI.h"
#include "kelm44/Dispatch.h"
#include "platform/net/SocketConnection.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace vantorell {

namespace {

using kv::Variant;

// Display columns of a UTF-8 text: wide (CJK) characters take two.
size_t Width(const std::string& s) {
    size_t w = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        w += len >= 3 ? 2 : 1;
        i += static_cast<size_t>(len);
    }
    return w;
}

void PrintTable(const std::vector<std::string>& head,
                const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> w(head.size());
    for (size_t c = 0; c < head.size(); ++c)
        w[c] = Width(head[c]);
    for (const auto& r : rows)
        for (size_t c = 0; c < r.size() && c < w.size(); ++c)
            w[c] = std::max(w[c], std::min<size_t>(Width(r[c]), 60));
    auto line = [&](const std::vector<std::string>& r) {
        std::string out;
        for (size_t c = 0; c < r.size(); ++c) {
            out += r[c];
            if (c + 1 < r.size())
                out += std::string(w[c] > Width(r[c]) ? w[c] - Width(r[c]) + 2 : 2, ' ');
        }
        std::cout << out << "\n";
    };
    line(head);
    for (const auto& r : rows)
        line(r);
}

std::string Text(const Variant& v) {
    return v.IsEmpty() || v.IsNull() ? std::string() : kv::VarToStr(v);
}

std::vector<std::string> Cells(const Variant& row) {
    std::vector<std::string> out;
    for (const Variant& e : row.Array().Elements())
        out.push_back(Text(e));
    return out;
}

std::string StateName(const std::string& s) {
    static const std::map<std::string, std::string> names{
        {"Q", "waiting"}, {"W", "waiting"},     {"R", "running"},  {"D", "done"},
        {"F", "failed"},  {"I", "interrupted"}, {"C", "cancelled"}};
    auto it = names.find(s);
    return it == names.end() ? s : it->second;
}

struct TServerLink {
    std::unique_ptr<kv::TSocketConnection> Connection;
    Variant Server;
};

// The application server of the client configuration, signed on as User.
// The first address of [Server Information] ComputerName, at ServerPort.
TServerLink OpenServer(const kvhost::THostConfig& config, const std::string& user,
                       const std::string& company) {
    kv::TIniFile ini(config.ClientPath + "VantorellC.ini");
    std::string address =
        kv::Trim(ini.ReadString("Server Information", "ComputerName", "127.0.0.1"));
    address = kv::Trim(address.substr(0, address.find(';')));
    const int port = ini.ReadInteger("Server Information", "ServerPort", 211);
    if (address.empty())
        throw kv::Exception("The client configuration names no application server");
    TServerLink link;
    if (address == "127.0.0.1") { // as the forms do: the server object in this process
        link.Server = Variant(kv::CreateOleObject("TallivoxS.dmTallivox"));
        return link;
    }
    link.Connection = std::make_unique<kv::TSocketConnection>(nullptr);
    link.Connection->SetAddress(address);
    link.Connection->SetPort(port);
    link.Connection->SetServerName("TallivoxS.dmTallivox");
    link.Connection->SetLogin(user, company);
    // The installation's sign-on key, as the module's forms present it.
    link.Connection->SetSignOnKey(kelm44::ServerKey(kelm44::TVantorellIniC()));
    link.Connection->Open();
    link.Server = link.Connection->AppServer();
    return link;
}

struct TJobsArgs {
    bool One = false;
    std::string Job, User, Company, State, Program, From, To;
    bool Cancel = false, RunNow = false, Gui = false;
    std::string Error;
};

TJobsArgs Parse(const std::vector<std::string>& a) {
    TJobsArgs o;
    o.One = a[0] == "job";
    size_t i = 1;
    if (o.One) {
        if (a.size() < 2 || a[1].rfind("--", 0) == 0) {
            o.Error = "job: which job? (vantorell job N)";
            return o;
        }
        o.Job = a[1];
        i = 2;
    }
    for (; i < a.size(); ++i) {
        const std::string& k = a[i];
        std::string* field = k == "--user"                  ? &o.User
                             : k == "--company"             ? &o.Company
                             : (!o.One && k == "--state")   ? &o.State
                             : (!o.One && k == "--program") ? &o.Program
                             : (!o.One && k == "--from")    ? &o.From
                             : (!o.One && k == "--to")      ? &o.To
                                                            : nullptr;
        if (field && i + 1 < a.size()) {
            *field = a[++i];
        } else if (!o.One && k == "--gui") {
            o.Gui = true;
        } else if (o.One && k == "--cancel") {
            o.Cancel = true;
        } else if (o.One && k == "--run-now") {
            o.RunNow = true;
        } else {
            o.Error = a[0] + ": unknown or incomplete argument " + k;
            return o;
        }
    }
    if (o.Cancel && o.RunNow) o.Error = "job: --cancel or --run-now, not both";
    for (const std::string* d : {&o.From, &o.To})
        if (!d->empty() &&
            (d->size() != 8 || d->find_first_not_of("0123456789") != std::string::npos))
            o.Error = a[0] + ": --from and --to take a day yyyymmdd, not " + *d;
    if (!o.State.empty()) {
        static const std::map<std::string, std::string> letters{
            {"waiting", "Q"}, {"running", "R"},     {"done", "D"},
            {"failed", "F"},  {"interrupted", "I"}, {"cancelled", "C"}};
        auto it = letters.find(kv::LowerCase(o.State));
        o.State = it != letters.end() ? it->second : kv::UpperCase(o.State);
        if (o.State.size() != 1 || std::string("QRDFIC").find(o.State) == std::string::npos)
            o.Error =
                "jobs: --state is one of waiting, running, done, failed, interrupted, cancelled";
    }
    return o;
}

void ShowOne(const Variant& j) {
    std::cout << "job       " << Text(j[0]) << "\nprogram   " << Text(j[1]) << " (run kind "
              << Text(j[2]) << ")\nstate     " << StateName(Text(j[3])) << "\nuser      "
              << Text(j[4]) << "\nsubmitted " << Text(j[5]) << "\nschedule  " << Text(j[6])
              << "\nnext run  " << (Text(j[7]).empty() ? "-" : Text(j[7])) << "\n\nconditions\n";
    std::vector<std::vector<std::string>> conds;
    for (const Variant& c : j[8].Array().Elements())
        conds.push_back(Cells(c));
    PrintTable({"caption", "value"}, conds);
    std::cout << "\nruns\n";
    std::vector<std::vector<std::string>> runs;
    for (const Variant& r : j[9].Array().Elements()) {
        auto c = Cells(r);
        c[4] = StateName(c[4]);
        runs.push_back({c[0], c[1], c[2], c[3], c[4], c[6], c[5]});
    }
    PrintTable({"run", "due", "started", "finished", "state", "output", "message"}, runs);
}

} // namespace

bool IsJobsCommand(const std::vector<std::string>& Args) {
    return !Args.empty() && (Args[0] == "jobs" || Args[0] == "job");
}

std::string JobsUsageText() {
    return "  vantorell jobs --gui [--user U]   the job monitor window\n"
           "  vantorell jobs [--user U] [--company C] [--state waiting|running|done|failed|\n"
           "                 interrupted|cancelled] [--program P] [--from yyyymmdd] [--to "
           "yyyymmdd]\n"
           "  vantorell job N [--user U] [--company C] [--cancel | --run-now]\n";
}

int RunJobsCommand(const std::vector<std::string>& Args) {
    const TJobsArgs o = Parse(Args);
    if (!o.Error.empty()) {
        std::cerr << "vantorell: " << o.Error << "\n\n" << JobsUsageText();
        return ExitUsage;
    }
    try {
        kvhost::THostConfig config = kvhost::LoadHostConfig();
        kvhost::THostSetup setup{
            config.ConnectString,      config.UICodePage,
            config.MasterFolder,       std::make_shared<kvhost::TAnswerScript>(),
            [](const std::string&) {}, false};
        auto manager = std::make_shared<kvhost::TWorkCenter>(std::move(setup));
        const std::string user = o.User.empty() ? manager->DefaultUser() : o.User;
        const std::string company = o.Company.empty() ? manager->DefaultCompany() : o.Company;
        manager->CheckSignOn(user, company, manager->SystemDbName());
        TServerLink link = OpenServer(config, user, company);
        if (o.Gui) {
            std::string why;
            std::unique_ptr<THostWindowing> ui = CreateWindowedWindowing("qt", why);
            if (!ui) {
                std::cerr << "vantorell: --gui: " << why << std::endl;
                return ExitFailed;
            }
            CreateJobMonitor(link.Server, user, config.UICodePage)->ShowModal();
            return ExitRan;
        }
        if (!o.One) {
            const Variant rows =
                kv::CallMethod(link.Server, "GetJobList",
                               kv::VarArrayOf({Variant(user), Variant(o.State), Variant(o.Program),
                                               Variant(o.From), Variant(o.To)}));
            std::vector<std::vector<std::string>> table;
            for (const Variant& r : rows.Array().Elements()) {
                auto c = Cells(r);
                table.push_back({c[0], c[1], c[2], StateName(c[3]), c[4], c[5],
                                 c[6].empty() ? "-" : c[6], c[7], c[8]});
            }
            PrintTable({"job", "program", "kind", "state", "submitted", "user", "next run", "runs",
                        "message"},
                       table);
            std::cout << table.size() << " job(s)" << std::endl;
            return ExitRan;
        }
        const Variant key = kv::VarArrayOf({Variant(user), Variant(o.Job)});
        if (o.Cancel || o.RunNow) {
            const std::string why =
                Text(kv::CallMethod(link.Server, o.Cancel ? "CancelJob" : "RunJobNow", key));
            if (!why.empty()) {
                std::cerr << "vantorell: " << why << std::endl;
                return ExitFailed;
            }
            std::cout << "job " << o.Job << (o.Cancel ? " cancelled" : " runs once now") << "\n\n";
        }
        ShowOne(kv::CallMethod(link.Server, "GetJobInfo", key));
        std::cout << std::flush;
        return ExitRan;
    } catch (const std::exception& e) {
        std::cerr << "vantorell: " << e.what() << std::endl;
        return ExitFailed;
    }
}

} // namespace vantorell
