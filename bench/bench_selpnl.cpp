// Adding rows to the selection panel's list as lookups do: sorted, with
// duplicate checking and automatic column sizes on, one row at a time, at
// 1,000, 10,000 and 100,000 rows. Per row, the whole fill, and the memory a
// row takes, each beside a plain map of the same texts (keyed by the caption
// without regard to case, so that it drops the same duplicates) filled in
// turn with the panel.
#include "bench.h"
#include "controls/SelectPnl.h"
#include "platform/rtl/DynLib.h"
#include "platform/vcl/Forms.h"
#include <cstdio>
#include <malloc.h>
#include <map>
#include <random>
#include <strings.h>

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

struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};
using TPlainMap = std::map<std::string, std::string, NoCase>;

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// The panel against the plain map on the same rows: time of a fill, then heap
// bytes per row held.
void Compare(kelm44::TSelectPanel& panel, int n) {
    auto rows = MakeRows(n);
    kelm44::TYenListView& lv = *panel.ListView();
    auto fillPanel = [&] {
        lv.ClearRows();
        for (const auto& r : rows)
            lv.AddRow(r);
        bench::keep(lv.Items()->Count());
    };
    auto fillMap = [&] {
        TPlainMap m;
        for (const auto& r : rows)
            m.try_emplace(r[0], r[1]);
        bench::keep(m.size());
    };
    fillPanel(); // warm up
    fillMap();
    auto [panelNs, mapNs] = bench::paired_median_ns(7, fillPanel, fillMap);
    std::string name = "selpnl_fill_" + std::to_string(n);
    bench::report(name + "_total", panelNs / 1e6, "ms");
    bench::report(name + "_plain_map_total", mapNs / 1e6, "ms");
    bench::report(name + "_over_plain_map", panelNs / mapNs, "ratio");

    lv.ClearRows();
    std::size_t before = HeapInUse();
    for (const auto& r : rows)
        lv.AddRow(r);
    double panelBytes = static_cast<double>(HeapInUse() - before) / lv.Items()->Count();
    double texts = 0;
    lv.Items()->ForEach([&](const kv::TListItem& row) {
        texts += static_cast<double>(row.Caption().size());
        for (int i = 0; i < row.SubItems().Count(); ++i)
            texts += static_cast<double>(row.SubItems().Get(i).size());
    });
    texts /= lv.Items()->Count();
    lv.ClearRows();
    before = HeapInUse();
    double mapBytes;
    {
        TPlainMap m;
        for (const auto& r : rows)
            m.try_emplace(r[0], r[1]);
        mapBytes = static_cast<double>(HeapInUse() - before) / static_cast<double>(m.size());
    }
    bench::report(name + "_text_bytes_per_row", texts, "B");
    bench::report(name + "_bytes_per_row", panelBytes, "B");
    bench::report(name + "_plain_map_bytes_per_row", mapBytes, "B");
    bench::report(name + "_bytes_over_plain_map", panelBytes / mapBytes, "ratio");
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
    Compare(*panel, 100000);
    form->Free();
    return 0;
}
