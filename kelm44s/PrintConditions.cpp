/*
 * Turns the variant array of condition values into a TPrintConditions and refuses malformed values
 * with a kv::EVariantError. ReadPrintConditions checks the array's bounds, then passes each
 * element to its own reader. For orders and dates the shape decides: a blank value means no
 * restriction, otherwise the marker in first place tells a range from a list. Reversed ranges are
 * swapped here, so the code that builds the SQL can rely on the start not lying after the end.
 */
#include "PrintConditions.h"

#include <set>
#include <utility>

#include "kelm44/Exception.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "support/LibStrs.h"

namespace kelm44s {

namespace {

// These are direct indexes into the block; PrintDateElement is also the smallest high bound
// ReadPrintConditions accepts.
constexpr int OrderElement = 1, DateElement = 2, LogElement = 3, PrintDateElement = 4;
// Octal escapes: texts of one character, with code 4 and code 5, written #4 and #5 in the
// messages.
constexpr char RangeMarker[] = "\004", ListMarker[] = "\005";

const char* ConditionName(int index) {
    switch (index) {
    case OrderElement:
        return "1 (order numbers)";
    case DateElement:
        return "2 (purchase dates)";
    case LogElement:
        return "3 (run log)";
    default:
        return "4 (print date)";
    }
}

// Being noreturn lets ReadOrders and ReadLogOption end in a refusal without returning a value.
[[noreturn]] void Refuse(int index, const std::string& what) {
    throw kv::EVariantError(std::string("Condition ") + ConditionName(index) + " " + what);
}

// A text value: empty and null read as "", numbers as their digits.
std::string Text(const kv::Variant& v, int index) {
    const kv::Variant& t = v.Target();
    if (t.IsEmpty() || t.IsNull()) return {};
    if (!t.IsText() && !t.IsNumeric()) Refuse(index, "holds a value that is not a text");
    // After trimming, a text of blanks only is the same as no value, so it counts as an open end
    // or an absent entry.
    return kv::Trim(t.ToString());
}

// Covers empty and null only; an empty text is not blank here and goes on to the marker check.
bool IsBlank(const kv::Variant& v) {
    return v.Target().IsEmpty() || v.Target().IsNull();
}

// The one-dimensional array v with low bound 0 whose first element is the marker.
bool IsMarked(const kv::Variant& v, const char* marker) {
    const kv::Variant& t = v.Target();
    // The size is tested before the first element is read, so an array without elements is simply
    // not marked.
    if (kv::VarArrayDimCount(t) != 1 || t.Array().Size() == 0) return false;
    const kv::Variant& first = t.Array()[t.Array().LowBound(1)].Target();
    return first.IsText() && first.ToString() == marker;
}

// [#4, from, to] as two texts.
std::pair<std::string, std::string> RangeTexts(const kv::Variant& v, int index) {
    // Callers have already checked with IsMarked that v is a one-dimensional array. Three elements
    // are the marker and the two ends.
    const kv::VarArray& a = v.Target().Array();
    if (a.Size() != 3) Refuse(index, "is a range without exactly two ends");
    const int low = a.LowBound(1);
    return {Text(a[low + 1], index), Text(a[low + 2], index)};
}

// Whether the range from..to runs backwards; an end without a number reaches
// to the last order of its type.
bool Backwards(const TOrderKey& from, const TOrderKey& to) {
    // From A/005 to A is in order, since the end covers all of A; from B to A/001 is backwards.
    // Numbers compare as text.
    if (from.Type != to.Type) return from.Type > to.Type;
    return !to.Number.empty() && from.Number > to.Number;
}

TOrderCondition ReadOrderRange(const kv::Variant& v) {
    const auto [from, to] = RangeTexts(v, OrderElement);
    TOrderCondition c;
    c.HasFrom = !from.empty();
    c.HasTo = !to.empty();
    // With both ends blank the mode stays All, the same as when the condition is not given.
    if (!c.HasFrom && !c.HasTo) return c;
    c.Mode = TOrderCondition::Range;
    c.From = SplitOrderValue(from);
    c.To = SplitOrderValue(to);
    // The flags need no swap because both are set. The range B to A/001 becomes A/001 to B and
    // then takes in all of B.
    if (c.HasFrom && c.HasTo && Backwards(c.From, c.To)) std::swap(c.From, c.To);
    return c;
}

// [#5, row, ...]: a row is [caption, sub-item, ...] (or the caption alone).
TOrderCondition ReadOrderList(const kv::Variant& v) {
    const kv::VarArray& a = v.Target().Array();
    TOrderCondition c;
    std::set<std::pair<std::string, std::string>> seen;
    // Starts one past the marker.
    for (int i = a.LowBound(1) + 1; i <= a.HighBound(1); ++i) {
        const kv::Variant& row = a[i].Target();
        std::string caption;
        // Only the caption is read; the sub-items after it are ignored. An empty array fails this
        // test and is refused by the next branch.
        if (kv::VarArrayDimCount(row) == 1 && row.Array().Size() > 0)
            caption = Text(row.Array()[row.Array().LowBound(1)], OrderElement);
        else if (row.IsArray())
            Refuse(OrderElement, "has a list row that is not a one-dimensional array");
        else
            caption = Text(row, OrderElement);
        if (caption.empty()) continue;
        TOrderKey key = SplitOrderValue(caption);
        // The set only detects repeats, while Keys keeps the order given. The set takes copies, so
        // the key can still be moved afterwards.
        if (seen.emplace(key.Type, key.Number).second) c.Keys.push_back(std::move(key));
    }
    // A list whose rows are all blank leaves the mode at All, which selects every order.
    if (!c.Keys.empty()) c.Mode = TOrderCondition::List;
    return c;
}

TOrderCondition ReadOrders(const kv::Variant& v) {
    if (IsBlank(v)) return {};
    if (IsMarked(v, RangeMarker)) return ReadOrderRange(v);
    if (IsMarked(v, ListMarker)) return ReadOrderList(v);
    Refuse(OrderElement, "is neither a range [#4, from, to] nor a list [#5, row, ...]");
}

// An empty text passes: it stands for an open end in the date range and for today as print date.
std::string CheckedDate(const std::string& text, int index) {
    if (!text.empty() && (text.size() != 8 || !kelm44::IsValidDate8(text)))
        Refuse(index, "holds \"" + text + "\", which is no date yyyymmdd");
    return text;
}

void ReadDates(const kv::Variant& v, TPrintConditions& c) {
    if (IsBlank(v)) return;
    if (!IsMarked(v, RangeMarker)) Refuse(DateElement, "is not a range [#4, from, to]");
    auto [from, to] = RangeTexts(v, DateElement);
    c.DateFrom = CheckedDate(from, DateElement);
    c.DateTo = CheckedDate(to, DateElement);
    // Texts of the form yyyymmdd sort as dates, so comparing them as text is enough.
    if (!c.DateFrom.empty() && !c.DateTo.empty() && c.DateFrom > c.DateTo)
        std::swap(c.DateFrom, c.DateTo);
}

bool ReadLogOption(const kv::Variant& v) {
    // Lower case is accepted too, and a missing value means no log.
    const std::string s = kv::UpperCase(Text(v, LogElement));
    if (s.empty() || s == "N") return false;
    if (s == "Y") return true;
    Refuse(LogElement, "is \"" + s + "\", not \"Y\" or \"N\"");
}

} // namespace

// "AB 20240001" splits at the blank into AB and 20240001; "330120240001" splits after four
// characters into 3301 and 20240001; "330" is a type without a number.
TOrderKey SplitOrderValue(const std::string& Value) {
    const std::string v = kv::Trim(Value);
    const std::size_t blank = v.find(' ');
    if (blank != std::string::npos) return {v.substr(0, blank), kv::Trim(v.substr(blank))};
    if (v.size() <= 4) return {v, {}};
    return {v.substr(0, 4), v.substr(4)};
}

TPrintConditions ReadPrintConditions(const kv::Variant& Block) {
    const kv::Variant& b = Block.Target();
    if (kv::VarArrayDimCount(b) != 1)
        throw kv::EVariantError("The job carries no condition values (an array 1..4)");
    const kv::VarArray& a = b.Array();
    // Elements beyond the fourth are tolerated and ignored.
    if (a.LowBound(1) != 1 || a.HighBound(1) < PrintDateElement)
        throw kv::EVariantError("The condition values are elements " +
                                std::to_string(a.LowBound(1)) + ".." +
                                std::to_string(a.HighBound(1)) + ", not 1..4");
    TPrintConditions c;
    c.Orders = ReadOrders(a[OrderElement]);
    ReadDates(a[DateElement], c);
    c.WriteLog = ReadLogOption(a[LogElement]);
    c.PrintDate = CheckedDate(Text(a[PrintDateElement], PrintDateElement), PrintDateElement);
    if (c.PrintDate.empty()) c.PrintDate = kv::FormatDateTime("yyyymmdd", kv::Date());
    return c;
}

} // namespace kelm44s
