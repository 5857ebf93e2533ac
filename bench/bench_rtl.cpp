// Costs of the runtime text helpers on the paths that run per value: log
// stamps, variant-to-text conversions, replacing in long texts.
#include "bench.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

#include <string>

namespace {

// Runs each helper in a batch and reports the median batch time divided by the batch size, because
// a single call is too short for the clock. The running number goes to the callback, which uses it
// to vary the input from call to call. Replacing is timed apart, per byte at two text sizes, so a
// cost that grows faster than the text shows up as a higher second figure.
template <class F> void perCall(const char* name, int n, F&& fn) {
    double ns = bench::median_ns(9, [&] {
        for (int i = 0; i < n; ++i)
            fn(i);
    });
    bench::report(name, ns / n, "ns/call");
}

} // namespace

int main() {
    const kv::TDateTime stamp = kv::EncodeDateTime(2004, 3, 5, 14, 7, 9, 45);
    perCall("format_date_pattern", 20000, [](int i) {
        // The remainders keep the month within 1 to 12 and the day within 1 to 28.
        bench::keep(kv::Format("%.4d%s%.2d%s%.2d", 2004, "/", i % 12 + 1, "/", i % 28 + 1));
    });
    perCall("format_error_line", 20000, [](int i) {
        bench::keep(kv::Format("EDBEngineError Error %.2d: Code: %d, Message: %s", 1, i,
                               "deadlock victim"));
    });
    perCall("format_date_time_log_stamp", 20000, [&](int i) {
        // A TDateTime counts days, so 1e-5 moves the stamp on by 0.864 s per call.
        bench::keep(kv::FormatDateTime("YYYY/MM/DD hh:nn:ss:zzz", stamp + i * 1e-5));
    });
    perCall("float_to_str", 20000, [](int i) { bench::keep(kv::FloatToStr(i * 0.37)); });
    perCall("format_float_grouped", 20000,
            [](int i) { bench::keep(kv::FormatFloat("#,##0.00", i * 1234.567)); });
    perCall("str_to_int64", 20000, [](int i) {
        std::int64_t v;
        bench::keep(kv::TryStrToInt64(i % 2 ? "1234567890" : "-42", v));
    });

    // Replacing in a long text must stay linear in its length.
    for (int kb : {64, 1024}) {
        std::string text;
        // The text may run past the target by part of a piece, so the figure divides by its real
        // size. Each piece holds two matches, found only because case is ignored.
        while (text.size() < std::size_t(kb) * 1024)
            text += "SELECT $$TABLE.FIELD FROM $$TABLE WHERE x = 'Ä' ";
        double ns = bench::median_ns(5, [&] {
            bench::keep(
                kv::StringReplace(text, "$$table", "erp.", kv::rfReplaceAll | kv::rfIgnoreCase));
        });
        bench::report("string_replace_ignore_case_" + std::to_string(kb) + "k",
                      ns / double(text.size()), "ns/byte");
    }
    return 0;
}
