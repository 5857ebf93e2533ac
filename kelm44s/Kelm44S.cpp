// KELM44S.so, the server-side library of the purchase order batch (KELM44):
// its controller prints the purchase orders a job selects (PrintJob.h).
#include "PrintJob.h"
#include "kelm44/Exception.h"
#include "kelm44/ServerModule.h"
#include "platform/rtl/CodePage.h"

namespace kelm44s {

namespace {

class TKelm44SvrController : public kv::TSvrController {
public:
    void Execute(const kv::Variant& Request) override {
        message_.clear();
        output_.clear();
        try {
            const TJobOutcome outcome = RunPrintJob(Request);
            message_ = kv::Utf8ToUtf16(outcome.Message);
            output_ = kv::Utf8ToUtf16(outcome.OutputFile);
        } catch (const kv::Exception& e) {
            message_ = kv::Utf8ToUtf16(e.Message());
            throw;
        } catch (const std::exception& e) {
            // Whatever a library below raised reaches the runner as our exception.
            message_ = kv::Utf8ToUtf16(e.what());
            throw kv::Exception(e.what());
        } catch (...) {
            message_ = u"The purchase order print failed for an unknown reason";
            throw kv::Exception("The purchase order print failed for an unknown reason");
        }
    }
    void GetMessageText(std::u16string& Text) override { Text = message_; }
    void GetOutputFile(std::u16string& Path) override { Path = output_; }

private:
    std::u16string message_, output_;
};

} // namespace

} // namespace kelm44s

extern "C" KV_EXPORT kv::TSvrController* GetSvrController() {
    return new kelm44s::TKelm44SvrController;
}
