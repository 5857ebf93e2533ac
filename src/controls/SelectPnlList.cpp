// The value rows: adding rows with their columns and padding, column sizes,
// duplicate removal and the panel's order of rows.
//
// AddRow keeps what it knows of the rows (the common sub-item count, how many
// rows have a text of each length per column, whether neighbours are free of
// duplicates) for as long as nothing else changed them, so that adding to a
// long sorted list costs a binary insertion and a look at the two neighbours
// instead of a walk over every row. Any other change makes the next AddRow
// start from a full walk, which gives the same result.
#include "controls/SelectPnl.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/TextMetrics.h"
#include <bit>

namespace kelm44 {

using namespace kv;

// Marks the changes AddRow and the duplicate removal make themselves.
class TYenListView::Internal {
public:
    explicit Internal(TYenListView& lv) : lv_(lv) { ++lv_.internal_; }
    ~Internal() { --lv_.internal_; }
    Internal(const Internal&) = delete;
    Internal& operator=(const Internal&) = delete;

private:
    TYenListView& lv_;
};

int InterfaceByteLength(std::string_view utf8) {
    int n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 1;
        bool whole = len > 1 && i + len <= utf8.size();
        for (std::size_t k = 1; whole && k < len; ++k)
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        // A byte that starts no character stands for one byte, as it would become "?".
        n += whole ? 2 : 1;
        i += whole ? len : 1;
    }
    return n;
}

