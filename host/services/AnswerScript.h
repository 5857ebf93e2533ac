// What the host answers in the user's place when it runs headless: a script
// of answers from the command line, each used once, in the order given.
//
//   confirmation=No       the next confirmation box: No
//   any=Cancel            the next box of any kind: Cancel
//   window=OK             the next other modal window (a lookup, a dialog form)
//   lookup=cancel         the next lookup window is cancelled
//   lookup=first | all | N   ... answers its first row, all rows, or row N (from 1)
//   phrase=TEXT | cancel  the next phrase window
//   date=YYYYMMDD | cancel   the next date picker
//
// Box kinds: warning, error, information, confirmation, custom. Buttons:
// Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help
// (any case). Without a scripted answer a box takes its default button, a
// modal window is closed, and a lookup, phrase or date window takes its
// default choice.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvhost {

class TAnswerScript {
public:
    // Adds one entry "kind=answer"; false, with the reason, when it is none.
    bool Add(std::string_view entry, std::string& error);

    struct TDialogAnswer {
        std::string Button;
        bool Scripted = false;
        std::string Note; // why a scripted answer could not be used
    };
    // The answer for a box of this kind with these buttons (names as above);
    // for kind "window" the scripted button, or an empty text to close it.
    TDialogAnswer AnswerDialog(std::string_view kind, const std::vector<std::string>& buttons);

    struct TLookupChoice {
        enum { Cancel, First, All, Row } What = First;
        int Index = 0; // from 1, for Row
    };
    std::optional<TLookupChoice> NextLookup();
    // A phrase, or an empty text for a cancelled window.
    std::optional<std::string> NextPhrase();
    // A date "YYYYMMDD", or an empty text for a cancelled picker.
    std::optional<std::string> NextDate();

    // Entries never used, as written, for the end of the run.
    std::vector<std::string> Unused() const;

private:
    struct Entry {
        std::string Kind;   // lower case
        std::string Answer; // canonical button name, or the text as given
        std::string Text;   // the entry as written
    };
    std::optional<Entry> Take(std::string_view kind, bool anyMatches);
    std::deque<Entry> entries_;
};

// The button a box answers with when nobody chooses, as the platform's boxes
// do: Cancel, else No, else OK, else Yes, else Retry, else the first.
std::string DefaultDialogButton(const std::vector<std::string>& buttons);
// The canonical spelling of a button name, or an empty text for none.
std::string CanonicalButton(std::string_view name);
// A real date in storage form "YYYYMMDD".
bool IsStorageDate(std::string_view text);

} // namespace kvhost
