/*
 * Keeps the scripted replies to the boxes, windows, lookups, phrases and dates a module asks for.
 * Add checks an entry and stores it in normal form; the AnswerDialog and Next methods later draw
 * entries through Take, which removes what it returns, so an entry serves once. Since Add has
 * already refused malformed entries, the drawing side converts them without checking again. What
 * is left at the end is reported by Unused.
 */
#include "host/services/AnswerScript.h"

#include <algorithm>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace kvhost {

namespace {

constexpr std::string_view Buttons[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                        "Ignore", "All", "NoToAll", "YesToAll", "Help"};
constexpr std::string_view BoxKinds[] = {"warning", "error",  "information", "confirmation",
                                         "custom",  "window", "any"};

bool IsBoxKind(std::string_view k) {
    return std::find(std::begin(BoxKinds), std::end(BoxKinds), k) != std::end(BoxKinds);
}

bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// The length and digit tests come first, so stoi gets only short runs of digits and cannot throw.
// "20240230" passes them and is split into 2024, 2 and 30, which TryEncodeDate refuses.
bool IsStorageDate(std::string_view s) {
    kv::TDateTime d;
    return s.size() == 8 && AllDigits(s) &&
           kv::TryEncodeDate(std::stoi(std::string(s.substr(0, 4))),
                             std::stoi(std::string(s.substr(4, 2))),
                             std::stoi(std::string(s.substr(6, 2))), d);
}

// Ignores case and outer spaces: " yes " gives "Yes". The listed spelling matters because later
// comparisons with a box's buttons are exact. An empty result means no such button.
std::string CanonicalButton(std::string_view name) {
    for (std::string_view b : Buttons)
        if (kv::SameText(b, kv::Trim(name))) return std::string(b);
    return {};
}

// The list is an order of preference, not the box's own order: [Yes, No] gives "No". With none of
// the five present the first button is taken.
std::string DefaultDialogButton(const std::vector<std::string>& buttons) {
    for (const char* b : {"Cancel", "No", "OK", "Yes", "Retry"})
        if (std::find(buttons.begin(), buttons.end(), b) != buttons.end()) return b;
    return buttons.empty() ? std::string() : buttons.front();
}

bool TAnswerScript::Add(std::string_view entry, std::string& error) {
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos) {
        error = "an answer is KIND=ANSWER, not \"" + std::string(entry) + "\"";
        return false;
    }
    // Kind is normalised, but Answer keeps its case and spaces, because a phrase is passed on as
    // typed. Text keeps the whole entry for messages.
    Entry e{kv::LowerCase(kv::Trim(entry.substr(0, eq))), std::string(entry.substr(eq + 1)),
            std::string(entry)};
    const std::string lower = kv::LowerCase(kv::Trim(e.Answer));
    if (IsBoxKind(e.Kind)) {
        e.Answer = CanonicalButton(e.Answer);
        if (e.Answer.empty()) {
            error = "\"" + e.Text +
                    "\": not a button (Yes, No, OK, Cancel, Abort, Retry, "
                    "Ignore, All, NoToAll, YesToAll, Help)";
            return false;
        }
    } else if (e.Kind == "lookup") {
        if (lower != "cancel" && lower != "first" && lower != "all" &&
            !(AllDigits(lower) && lower.size() < 7 && std::stoi(lower) > 0)) {
            error = "\"" + e.Text + "\": a lookup answer is cancel, first, all or a row number";
            return false;
        }
        e.Answer = lower;
    } else if (e.Kind == "date") {
        if (lower != "cancel" && !IsStorageDate(lower)) {
            error = "\"" + e.Text + "\": a date answer is YYYYMMDD or cancel";
            return false;
        }
        // Cancel is stored as an empty answer for dates and phrases alike, so "phrase=" also
        // cancels.
        e.Answer = lower == "cancel" ? "" : lower;
    } else if (e.Kind == "phrase") {
        if (lower == "cancel") e.Answer.clear();
    } else {
        error = "\"" + e.Text + "\": unknown kind \"" + e.Kind +
                "\" (warning, error, information, confirmation, custom, window, any, lookup, "
                "phrase, date)";
        return false;
    }
    entries_.push_back(std::move(e));
    return true;
}

// The earliest match wins, and "any" competes by position: with any=OK before warning=Yes, the
// first warning gets OK and the second Yes.
std::optional<TAnswerScript::Entry> TAnswerScript::Take(std::string_view kind, bool anyMatches) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->Kind == kind || (anyMatches && it->Kind == "any")) {
            Entry e = std::move(*it);
            entries_.erase(it);
            return e;
        }
    }
    return std::nullopt;
}

TAnswerScript::TDialogAnswer TAnswerScript::AnswerDialog(std::string_view kind,
                                                         const std::vector<std::string>& buttons) {
    const bool window = kind == "window";
    TDialogAnswer a{window ? std::string() : DefaultDialogButton(buttons), false, {}};
    // Windows do not draw on "any" entries; without an entry of their own they keep the empty
    // button, which closes them.
    std::optional<Entry> e = Take(kv::LowerCase(kind), !window);
    if (!e) return a;
    // A window's buttons are components; the platform finds the one with the result.
    if (!window && std::find(buttons.begin(), buttons.end(), e->Answer) == buttons.end()) {
        // The entry is used up although it does not fit. With buttons [Yes, No] and
        // confirmation=OK the box gets the default "No", and the note says why.
        a.Note = "\"" + e->Text + "\" names no button of this box";
        return a;
    }
    a.Button = e->Answer;
    a.Scripted = true;
    return a;
}

// No value means the script has nothing to say, which differs from a scripted Cancel.
std::optional<TAnswerScript::TLookupChoice> TAnswerScript::NextLookup() {
    std::optional<Entry> e = Take("lookup", false);
    if (!e) return std::nullopt;
    TLookupChoice c;
    if (e->Answer == "cancel")
        c.What = TLookupChoice::Cancel;
    else if (e->Answer == "first")
        c.What = TLookupChoice::First;
    else if (e->Answer == "all")
        c.What = TLookupChoice::All;
    else {
        c.What = TLookupChoice::Row;
        c.Index = std::stoi(e->Answer);
    }
    return c;
}

// No value means no entry was left, while an empty text is a scripted cancel; callers must keep
// the two apart. NextDate follows the same rule.
std::optional<std::string> TAnswerScript::NextPhrase() {
    std::optional<Entry> e = Take("phrase", false);
    if (!e) return std::nullopt;
    return e->Answer;
}

std::optional<std::string> TAnswerScript::NextDate() {
    std::optional<Entry> e = Take("date", false);
    if (!e) return std::nullopt;
    return e->Answer;
}

// Lists entries never drawn, as they were typed. One that was drawn but fitted no button is not
// among them; its note has already reported it.
std::vector<std::string> TAnswerScript::Unused() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        out.push_back(e.Text);
    return out;
}

} // namespace kvhost
