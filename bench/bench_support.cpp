// Support library figures: the variant text conversion against a plain loop
// over the same converter, and the period date rules per call.
#include "bench.h"

#include <malloc.h>
#include <span>
#include <string>
#include <vector>

#include "support/LibStrs.h"
#include "support/PeriodRules.h"

using kv::Variant;
using namespace kelm44;

namespace {

constexpr int kTexts = 1'000'000;

// Short texts as the job parameters carry them: Chinese captions mixed with codes.
std::vector<std::string> MixedTexts() {
    const char* words[] = {"采购单", "供应商", "甲", "仓库", "交货日期", "", "品号"};
    std::vector<std::string> texts;
    texts.reserve(kTexts);
    unsigned x = 12345;
    for (int i = 0; i < kTexts; ++i) {
        x = x * 1103515245u + 12345u;
        std::string s = words[(x >> 8) % 7];
        s += "PO-" + std::to_string(i % 100000);
        if ((x >> 16) % 3 == 0) s += words[(x >> 20) % 7];
        texts.push_back(std::move(s));
    }
    return texts;
}

template <class Texts> Variant ArrayOf(const Texts& texts) {
    Variant arr = kv::VarArrayCreate({{0, static_cast<int>(texts.size()) - 1}});
    std::span<Variant> e = arr.Array().Elements();
    for (std::size_t i = 0; i < texts.size(); ++i)
        e[i] = Variant(texts[i]);
    return arr;
}

// The walk against a plain loop that converts the same texts with the same
// converter into a vector; a loop that builds the same variant array by hand
// is printed beside it.
template <class Out, class Conv>
void Compare(const char* walkName, const char* loopName, const Variant& arr, Conv convert,
             Variant (*walk)(const Variant&, int)) {
    const int reps = 7;
    const int n = static_cast<int>(arr.Array().Size());
    double walked = bench::median_ns(reps, [&] {
        Variant r = walk(arr, 936);
        bench::keep(r);
    });
    double looped = bench::median_ns(reps, [&] {
        Variant r = kv::VarArrayCreate({{0, n - 1}});
        std::span<const Variant> from = arr.Array().Elements();
        std::span<Variant> to = r.Array().Elements();
        for (int i = 0; i < n; ++i)
            to[i] = Variant(convert(from[i]));
        bench::keep(r);
    });
    double bare = bench::median_ns(reps, [&] {
        std::vector<Out> out;
        out.reserve(n);
        for (const Variant& e : arr.Array().Elements())
            out.push_back(convert(e));
        bench::keep(out);
    });
    std::string w = walkName, l = loopName;
    bench::report(w + "_1M_texts", walked / 1e6, "ms");
    bench::report(l + "_loop_into_variant_array_1M_texts", looped / 1e6, "ms");
    bench::report(l + "_loop_into_vector_1M_texts", bare / 1e6, "ms");
    bench::report(w + "_vs_variant_array_loop", walked / looped, "ratio");
    // The figure with the bound: the walk against the plain loop.
    bench::report(w + "_vs_plain_loop", walked / bare, "ratio");
}

void ConversionFigures() {
    const std::vector<std::string> narrow = MixedTexts();
    std::vector<std::u16string> wide;
    wide.reserve(narrow.size());
    for (const std::string& s : narrow)
        wide.push_back(CodePageToWide(s, 936));
    Compare<std::u16string>(
        "VarCodePageToWide", "CodePageToWide", ArrayOf(narrow),
        [](const Variant& v) { return CodePageToWide(*v.StringPtr(), 936); }, VarCodePageToWide);
    Compare<std::string>(
        "VarWideToCodePage", "WideToCodePage", ArrayOf(wide),
        [](const Variant& v) { return WideToCodePage(*v.WStringPtr(), 936); }, VarWideToCodePage);
}

template <class F> double PerCall(F&& call) {
    const int calls = 20000;
    return bench::median_ns(9,
                            [&] {
                                for (int i = 0; i < calls; ++i)
                                    call();
                            }) /
           calls;
}

std::string Rule(std::initializer_list<const char*> fields) {
    std::string r;
    for (const char* f : fields) {
        if (!r.empty()) r += '\003';
        r += f;
    }
    return r;
}

void PeriodFigures() {
    struct Cycle {
        const char* name;
        Variant spec;
    } cycles[] = {
        {"CalcFirstRunDate_days", kv::VarArrayOf({0, "3"})},
        {"CalcFirstRunDate_weekly", kv::VarArrayOf({1, kv::VarArrayOf({2, 1})})},
        {"CalcFirstRunDate_monthly_day", kv::VarArrayOf({2, kv::VarArrayOf({0, 1, 31})})},
        {"CalcFirstRunDate_monthly_weekday", kv::VarArrayOf({2, kv::VarArrayOf({1, 1, 4, 5})})},
        {"CalcFirstRunDate_hourly", kv::VarArrayOf({3, 4})},
    };
    for (const Cycle& c : cycles) {
        double ns = PerCall([&] {
            std::string first = CalcFirstRunDate("20040131", c.spec);
            bench::keep(first);
        });
        bench::report(c.name, ns, "ns");
    }

    // Ten rules over ten values: singles, ranges and year-months, active and not.
    Variant values = kv::VarArrayCreate({{1, 10}});
    Variant rules = kv::VarArrayCreate({{0, 10}});
    rules[0] = 10;
    for (int i = 1; i <= 10; ++i) {
        std::string pos = std::to_string(i);
        switch (i % 3) {
        case 0:
            values[i] = kv::VarArrayOf({"\004", "20000101", "20001231"});
            rules[i] = Rule(
                {"0", "r", "Y", "-1", "1", "1", "0", "Y", "-1", "1", "2", "0", "D", pos.c_str()});
            break;
        case 1:
            values[i] = "20000101";
            rules[i] = Rule({"1", "d", i == 4 ? "N" : "Y", "-2", "0", "2", "0", "D", pos.c_str()});
            break;
        default:
            values[i] = "200001";
            rules[i] = Rule({"1", "m", "Y", "-1", "1", "0", "0", "M", pos.c_str()});
            break;
        }
    }
    Variant input = kv::VarArrayCreate({{1, 3}});
    input[1] = values;
    input[2] = "period";
    input[3] = rules;
    double ns = PerCall([&] {
        Variant out = RecalcConditionValues(input, "20040315");
        bench::keep(out);
    });
    bench::report("RecalcConditionValues_10_rules", ns, "ns");
}

} // namespace

int main() {
    // glibc serves blocks up to 32 MB from the heap once one was freed, larger
    // ones from fresh pages every time: the million-element variant array
    // (40 MB) would pay page faults the vector of strings (32 MB) does not.
    // Keep both in the heap so that the figures compare the conversions.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    ConversionFigures();
    PeriodFigures();
    return 0;
}
