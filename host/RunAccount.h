// The operator's account of a run: a few lines in plain words (the form, what
// was filled in, where the job went, its number and state, the messages), and
// the exit code that says what happened.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/HostRun.h"

namespace vantorell {

// A job as the application server registered it (ADMJA).
struct TJobState {
    std::string Number;
    int RunMode = 0;         // 0 queue, 1 at once, 2 at a time
    std::string State;       // Q queued, R running, D done, E failed, C cancelled
    std::string SubmittedBy; // Q Request (background), D Request1 (direct)
    std::string Message;     // the run's message log
};

struct TAccountInput {
    const TRunAccount* Run = nullptr;
    std::vector<std::pair<std::string, std::string>> Filled; // --set
    std::optional<int> CommandMode;
    std::string Server; // where the client configuration sends jobs
    std::optional<TJobState> Job;
};

std::vector<std::string> AccountLines(const TAccountInput& in);

// 0 submitted or run (or the form closed without a command), 1 refused or failed.
int AccountExitCode(const TAccountInput& in);

// A text for a person: no SQL, no internal class names (those go to the alert log).
std::string PlainMessage(const std::string& text);

} // namespace vantorell