namespace {

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Ignoring case beyond ASCII too; byte order of the upper-cased texts otherwise.
// An ASCII prefix upper-cases to itself, so a difference inside it decides at
// once; only texts alike up to a character beyond ASCII are upper-cased whole.
int CompareNoCase(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80) return CompareStr(AnsiUpperCase(a), AnsiUpperCase(b));
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// CompareNoCase of the captions when their folded keys decide it (they differ
// within the bytes both know), else 0: the rows' own keys, no caption bytes.
int CompareFoldedKeys(const TListItem& a, const TListItem& b) {
    int known = std::min(a.FoldedLength(), b.FoldedLength());
    for (int w = 0; w < 2; ++w, known -= 8) {
        std::uint64_t x = a.FoldedKey(w), y = b.FoldedKey(w);
        if (x == y) continue;
        if (std::countl_zero(x ^ y) / 8 >= known) return 0;
        return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------- TYenListView

TYenListView::TYenListView(TComponent* owner) : TListView(owner) {}

TSelectPanel* TYenListView::Panel() const {
    return dynamic_cast<TSelectPanel*>(Owner());
}

void TYenListView::Touch() {
    if (internal_ == 0) ++stamp_;
}

void TYenListView::ItemInserted(TListItem& item) {
    Touch();
    TListView::ItemInserted(item);
}

void TYenListView::ItemDeleting(TListItem& item) {
    // A row going keeps the counts exact, whoever deletes it.
    if (CacheValid()) CountRow(item, -1);
    Touch();
    TListView::ItemDeleting(item);
}

void TYenListView::ItemChanged(TListItem& item, TItemChange change) {
    if (change == ctText) Touch();
    TListView::ItemChanged(item, change);
}

void TYenListView::ItemsReordered() {
    Touch();
    TListView::ItemsReordered();
}

void TYenListView::ItemsCleared() {
    Touch();
    TListView::ItemsCleared();
}

void TYenListView::WndProc(TMessage& m) {
    if (m.Msg == WM_LBUTTONDOWN) {
        std::weak_ptr<void> life = LifeToken();
        if (CanFocus() && !Focused()) SetFocus();
        if (life.expired() || !Focused()) return;
    }
    TListView::WndProc(m);
}

void TYenListView::CountRow(const TListItem& item, int delta) {
    if (lengths_.size() < static_cast<std::size_t>(subCount_) + 1)
        lengths_.resize(static_cast<std::size_t>(subCount_) + 1);
    for (int c = 0; c <= subCount_; ++c) {
        // The caption in place: ColumnText would copy it.
        int len =
            c == 0 ? InterfaceByteLength(item.Caption()) : InterfaceByteLength(item.ColumnText(c));
        auto& counts = lengths_[static_cast<std::size_t>(c)];
        auto it = counts.try_emplace(len, 0).first;
        it->second += delta;
        if (it->second <= 0) counts.erase(it);
    }
}

// A full walk: every row padded to the longest, the length counts made anew.
void TYenListView::RebuildCache() {
    int most = 0;
    Items()->ForEach([&](const TListItem& row) { most = std::max(most, row.SubItemCount()); });
    subCount_ = 0;
    PadRows(most);
    lengths_.assign(static_cast<std::size_t>(subCount_) + 1, {});
    Items()->ForEach([&](const TListItem& row) { CountRow(row, 1); });
    cacheStamp_ = stamp_;
}

// Gives every row empty sub-items up to count (rows that have more keep them).
void TYenListView::PadRows(int count) {
    Internal in(*this);
    Items()->ForEach([&](TListItem& row) {
        if (row.SubItemCount() < count) row.AddSubItems({}, count);
    });
    if (count > subCount_) {
        lengths_.resize(static_cast<std::size_t>(count) + 1);
        for (int c = subCount_ + 1; c <= count; ++c) {
            auto& counts = lengths_[static_cast<std::size_t>(c)];
            counts.clear();
            if (Items()->Count() > 0) counts[0] = Items()->Count();
        }
        subCount_ = count;
    }
}

int TYenListView::CompareItems(const TListItem& a, const TListItem& b) const {
    if (OnCompare) {
        int r = 0;
        OnCompare(const_cast<TYenListView*>(this), const_cast<TListItem*>(&a),
                  const_cast<TListItem*>(&b), 0, r);
        return r;
    }
    return CompareText(a.Caption(), b.Caption());
}

bool TYenListView::AddRow(const std::vector<std::string>& values) {
    if (values.empty()) return false;
    try {
        TListItem* row = nullptr;
        {
            Internal in(*this);
            while (Columns()->Count() < static_cast<int>(values.size()))
                Columns()->Add()->SetCaption("Data" + std::to_string(Columns()->Count()));
            if (!CacheValid()) RebuildCache();
            int subs = static_cast<int>(values.size()) - 1;
            if (subs > subCount_) PadRows(subs);
            row = Items()->Add();
            row->AddSubItems(std::span(values).subspan(1), subCount_);
            // The caption last: a sorted list places the row by all its columns.
            row->SetCaption(values[0]);
            if (values[0].empty() && SortType() != stNone)
                Items()->Reposition(*row, [this](const TListItem& a, const TListItem& b) {
                    return CompareItems(a, b);
                });
            CountRow(*row, 1);
        }
        if (TSelectPanel* panel = Panel()) panel->RowAdded(*row);
        if (FColumnsAutoSize) AutoSizeColumns();
        return true;
    } catch (const std::exception&) {
        Touch();
        return false;
    }
}

void TYenListView::DeleteRow(int index) {
    Internal in(*this);
    Items()->Delete(index);
}

void TYenListView::ClearRows() {
    Items()->Clear();
}

void TYenListView::AutoSizeColumns() {
    if (!CacheValid()) {
        Internal in(*this);
        RebuildCache();
    }
    int unit = TextWidth(*Font(), "W");
    for (int c = 0; c < Columns()->Count(); ++c) {
        TListColumn* col = Column(c);
        int longest = InterfaceByteLength(col->Caption());
        if (c < static_cast<int>(lengths_.size()) && !lengths_[static_cast<std::size_t>(c)].empty())
            longest = std::max(longest, lengths_[static_cast<std::size_t>(c)].rbegin()->first);
        col->SetWidth(longest * unit);
    }
}

// ---------------------------------------------------------------- the panel's rows

bool TSelectPanel::SameCaption(const TListItem& a, const TListItem& b) const {
    // Keys that differ within the bytes both know: the captions differ however
    // case is folded.
    if (CompareFoldedKeys(a, b) != 0) return false;
    if (checkDuplicate_ == cd_CheckCase) return a.Caption() == b.Caption();
    const std::string &x = a.Caption(), &y = b.Caption();
    return x.size() == y.size() && (SameText(x, y) || (!IsAscii(x) && !IsAscii(y) &&
                                                       AnsiUpperCase(x) == AnsiUpperCase(y)));
}

void TSelectPanel::RemoveDuplicates() {
    if (checkDuplicate_ == cd_None) return;
    TListItems* items = FListView->Items();
    for (int i = items->Count() - 1; i >= 1; --i)
        if (SameCaption(*items->Item(i), *items->Item(i - 1))) FListView->DeleteRow(i);
    dupClean_ = true;
    dupMode_ = checkDuplicate_;
    dupStamp_ = FListView->ChangeStamp();
}

// After AddRow: a list that had no neighbouring duplicates can only have them
// beside the new row, so only its two neighbours are looked at.
void TSelectPanel::RowAdded(TListItem& row) {
    if (checkDuplicate_ == cd_None) {
        dupClean_ = false;
        return;
    }
    if (!dupClean_ || dupMode_ != checkDuplicate_ || dupStamp_ != FListView->ChangeStamp()) {
        RemoveDuplicates();
        return;
    }
    TListItems* items = FListView->Items();
    int p = row.Index();
    // The walk runs from the last row to the second, so the pair after the row comes first.
    if (p + 1 < items->Count() && SameCaption(*items->Item(p + 1), row))
        FListView->DeleteRow(p + 1);
    else if (p > 0 && SameCaption(row, *items->Item(p - 1)))
        FListView->DeleteRow(p);
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate v) {
    if (v != cd_None) SetSortListBox(true);
    checkDuplicate_ = v;
    if (!IsRangeMode()) RemoveDuplicates();
}

void TSelectPanel::SetSortListBox(bool v) {
    sortListBox_ = v;
    FListView->SetSortType(v ? stText : stNone);
}

int TSelectPanel::CompareRows(const TListItem& a, const TListItem& b) const {
    // Captions compare in place: sorted insertion compares a row with many.
    auto column = [](int c, const TListItem& a, const TListItem& b) {
        return c == 0 ? CompareNoCase(a.Caption(), b.Caption())
                      : CompareNoCase(a.ColumnText(c), b.ColumnText(c));
    };
    int r = FSortColumn == 0 ? CompareFoldedKeys(a, b) : 0;
    if (r == 0) r = column(FSortColumn, a, b);
    if (r == 0 && FSortColumn != 0) r = column(0, a, b);
    if (r == 0 && FSortColumn != 1) r = column(1, a, b);
    return FSortAscending ? r : -r;
}

void TSelectPanel::SortByColumn(int column) {
    if (column == FSortColumn) {
        FSortAscending = !FSortAscending;
    } else {
        FSortColumn = column;
        FSortAscending = true;
    }
    FListView->CustomSort([this](TListItem* a, TListItem* b, int) { return CompareRows(*a, *b); });
}

} // namespace kelm44
