// The job monitor of the server object: a user's jobs and their runs, one
// job in full, cancelling and running again. A user sees and changes only
// their own jobs, unless the rights table (ADMMF, right 7 "look up all
// users' data") makes them an administrator of the job's program.
#pragma once
#include <string>

#include "kelm44/Variant.h"
#include "lib/ServerDb.h"

namespace tallivox {

struct TJobFilter {
    std::string State;    // one state letter, "" any
    std::string Program;  // "" any
    std::string From, To; // submission days "yyyymmdd", "" open
};

// Rows [job, program, run kind, state, submitted, user, next run, runs made,
// last message], newest first, at most Limit rows.
kv::Variant ListJobs(TServerDb& db, const std::string& user, const std::string& company,
                     const TJobFilter& filter, int limit = 500);

// [job, program, run kind, state, user, submitted, schedule, next run,
//  conditions [[caption, value], ...],
//  runs [[run, due, started, finished, state, message, output, kind], ...]];
// raises kv::EOleError when the job is unknown or not the user's to see.
kv::Variant ShowJob(TServerDb& db, const std::string& user, const std::string& job);

// Raises kv::EOleError when the user may not change the job.
void CheckJobOwner(TServerDb& db, const std::string& user, const std::string& job);

} // namespace tallivox
