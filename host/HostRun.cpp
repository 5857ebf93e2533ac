/*
 * Drives one module form from loading to release and prints its progress line by line. RunModule
 * wraps a TRun, whose Go() keeps the order of steps: Start() shows the form and sends the command,
 * then Wait() pumps messages until the form is freed or the time is up. Modal windows opened on
 * the way come back through Answer(), which asks the script first and then, where there are
 * windows, the person. What is learnt gathers in account_, which is copied out after success and
 * failure alike. HostCommand stands apart and builds the command value such a run sends.
 */
#include "host/HostRun.h"

#include <filesystem>
#include <memory>

#include "host/HostWindowing.h"
#include "host/VariantText.h"
#include "host/services/AnswerScript.h"
#include "kelm44/Controller.h"
#include "kelm44/Host.h"

namespace vantorell {

namespace {

using Clock = std::chrono::steady_clock;

// The trace prints the number beside this name, so codes without a name can still be told apart.
const char* NotifyName(std::int32_t code) {
    switch (code) {
    case kv::NotifyFormCreated:
        return "form created";
    case kv::NotifyFormShown:
        return "form shown";
    case kv::NotifyFormHidden:
        return "form hidden";
    case kv::NotifyFormDestroyed:
        return "form destroyed";
    case kv::NotifyCustomEvent:
        return "custom event";
    default:
        return "unknown code";
    }
}

// Messages on one line: a module's text may hold line breaks.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// The loader names the file; a missing one or a folder is said plainly first.
std::unique_ptr<kv::host::ModuleLibrary> LoadModule(const std::string& path) {
    // With an error_code these checks answer false on failure instead of throwing a filesystem
    // error of their own.
    std::error_code ec;
    if (path.empty()) throw kv::Exception("no module library was named");
    if (std::filesystem::is_directory(path, ec))
        throw kv::Exception("the module " + path + " is a folder");
    if (!std::filesystem::exists(path, ec))
        throw kv::Exception("the module file " + path + " does not exist");
    // The system's loader seeks a name without a slash along its library path. The "./" ties it to
    // the current folder, where the checks above have just found the file.
    return std::make_unique<kv::host::ModuleLibrary>(
        path.find('/') == std::string::npos ? "./" + path : path);
}

std::string Join(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& i : items)
        s += (s.empty() ? "" : " ") + i;
    return s;
}

// GetController and CreateForm may raise; nothing else may.
template <class F> auto Call(const char* what, F&& f) -> decltype(f()) {
    // The error is thrown again with the name of the call in front, so the final error line tells
    // which step failed. The result of f passes through unchanged.
    try {
        return f();
    } catch (const std::exception& e) {
        throw kv::Exception(std::string(what) + " raised: " + e.what());
    }
}

// Serves a single run. It keeps references to its arguments, so they must outlive it, as they do
// inside RunModule.
class TRun {
public:
    TRun(const THostRun& run, THostWindowing& ui, kvhost::TAnswerScript& answers,
         const TPrint& print)
        : run_(run), ui_(ui), answers_(answers), print_(print) {}

