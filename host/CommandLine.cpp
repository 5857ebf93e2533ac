/*
 * Turns the argument list into THostOptions, or into the text of the first error found.
 * ParseCommandLine walks the arguments once from left to right and checks each value as it takes
 * it; rules between two options wait until the loop is over, so the order on the line does not
 * matter for them. Errors travel in the result and not as exceptions, and the options beside an
 * error are only partly filled. The number parsers in front accept a text only when all of it was
 * read.
 */
#include "host/CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace vantorell {

namespace {

// from_chars skips no blanks and takes no plus sign, and the end check refuses trailing text: "5"
// passes, while " 5", "+5" and "5x" fail. "-3" passes too, so a caller that wants no negative
// number has to test for it.
bool ToInt(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// stod throws when there is no number or it is out of range, and the catch turns that into false.
// A refused value may already have been written to v, so v counts only after true.
bool ToSeconds(const std::string& s, double& v) {
    try {
        size_t n = 0;
        v = std::stod(s, &n);
        // For "10s" stod stops at n = 2 while the size is 3, so the unit is refused. stod also
        // reads "inf" and "nan", which are no waiting times; 86400 seconds are one day.
        return n == s.size() && std::isfinite(v) && v >= 0 && v <= 86400;
    } catch (const std::exception&) {
        return false;
    }
}

// "a,b,,c" -> a, b, "", c; an empty text is one empty part.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    // After a trailing comma from equals the size, which find and substr both allow: "a," gives
    // "a" and then "".
    for (size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
        parts.push_back(text.substr(from, comma - from));
    parts.push_back(text.substr(from));
    return parts;
}

} // namespace

// The match is exact and in capitals. The empty result for any other name is what ParseCommandLine
// uses to refuse a language.
std::string LangCodePage(const std::string& lang) {
    return lang == "CHS" ? "936" : lang == "CHT" ? "950" : lang == "ENG" ? "437" : "";
}

std::string UsageText() {
    // The defaults and ranges in this text are written by hand. A change to the parser, to the
    // defaults in THostOptions or to the exit codes has to be repeated here.
    return "usage: vantorell [options]\n"
           "Runs a module's form, headless or in a window, in the installation the registry names\n"
           "(KV_REGISTRY), and tells what became of it: the form, what was filled in, where the\n"
           "job went, its number and state, and every message shown.\n"
           "  --module FILE         the module library (default: KELM44C.so of the build)\n"
           "  --user CODE           user code (default: the installation's default user)\n"
           "  --company CODE        company code (default: the installation's first company)\n"
           "  --sysdb NAME          system database name (default: the one attached)\n"
           "  --host-value TEXT     the host value, last element of the host context\n"
           "  --no-host-value       leave the host value out of the host context\n"
           "  --lang CHS|CHT|ENG    interface language: simplified Chinese, traditional Chinese,\n"
           "                        English (default: VantorellC.ini [CodePage] UICodePage,\n"
           "                        936, 950 or 437; the language files are\n"
           "                        MultiLanguage/CHS|CHT|ENG of the installation)\n"
           "  --date-type 1..5      the company's date form for this run: 1 yyyy/mm/dd,\n"
           "                        2 mm/dd/yyyy, 3 dd/mm/yyyy, 4 yy/mm/dd and 5 yyy/mm/dd in\n"
           "                        Republic-of-China years (default: system information\n"
           "                        Sys001 of the company, table ADMSY)\n"
           "  --codepage 936|950|437  language of the host's own messages (default: --lang,\n"
           "                        else the client's)\n"
           "  --command MODE        after showing the form, apply a host command of this mode\n"
           "  --set NAME=VALUE      a control value of the host command (repeatable)\n"
           "  --set-range NAME=FROM,TO  a selection panel's range (either end may be empty)\n"
           "  --set-rows NAME=ROW[,ROW...]  a selection panel's list of rows\n"
           "  --set-lines NAME=LINE[,LINE...]  an array value, such as a memo's lines\n"
           "  --exec                send the command with ExecCommand kind 5\n"
           "  --answer KIND=ANSWER  answer the next box of KIND (warning, error, information,\n"
           "                        confirmation, custom, any) with a button (Yes, No, OK,\n"
           "                        Cancel ...), or the next lookup=cancel|first|all|N,\n"
           "                        phrase=TEXT|cancel, date=YYYYMMDD|cancel (repeatable)\n"
           "  --timeout SECONDS     how long to wait for the form to close (default 10)\n"
           "  --headless            run without windows (the default)\n"
           "  --gui                 show the form in a window (a display, Xvfb, or\n"
           "                        QT_QPA_PLATFORM=offscreen) and wait until it is closed;\n"
           "                        message boxes and the host's windows wait for the person\n"
           "  --trace               print the protocol between host and module instead: every\n"
           "                        call, notification, box and the outcome (ResultCode ...)\n"
           "  --help                show this text\n"
           "Exit code:\n"
           "  0  the job was submitted or run (or, without --command, the form was closed)\n"
           "  1  refused or failed: the form or the command was refused, a message box\n"
           "     reported an error, the job failed, the time ran out, or the module,\n"
           "     installation or database is missing or unusable\n"
           "  2  bad arguments\n";
}

// Plain switches may be repeated without effect, options with a single value are refused the
// second time, and --set, the list options and --answer add up in the order given.
TParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TParsedCommandLine r;
    THostOptions& o = r.Options;
    // These remember that an option was given where its field cannot tell: the host value may be
    // given as an empty text, and the timeout already holds 10.
    bool moduleSet = false, hostValueSet = false, timeoutSet = false, headless = false;
    auto fail = [&](std::string e) {
        r.Error = std::move(e);
        return r;
    };
    // args holds the options only; a program name in front would end as an unknown argument.
    for (size_t i = 0; i < args.size(); ++i) {
        // The reference stays on the option's name after value() has moved i forward, so messages
        // built from it still name the option.
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like: "--user --gui" makes the user code
        // "--gui". At the end of the list it returns false and leaves out alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Returns the error text, empty on success. The field is filled only after all three
        // checks, so a set field always holds a text that is not empty.
        auto once = [&](std::optional<std::string>& field) {
            std::string v;
            if (field) return a + " is given twice";
            if (!value(v)) return a + " needs a value";
            if (v.empty()) return a + " must not be empty";
            field = v;
            return std::string();
        };
        std::string v, e;
        // Parsing goes on after the help switch, so a bad argument behind it is still reported.
        if (a == "--help" || a == "-h") {
            o.Help = true;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--module") {
            if (moduleSet) return fail("--module is given twice");
            if (!value(o.Module) || o.Module.empty()) return fail("--module needs a file");
            moduleSet = true;
        } else if (a == "--user" || a == "--company" || a == "--sysdb" || a == "--codepage") {
            // The four fields have one type, so a single reference serves them all. The last arm
            // stands for --codepage; a new option in the condition above needs its own arm here.
            auto& field = a == "--user"      ? o.User
                          : a == "--company" ? o.Company
                          : a == "--sysdb"   ? o.SystemDb
                                             : o.CodePage;
            if (!(e = once(field)).empty()) return fail(e);
            if (a == "--codepage" && *o.CodePage != "936" && *o.CodePage != "950" &&
                *o.CodePage != "437")
                return fail("--codepage is 936, 950 or 437, not " + *o.CodePage);
        } else if (a == "--lang") {
            if (!(e = once(o.Lang)).empty()) return fail(e);
            // "cht" is stored as "CHT", the form LangCodePage compares with. The cast is needed
            // because toupper is undefined for negative char values.
            for (char& ch : *o.Lang)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (LangCodePage(*o.Lang).empty())
                return fail("--lang is CHS, CHT or ENG, not " + *o.Lang);
        } else if (a == "--date-type") {
            if (!(e = once(o.DateType)).empty()) return fail(e);
            // The length is tested before the first character is read, so "05" and "12" are
            // refused as well.
            if (o.DateType->size() != 1 || (*o.DateType)[0] < '1' || (*o.DateType)[0] > '5')
                return fail("--date-type is a number from 1 to 5, not " + *o.DateType);
        } else if (a == "--trace") {
            o.Trace = true;
        } else if (a == "--host-value") {
            // An empty text is a legal host value, unlike the values that go through once().
            if (hostValueSet) return fail("--host-value is given twice");
            if (!value(o.HostValue)) return fail("--host-value needs a text");
            hostValueSet = true;
        } else if (a == "--no-host-value") {
            o.NoHostValue = true;
        } else if (a == "--command") {
            int mode = 0;
            if (o.CommandMode) return fail("--command is given twice");
            // ToInt lets "-1" through, hence the test of the sign. Mode 0 is valid.
            if (!value(v) || !ToInt(v, mode) || mode < 0)
                return fail("--command needs a mode, a number from 0");
            o.CommandMode = mode;
        } else if (a == "--set") {
            size_t eq;
            // The first equals sign divides: "A=b=c" sets A to "b=c", and "A=" sets A to an empty
            // text. Only an empty name is refused.
            if (!value(v) || (eq = v.find('=')) == std::string::npos || eq == 0)
                return fail("--set needs NAME=VALUE");
            o.Values.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--set-range" || a == "--set-rows" || a == "--set-lines") {
            size_t eq;
            if (!value(v) || (eq = v.find('=')) == std::string::npos || eq == 0)
                return fail(a + " needs NAME=VALUE[,VALUE...]");
            THostOptions::TListValue list{v.substr(0, eq), "", Split(v.substr(eq + 1))};
            if (a == "--set-range") {
                // "R=1,9" gives the parts "1" and "9", and "R=," gives two empty ends. "R=5" has
                // one part and is refused.
                if (list.Parts.size() != 2) return fail("--set-range needs NAME=FROM,TO");
                // HostCommand puts the marker in front of the parts; --set-lines leaves it empty
                // and so sends the bare lines.
                list.Marker = "\x04";
            } else if (a == "--set-rows") {
                list.Marker = "\x05";
            }
            o.Lists.push_back(std::move(list));
        } else if (a == "--exec") {
            o.Exec = true;
        } else if (a == "--answer") {
            // The text is kept as given and in order; its KIND=ANSWER form is not checked here.
            if (!value(v)) return fail("--answer needs KIND=ANSWER");
            o.Answers.push_back(v);
        } else if (a == "--timeout") {
            if (timeoutSet) return fail("--timeout is given twice");
            if (!value(v) || !ToSeconds(v, o.TimeoutSeconds))
                return fail("--timeout needs seconds, from 0 to 86400");
            timeoutSet = o.TimeoutGiven = true;
        } else if (a == "--gui") {
            o.Gui = true;
        } else {
            return fail("unknown argument " + a);
        }
    }
    if (headless && o.Gui) return fail("--gui and --headless exclude each other");
    if (hostValueSet && o.NoHostValue)
        return fail("--host-value and --no-host-value exclude each other");
    // CommandMode is tested for presence and not for its number, so --command 0 satisfies this
    // rule. The list options fall under it too.
    if (!o.CommandMode && (!o.Values.empty() || !o.Lists.empty() || o.Exec))
        return fail("--set and --exec belong to a --command");
    return r;
}

} // namespace vantorell
