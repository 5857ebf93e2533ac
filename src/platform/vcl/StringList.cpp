/*
 * Keeps ordered lines of text, each with an object pointer, and converts whole lists to and from
 * line-broken, delimited and name=value text. The base class builds its operations on a few
 * virtual primitives; bulk loads go through AddObject, where the derived list picks the position
 * and applies its duplicates rule. Sorting and binary search share one virtual comparison, which
 * must agree with the stored order while the list is sorted. Bulk edits run between BeginUpdate
 * and EndUpdate, whose counter folds their notifications into one pair.
 */
#include "platform/vcl/StringList.h"
#include <algorithm>
#include <numeric>

namespace kv {

// Letters fold to lower case, so '_' (95) sorts before 'A' (compared as 97). When one text is a
// prefix of the other the shorter comes first: "Tab" against "TABLE" gives -1.
int CompareTextAscii(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned bytes make values from 0x80 up sort after ASCII whether or not char is signed.
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// ---------------------------------------------------------------- TStrings

void TStrings::CheckIndex(int index, int limit) const {
    // The limit is exclusive: callers pass Count() to reach an existing line and Count() + 1 to
    // allow insertion at the end.
    if (index < 0 || index >= limit)
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
    return CompareTextAscii(a, b);
}

int TStrings::AddObject(const std::string& s, void* object) {
    int index = Count();
    InsertObject(index, s, object);
    return index;
}

void TStrings::AddStrings(const TStrings& other) {
    BeginUpdate();
    try {
        for (int i = 0; i < other.Count(); ++i)
            AddObject(other.Get(i), other.GetObject(i));
    } catch (...) {
        // The counter must come down before the exception leaves, for instance when a duplicate is
        // refused; otherwise later changes would stay silent.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Assign(const TStrings& other) {
    // Clear would empty the source too if a list were assigned to itself.
    if (&other == this) return;
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < other.Count(); ++i)
            AddObject(other.Get(i), other.GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The target index counts in the list after removal: moving 0 to 2 in A, B, C first leaves B, C
// and then inserts at 2, giving B, C, A.
void TStrings::Move(int from, int to) {
    if (from == to) return;
    CheckIndex(from, Count());
    CheckIndex(to, Count());
    // Text and object are copied out first, because Delete removes the line that Get refers to.
    std::string s = Get(from);
    void* o = GetObject(from);
    BeginUpdate();
    Delete(from);
    InsertObject(to, s, o);
    EndUpdate();
}

void TStrings::Exchange(int a, int b) {
    CheckIndex(a, Count());
    CheckIndex(b, Count());
    std::string sa = Get(a), sb = Get(b);
    void *oa = GetObject(a), *ob = GetObject(b);
    BeginUpdate();
    Put(a, sb);
    PutObject(a, ob);
    Put(b, sa);
    PutObject(b, oa);
    EndUpdate();
}

// Texts are compared byte for byte, without the case rule of CompareStrings, and the attached
// objects are ignored.
bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = Get(i);
        auto p = line.find(NameValueSeparator);
        // Only the part before the first separator is the name, so "a=b=c" is found as "a". A line
        // without a separator never matches.
        if (p != std::string::npos &&
            CompareStrings(std::string_view(line).substr(0, p), name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const void* object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

// The first pass sums the sizes so that the second can append without reallocating. The last line
// gets a break too, which tells an empty list ("") from one empty line (a lone break).
std::string TStrings::Text() const {
    std::size_t total = 0;
    for (int i = 0; i < Count(); ++i)
        total += Get(i).size() + LineBreak.size();
    std::string out;
    out.reserve(total);
    for (int i = 0; i < Count(); ++i) {
        out += Get(i);
        out += LineBreak;
    }
    return out;
}

// A break at the very end adds no extra line: "a\nb" and "a\nb\n" both give two lines.
void TStrings::SetText(std::string_view text) {
    BeginUpdate();
    try {
        Clear();
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t j = i;
            while (j < text.size() && text[j] != '\r' && text[j] != '\n')
                ++j;
            Add(std::string(text.substr(i, j - i)));
            // Testing CR and then LF takes a CR LF pair as one break, while LF CR counts as two
            // and leaves an empty line between.
            if (j < text.size() && text[j] == '\r') ++j;
            if (j < text.size() && text[j] == '\n') ++j;
            i = j;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

namespace {

bool NeedsQuote(std::string_view s, char delimiter, char quote) {
    if (s.empty()) return true;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        // The blank test matches IsBlank, so text that SplitItems would break at gets quoted.
        // Being unsigned, it leaves UTF-8 bytes from 0x80 up alone.
        if (u <= ' ' || c == delimiter || c == quote) return true;
    }
    return false;
}

// Quotes inside the text are doubled, so a"b becomes "a""b".
std::string Quoted(std::string_view s, char quote) {
    std::string out(1, quote);
    for (char c : s) {
        if (c == quote) out += quote;
        out += c;
    }
    out += quote;
    return out;
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string TStrings::JoinItems(char delimiter, char quote) const {
    // A single empty line must still read back as one line.
    if (Count() == 1 && Get(0).empty()) return std::string(2, quote);
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        if (i) out += delimiter;
        const std::string& s = Get(i);
        // Empty items are written as nothing between delimiters: a, an empty line and b c become
        // a,,"b c".
        out += !s.empty() && NeedsQuote(s, delimiter, quote) ? Quoted(s, quote) : s;
    }
    return out;
}

// Blanks and delimiters both end an unquoted item, and blanks around a delimiter are dropped. For
// example a, "b,c" d, gives four items: a, then b,c, then d, then an empty one for the trailing
// delimiter.
void TStrings::SplitItems(std::string_view text, char delimiter, char quote) {
    BeginUpdate();
    try {
        Clear();
        std::size_t i = 0, n = text.size();
        while (i < n && IsBlank(text[i]))
            ++i;
        while (i < n) {
            std::string item;
            if (text[i] == quote) {
                ++i;
                // A quoted item runs to its closing quote, or to the end of the text if there is
                // none.
                while (i < n) {
                    if (text[i] == quote) {
                        // A doubled quote stands for one quote character and does not close the
                        // item.
                        if (i + 1 < n && text[i + 1] == quote) {
                            item += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    item += text[i++];
                }
            } else {
                // At a delimiter this takes nothing, which yields an empty item; the delimiter is
                // consumed below, so the outer loop still advances.
                while (i < n && !IsBlank(text[i]) && text[i] != delimiter)
                    item += text[i++];
            }
            Add(item);
            while (i < n && IsBlank(text[i]))
                ++i;
            if (i < n && text[i] == delimiter) {
                ++i;
                while (i < n && IsBlank(text[i]))
                    ++i;
                if (i >= n) Add(""); // a trailing delimiter ends with an empty item
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::DelimitedText() const {
    return JoinItems(Delimiter, QuoteChar);
}
void TStrings::SetDelimitedText(std::string_view text) {
    SplitItems(text, Delimiter, QuoteChar);
}
std::string TStrings::CommaText() const {
    return JoinItems(',', '"');
}
void TStrings::SetCommaText(std::string_view text) {
    SplitItems(text, ',', '"');
}

std::string TStrings::Names(int index) const {
    const std::string& line = Get(index);
    auto p = line.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : line.substr(0, p);
}

std::string TStrings::ValueFromIndex(int index) const {
    const std::string& line = Get(index);
    auto p = line.find(NameValueSeparator);
    // Everything after the first separator belongs to the value, so "a=b=c" gives "b=c".
    return p == std::string::npos ? std::string() : line.substr(p + 1);
}

// A missing name and a line with an empty value both return an empty string; IndexOfName tells
// them apart.
std::string TStrings::Values(std::string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValue(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string line = std::string(name) + NameValueSeparator + std::string(value);
    if (i < 0)
        Add(line);
    else
        Put(i, line);
}

void TStrings::BeginUpdate() {
    // The state is announced before the counter rises because Changing stays silent once
    // UpdateCount is above zero. Nested calls only count.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // A call without a matching BeginUpdate is ignored, so the counter can't go negative.
    if (updateCount_ == 0) return;
    // Here the counter drops first, so that Changed sees zero and fires once for the outermost
    // block.
    if (--updateCount_ == 0) SetUpdateState(false);
}

// ------------------------------------------------------------- TStringList

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareTextAscii(a, b);
}

void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(*this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(*this);
}

const std::string& TStringList::Get(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].text;
}

void* TStringList::GetObject(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::Put(int index, const std::string& s) {
    // Replacing text in place could break the order that Find relies on, so a sorted list refuses
    // it. PutObject needs no such check, since objects play no part in the order.
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    Changing();
    items_[static_cast<std::size_t>(index)].text = s;
    Changed();
}

void TStringList::PutObject(int index, void* object) {
    CheckIndex(index, Count());
    Changing();
    items_[static_cast<std::size_t>(index)].object = object;
    Changed();
}

void TStringList::InsertObject(int index, const std::string& s, void* object) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count() + 1);
    InsertItem(index, s, object);
}

// Performs no sorted check: the caller must supply a position that keeps the order, as AddObject
// does.
void TStringList::InsertItem(int index, std::string s, void* object) {
    Changing();
    items_.insert(static_cast<std::size_t>(index), Item{std::move(s), object});
    Changed();
}

// An unsorted list appends and ignores the duplicates setting. A sorted one inserts where Find
// points; with dupAccept, adding "B" to a, b, c without case sensitivity moves that index from 1
// to 2, behind the equal line.
int TStringList::AddObject(const std::string& s, void* object) {
    if (!sorted_) {
        int index = Count();
        InsertItem(index, s, object);
        return index;
    }
    int index;
    if (Find(s, index)) {
        // The existing line keeps its own object; the one passed in is not stored.
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError)
            throw EStringListError("String list does not allow duplicates: \"" + s + "\"");
        // Equal lines keep the order they were added in.
        index = static_cast<int>(items_.partition_point(
            [&](const Item& it) { return CompareStrings(it.text, s) <= 0; }));
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    Changing();
    items_.erase(static_cast<std::size_t>(index));
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list raises no events.
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

// Swapping whole items changes text and object together under one pair of notifications, where the
// base version makes four separate writes.
void TStringList::Exchange(int a, int b) {
    CheckIndex(a, Count());
    CheckIndex(b, Count());
    if (a == b) return;
    Changing();
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
    Changed();
}

int TStringList::IndexOf(std::string_view s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

// Counts the lines that compare below s, which is only meaningful while they are ordered by the
// current CompareStrings. In a, c the text "b" gives index 1 and false; "z" gives 2, equal to the
// size, hence the bounds test before the item is read.
bool TStringList::Find(std::string_view s, int& index) const {
    std::size_t i =
        items_.partition_point([&](const Item& it) { return CompareStrings(it.text, s) < 0; });
    index = static_cast<int>(i);
    return i < items_.size() && CompareStrings(items_[i].text, s) == 0;
}

void TStringList::Sort() {
    if (items_.size() < 2) return;
    Changing();
    items_.stable_sort(
        [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
    Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    if (items_.size() < 2) return;
    // The comparer works on indexes, so sort a permutation and apply it.
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    // The list stays untouched while comparing, so the indexes passed to the comparer keep their
    // meaning, and an exception from it leaves the lines as they were. An order of 2, 0, 1 puts
    // the former third line first.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> all;
    all.reserve(order.size());
    for (int i : order)
        all.push_back(items_[static_cast<std::size_t>(i)]);
    Changing();
    Permute(std::move(all));
    Changed();
}

void TStringList::Permute(std::vector<Item> ordered) {
    items_.assign_all(std::move(ordered));
}

// Lines are put in order before the flag is set. Switching sorting off leaves them where they are.
void TStringList::SetSorted(bool value) {
    if (value == sorted_) return;
    if (value) Sort();
    sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == caseSensitive_) return;
    caseSensitive_ = value;
    // The new case rule can change the order, and binary search would miss lines left in the old
    // one.
    if (sorted_) Sort();
}

} // namespace kv
