// The server's names for the run schedules of the support library, which the
// job option form's preview shares.
#pragma once
#include "support/RunSchedule.h"

namespace tallivox {
using kelm44::DescribeSchedule;
using kelm44::FirstDue;
using kelm44::LocalDate8;
using kelm44::LocalStamp;
using kelm44::NextDue;
using kelm44::NextRuns;
using kelm44::ParsePeriod;
using kelm44::ParseSchedule;
using kelm44::TryRunTime;
using kelm44::TSchedule;
} // namespace tallivox
