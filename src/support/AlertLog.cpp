#include "support/AlertLog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "kelm44/Exception.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysInfo.h"
#include "platform/rtl/SysUtils.h"

namespace kelm44 {

namespace {

// Where the original fell back to "C:\Temp".
const char* const kLastResortFolder = "/tmp";

// ClientPath, else ServerPath of the installation key; "" when neither is set
// or the registry cannot be read.
std::string InstallationFolder() {
    try {
        kv::TRegistry reg;
        reg.RootKey = kv::HKEY_LOCAL_MACHINE;
        if (!reg.OpenKeyReadOnly("Software\\KVT\\Vantorell")) return {};
        std::string folder = reg.ReadString("ClientPath");
        // ServerPath is read only when ClientPath came back empty. If both are empty the caller
        // gets "" and picks its own fallback.
        return folder.empty() ? reg.ReadString("ServerPath") : folder;
    } catch (...) {
        return {};
    }
}

// A name is one file-name part: path delimiters in it could not leave the Log folder.
std::string SafeNamePart(std::string name) {
    // "a/b" becomes "a_b". Dots stay, because WriteAlertLogIn looks for one to decide on the
    // suffix.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    return name;
}

// "[" stamp "] " text
std::string Stamped(const std::string& stamp, const std::string& text) {
    std::string line;
    // The 3 extra bytes are the opening bracket, the closing bracket and the space.
    line.reserve(stamp.size() + text.size() + 3);
    line.append("[").append(stamp).append("] ").append(text);
    return line;
}

// In a folder others may write into (the temporary folder), the Log folder and its files
// are the user's own: nobody else can plant a link or read the lines.
bool AppendToLog(const std::string& folder, const std::string& fileName, const std::string& line) {
    std::string path = kv::IncludeTrailingPathDelimiter(folder);
    path.append("Log");
    bool shared = kv::IsSharedFolder(folder);
    if (!(shared ? kv::ForcePrivateDirectory(path) : kv::ForceDirectories(path))) return false;
    path.append("/").append(fileName);
    return kv::AppendLine(path, line, shared);
}

// "%.2d" of a count (never negative here).
std::string Number2(int n) {
    std::string s = std::to_string(n);
    // 7 gives "07", while 12 and 123 stay as they are.
    if (s.size() < 2) s.insert(0, 1, '0');
    return s;
}

std::string ClassNameOf(const std::exception& e) {
    if (auto* k = dynamic_cast<const kv::Exception*>(&e)) return k->ClassName();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it must be released with free. When demangling
    // fails the raw type name is used. Either way the text is copied into the result before the
    // buffer goes.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(e).name();
}

// "<Class> Error NN: Code: C, Message: M"
std::string CodedLine(const char* cls, int number, long long code, const std::string& message) {
    return std::string(cls) + " Error " + Number2(number) + ": Code: " + std::to_string(code) +
           ", Message: " + message;
}

// The class-specific lines of a report; returns the number of errors listed.
int ReportDetails(const std::exception& e) {
    // An engine error with an empty list falls through to the tests below, so the report still
    // gets one line and a count of 1.
    if (auto* db = dynamic_cast<const kv::EDBEngineError*>(&e); db && db->ErrorCount() > 0) {
        int n = 0;
        // Two listed errors are written as "Error 01" and "Error 02", and 2 is returned.
        for (const auto& err : db->Errors())
            WriteFixedAlert(CodedLine("EDBEngineError", ++n, err.Code, err.Message));
        return n;
    }
    if (auto* os = dynamic_cast<const kv::EOSError*>(&e)) {
        WriteFixedAlert(CodedLine("EWin32Error", 1, os->ErrorCode(), os->Message()));
    } else if (auto* io = dynamic_cast<const kv::EInOutError*>(&e)) {
        WriteFixedAlert(CodedLine("EInOutError", 1, io->ErrorCode(), io->Message()));
    } else {
        // The line break lies inside the text, so one stamp covers both lines in the file.
        WriteFixedAlert("Exception is " + ClassNameOf(e) + "\r\nMessage " + Number2(1) + ": " +
                        e.what());
    }
    return 1;
}

} // namespace

bool WriteAlertLog(const std::string& Name, const std::string& Text, const std::string& Period) {
    try {
        std::string folder = InstallationFolder();
        // WriteAlertLogIn refuses an empty folder, so the fallback has to be filled in before the
        // call.
        if (folder.empty()) folder = kv::ExecutableFolder();
        return WriteAlertLogIn(folder, Name, Text, Period);
    } catch (...) {
        return false;
    }
}

bool WriteAlertLogIn(const std::string& Folder, const std::string& Name, const std::string& Text,
                     const std::string& Period) {
    if (Folder.empty()) return false; // never a Log folder relative to the working folder
    try {
        // One clock reading serves both the file name and the line's stamp, so the two cannot
        // disagree around midnight.
        kv::TDateTime now = kv::Now();
        // The comparison is exact: "m" or an empty Period also gives a daily file.
        const char* stamp = Period == "M" ? "YYYYMM" : Period == "Y" ? "YYYY" : "YYYYMMDD";
        std::string name = SafeNamePart(Name);
        std::string fileName = "Alert_" + name + "_" + kv::FormatDateTime(stamp, now);
        // On 5 March 2024 with Period "D", "Import" gives Alert_Import_20240305.log, but
        // "Import.txt" gives Alert_Import.txt_20240305.
        if (name.find('.') == std::string::npos) fileName += ".log";
        return AppendToLog(Folder, fileName,
                           Stamped(kv::FormatDateTime("YYYY/MM/DD hh:nn:ss:zzz", now), Text));
    } catch (...) {
        return false;
    }
}

bool WriteFixedAlert(const std::string& Text) {
    try {
        std::string folder = InstallationFolder();
        if (folder.empty()) {
            // This has its own handler so that a failed lookup still reaches the last-resort
            // folder; the outer handler would drop the line.
            try {
                folder = kv::GetTempFolder();
            } catch (...) {
                folder.clear();
            }
        }
        if (folder.empty()) folder = kLastResortFolder;
        kv::TDateTime now = kv::Now();
        const kv::FormatSettings& fs = kv::GetFormatSettings();
        std::string fileName =
            "Alert_ZONTAGenerator_" + kv::FormatDateTime("YYYYMMDD", now) + ".log";
        // The line's stamp follows the current format settings, whereas the file name keeps a
        // fixed pattern that holds no date separators.
        std::string stamp = kv::FormatDateTime(fs.ShortDateFormat + " " + fs.LongTimeFormat, now);
        return AppendToLog(folder, fileName, Stamped(stamp, Text));
    } catch (...) {
        return false;
    }
}

void ReportError(const std::exception* E, const std::string& Source,
                 const std::string& ProgrammerMessage) {
    try {
        const std::string dashes(34, '-');
        // Source "Import" gives 34 dashes, " on Import " and 34 dashes; a blank Source gives 68
        // dashes in a row.
        std::string on = kv::Trim(Source).empty() ? "" : " on " + Source + " ";
        WriteFixedAlert(dashes + on + dashes);
        if (E) {
            WriteFixedAlert("讯息信息:");
            int count = ReportDetails(*E);
            WriteFixedAlert("ErrorMessage Count: " + std::to_string(count));
        }
        std::string note = kv::Trim(ProgrammerMessage);
        if (!note.empty()) WriteFixedAlert("Programer Message: " + note);
    } catch (...) {
        // A report that cannot be written is lost; the caller carries on.
    }
}

} // namespace kelm44
