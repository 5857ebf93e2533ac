// TSTJOBS.so: a server-side library for the tests of the application
// server. Condition 1 of the job says what to do: "ok", "raise:text",
// "sleep:ms", "count:file" (appends the job number and task key to the
// file); the message text always names every condition value.
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

#include "kelm44/ServerModule.h"

namespace {

std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end()); // the tests use ASCII
}

std::string ValueText(const kv::Variant& v) {
    if (!v.IsArray()) return v.IsEmpty() || v.IsNull() ? std::string() : v.ToString();
    std::string out;
    for (const kv::Variant& e : v.Array().Elements())
        out += (out.empty() ? "" : "~") + ValueText(e);
    return out;
}

class TTestController : public kv::TSvrController {
public:
    void Execute(const kv::Variant& Request) override {
        const kv::svr::TJobRequest job = kv::svr::ParseJobRequest(Request);
        const auto& values = job.Conditions.Array();
        std::string all;
        for (int i = values.LowBound(1); i <= values.HighBound(1); ++i)
            all += (all.empty() ? "" : "|") + ValueText(values[i]);
        message_ = Wide(job.JobId + " " + job.TaskKey + " " + all);
        const std::string what = ValueText(values[values.LowBound(1)]);
        if (what.rfind("raise:", 0) == 0) {
            message_ = Wide(what.substr(6));
            throw std::runtime_error(what.substr(6));
        }
        if (what.rfind("sleep:", 0) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(what.substr(6))));
        if (what.rfind("count:", 0) == 0) {
            const std::string line = job.JobId + " " + job.TaskKey + "\n";
            const int fd = open(what.substr(6).c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
            if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                throw std::runtime_error("cannot count");
            close(fd);
        }
        output_ = Wide("/out/" + job.JobId + ".txt");
    }
    void GetMessageText(std::u16string& Text) override { Text = message_; }
    void GetOutputFile(std::u16string& Path) override { Path = output_; }

private:
    std::u16string message_, output_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) kv::TSvrController* GetSvrController() {
    return new TTestController;
}
