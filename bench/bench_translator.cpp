// Translation library through TTranslator: the one-time build of the converters, a bind
// after an unbind (which must not build them again, so beside a plain call) and the
// cost of one 100-character text; beside each, raw OpenCC doing the same: building
// its converters and their first text, building its s2tw converter against mapping
// the dictionary image, and converting the same and distinct texts.
#include "bench.h"

#include "DictImage.h"
#include "ImageDict.h"
#include "ScriptConverter.h"
#include "language/TranslatorU.h"
#include "platform/rtl/DynLib.h"

#include <opencc/SimpleConverter.hpp>

#include <chrono>
#include <memory>

using kelm44::TTranslator;

namespace {

double ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

const char* const kPhrase = "采购单批次处理：后台处理或直接处理，打印日期与通知人员。头发发展干部";

// 100 characters of the kind of text the forms convert, starting at character `shift`
// of the phrase (so that texts differ).
std::string SimplifiedText(int shift = 0) {
    std::string s;
    while (s.size() < (100 + 40) * 3)
        s += kPhrase;
    return s.substr((shift % 40) * 3, 100 * 3);
}

void Ratio(const std::string& name, double ours, double theirs, const char* unit, double scale) {
    bench::report(name, ours / scale, unit);
    bench::report(name + "_opencc", theirs / scale, unit);
    bench::report(name + "_ratio", ours / theirs, "ratio");
}

} // namespace

int main() {
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    const std::string simplified = SimplifiedText();

    using namespace kvlanguage;
    auto t0 = std::chrono::steady_clock::now();
    auto translator = std::make_unique<TTranslator>();
    std::string traditional = translator->ToTraditional(simplified);
    const double firstT = ElapsedMs(t0);
    t0 = std::chrono::steady_clock::now();
    bench::keep(translator->ToSimplified(traditional));
    const double firstS = ElapsedMs(t0);
    // OpenCC's first texts, each with the building of its converter.
    t0 = std::chrono::steady_clock::now();
    opencc::SimpleConverter rawT(PlanOf(Script::Traditional).config);
    const std::string traditionalUtf8 = rawT.Convert(simplified);
    const double openccFirstT = ElapsedMs(t0);
    t0 = std::chrono::steady_clock::now();
    opencc::SimpleConverter rawS(PlanOf(Script::Simplified).config);
    bench::keep(rawS.Convert(traditionalUtf8));
    const double openccFirstS = ElapsedMs(t0);
    Ratio("translator_first_to_traditional", firstT, openccFirstT, "ms", 1);
    Ratio("translator_first_to_simplified", firstS, openccFirstS, "ms", 1);

    translator.reset();
    t0 = std::chrono::steady_clock::now();
    translator = std::make_unique<TTranslator>();
    bench::keep(translator->ToTraditional(simplified));
    const double rebind = ElapsedMs(t0);
    bench::report("translator_rebind_and_first_call", rebind, "ms");

    // The same text again and again, the library and raw OpenCC in turn.
    auto [ourT, theirT] = bench::paired_median_ns(
        2001, [&] { bench::keep(translator->ToTraditional(simplified)); },
        [&] { bench::keep(rawT.Convert(simplified)); });
    Ratio("translator_to_traditional_100ch", ourT, theirT, "us", 1e3);
    auto [ourS, theirS] = bench::paired_median_ns(
        2001, [&] { bench::keep(translator->ToSimplified(traditional)); },
        [&] { bench::keep(rawS.Convert(traditionalUtf8)); });
    Ratio("translator_to_simplified_100ch", ourS, theirS, "us", 1e3);
    // A bind after an unbind builds nothing: its first call costs about a call.
    bench::report("translator_rebind_and_first_call_over_call", rebind * 1e6 / ourT, "ratio");

    // A converter ready for its first text: the library's (image mapped, OpenCC's
    // segmentation and chain over it) against OpenCC building its own.
    const std::string image = std::string(KV_MODULE_DIR) + "/" + kDictImageName;
    auto [ours, theirs] = bench::paired_median_ns(
        7,
        [&] {
            auto img = DictImage::Open(image);
            auto conv =
                img ? ImageConverter(*img, kOpenccDataFolder, Script::Traditional) : nullptr;
            if (conv) bench::keep(conv->Convert(simplified));
        },
        [&] {
            opencc::SimpleConverter conv(PlanOf(Script::Traditional).config);
            bench::keep(conv.Convert(simplified));
        });
    Ratio("translator_startup", ours, theirs, "ms", 1e6);

    // Distinct 100-character texts through the library's byte interface (code page
    // 936 in, 950 out) against raw OpenCC on the UTF-8 texts.
    opencc::SimpleConverter& raw = rawT;
    int shift = 1000;
    std::tie(ours, theirs) = bench::paired_median_ns(
        201,
        [&] {
            const int k = ++shift;
            bench::keep(translator->ToTraditional(SimplifiedText(k) + "#" + std::to_string(k)));
        },
        [&] {
            const int k = ++shift;
            bench::keep(raw.Convert(SimplifiedText(k) + "#" + std::to_string(k)));
        });
    Ratio("translator_distinct_100ch", ours, theirs, "us", 1e3);
}
