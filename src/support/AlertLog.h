// Alert logs: failures the user is not shown, appended as time-stamped lines
// to plain-text files in the installation's Log folder. Every write opens,
// appends one line and closes; nothing here raises.
#pragma once
#include <exception>
#include <string>

namespace kelm44 {

// Appends "[YYYY/MM/DD hh:nn:ss:zzz] Text" to Log/Alert_<Name>_<stamp>.log (no
// ".log" when Name holds a "."); the stamp is YYYYMM for Period "M", YYYY for
// "Y" and YYYYMMDD otherwise. The Log folder lies in the registry's ClientPath,
// else ServerPath, else the executable's folder. True when the line was written.
bool WriteAlertLog(const std::string& Name, const std::string& Text, const std::string& Period);
// The same line and file name, in Folder/Log whatever the registry says.
bool WriteAlertLogIn(const std::string& Folder, const std::string& Name, const std::string& Text,
                     const std::string& Period);

// Appends "[<short date> <long time>] Text" to Log/Alert_ZONTAGenerator_YYYYMMDD.log
// in ClientPath, else ServerPath, else the temporary folder, else /tmp.
bool WriteFixedAlert(const std::string& Text);

// Writes an error report to the fixed log: a dashed header naming Source, the
// error's class with its code(s) and message(s), the count of errors listed,
// and ProgrammerMessage. E may be null.
void ReportError(const std::exception* E, const std::string& Source,
                 const std::string& ProgrammerMessage);

} // namespace kelm44
