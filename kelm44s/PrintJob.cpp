/*
 * Takes a job request through checking, order selection, rendering and output, and returns a
 * message with the PDF's path. The request and its conditions are checked before the database is
 * opened, and Publish receives finished texts, so the write transaction covers only the records
 * and the file writes. Helpers report failures by throwing, which is what triggers the undoing in
 * Publish. The list of printed orders points into the selected orders, so that vector must stay
 * unchanged until Publish returns. When nothing is to be printed, Publish is not called and the
 * print log is not touched.
 */
#include "PrintJob.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "OrderPdf.h"
#include "PrintLog.h"
#include "RunLog.h"
#include "config/VantorellINI.h"
#include "kelm44/Exception.h"
#include "kelm44/ServerModule.h"
#include "platform/db/KvADO.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace kelm44s {

namespace {

// The job number names the output files, so it may not reach outside the folder.
void CheckJobId(const std::string& id) {
    // Dots and slashes are refused, so the number remains a single name within the folder:
    // "20240105-1" passes, "../x" does not.
    const bool plain =
        id.size() <= 40 && std::all_of(id.begin(), id.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        });
    if (!plain)
        throw kv::EVariantError("The job number \"" + id +
                                "\" cannot name an output file (letters, digits, - and _ only)");
}

// Each missing piece gets its own message, so that an installation not found can be told from an
// incomplete configuration.
std::string MainConnectString(const kelm44::TVantorellIniS& ini) {
    if (!ini.ErrorCode().empty() || ini.BasePath().empty())
        throw kv::Exception("The server installation is not found (registry " +
                            std::string("Software\\KVT\\Vantorell, ServerPath)"));
    if (ini.MainConnectString().empty())
        throw kv::Exception("The server configuration " + ini.IniFileName() +
                            " names no ERP database ([DBE Setting] MainConnectString)");
    return ini.ErpConnectString();
}

// Turns the false result into an exception, so that a failed write reaches the catch in Publish.
void WriteFile(const std::string& path, const std::string& bytes) {
    if (!kv::WriteFileText(path, bytes))
        throw kv::EInOutError("Cannot write " + path + " (the job output folder is not writable)",
                              0);
}

// An empty Log means that no run log was asked for.
struct TFiles {
    std::string Pdf, Log;
};

