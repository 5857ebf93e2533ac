// Instants and the local wall clock of the process's time zone (TZ, else the
// system zone). An instant is whole seconds since 1970-01-01 00:00 UTC; it
// orders and subtracts without regard to summer time, so schedules keep it
// and show its local time.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <string>

#include "platform/rtl/DateUtils.h"

namespace kv {

KV_EXPORT int64_t UnixNow();
// The local date and time of an instant (whole seconds).
KV_EXPORT TDateTime UnixToLocal(int64_t instant);
// The instant of a local date and time. A time that the change to summer time
// skips is moved on by the gap (02:30 becomes 03:30); a time that occurs twice
// at the change back is the first of the two.
KV_EXPORT int64_t LocalToUnix(TDateTime local);
// Empty when the zone TZ names exists on this machine (or TZ is unset);
// otherwise a sentence saying which zone is unknown.
KV_EXPORT std::string TimeZoneProblem();

KV_EXPORT int CurrentProcessId();
// A process with this id runs on this machine.
KV_EXPORT bool ProcessExists(int pid);

} // namespace kv
