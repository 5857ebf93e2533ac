#include "host/JobReport.h"

#include "host/services/ErpDatabase.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace vantorell {

namespace {

std::string StateName(const std::string& s) {
    if (s == "Q") return "queued";
    if (s == "R") return "running";
    if (s == "D") return "done";
    if (s == "E" || s == "F") return "failed";
    if (s == "C") return "cancelled";
    return s;
}

std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return kv::Trim(s);
}

} // namespace

std::string NotificationStamp() {
    return kv::FormatDateTime("yyyymmddhhnnsszzz", kv::Now());
}

void ReportJob(kvhost::TErpDatabase& db, const std::string& job, const std::string& since,
               const TPrint& print) {
    if (job.empty() || kv::SameText(job, "ERROR")) return;
    const kvhost::TRows r = db.Select("SELECT JA006, JA016 FROM ADMJA WHERE JA001 = :JA001",
                                      {kv::Variant(job)});
    if (r.empty()) {
        print("job      " + job + " is not in the job table");
        return;
    }
    print("job      " + job + " " + StateName(kv::VarToStr(r[0][0])));
    const std::string message = OneLine(kv::VarToStr(r[0][1]));
    if (!message.empty()) print("message  " + message);
    const kvhost::TRows notes = db.Select(
            "SELECT TC001, TC006, TC007 FROM ADMTC WHERE TC004 >= :SINCE ORDER BY TC001",
            {kv::Variant(since)});
    print("notices  " + std::to_string(notes.size()) + " notification row" +
          (notes.size() == 1 ? "" : "s") + " written");
    for (const auto& n : notes)
        print("notice   " + kv::VarToStr(n[0]) + " " + OneLine(kv::VarToStr(n[1])) + ": " +
              OneLine(kv::VarToStr(n[2])));
}

} // namespace vantorell
