// Adding rows to the selection panel's list as lookups do: sorted, with
// duplicate checking and automatic column sizes on, one row at a time, at
// 1,000 and 10,000 rows. Per row, and the whole 10,000.
#include "bench.h"
#include "controls/SelectPnl.h"
#include "platform/rtl/DynLib.h"
#include "platform/vcl/Forms.h"
#include <cstdio>
#include <random>

namespace {

// Order numbers in random order, every tenth one a repeat of an earlier one
// in another case (the duplicate check removes it).
std::vector<std::vector<std::string>> MakeRows(int n) {
    std::mt19937 rng(4401);
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<std::size_t>(n));
    char buf[32];
    for (int i = 0; i < n; ++i) {
        if (i % 10 == 9) {
            std::vector<std::string> again = rows[rng() % rows.size()];
            for (char& c : again[0])
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            rows.push_back(std::move(again));
            continue;
        }
        std::snprintf(buf, sizeof buf, "PO%02u-%011u", static_cast<unsigned>(rng() % 20),
                      static_cast<unsigned>(rng() % 100000000));
        rows.push_back({buf, "供应商" + std::to_string(rng() % 500)});
    }
    return rows;
}

double NsPerRow(kelm44::TSelectPanel& panel, int n) {
    auto rows = MakeRows(n);
    kelm44::TYenListView& lv = *panel.ListView();
    auto once = [&] {
        lv.ClearRows();
        for (const auto& r : rows)
            lv.AddRow(r);
        bench::keep(lv.Items()->Count());
    };
    once(); // warm up
    return bench::median_ns(n >= 10000 ? 7 : 31, once) / n;
}

} // namespace

int main() {
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    auto* form = kv::New<kv::TForm>(nullptr);
    auto* panel = kv::New<kelm44::TSelectPanel>(form);
    panel->SetParent(form);
    panel->SetStyle(kelm44::sp_Discrete);
    panel->SetCheckDuplicate(kelm44::cd_CaseInsensitive); // sorts as well

    double small = NsPerRow(*panel, 1000), large = NsPerRow(*panel, 10000);
    bench::report("selpnl_addrow_sorted_dedup_1000_per_row", small / 1e3, "us");
    bench::report("selpnl_addrow_sorted_dedup_10000_per_row", large / 1e3, "us");
    bench::report("selpnl_addrow_sorted_dedup_10000_total", large * 10000 / 1e6, "ms");
    bench::report("selpnl_addrow_per_row_ratio_10000_to_1000", large / small, "ratio");
    form->Free();
    return 0;
}
