// Date texts of every date type, and the period rules of periodic jobs.
#include "FuzzTarget.h"
#include "platform/net/VariantWire.h"
#include "support/LibStrs.h"
#include "support/PeriodRules.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The input as "\003"-separated fields, the way rules and conditions carry them.
std::vector<std::string> Fields(std::string_view text, size_t count) {
    std::vector<std::string> f;
    size_t start = 0;
    while (f.size() + 1 < count) {
        size_t sep = text.find('\003', start);
        if (sep == std::string_view::npos) break;
        f.emplace_back(text.substr(start, sep - start));
        start = sep + 1;
    }
    f.emplace_back(text.substr(std::min(start, text.size())));
    f.resize(count);
    return f;
}

} // namespace

KV_FUZZ_TARGET(dates) {
    using namespace kelm44;
    std::string_view text = kvfuzz::Text(data, size);
    std::vector<std::string> f = Fields(text, 6);
    for (int type = 0; type <= 6; ++type) {
        kv::TDateTime d = ParseDateByType(f[0], type, f[1]);
        (void)FormatDateByType(type, f[1], d);
        (void)FormatYearMonthByType(type, f[1], d);
    }
    (void)Date8ToDate(f[0]);
    (void)IsValidDate8(f[0]);
    const long amount = std::strtol(f[2].c_str(), nullptr, 10);
    const int n = static_cast<int>(std::clamp(amount, -1000000L, 1000000L));
    for (const char* part : {"Y", "M", "D"}) (void)DateAdd(kv::Variant(f[0]), part, n);
    (void)ApplyDateRule(f[0], f[1], f[2], f[3], f[4]);
    (void)WeekBoundary(f[0], f[1], f[2]);
    // A cycle or a rule list from the wire, as a job request carries them.
    try {
        kv::Variant v = kv::wire::Decode(f[5]);
        (void)CalcFirstRunDate(f[0], v);
        (void)RecalcConditionValues(v, f[0]);
    } catch (const kv::Exception&) {
    }
    return 0;
}
