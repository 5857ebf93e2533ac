// A server-side library for the runner's tests. Its behaviour follows the
// first condition value: "raise" raises, anything else succeeds; the message
// text echoes what the request carried so tests see the shape that arrived.
#include "kelm44/Exception.h"
#include "kelm44/ServerModule.h"

namespace {

class TProbeController : public kv::TSvrController {
public:
    void Execute(const kv::Variant& Request) override {
        const kv::svr::TJobRequest job = kv::svr::ParseJobRequest(Request);
        const std::string first = job.Conditions.IsArray() ? kv::VarToStr(job.Conditions[1]) : "";
        if (first == "raise") {
            message_ = u"the probe was told to fail";
            throw kv::Exception("probe failure for job " + job.JobId);
        }
        const std::string text = "job=" + job.JobId + " company=" + job.CompanyId +
                                 " user=" + job.UserId + " db=" + job.SystemDb +
                                 " kind=" + job.RunKind + " key=" + job.TaskKey +
                                 " product=" + std::to_string(job.ProductCode) +
                                 " batch=" + (job.Batch ? "1" : "0") + " first=" + first;
        message_ = std::u16string(text.begin(), text.end());
        output_ = u"/tmp/probe-output.pdf";
    }
    void GetMessageText(std::u16string& Text) override { Text = message_; }
    void GetOutputFile(std::u16string& Path) override { Path = output_; }

private:
    std::u16string message_, output_;
};

} // namespace

extern "C" kv::TSvrController* GetSvrController() {
    return new TProbeController;
}
