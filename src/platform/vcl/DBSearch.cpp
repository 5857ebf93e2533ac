// The dataset's searches, bookmarks and refreshing.
#include "platform/vcl/DB.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include <algorithm>

namespace kv {

// ---------------------------------------------------------------- searching

std::vector<Variant> TDataSet::KeyValues(const Variant& v, std::size_t count) const {
    // An array gives one key per element, between its own bounds rather than from zero; anything
    // else is a single key. Two key fields with one plain value therefore raise EDatabaseError.
    std::vector<Variant> keys;
    if (v.IsArray()) {
        int lo = VarArrayLowBound(v, 1), hi = VarArrayHighBound(v, 1);
        for (int i = lo; i <= hi; ++i)
            keys.push_back(v[i]);
    } else {
        keys.push_back(v);
    }
    if (keys.size() != count)
        throw EDatabaseError(Name() + ": " + std::to_string(count) + " key fields but " +
                             std::to_string(keys.size()) + " key values");
    return keys;
}

// cols and keys run in parallel, and every pair must match. Text is compared as text, and so is a
// null value against a text key; the rest goes through CompareVariants, where the options have no
// effect.
bool TDataSet::Matches(const Row& row, const std::vector<int>& cols,
                       const std::vector<Variant>& keys, TLocateOptions options) const {
    bool ci = options.Contains(loCaseInsensitive), partial = options.Contains(loPartialKey);
    for (std::size_t k = 0; k < cols.size(); ++k) {
        const Variant& value = row[static_cast<std::size_t>(cols[k])];
        const Variant& key = keys[k];
        if (value.IsText() || (value.IsNull() && key.IsText())) {
            std::string v = VarToStr(value), s = VarToStr(key);
            // For a partial key the value is cut to the key's length in bytes: key "Smi" finds
            // "Smith", while the shorter value "Sm" stays as it is and does not match.
            if (partial && v.size() > s.size()) v.resize(s.size());
            if (ci ? !SameText(v, s) : v != s) return false;
        } else if (CompareVariants(value, key) != 0) {
            return false;
        }
    }
    return true;
}

// Returns the record columns and converts the keys in place, once for the whole search: "12" for
// an integer field becomes the number 12. A text key for a text field is left as given. Needs one
// key per field, which KeyValues has checked.
std::vector<int> TDataSet::KeyColumns(const std::vector<TField*>& fields,
                                      std::vector<Variant>& keys) const {
    std::vector<int> cols;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        cols.push_back(fields[k]->fieldNo_);
        if (!keys[k].IsText() || !IsTextType(fields[k]->DataType()))
            keys[k] = fields[k]->Convert(keys[k]);
    }
    return cols;
}

// Scans from the first record, wherever the current one is, and stops at the first match. Without
// a match the search moves nothing.
bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValues,
                      TLocateOptions options) {
    CheckActive();
    CheckBrowseMode();
    std::vector<TField*> fields = FieldList(keyFields);
    std::vector<Variant> keys = KeyValues(keyValues, fields.size());
    std::vector<int> cols = KeyColumns(fields, keys);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (Matches(*rows_[i], cols, keys, options)) {
            MoveTo(i);
            return true;
        }
    return false;
}

// Reads from the first matching record without moving the current one, and matches whole keys with
// regard to case. One result field gives its bare value, several give an array in the order asked.
// Null means no match, but also a match whose single result is null.
Variant TDataSet::Lookup(std::string_view keyFields, const Variant& keyValues,
                         std::string_view resultFields) {
    CheckActive();
    std::vector<TField*> fields = FieldList(keyFields), results = FieldList(resultFields);
    std::vector<Variant> keys = KeyValues(keyValues, fields.size());
    std::vector<int> cols = KeyColumns(fields, keys);
    for (const RowPtr& r : rows_) {
        if (!Matches(*r, cols, keys, {})) continue;
        if (results.size() == 1) return (*r)[static_cast<std::size_t>(results[0]->fieldNo_)];
        std::vector<Variant> out;
        for (TField* f : results)
            out.push_back((*r)[static_cast<std::size_t>(f->fieldNo_)]);
        return VarArrayOf(std::move(out));
    }
    return Variant::Null();
}

// A bookmark points to the record itself, not its position, so it still finds the record after
// others are inserted before it.
TBookmark TDataSet::GetBookmark() const {
    if (!Active() || rows_.empty()) return nullptr;
    return rows_[current_];
}

// Compares pointers, so another record with equal values does not count.
bool TDataSet::BookmarkValid(const TBookmark& b) const {
    return b && std::any_of(rows_.begin(), rows_.end(), [&](const RowPtr& r) { return r == b; });
}

void TDataSet::GotoBookmark(const TBookmark& b) {
    CheckActive();
    CheckBrowseMode();
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const RowPtr& r) { return r == b; });
    if (!b || it == rows_.end()) throw EDatabaseError(Name() + ": Record not found");
    MoveTo(static_cast<std::size_t>(it - rows_.begin()));
}

// Keeps the position by number, not by record: if other records now come first, the current one
// may be different.
void TDataSet::Refresh() {
    CheckActive();
    CheckBrowseMode();
    std::size_t keep = current_;
    InternalOpen();
    // Standing at index 9 with 5 records left gives index 4. The empty case is tested first, since
    // size() - 1 is unsigned and would wrap around.
    current_ = rows_.empty() ? 0 : std::min(keep, rows_.size() - 1);
    // Both marks are set only for an empty dataset; otherwise both are cleared, even on the first
    // record.
    bof_ = eof_ = rows_.empty();
    DataEvent(deDataSetChange);
}

} // namespace kv
