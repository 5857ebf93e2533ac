// The host's own windows when it runs with real windows (--gui): the lookup
// window of F2GetData, the date picker of ShowInputDay and the phrase picker
// of GetPhrase. They are forms of the component model, so the widgetset shows
// them as dialogs and a test can answer them headless through the modal
// responder. Each returns nothing when the person cancels.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/services/ErpDatabase.h"

namespace kvhost {

// The rows to choose from, with a filter box over all columns; several rows
// may be chosen when multiple. The indexes of the chosen rows, in list order.
// Each window speaks the interface language of codePage: "936" simplified
// Chinese, "950" traditional Chinese, "437" English.
std::optional<std::vector<size_t>> PickRows(const std::string& title,
                                            const std::vector<std::string>& columns,
                                            const TRows& rows, bool multiple,
                                            const std::string& codePage = "936");

// A month calendar opened on start ("YYYYMMDD"; today when it is none), its
// years counted from the founding of the Republic of China (year - 1911) when
// rocYears. The chosen date as "YYYYMMDD".
std::optional<std::string> PickDate(const std::string& start, bool rocYears,
                                    const std::string& codePage = "936");

// One of the phrases.
std::optional<std::string> PickPhrase(const std::vector<std::string>& phrases,
                                      const std::string& codePage = "936");

// The caption of the calendar's month: "2025年01月", or "民国114年01月"
// ("民國114年01月" in traditional Chinese, "2025-01" and "ROC 114-01" in English).
std::string MonthCaption(int year, int month, bool rocYears, const std::string& codePage = "936");

} // namespace kvhost
