// The panel value text a saved condition scheme keeps: the style name and the
// range texts or the rows, fields separated by #3; rows end with #4, the
// columns of a row are separated by #1.
#include "controls/SelectPnl.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

namespace kelm44 {

using namespace kv;

namespace {

// Empty parts are kept: n separators give n + 1 parts, and an empty text gives one empty part. The
// callers' checks on the number of fields rely on this.
std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t p = text.find(sep); p != std::string_view::npos; p = text.find(sep, from)) {
        parts.emplace_back(text.substr(from, p - from));
        from = p + 1;
    }
    parts.emplace_back(text.substr(from));
    return parts;
}

[[noreturn]] void ParseError() {
    throw Exception(kParseSaveValueError);
}

// Raises EDBEditError, before anything changed, when a text does not fit an edit's mask.
void CheckFits(const TYenMaskEdit& edit, const std::string& text) {
    if (edit.IsMasked()) edit.Mask().Layout(ToCodePoints(text), true);
}

// Both texts are checked before either is set, so a refused end text cannot leave a new begin
// beside the old end.
void PutRange(TSelectPanel& panel, const std::string& begin, const std::string& end) {
    CheckFits(*panel.BeginEdit(), begin);
    CheckFits(*panel.EndEdit(), end);
    panel.BeginEdit()->SetText(begin);
    panel.EndEdit()->SetText(end);
}

std::string RangeText(const TSelectPanel& panel) {
    return panel.BeginEdit()->Text() + kFieldSep + panel.EndEdit()->Text();
}

} // namespace

// The row end follows the last row too, so an empty list gives an empty text. Sub-items count from
// 1 because column 0 is the caption.
std::string ListToText(const TYenListView& list) {
    std::string text;
    list.Items()->ForEach([&](const TListItem& row) {
        text += row.Caption();
        for (int i = 1; i <= row.SubItemCount(); ++i) {
            text += kColumnSep;
            text += row.ColumnText(i);
        }
        text += kRowEnd;
    });
    return text;
}

// The whole text is checked and split before the old rows are cleared, so a malformed one changes
// nothing. A false that comes from adding rows is different: the old rows are gone by then and
// those that could be added stay.
bool ListFromText(TYenListView& list, const std::string& text) {
    if (!IsValidUtf8(text) || text.find(kFieldSep) != std::string::npos) return false;
    if (!text.empty() && text.back() != kRowEnd) return false;
    std::vector<std::vector<std::string>> rows;
    std::size_t from = 0;
    for (std::size_t p = text.find(kRowEnd); p != std::string::npos;
         from = p + 1, p = text.find(kRowEnd, from))
        if (p > from)
            rows.push_back(Split(std::string_view(text).substr(from, p - from), kColumnSep));
    list.BeginUpdate();
    bool ok = true;
    try {
        list.ClearRows();
        // AddRow stands before ok so that it runs for each row, even after one has failed.
        for (const auto& row : rows)
            ok = list.AddRow(row) && ok;
    } catch (const std::exception&) {
        ok = false;
    }
    list.EndUpdate();
    return ok;
}

// RestorePanelValue reads this form back. A range has three fields, such as the style name, "10"
// and "20"; under sp_UserChoice "True" or "False" comes in between and tells whether a range or
// rows follow.
std::string PanelValueText(const TSelectPanel& panel) {
    std::string style = GetEnumName(EnumInfoOf(panel.Style()), panel.Style());
    switch (panel.Style()) {
    case sp_Range:
        return style + kFieldSep + RangeText(panel);
    case sp_Discrete:
        return style + kFieldSep + ListToText(*panel.ListView());
    case sp_UserChoice:
        if (panel.UserChoice()) return style + kFieldSep + "True" + kFieldSep + RangeText(panel);
        return style + kFieldSep + "False" + kFieldSep + ListToText(*panel.ListView());
    }
    return style;
}

// The style named in the text decides how the rest is read; the panel's own style is neither
// compared nor changed. An empty rangeText leaves the range texts as they are.
void RestorePanelValue(TSelectPanel& panel, const std::string& text,
                       const std::function<std::string(const std::string&)>& rangeText) {
    std::size_t cut = text.find(kFieldSep);
    std::string kind = text.substr(0, cut);
    const TEnumInfo& styles = EnumInfoOf(TSelectStyle{});
    int style = GetEnumValue(styles, kind);
    // Turning the value back into its name demands the exact spelling. Past this line the text
    // counts as a panel value, so a malformed one raises an error instead of being ignored.
    if (style < 0 || GetEnumName(styles, style) != kind) return; // no panel value: left as it is
    if (!IsValidUtf8(text) || cut == std::string::npos) ParseError();
    std::string rest = text.substr(cut + 1);
    switch (static_cast<TSelectStyle>(style)) {
    case sp_Range: {
        std::vector<std::string> f = Split(rest, kFieldSep);
        if (f.size() != 2) ParseError();
        if (rangeText) {
            f[0] = rangeText(f[0]);
            f[1] = rangeText(f[1]);
        }
        PutRange(panel, f[0], f[1]);
        break;
    }
    case sp_Discrete:
        // The error can also come after the old rows were cleared, when a row could not be added.
        if (!ListFromText(*panel.ListView(), rest)) ParseError();
        break;
    case sp_UserChoice: {
        std::size_t next = rest.find(kFieldSep);
        int choice = GetEnumValue(BooleanInfo(), rest.substr(0, next));
        if (choice < 0) ParseError();
        std::string payload = next == std::string::npos ? std::string() : rest.substr(next + 1);
        if (choice == 1) {
            std::vector<std::string> f = Split(payload, kFieldSep);
            if (next == std::string::npos || f.size() != 2) ParseError();
            // PutRange checks again, but only after the choice has switched. Checking here first
            // means a refused text leaves the choice as it was.
            CheckFits(*panel.BeginEdit(), f[0]);
            CheckFits(*panel.EndEdit(), f[1]);
            panel.SetUserChoice(true);
            PutRange(panel, f[0], f[1]);
        } else {
            // A missing or unreadable list raises no error here, unlike under sp_Discrete; the
            // choice switches all the same.
            panel.SetUserChoice(false);
            // A list that cannot be read leaves the rows as they were.
            if (next != std::string::npos) ListFromText(*panel.ListView(), payload);
        }
        break;
    }
    }
}

} // namespace kelm44
