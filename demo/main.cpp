// The demonstration job: generates a demo installation, reads its client and
// server configuration with the module's readers and prints what the module
// would use. Passwords are never printed, only whether one is set.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "DemoInstall.h"
#include "config/Passwords.h"
#include "config/VantorellINI.h"
#include "kelm44/Exception.h"

using namespace kelm44;

namespace {

// Kept apart from 1, which main returns when the installation or the reading of a configuration
// fails.
constexpr int ExitUsage = 2;

// Returns the exit code so that main can report and leave in one statement. The text goes to the
// error stream and leaves standard output to the configuration.
int Usage(std::string_view problem) {
    std::cerr << "kvdemo: " << problem << "\n"
              << "usage: kvdemo --install <folder> [--postgresql]\n"
              << "  writes a demo installation into <folder> and prints the configuration\n"
              << "  the module reads from it; with --postgresql the ERP database goes to the\n"
              << "  PostgreSQL server whose connection string (Host, Port, User ID, Password)\n"
              << "  is in the environment variable KV_POSTGRESQL\n";
    return ExitUsage;
}

// The caller must know the layout of the array, as the meaning of the two indexes differs between
// tables. Column 2 of the database settings holds a password and must go through PasswordState.
std::string Cell(const kv::Variant& settings, int row, int col) {
    return kv::VarToStr(settings.Array().At({row, col}));
}

// The marker has to be tested before the last line, or a password that could not be read would be
// shown as set.
std::string PasswordState(const std::string& password) {
    if (password.empty()) return "empty";
    if (password == BadPasswordMarker) return "unreadable (see the error report log)";
    return "set";
}

// Values start after a label column of 20: "main server" has 11 characters and gets 9 blanks. A
// label of 20 or more still gets one.
void Line(std::string_view label, const std::string& value) {
    std::cout << "  " << label << std::string(label.size() < 20 ? 20 - label.size() : 1, ' ')
              << value << "\n";
}

void PrintCommon(const TVantorellIni& ini) {
    Line("file", ini.IniFileName());
    Line("code pages", "system " + ini.SystemCodePage() + ", interface " + ini.UICodePage() +
                           ", database " + ini.DBCodePage());
    Line("conversion modes", "text " + std::to_string(ini.TextConvertMode()) + ", data " +
                                 std::to_string(ini.DataConvertMode()));
    for (const std::string& folder : ini.WorkDllPaths())
        Line("work libraries", folder);
}

bool PrintClient() {
    TVantorellIniC ini;
    std::cout << "Client configuration\n";
    if (!ini.ErrorCode().empty()) {
        Line("error", ini.ErrorCode());
        return false;
    }
    PrintCommon(ini);
    const kv::Variant& a = ini.ServerAddresses();
    // Here the second index is the server, and the first selects address (0) or port (1). The
    // emptiness test precedes the bound, which is inclusive; without servers no line is printed
    // and the result is still true.
    for (int i = 0; !a.IsEmpty() && i <= kv::VarArrayHighBound(a, 2); ++i)
        Line("server " + std::to_string(i + 1), Cell(a, 0, i) + " port " + Cell(a, 1, i));
    return true;
}

void PrintDatabase(std::string_view label, const kv::Variant& s, int row, bool full) {
    std::string text = "alias " + Cell(s, row, 0) + ", user " + Cell(s, row, 1) + ", password " +
                       PasswordState(Cell(s, row, 2));
    if (full)
        text += ", type " + Cell(s, row, 3) + ", name " + Cell(s, row, 4) + ", timeouts " +
                Cell(s, row, 6) + "/" + Cell(s, row, 7);
    Line(label, text);
}

// In the settings, row 0 is the main database, 1 the temporary one, 2 the application server's
// values with the collation, and 3 the EDI database.
bool PrintServer() {
    TVantorellIniS ini;
    std::cout << "Server configuration\n";
    if (!ini.ErrorCode().empty()) {
        Line("error", ini.ErrorCode());
        return false;
    }
    PrintCommon(ini);
    const kv::Variant& s = ini.DBSettings();
    PrintDatabase("main database", s, 0, true);
    Line("main server", Cell(s, 0, 5) + " (kind " + std::to_string(ini.MainDBKind()) + ")");
#ifndef KV_REDUCED
    Line("system control",
         ini.SystemControlAddress() + ", other " + ini.OtherSystemControlAddress());
#endif
    PrintDatabase("temporary database", s, 1, true);
    Line("temporary driver", Cell(s, 1, 5));
    PrintDatabase("EDI database", s, 3, false);
    Line("collation", Cell(s, 2, 3));
    Line("application server",
         Cell(s, 2, 0) + " port " + Cell(s, 2, 1) + ", client socket port " + Cell(s, 2, 2));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The count is checked first, so argv[1] and argv[2] exist when they are read.
    if (argc < 3 || argc > 4 || std::string_view(argv[1]) != "--install")
        return Usage(argc < 2 ? "missing --install <folder>" : "unexpected arguments");
    if (std::string_view(argv[2]).empty()) return Usage("the folder must not be empty");
    TDemoDatabase database;
    if (argc == 4) {
        if (std::string_view(argv[3]) != "--postgresql") return Usage("unexpected arguments");
        // Not an argument: a password on the command line is there for everyone to see.
        const char* server = std::getenv("KV_POSTGRESQL");
        // An unset variable and an empty one are refused alike, because an empty PgServer would
        // select SQLite.
        if (!server || !*server)
            return Usage("--postgresql needs the server's connection string in KV_POSTGRESQL");
        database.PgServer = server;
    }
    try {
        TDemoInstall install = CreateDemoInstall(argv[2], 2110, DemoDataDir(), database);
        // Must precede the two print functions, whose readers are constructed without a path.
        UseDemoInstall(install);
        std::cout << "Demo installation " << install.Folder << "\n\n";
        bool ok = PrintClient();
        std::cout << "\n";
        // PrintServer stands on the left so that it runs even when the client part failed; the
        // other way round, the && would skip it.
        ok = PrintServer() && ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "kvdemo: " << e.what() << "\n";
        return 1;
    }
}
