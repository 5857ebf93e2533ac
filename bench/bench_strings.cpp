// Adding to a sorted string list in random order, per item at 10,000 and
// 100,000 items; the ratio stays near 1 when an add does not walk the list.
#include "bench.h"
#include "platform/vcl/Classes.h"
#include <random>

namespace {

std::vector<std::string> Lines(int n) {
    std::mt19937 rng(42);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        lines.push_back("item" + std::to_string(rng()));
    return lines;
}

double SortedAddNsPerItem(int n) {
    auto lines = Lines(n);
    auto once = [&] {
        kv::TStringList l;
        l.SetSorted(true);
        l.SetDuplicates(kv::dupAccept);
        for (const auto& s : lines)
            l.Add(s);
        bench::keep(l.Count());
    };
    once(); // warm up
    return bench::median_ns(n >= 100000 ? 5 : 20, once) / n;
}

} // namespace

int main() {
    double small = SortedAddNsPerItem(10000);
    double large = SortedAddNsPerItem(100000);
    bench::report("stringlist_sorted_add_10000_per_item", small / 1e3, "us");
    bench::report("stringlist_sorted_add_100000_per_item", large / 1e3, "us");
    bench::report("stringlist_sorted_add_ratio_100000_to_10000", large / small, "ratio");
    return 0;
}
