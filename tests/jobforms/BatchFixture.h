// Shared by the batch form tests: a batch form whose in-process run can be
// steered, and a fixture with an application server that records the
// direct-processing calls and a host counter that names the demo database.
#pragma once
#include <string>
#include <vector>

#include "framework/GeneFixture.h"
#include "jobforms/BaseBatchCF.h"

namespace kelm44::test {

// The batch form with the in-process run replaced: the program's server-side
// library is not part of these tests.
class TfrmBatchProbe : public TfrmBaseBatch {
    KV_CLASS(TfrmBatchProbe, TfrmBaseBatch)
public:
    explicit TfrmBatchProbe(kv::TComponent* AOwner);
    // A module without conditions of its own.
    void InitSettings() override;
    bool RunLocalJob(const std::string& AJobId, const std::string& AProgramId,
                     const std::string& AExtra, const std::string& ACompanyId,
                     const std::string& AUserId, const std::string& AServerClassName,
                     const std::string& ARunKind, const std::string& ASystemDb,
                     const kv::Variant& AParams, int AFlag, const std::string& ATaskId) override;

    // Unset: the framework's own in-process run.
    static inline bool LocalRunSucceeds = true;
    std::vector<std::vector<kv::Variant>> LocalRuns;
};

class BatchFixture : public GeneFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A started batch form of program KELM44.
    template <class T = TfrmBatchProbe> T* Batch(const kv::Variant& context = Context()) {
        auto* f = Make<T>();
        f->SetName("frmKelm44Batch");
        EXPECT_TRUE(f->InitSession(context));
        kv::ClearDialogLog();
        return f;
    }
    // Rows of a query on the demo company database (system database attached).
    std::vector<std::vector<std::string>> Rows(const std::string& sql);
    std::string ConnectString() const;

    std::string request1Answer = "20261218000001";
    bool request1Fails = false;
    bool execFails = false;
    kv::Variant execAnswer; // what ExecSvrDLL returns
};

} // namespace kelm44::test
