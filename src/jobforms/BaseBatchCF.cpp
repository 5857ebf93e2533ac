#include "jobforms/BaseBatchCF.h"

#include "platform/rtl/UserText.h"

#include "language/CodeConverter.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/xml/XmlDom.h"
#include "support/LibStrs.h"

namespace kelm44 {

KV_IMPLEMENT_CLASS(TfrmBaseBatch, {
    r.Field("btnQuery", &TfrmBaseBatch::btnQuery);
    r.Field("chkLog", &TfrmBaseBatch::chkLog);
    r.Handler("btnQueryClick", &TfrmBaseBatch::btnQueryClick);
    r.Handler("btnPeriodClick", &TfrmBaseBatch::btnPeriodClick);
})

namespace {

// The notification definitions of the program for direct processing (event "6").
constexpr const char* kDefinitionSql =
    " SELECT MD001, MD002, MD003, MD006, ISNULL(MD007, '') MD007  FROM $$TMCMD "
    " LEFT JOIN $$TMCMC ON MC001 = MD001 AND MC002 = MD002  WHERE UPPER(MC005) = :MC005 "
    " AND MD004 = :MD004 ";

// Each parameter bears its column's name, and WriteNotification binds by name, so a column added
// here also needs a value there.
constexpr const char* kInsertSql =
    " INSERT INTO ADMTC (TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009, "
    " COMPANY, CREATOR, CREATE_DATE, FLAG)  VALUES (:TC001, :TC002, :TC003, :TC004, :TC005, "
    ":TC006, :TC007, :TC008, :TC009,:COMPANY, :CREATOR, :CREATE_DATE, :FLAG) ";

// The next row number of the day: the greatest used in ADMTC or ADMTD plus one.
// The day is the database server's own date in digits, never outside text.
std::string SequenceSql(const std::string& ADay) {
    // The number is the eight digits of the day plus six more, fourteen in all. With no row for
    // the day it ends in 000001; if the greatest ends in 000007, the next ends in 000008. Rows are
    // picked by the time stamp in TC004 or TD004, not by the number itself.
    return " SELECT (SELECT CASE WHEN MAX(TC001) IS NULL THEN '" + ADay + "000001" + "' " +
           " ELSE CONVERT(CHAR(14), CAST(MAX(TC001) AS BIGINT) + 1) END " + " FROM " +
           " (SELECT MAX(TC001) TC001 FROM ADMTC WHERE TC004 LIKE '" + ADay + "%' " + " UNION " +
           " SELECT MAX(TD001) TD001 FROM ADMTD WHERE TD004 LIKE '" + ADay + "%') B) SEQX ";
}

// An empty text is refused too. WriteNotification relies on this before the day becomes part of
// the SQL text.
bool AllDigits(const std::string& S) {
    if (S.empty()) return false;
    for (char c : S)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

TfrmBaseBatch::TfrmBaseBatch(kv::TComponent* AOwner)
    : TfrmBaseOpt(AOwner), ADO1(std::make_unique<kv::TKvADOConnection>("ADO1")),
      Query2(std::make_unique<kv::TKvADOQuery>("Query2")),
      Query3(std::make_unique<kv::TKvADOQuery>("Query3")) {
    Query2->SetConnection(ADO1.get());
    Query3->SetConnection(ADO1.get());
}

TfrmBaseBatch::~TfrmBaseBatch() {
    // The queries go before their connection.
    Query3.reset();
    Query2.reset();
}

// ---- settings and start ----------------------------------------------------------------

void TfrmBaseBatch::InitSettings() {
    // The base settings come first so that the values below override them.
    TfrmBaseOpt::InitSettings();
    RunKind = "B";
    BaseConditionCount = 2;
    ShowDoneMessage = true;
}

bool TfrmBaseBatch::InitSession(const kv::Variant& AContext) {
    const bool started = TfrmBaseOpt::InitSession(AContext);
    // Runs even when the session did not start; the base result is passed on unchanged.
    UpdateQueryButton();
    return started;
}

void TfrmBaseBatch::btnPeriodClick(kv::TObject* Sender) {
    TfrmBaseOpt::btnPeriodClick(Sender);
    UpdateQueryButton();
}

// The order matters: the first line sets the state afresh, and the registry check can only switch
// the button off. The other way round, its refusal would be overwritten.
void TfrmBaseBatch::UpdateQueryButton() {
    btnQuery->SetEnabled(!PeriodDown() && AppServerIsLocal);
    CheckProgramRegistry();
}

void TfrmBaseBatch::CheckProgramRegistry() {
#ifndef KV_REDUCED
    kv::Variant result;
    // When validation fails, or the answer is empty or no array, the button keeps the state
    // UpdateQueryButton gave it.
    if (!ValidateData("ADMMB", "11", kv::VarArrayOf({kv::UpperCase(ProgramId)}), result, false))
        return;
    const kv::Variant& r = result.Target();
    if (r.IsEmpty() || r.IsNull() || !r.IsArray()) return;
    try {
        if (kv::VarToStr(r[3]) == "Y") btnQuery->SetEnabled(false);
    } catch (const std::exception&) {
        // A shorter record says nothing about direct processing.
    }
#endif
}

// ---- conditions -------------------------------------------------------------------------

bool TfrmBaseBatch::FillConditionTexts(kv::Variant& ATexts, int AOffset) {
    const bool ok = TfrmBaseOpt::FillConditionTexts(ATexts, AOffset);
    // The slot after the base class's offset belongs to the log check box, here and in
    // FillConditionValues; both must use the same index so that text and value stay paired. It is
    // filled even when the base call returns false.
    ATexts[AOffset + 1] = kv::VarArrayOf({chkLog->Caption(), chkLog->Name()});
    return ok;
}

bool TfrmBaseBatch::FillConditionValues(kv::Variant& AValues, int AOffset) {
    const bool ok = TfrmBaseOpt::FillConditionValues(AValues, AOffset);
    AValues[AOffset + 1] = std::string(chkLog->Checked() ? "Y" : "N");
    return ok;
}

bool TfrmBaseBatch::HandleHostMode(int AMode) {
    const bool result = TfrmBaseOpt::HandleHostMode(AMode);
    // Through the button, so a required-field check still comes first.
    if (AMode == 5) btnQuery->Click();
    // The form closes in every mode. In mode 5 the click has run its handler by then, message
    // boxes included.
    Close();
    return result;
}

// ---- direct processing ----------------------------------------------------------------

std::string TfrmBaseBatch::ClientComputerName() {
    // A name of twenty characters loses its last five; a name that cannot be read becomes
    // "Unknown".
    std::string name = kv::GetComputerName();
    if (name.empty()) return "Unknown";
    return name.substr(0, 15);
}

// "ABCDEFGHIJ" gives "ABCDEFGH0001". An id shorter than eight characters is used whole, which
// makes the key shorter too.
std::string TfrmBaseBatch::JobKeyOf(const std::string& AJobId) {
    return AJobId.substr(0, 8) + "0001";
}

std::string TfrmBaseBatch::InterfaceText(const std::string& AText) const {
    if (!KvConverter) return AText;
    return kv::VarToStr(KvConverter->TextToInterface(kv::Variant(AText)));
}

void TfrmBaseBatch::btnQueryClick(kv::TObject*) {
    // Mode 5 may press a disabled button: it gets back the state it had.
    struct TRestore {
        kv::TButton* Button;
        bool Enabled;
        ~TRestore() {
            Button->SetEnabled(Enabled);
#ifdef KV_REDUCED
            // The older form hands the focus back to the button.
            if (Button->CanFocus()) Button->SetFocus();
#endif
        }
    } restore{btnQuery, btnQuery->Enabled()};
    btnQuery->SetEnabled(false);
    try {
        DirectProcess();
    } catch (const std::exception& e) {
        ReportError(e.what());
        ShowMessageDialog(InterfaceText(kv::TextForPerson(e.what())), kv::mtError, {kv::mbOK});
    }
}

void TfrmBaseBatch::DirectProcess() {
    if (!BuildRequest()) return;
    JobParams = VarCodePageToWide(JobParams, 936);
    std::string job;
    try {
        kv::Variant params = JobParams;
        job = kv::CallMethod(AppServer, "Request1", params, ClientComputerName()).ToString();
    } catch (const std::exception&) {
        job = "ERROR";
    }
    if (kv::SameText(job, "ERROR")) {
        std::string why;
        try {
            why = kv::CallMethod(AppServer, "ErrorDescript").ToString();
        } catch (const std::exception& e) {
            why = e.what();
        }
        ReportMessageCode("E;000013;" + InterfaceText(why));
    } else {
        ResultCode = 1;
        ResultValue = job;
        if (!ExecuteJob(job)) return;
#ifndef KV_REDUCED
        WriteNotifications();
        const bool done = ShowDoneMessage;
#else
        const bool done = true;
#endif
        if (done)
            ShowMessageDialog(TextOf("TfrmBaseBatch", "sOver", "处理完毕! ", true) +
                                  InterfaceText(kv::TextForPerson(MessageTextLog)),
                              kv::mtInformation, {kv::mbOK});
    }
    try {
        kv::Variant id = job;
        kv::CallMethod(AppServer, "UpdateStatus1", kv::Variant::ByRef(id), MessageTextLog,
                       kv::Variant::Date(kv::Now()));
    } catch (const std::exception&) {
        // The job ran; a lost status report does not undo that.
    }
}

bool TfrmBaseBatch::ExecuteJob(const std::string& AJobId) {
    const bool local = IsLocalAddress(MainMidas->Address());
    try {
        JobParams = VarWideToCodePage(JobParams, 936);
        kv::Variant block = JobParams[2];
        const std::string key = JobKeyOf(AJobId);
        if (local) {
            // A job that could not run in this process is a failure, not a success;
            // why is in the alert log, the person reads it in the interface language.
            if (!RunLocalJob(AJobId, ProgramId, "", CompanyId, UserId, ServerClassName, RunKind,
                             SystemDb, block, 1, key))
                throw kv::Exception(TextOf("TfrmBaseBatch", "sNotRun",
                                           "作业未能在本机运行, 原因已记入警示日志。", false));
        } else {
            kv::Variant id = AJobId;
            const kv::Variant done =
                kv::CallMethod(AppServer, "ExecSvrDLL", kv::Variant::ByRef(id), ProgramId,
                               std::string(), CompanyId, UserId, ServerClassName, RunKind, SystemDb,
                               kv::Variant::ByRef(block), 1, key, ProductCode);
            RecordServerRun(done);
        }
        return true;
    } catch (const std::exception& e) {
        if (MessageTextLog.find(e.what()) == std::string::npos) ReportError(e.what());
        if (local) ReportLocalFailure(AJobId);
        ShowMessageDialog(TextOf("TfrmBaseBatch", "sReason", "有问题! 原因: ", true) + "\r" +
                              InterfaceText(MessageTextLog),
                          kv::mtError, {kv::mbOK});
        return false;
    }
}

// Nothing but this process runs a direct job: one that could not run here is
// marked failed, or it would wait in the queue for ever. The server marks a
// job it ran itself.
void TfrmBaseBatch::ReportLocalFailure(const std::string& AJobId) {
    try {
        kv::Variant id = AJobId;
        kv::CallMethod(AppServer, "JobFailed1", kv::Variant::ByRef(id), MessageTextLog);
    } catch (const std::exception&) {
        // The person is told below; a lost report leaves the job as it was.
    }
}

// The server answers a run with [message text, output file]: the user reads
// them in the completion box as after a run in this process.
void TfrmBaseBatch::RecordServerRun(const kv::Variant& AResult) {
    const kv::Variant& r = AResult.Target();
    if (kv::VarArrayDimCount(r) != 1 || r.Array().Size() < 1) return;
    const kv::VarArray& a = r.Array();
    const std::string message = kv::VarToStr(a[a.LowBound(1)].Target());
    const std::string output =
        a.Size() > 1 ? kv::VarToStr(a[a.LowBound(1) + 1].Target()) : std::string();
    if (!message.empty()) ReportError(message);
    if (!output.empty() && message.find(output) == std::string::npos) ReportError(output);
}

// ---- notification rows --------------------------------------------------------------------

void TfrmBaseBatch::WriteNotifications() {
    // The connection is opened on first use and kept for later runs. Its connection string comes
    // from GetCounterValue, and the login prompt is switched off before opening.
    if (!ADO1->Connected()) {
        kv::Variant cs;
        GetCounterValue("ResultConnectString", kv::VarArrayOf({std::string()}), cs);
        ADO1->SetConnectionString(kv::VarToStr(cs));
        ADO1->SetLoginPrompt(false);
        ADO1->Open();
    }
    Query2->Close();
    // With SystemDb "SYS", "$$TMCMD" becomes "SYS..TMCMD", a table in that database under its
    // default owner. The ADMTC statements carry no such prefix and go to the connection's current
    // database.
    Query2->SetSQL(kv::StringReplace(kDefinitionSql, "$$", SystemDb + "..", kv::rfReplaceAll));
    Query2->ParamByName("MC005").SetAsString(kv::UpperCase(ProgramId));
    Query2->ParamByName("MD004").SetAsString("6");
    Query2->Open();
    // Query2 stays open on the definitions during the loop, which is why WriteNotification works
    // with Query3 alone. Definitions with a blank template are skipped.
    for (Query2->First(); !Query2->Eof(); Query2->Next()) {
        const std::string text = Query2->FieldByName("MD007").AsString();
        if (!kv::Trim(text).empty()) WriteNotification(text);
    }
    Query2->Close();
}

void TfrmBaseBatch::WriteNotification(const std::string& ATemplate) {
    Query3->Close();
    Query3->SetSQL(" SELECT GETDATE() DATEX ");
    Query3->Open();
    const std::string stamp =
        kv::FormatDateTime("yyyymmddhhnnsszzz", Query3->FieldByName("DATEX").AsDateTime());
    const std::string day = stamp.substr(0, 8);
    if (!AllDigits(day)) throw kv::Exception("The database date " + stamp + " is no date");
    Query3->Close();

    kv::xml::Document doc = kv::xml::Document::Parse(GetField(ATemplate, "||", 1));
    const kv::xml::Node receiver = doc.SelectSingleNode("//MD007/Receiver");
    const kv::xml::Node title = doc.SelectSingleNode("//MD007/Title/@Value");
    if (!receiver || !title)
        throw kv::Exception("The notification template has no Receiver or no Title Value");
    const std::string recipients =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>" +
        kv::StringReplace(receiver.Xml(), "Receiver>", "Root>", kv::rfReplaceAll);

    // The number is read and used under the write lock, so that hosts
    // submitting at the same moment never pick the same one.
    kv::InWriteTransaction(*ADO1, [&] {
        Query3->SetSQL(SequenceSql(day));
        Query3->Open();
        const std::string row = kv::Trim(Query3->FieldByName("SEQX").AsString());
        Query3->Close();

        try {
            Query3->SetSQL(kInsertSql);
            const std::pair<const char*, std::string> values[] = {
                {"TC001", row},
                {"TC002", UserId},
                {"TC003", recipients},
                {"TC004", stamp},
                {"TC005", "N"},
                {"TC006", title.Text()},
                {"TC007", GetField(ATemplate, "||", 3)},
                {"TC008", kv::StringReplace(GetField(ATemplate, "||", 2), "[**********]", "",
                                            kv::rfReplaceAll)},
                {"TC009", "4"},
                {"COMPANY", CompanyId},
                {"CREATOR", UserId},
                {"CREATE_DATE", stamp},
            };
            for (const auto& [name, value] : values)
                Query3->ParamByName(name).SetAsString(value);
            Query3->ParamByName("FLAG").SetAsInteger(1);
            Query3->ExecSQL();
        } catch (const std::exception& e) {
            // One lost notification must not stop the others.
            ReportError(e.what());
        }
    });
}

} // namespace kelm44
