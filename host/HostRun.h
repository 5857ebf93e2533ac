// One run of a module form in the host, in the order the controller expects:
// load the library, GetController, Manager and OnNotify, CreateForm with the
// host context, show, the host command, messages until the form is gone or
// the time limit passes, then ResultCode and ResultValue, and the controller
// is freed. Every step, notification and message box is printed.
#pragma once
#include "CommandLine.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kelm44/Variant.h"

namespace kvhost {
class TAnswerScript;
}

namespace vantorell {

class THostWindowing;

// What happened in a run, for the operator's account (RunAccount.h).
struct TRunAccount {
    bool Loaded = false;       // the controller was made
    std::int32_t Created = -1; // CreateForm's result
    std::string ProgramId, ProgramName, Version;
    bool CommandSent = false;
    std::int32_t CommandResult = 0; // 0: the form took the command
    struct TBox {
        std::string Kind, Text, Button;
    };
    std::vector<TBox> Boxes; // message boxes, in order
    bool TimedOut = false;
    std::int32_t ResultCode = 0;
    std::string ResultValue; // as text; empty when unassigned
    std::string Error;       // why the run stopped, when it did
};

struct THostRun {
    std::string ModulePath;
    kv::Variant Manager;                // the work-center object
    kv::Variant Context;                // the host context array
    std::optional<kv::Variant> Command; // [mode, [is-control-values, data]]
    bool Exec = false;                  // through ExecCommand kind 5
    std::chrono::milliseconds TimeLimit{10000};
    bool LimitDialogs = true;       // a dialog left to the person ends at the time limit too
    TRunAccount* Account = nullptr; // filled in when given
    // Called once the form is gone, with its outcome.
    std::function<void(std::int32_t resultCode, const kv::Variant& resultValue)> Finished;
};

using TPrint = std::function<void(const std::string& line)>;

enum : int { ExitRan = 0, ExitFailed = 1, ExitUsage = 2 };

// ExitRan when the form ran (its outcome printed), ExitFailed when the
// module could not be loaded or refused to start. print takes the protocol
// trace: every step, notification and message box.
int RunModule(const THostRun& run, THostWindowing& ui, kvhost::TAnswerScript& answers,
              const TPrint& print);

// The host command of a mode and control values: [mode, [True, [names, values]]]
// with names[i] = ["", name]; without values the data is empty.
kv::Variant HostCommand(int mode, const std::vector<std::pair<std::string, std::string>>& values,
                        const std::vector<THostOptions::TListValue>& lists = {});

} // namespace vantorell
