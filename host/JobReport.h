// After a run: what became of the job the form submitted, read back from the
// ERP database, so that an operator sees its state, its message and the
// notification rows it left without opening the database.
#pragma once
#include <string>

#include "host/HostRun.h"

namespace kvhost {
class TErpDatabase;
}

namespace vantorell {

// A stamp "yyyymmddhhnnsszzz" of now, the form the notification rows carry.
std::string NotificationStamp();

// Prints the job's state and message (ADMJA) and the notification rows
// (ADMTC) written since the stamp. Nothing for a text that is no job number.
void ReportJob(kvhost::TErpDatabase& db, const std::string& job, const std::string& since,
               const TPrint& print);

} // namespace vantorell
