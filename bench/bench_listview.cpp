// Adding rows to a list view that keeps itself sorted by caption, as the
// selection panel fills its list: per row at 1,000 and at 10,000 rows. The
// cost per row must stay nearly flat (each row is placed by a binary search,
// not by sorting the list again).
#include "bench.h"
#include "platform/vcl/ListView.h"
#include <random>

namespace {

double PerRowNs(int rows) {
    std::mt19937 rng(42);
    std::vector<std::string> captions;
    captions.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        captions.push_back("P" + std::to_string(rng() % 1000000));
    double ns = bench::median_ns(5, [&] {
        kv::TListView lv(nullptr);
        lv.SetSortType(kv::stText);
        for (const std::string& c : captions) {
            kv::TListItem* it = lv.Items()->Add();
            it->SetCaption(c);
            it->SubItems().Add("x");
        }
        bench::keep(lv.Items()->Count());
    });
    return ns / rows;
}

} // namespace

int main() {
    double small = PerRowNs(1000), large = PerRowNs(10000);
    bench::report("listview_sorted_add_per_row_1000", small, "ns");
    bench::report("listview_sorted_add_per_row_10000", large, "ns");
    bench::report("listview_sorted_add_growth_10000_vs_1000", large / small, "ratio");
    return 0;
}
