// The command line of vantorell.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantorell {

struct THostOptions {
    std::string Module; // empty: KELM44C.so of the build
    std::optional<std::string> User, Company, SystemDb, CodePage;
    std::optional<std::string> Lang;     // CHS, CHT or ENG: UICodePage 936, 950 or 437
    std::optional<std::string> DateType; // "1" .. "5": the company's Sys001 for this run
    std::string HostValue;
    bool NoHostValue = false; // a context without its last element
    std::optional<int> CommandMode;
    std::vector<std::pair<std::string, std::string>> Values; // control name, value
    // Array values: a selection panel's range or rows, a memo's lines.
    struct TListValue {
        std::string Name;
        std::string Marker; // "\x04" a range, "\x05" rows, "" a plain array
        std::vector<std::string> Parts;
        bool operator==(const TListValue&) const = default;
    };
    std::vector<TListValue> Lists;
    bool Exec = false;                // ExecCommand kind 5 instead of ApplyCommand
    std::vector<std::string> Answers; // "kind=answer", in order
    double TimeoutSeconds = 10;
    bool TimeoutGiven = false; // --timeout was given (a window otherwise waits for the person)
    bool Gui = false;          // real windows through the Qt widgetset
    bool Trace = false;        // the protocol trace instead of the short account
    bool Help = false;
};

struct TParsedCommandLine {
    THostOptions Options;
    std::string Error; // empty when the arguments are good
};

TParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// The interface code page of a language name (CHS 936, CHT 950, ENG 437).
std::string LangCodePage(const std::string& lang);

} // namespace vantorell
