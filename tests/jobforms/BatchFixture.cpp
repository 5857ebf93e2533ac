/*
 * Gives the batch form tests a probe form and a fixture around it. The probe is a TfrmBaseBatch
 * without conditions that notes down local runs instead of carrying them out, unless a test hands
 * them back to the base class. The fixture adds canned counter and application server methods to
 * what GeneFixture sets up, and tests steer some of them through members that are read at the time
 * of the call. Results that reach the database are read back with Rows, over the same connect
 * string that the counter hands out.
 */
#include "BatchFixture.h"

#include "platform/db/KvADO.h"
#include "platform/db/SqliteDriver.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormReader.h"

namespace kelm44::test {

KV_IMPLEMENT_CLASS(TfrmBatchProbe, {})

namespace {
// Constructed during static initialization, so the form resource is registered before main starts
// a test. The text adds nothing to the inherited form.
struct RegisterProbeForm {
    RegisterProbeForm() {
        kv::RegisterFormResource("TfrmBatchProbe",
                                 "inherited frmBatchProbe: TfrmBatchProbe\nend\n");
    }
} registerProbeForm;
} // namespace

TfrmBatchProbe::TfrmBatchProbe(kv::TComponent* AOwner) : TfrmBaseBatch(AOwner) {}

void TfrmBatchProbe::InitSettings() {
    TfrmBaseBatch::InitSettings();
    // Has to follow the base call, so that the count of 0 is the one that stays.
    SetConditionCount(0);
}

// While LocalRunSucceeds is set, the arguments are recorded and success is reported without
// running anything. Otherwise the base class gets the call unchanged and its answer counts.
bool TfrmBatchProbe::RunLocalJob(const std::string& AJobId, const std::string& AProgramId,
                                 const std::string& AExtra, const std::string& ACompanyId,
                                 const std::string& AUserId, const std::string& AServerClassName,
                                 const std::string& ARunKind, const std::string& ASystemDb,
                                 const kv::Variant& AParams, int AFlag,
                                 const std::string& ATaskId) {
    if (!LocalRunSucceeds)
        return TfrmBaseBatch::RunLocalJob(AJobId, AProgramId, AExtra, ACompanyId, AUserId,
                                          AServerClassName, ARunKind, ASystemDb, AParams, AFlag,
                                          ATaskId);
    // The values fill the record by position, so their order must match its fields.
    LocalRuns.push_back({AJobId, AProgramId, AExtra, ACompanyId, AUserId, AServerClassName,
                         ARunKind, ASystemDb, AParams, AFlag, ATaskId});
    return true;
}

// The system database is attached under its own name, so one query can reach both files. The
// folder is joined without a separator and must end in one.
std::string BatchFixture::ConnectString() const {
    return kv::db::SqliteConnectionString(installFolder + "Data/DEMO01.db",
                                          {{"TOVRENSYS", installFolder + "Data/TOVRENSYS.db"}});
}

void BatchFixture::SetUp() {
    GeneFixture::SetUp();
    // The flag belongs to the class and outlives each form, so it is set again before and after
    // every test.
    TfrmBatchProbe::LocalRunSucceeds = true;
    host.Messages["E;000013"] = "提交失败 %s";
    // The connect string is put together when the counter is asked, so it follows installFolder as
    // it is at that moment. Other counter names raise an error.
    host.Counter->AddMethod("GetCounter", [this](std::span<kv::Variant> a) {
        // Checks the number of arguments before a[0] is read.
        kv::RequireArgs("GetCounter", a, 3);
        if (kv::VarToStr(a[0]) != "RESULTCONNECTSTRING") throw kv::EOleError("no such counter");
        return kv::Variant(ConnectString());
    });
    appServer->AddMethod("SQLType", [](std::span<kv::Variant>) { return kv::Variant(0); });
    appServer->AddMethod("GetPower", [](std::span<kv::Variant>) {
        return kv::VarArrayOf(
            {"KELM44", "U,Y,N,YYYYYYNY,T5,T6", "T7", "T8", "", kv::VarArrayOf({0})});
    });
    // The lambda reads the members at each call, so a test can change the answer or make the link
    // fail after SetUp. The same goes for ExecSvrDLL below.
    appServer->AddMethod("Request1", [this](std::span<kv::Variant>) {
        if (request1Fails) throw kv::EOleError("link lost");
        return kv::Variant(request1Answer);
    });
    appServer->AddMethod("ExecSvrDLL", [this](std::span<kv::Variant>) {
        if (execFails) throw kv::EOleError("服务端执行失败");
        return execAnswer;
    });
    // Answers with an empty value, so the call succeeds but changes no job state in the database.
    appServer->AddMethod("UpdateStatus1", [](std::span<kv::Variant>) { return kv::Variant(); });
    appServer->AddMethod("JobFailed1", [](std::span<kv::Variant>) { return kv::Variant(); });
    appServer->AddMethod("ErrorDescript",
                         [](std::span<kv::Variant>) { return kv::Variant("无此程序的权限"); });
}

void BatchFixture::TearDown() {
    GeneFixture::TearDown();
    TfrmBatchProbe::LocalRunSucceeds = true;
}

// Runs a query over a connection of its own, so it sees what has been committed and not the form's
// cached data. Every field comes back as text, and a query that finds nothing gives an empty list.
std::vector<std::vector<std::string>> BatchFixture::Rows(const std::string& sql) {
    kv::TKvADOConnection ado;
    ado.SetConnectionString(ConnectString());
    kv::TKvADOQuery q;
    q.SetConnection(&ado);
    q.SetSQL(sql);
    std::vector<std::vector<std::string>> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        std::vector<std::string> row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row.push_back(q.Fields(i).AsString());
        // The row may be moved away because each pass of the loop starts with a new one.
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace kelm44::test
