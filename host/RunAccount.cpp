#include "host/RunAccount.h"

#include "platform/rtl/UserText.h"

namespace vantorell {

namespace {

std::string OneLine(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '\r') continue;
        out += c == '\n' ? ' ' : c;
    }
    return out;
}

std::string CommandName(int mode) {
    switch (mode) {
    case 0:
        return "fill in only";
    case 1:
        return "fill in, then OK (background)";
    case 5:
        return "fill in, then run at once";
    default:
        return "mode " + std::to_string(mode);
    }
}

bool FailedBox(const TRunAccount::TBox& b) {
    return b.Kind == "error" || b.Kind == "warning";
}

} // namespace

std::string PlainMessage(const std::string& text) {
    return OneLine(kv::TextForPerson(text));
}

std::vector<std::string> AccountLines(const TAccountInput& in) {
    const TRunAccount& r = *in.Run;
    std::vector<std::string> out;
    if (!r.ProgramId.empty())
        out.push_back("form     " + r.ProgramName + " (" + r.ProgramId +
                      (r.Version.empty() ? "" : ", " + r.Version) + ")");
    if (r.Created > 0) out.push_back("refused  the form did not start in this context");
    if (!in.Filled.empty()) {
        std::string f;
        for (const auto& [name, value] : in.Filled)
            f += (f.empty() ? "" : ", ") + name + " = " + value;
        out.push_back("filled   " + f);
    }
    if (in.CommandMode && r.CommandSent)
        out.push_back("command  " + CommandName(*in.CommandMode) +
                      (r.CommandResult == 0 ? "" : ": refused by the form"));
    for (const TRunAccount::TBox& b : r.Boxes)
        out.push_back("message  " + b.Kind + ": " + PlainMessage(b.Text) +
                      (b.Button.empty() ? "" : " [" + b.Button + "]"));
    if (in.Job) {
        const TJobState& j = *in.Job;
        out.push_back("server   " + j.Number + " " +
                      (j.SubmittedBy == "D" ? "run at once by " : "queued with ") + in.Server);
    } else if (r.ResultCode == 1) {
        out.push_back("server   " + (r.ResultValue.empty() ? "(no job number)" : r.ResultValue) +
                      " sent to " + in.Server);
    }
    if (r.TimedOut) out.push_back("timeout  the form was still open at the time limit");
    if (!r.Error.empty()) out.push_back("error    " + PlainMessage(r.Error));
    // A job registered whose run then failed is a failure, as the exit code says.
    const char* outcome = r.ResultCode == 1   ? (AccountExitCode(in) == 0 ? "submitted" : "failed")
                          : r.ResultCode == 2 ? "cancelled"
                                              : "closed";
    if (r.Loaded && r.Created == 0) out.push_back(std::string("result   ") + outcome);
    return out;
}

int AccountExitCode(const TAccountInput& in) {
    const TRunAccount& r = *in.Run;
    if (!r.Loaded || r.Created != 0 || !r.Error.empty()) return 1;
    if (r.CommandSent && r.CommandResult != 0) return 1;
    for (const TRunAccount::TBox& b : r.Boxes)
        if (FailedBox(b)) return 1;
    if (in.Job && (in.Job->State == "E" || in.Job->State == "F" || in.Job->State == "C")) return 1;
    if ((in.CommandMode == 1 || in.CommandMode == 5) && r.ResultCode != 1) return 1;
    return 0;
}

} // namespace vantorell