    // The exit code speaks for CreateForm alone: a refused command or a timeout still returns
    // ExitRan and shows in the account and the trace. Failures before that leave as exceptions.
    int Go() {
        // The account is later written back as a whole, so starting from the caller's copy keeps
        // what was filled in beforehand.
        if (run_.Account) account_ = *run_.Account;
        // The time limit counts from here and covers the dialogs on the way.
        start_ = Clock::now();
        ui_.SetDialogDeadline(run_.LimitDialogs ? run_.TimeLimit : std::chrono::milliseconds(-1));
        print_("module   " + run_.ModulePath);
        // lib is declared before the controller so that it is destroyed after it, on an exception
        // too; the controller's code lives in the library.
        std::unique_ptr<kv::host::ModuleLibrary> lib = LoadModule(run_.ModulePath);
        std::unique_ptr<kv::TDLLBaseController> c(
            Call("GetController", [&] { return lib->GetController(); }));
        if (!c) throw kv::Exception("GetController returned no controller");
        account_.Loaded = true;
        // In place before CreateForm, which may already open a dialog. The lambda holds this, so
        // it has to be taken off before the run object ends.
        ui_.SetDialogAnswerer([this](const THostDialog& d) { return Answer(d); });

        c->Manager = run_.Manager;
        c->OnNotify = [this](std::int32_t code, kv::TDLLBaseController*) {
            print_("notify   " + std::to_string(code) + " " + NotifyName(code));
        };
        print_("context  " + VariantText(run_.Context));
        std::int32_t created = Call("CreateForm", [&] { return c->CreateForm(run_.Context); });
        account_.Created = created;
        print_("created  CreateForm " + std::to_string(created) +
               (created == 0 ? "" : ": the form refused the host context"));
        // The form can already be gone although CreateForm returned 0, and then there is nothing
        // to show.
        if (created == 0 && !c->IsFormFreed()) Start(*c);
        Wait(*c);
        print_("ResultCode  " + std::to_string(c->ResultCode));
        print_("ResultValue " + VariantText(c->ResultValue));
        account_.ResultCode = c->ResultCode;
        if (!c->ResultValue.IsEmpty() && !c->ResultValue.IsNull())
            account_.ResultValue = kv::VarToStr(c->ResultValue);
        // The value is passed by reference from the controller, so this has to come before the
        // controller is freed.
        if (run_.Finished) run_.Finished(c->ResultCode, c->ResultValue);
        // The answerer stays installed while the controller is freed, so a dialog opened during
        // that still gets an answer. For the same reason the unused answers are listed only
        // afterwards.
        c.reset();
        ui_.SetDialogAnswerer({});
        print_("freed    controller");
        for (const std::string& a : answers_.Unused())
            print_("warning  answer not used: " + a);
        return created == 0 ? ExitRan : ExitFailed;
    }

private:
    // Expects a form that was created and not yet freed; Go() checks both.
    void Start(kv::TDLLBaseController& c) {
        account_.Version = kv::Variant(c.GetVersion()).ToString();
        print_("version  " + account_.Version);
        kv::Variant info;
        if (c.GetInfo(info) == 0) {
            print_("info     " + VariantText(info));
            if (info.IsArray() &&
                kv::VarArrayHighBound(info, 1) - kv::VarArrayLowBound(info, 1) >= 3) {
                // A distance of at least 3 between the bounds means four elements or more: with
                // bounds 0 and 3, elements 2 and 3 are read. Adding low keeps this right for
                // arrays that do not start at 0.
                const int low = kv::VarArrayLowBound(info, 1);
                account_.ProgramId = kv::VarToStr(info.Array().At({low + 2}));
                account_.ProgramName = kv::VarToStr(info.Array().At({low + 3}));
            }
        }
        c.SetVisible(kv::WordTrue);
        print_("visible  " + std::string(c.GetVisible() ? "yes" : "no"));
        // As a host with a message loop does it: the command follows the
        // showing at once; what the start queued is handled afterwards.
        if (!run_.Command) return;
        // Asked again because showing the form may have ended it.
        if (c.IsFormFreed()) {
            print_("command  not sent: the form is gone");
            return;
        }
        const char* how = run_.Exec ? "ExecCommand 5" : "ApplyCommand";
        print_(std::string("command  ") + how + " " + VariantText(*run_.Command));
        // ExecCommand takes the command bare beside its own two numbers, while ApplyCommand gets
        // it wrapped as [0, command].
        std::int32_t r = run_.Exec
                             ? c.ExecCommand(5, 0, *run_.Command)
                             : c.ApplyCommand(kv::VarArrayOf({kv::Variant(0), *run_.Command}));
        account_.CommandSent = true;
        account_.CommandResult = r;
        print_(std::string("applied  ") + how + " " + std::to_string(r) +
               (r == 0 ? "" : ": the form refused the command"));
    }

    void Wait(kv::TDLLBaseController& c) {
        // Counted from the start of the run, so time spent on loading, CreateForm and dialogs is
        // already used up here.
        const Clock::time_point end = start_ + run_.TimeLimit;
        for (;;) {
            // Messages are handled before the clock is read, so even a limit of 0 gives the form
            // one round, and a form that closes in the last round is not reported as timed out.
            ui_.ProcessMessages();
            if (c.IsFormFreed()) return;
            if (Clock::now() >= end) break;
            ui_.Idle(std::chrono::milliseconds(5));
        }
        account_.TimedOut = true;
        print_("timeout  the form is still open after " + std::to_string(run_.TimeLimit.count()) +
               " ms; the host frees it");
        c.FreeForm();
        // Messages queued by the freeing are handled before Go() reads the result.
        ui_.ProcessMessages();
    }

