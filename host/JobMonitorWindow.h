// The job monitor window of vantorell --gui ("vantorell jobs --gui"): the
// user's jobs, the selected job's runs with their messages, refreshing,
// cancelling, running a periodic job now and opening a run's output file.
// While shown it refreshes itself (JobMonitorRefreshMs), keeping the selection.
// Built of the component model's controls, so it shows through the active
// widgetset and works headless in tests.
#pragma once
#include <memory>
#include <string>

#include "kelm44/Variant.h"
#include "platform/vcl/Forms.h"

namespace vantorell {

using TJobMonitorPtr = std::unique_ptr<kv::TForm, kv::TFreeDeleter>;

// How often the shown window reads the lists again.
constexpr int JobMonitorRefreshMs = 5000;

// Server is the application server object; the window lists User's jobs,
// their states in the interface language of CodePage (936, 950, 437).
TJobMonitorPtr CreateJobMonitor(const kv::Variant& Server, const std::string& User,
                                const std::string& CodePage = "936");

} // namespace vantorell
