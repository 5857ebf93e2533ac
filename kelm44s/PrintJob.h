// One run of the purchase order batch print: read the request and its
// conditions, select the orders, print them into "<job number>.pdf" in the
// server's job output folder, record them in the print log and, when asked,
// write the run log "<job number>.log" beside the PDF.
//
// Order of the work, so that nothing is half done: everything is read and
// the PDF made in memory first; then one write transaction (holding the
// database's write lock) records the orders, the PDF and the run log are
// written (each to a temporary name in the output folder and renamed), and
// only then the transaction commits. A failure before the commit rolls the
// records back and leaves no file; a failed commit removes the files again.
#pragma once
#include <string>

#include "kelm44/Variant.h"

namespace kelm44s {

struct TJobOutcome {
    std::string Message;    // for the person who ran the job
    std::string OutputFile; // the PDF, "" when no order matched
};

// Raises a kv::Exception whose message says what went wrong.
TJobOutcome RunPrintJob(const kv::Variant& Request);

} // namespace kelm44s