    std::string Answer(const THostDialog& d) {
        kvhost::TAnswerScript::TDialogAnswer a = answers_.AnswerDialog(d.Kind, d.Buttons);
        // Without windows the script's default button is used, since nobody could answer and the
        // run would hang.
        if (!a.Scripted && ui_.HasWindows()) {
            // The person answers at the window, within the run's time limit.
            print_(std::string(d.Kind == "window" ? "window   " + d.Form : "dialog   " + d.Kind) +
                   (d.Text.empty() ? "" : " " + VariantText(kv::Variant(d.Text))) + " [" +
                   Join(d.Buttons) + "] -> (window)");
            // The button stays empty because the person's choice does not come back through here.
            // Windows that are no message boxes are traced but not recorded as boxes.
            if (d.Kind != "window") account_.Boxes.push_back({d.Kind, d.Text, ""});
            return AskThePerson;
        }
        const std::string how = a.Scripted ? " (script)" : " (default)";
        if (d.Kind == "window")
            print_("window   " + d.Form + " [" + Join(d.Buttons) + "] -> " +
                   (a.Button.empty() ? "closed" : a.Button) + how);
        else
            account_.Boxes.push_back({d.Kind, d.Text, a.Button});
        if (d.Kind != "window")
            print_("dialog   " + d.Kind + " " + VariantText(kv::Variant(d.Text)) + " [" +
                   Join(d.Buttons) + "] -> " + a.Button + how);
        if (!a.Note.empty()) print_("warning  " + a.Note);
        return a.Button;
    }

    const THostRun& run_;
    THostWindowing& ui_;
    kvhost::TAnswerScript& answers_;
    const TPrint& print_;
    Clock::time_point start_ = Clock::now();

public:
    // Public so that RunModule can still read what was gathered when Go() has thrown.
    TRunAccount account_;
};

} // namespace

int RunModule(const THostRun& run, THostWindowing& ui, kvhost::TAnswerScript& answers,
              const TPrint& print) {
    TRun r(run, ui, answers, print);
    int code = ExitFailed;
    try {
        code = r.Go();
    } catch (const std::exception& e) {
        print("error    " + OneLine(e.what()));
        r.account_.Error = OneLine(e.what());
        // The exception skipped the removal in Go(), and the installed answerer still points to r,
        // which ends with this function.
        ui.SetDialogAnswerer({});
    }
    if (run.Account) *run.Account = r.account_;
    return code;
}

// Mode 1 with A=5 and a range R from 1 to 9 gives names [["","A"],["","R"]] and items
// ["5",["\x04","1","9"]], all inside [1,[True,[names,items]]].
kv::Variant HostCommand(int mode, const std::vector<std::pair<std::string, std::string>>& values,
                        const std::vector<THostOptions::TListValue>& lists) {
    // Stays unassigned when there are neither values nor lists, so the command then carries the
    // mode and no data.
    kv::Variant data;
    if (!values.empty() || !lists.empty()) {
        std::vector<kv::Variant> names, items;
        // Names and items must grow in step, since an item belongs to the name at the same index.
        for (const auto& [name, value] : values) {
            names.push_back(kv::VarArrayOf({kv::Variant(""), kv::Variant(name)}));
            items.emplace_back(value);
        }
        for (const auto& list : lists) {
            names.push_back(kv::VarArrayOf({kv::Variant(""), kv::Variant(list.Name)}));
            std::vector<kv::Variant> parts;
            if (!list.Marker.empty()) parts.emplace_back(list.Marker);
            for (const std::string& p : list.Parts) parts.emplace_back(p);
            items.push_back(kv::VarArrayOf(std::move(parts)));
        }
        data = kv::VarArrayOf({kv::VarArrayOf(std::move(names)), kv::VarArrayOf(std::move(items))});
    }
    return kv::VarArrayOf({kv::Variant(mode), kv::VarArrayOf({kv::Variant(true), data})});
}

} // namespace vantorell
