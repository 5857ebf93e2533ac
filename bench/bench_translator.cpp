// Translation library through TTranslator: the one-time build of the converters, a bind
// after an unbind (which must not build them again) and the cost of one 100-character text.
#include "bench.h"

#include "language/TranslatorU.h"
#include "platform/rtl/DynLib.h"

#include <chrono>
#include <memory>

using kelm44::TTranslator;

namespace {

double ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// 100 characters of the kind of text the forms convert.
std::string SimplifiedText() {
    std::string s;
    while (s.size() < 100 * 3)
        s += "采购单批次处理：后台处理或直接处理，打印日期与通知人员。";
    return s.substr(0, 100 * 3);
}

} // namespace

int main() {
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    const std::string simplified = SimplifiedText();

    auto t0 = std::chrono::steady_clock::now();
    auto translator = std::make_unique<TTranslator>();
    std::string traditional = translator->ToTraditional(simplified);
    bench::report("translator_first_to_traditional", ElapsedMs(t0), "ms");
    t0 = std::chrono::steady_clock::now();
    bench::keep(translator->ToSimplified(traditional));
    bench::report("translator_first_to_simplified", ElapsedMs(t0), "ms");

    translator.reset();
    t0 = std::chrono::steady_clock::now();
    translator = std::make_unique<TTranslator>();
    bench::keep(translator->ToTraditional(simplified));
    bench::report("translator_rebind_and_first_call", ElapsedMs(t0), "ms");

    double ns = bench::median_ns(2001, [&] { bench::keep(translator->ToTraditional(simplified)); });
    bench::report("translator_to_traditional_100ch", ns / 1000, "us");
    ns = bench::median_ns(2001, [&] { bench::keep(translator->ToSimplified(traditional)); });
    bench::report("translator_to_simplified_100ch", ns / 1000, "us");
}