// The output files' name: the job number, and for the second and later runs
// of a job (the run number ends the task key "yyyymmddNNNN") the run number,
// so that each run of a periodic job keeps its own output.
std::string OutputStem(const kv::svr::TJobRequest& job) {
    // For job 202401050001 the task key 202401050003 gives run 3 and the name "202401050001-3";
    // the key 202401050001 gives run 1 and the plain job number.
    const std::string& key = job.TaskKey;
    // The length test comes first because the later tests read from the ninth character on. A key
    // with another date, or with anything but digits after it, also falls back to the plain job
    // number.
    if (key.size() <= 8 || job.JobId.compare(0, 8, key, 0, 8) != 0 ||
        !std::all_of(key.begin() + 8, key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return job.JobId;
    // A run number too large for an int falls back to 1, and with it to the plain job number.
    const int run = kv::StrToIntDef(key.substr(8), 1);
    return run > 1 ? job.JobId + "-" + std::to_string(run) : job.JobId;
}

// Records the orders and writes the files inside one write transaction.
void Publish(kv::TKvADOConnection& db, const TPrintStamp& stamp,
             const std::vector<const TPurchaseOrder*>& printed, const TFiles& files,
             const std::string& pdf, const std::string& log) {
    // Lists the files written so far; a path is added only after its write succeeded, so undo
    // deletes nothing this run did not write.
    std::vector<std::string> written;
    auto undo = [&] {
        for (const std::string& f : written)
            kv::DeleteFile(f);
    };
    // Stands outside the try: if the transaction cannot start, there is nothing to undo.
    db.BeginWriteTrans();
    try {
        // The records go first, so a database error here comes before any file has been written.
        RecordPrintedOrders(db, stamp, printed);
        WriteFile(files.Pdf, pdf);
        written.push_back(files.Pdf);
        if (!files.Log.empty()) {
            WriteFile(files.Log, log);
            written.push_back(files.Log);
        }
    } catch (...) {
        undo();
        try {
            db.RollbackTrans();
        } catch (...) { // the error that got us here is the one to report
        }
        throw;
    }
    try {
        // The commit has a handler of its own, which removes the files and passes the error on
        // without a rollback.
        db.CommitTrans();
    } catch (...) {
        undo();
        throw;
    }
}

// The skipped count and the log path are added independently of the first part: with 0 printed and
// 2 voided, the message says that no order qualified and that 2 were left out.
std::string Summary(int printed, int skipped, const std::string& pdf, const std::string& log) {
    std::string m = printed == 0 ? "没有符合条件的采购单"
                                 : std::to_string(printed) + " 张采购单已打印到 " + pdf;
    if (skipped > 0) m += "（" + std::to_string(skipped) + " 张已作废，未打印）";
    if (!log.empty()) m += "；运行记录 " + log;
    return m;
}

} // namespace

TJobOutcome RunPrintJob(const kv::Variant& Request) {
    const kv::svr::TJobRequest job = kv::svr::ParseJobRequest(Request);
    CheckJobId(job.JobId);
    if (job.CompanyId.empty()) throw kv::EVariantError("The job request names no company");
    const TPrintConditions conditions = ReadPrintConditions(job.Conditions);
    // Taken before the database work, so the log shows when the run began and not when it ended.
    const std::string started = kv::FormatDateTime("yyyy/mm/dd hh:nn:ss", kv::Now());

    const kelm44::TVantorellIniS ini;
    kv::TKvADOConnection db;
    db.SetConnectionString(MainConnectString(ini));
    db.SetLoginPrompt(false);
    db.Open();
    const std::vector<TPurchaseOrder> orders = SelectOrders(db, job.CompanyId, conditions);
    std::vector<const TPurchaseOrder*> printed;
    for (const TPurchaseOrder& o : orders)
        if (!o.Voided) printed.push_back(&o);
    const int skipped = int(orders.size() - printed.size());

    TRunSummary run;
    run.Header = {job.CompanyId, CompanyName(db, job.SystemDb, job.CompanyId), conditions.PrintDate,
                  job.JobId};
    run.UserId = job.UserId;
    run.Started = started;
    // The summary only points at the conditions and orders, which must outlive it.
    run.Conditions = &conditions;
    run.Orders = &orders;

    const std::string folder = ini.JobOutputPath();
    const std::string stem = OutputStem(job);
    // The name is appended directly, so the folder has to end in a separator.
    TFiles files{folder + stem + ".pdf", conditions.WriteLog ? folder + stem + ".log" : ""};
    // The folder is created only when a file will be written; a run with no orders and no log
    // leaves the disk alone.
    if ((!printed.empty() || !files.Log.empty()) && !kv::ForceDirectories(folder))
        throw kv::EInOutError("Cannot create the job output folder " + folder, 0);
    if (printed.empty()) {
        // Nothing to print is an answer, not a failure; the run log says so too.
        if (!files.Log.empty()) WriteFile(files.Log, RunLogText(run));
        return {Summary(0, skipped, "", files.Log), ""};
    }
    const std::string pdf = RenderOrdersPdf(run.Header, printed);
    // Set only on this path; in the branch above it stays empty, and the log then reports no
    // output.
    run.OutputFile = files.Pdf;
    // One reading of the clock feeds both texts, so the time and the long stamp of a row cannot
    // disagree.
    const kv::TDateTime now = kv::Now();
    const TPrintStamp stamp{job.JobId,
                            job.CompanyId,
                            job.UserId,
                            conditions.PrintDate,
                            kv::FormatDateTime("hh:nn:ss", now),
                            kv::FormatDateTime("yyyymmddhhnnsszzz", now)};
    Publish(db, stamp, printed, files, pdf, files.Log.empty() ? "" : RunLogText(run));
    return {Summary(int(printed.size()), skipped, files.Pdf, files.Log), files.Pdf};
}

} // namespace kelm44s
