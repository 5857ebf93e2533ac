// vantorell driving a module from start to end on the demo installation, as a
// process: the fake module of this folder until the real form is there.
#include "HostFixture.h"
#include "HostProcess.h"

#include <filesystem>

using namespace hosttest;

namespace {

// Puts the fake module and the trace in front of a test's own arguments. The trace lines are what
// the tests below read.
std::vector<std::string> Fake(std::vector<std::string> args) {
    args.insert(args.begin(), {"--module", FAKE_MODULE, "--trace"});
    return args;
}

// The lines beginning with these prefixes appear in this order.
void ExpectInOrder(const TRunOutput& r, const std::vector<std::string>& prefixes) {
    std::vector<std::string> lines = r.Lines();
    // The first line not yet used up. The search never goes back, so lines in between may be
    // anything, but a prefix that appears only before the previous match counts as missing.
    size_t at = 0;
    for (const std::string& p : prefixes) {
        while (at < lines.size() && lines[at].rfind(p, 0) != 0)
            ++at;
        // An assertion leaves only this helper, not the test that called it, so the checks after
        // the call still run.
        ASSERT_LT(at, lines.size()) << "missing, or out of order: " << p << "\n" << r.Text;
        // Steps past the matched line, so that two equal prefixes need two lines.
        ++at;
    }
}

TEST(Vantorell, RunsAModuleFromStartToEnd) {
    // Command 1 makes the form do its work and close by itself, which is why no timeout line may
    // appear at the end.
    TRunOutput r = RunHost(Fake({"--command", "1", "--set", "sp01=PO01-20250103001"}));
    EXPECT_EQ(r.Code, 0) << r.Text;
    ExpectInOrder(
        r, {"sign-on  user DS, company DEMO01, system database TOVRENSYS", "module   " FAKE_MODULE,
            "context  [\"DS\", \"DEMO01\", \"TOVRENSYS\", 0, \"\"]", "notify   256 form created",
            "created  CreateForm 0", "version  fake-1.0",
            "info     [\"DS\", \"DEMO01\", \"KELM44\", \"采购单批次处理\"]",
            "notify   272 form shown", "visible  yes",
            "command  ApplyCommand [1, [True, [[[\"\", \"sp01\"]], [\"PO01-20250103001\"]]]]",
            "notify   304 form destroyed", "applied  ApplyCommand 0", "ResultCode  1",
            "ResultValue \"采购单批次处理; 9 system settings; version type 1; "
            "此作业不属于当前程序，无法启动！; values sp01=PO01-20250103001;\"",
            "freed    controller"});
    EXPECT_EQ(r.Find("timeout"), std::string::npos);
}

TEST(Vantorell, CommandsThroughExecCommandInTheLanguageAsked) {
    // With --exec the same work goes through ExecCommand instead of ApplyCommand. No --set is
    // given, so the values are printed as (empty).
    TRunOutput r =
        RunHost(Fake({"--command", "2", "--exec", "--codepage", "437", "--user", "0006"}));
    EXPECT_EQ(r.Code, 0) << r.Text;
    // The refusal sentence, Chinese in the test above, is now English because of code page 437,
    // while the program title stays as it is.
    ExpectInOrder(r, {"sign-on  user 0006", "command  ExecCommand 5 [2, [True, (empty)]]",
                      "applied  ExecCommand 5 0", "ResultCode  1",
                      "ResultValue \"采购单批次处理; 9 system settings; version type 1; This job "
                      "does not belong to the current program and cannot start.; values \""});
}

TEST(Vantorell, FillsWithoutClosingAndFreesTheFormAtTheTimeLimit) {
    // Command 0 fills the form and leaves it open, so the time limit has to end the run: 0.2
    // seconds is reported as 200 ms. The exit code is still 0, though the form gives no result.
    TRunOutput r = RunHost(Fake({"--command", "0", "--timeout", "0.2"}));
    EXPECT_EQ(r.Code, 0) << r.Text;
    ExpectInOrder(r, {"command  ApplyCommand [0,", "timeout  the form is still open after 200 ms",
                      "notify   304 form destroyed", "ResultCode  0", "ResultValue (empty)",
                      "freed    controller"});
}

TEST(Vantorell, ServesLookupsAndHelpFromTheDatabase) {
    TRunOutput r = RunHost(Fake({"--host-value", "lookup", "--command", "1", "--set", "sp01=PO02",
                                 "--answer", "lookup=all"}));
    EXPECT_EQ(r.Code, 0) << r.Text;
    // Find gives the position of a line, which is then used as an index into Lines(). The
    // assertion below must stop the test first if there is none.
    size_t l = r.Find("lookup   PURTC 01 [PO02, ] multiple: ");
    ASSERT_NE(l, std::string::npos) << r.Text;
    EXPECT_NE(r.Lines()[l].find("(script)"), std::string::npos);
    EXPECT_NE(r.Text.find("; lookup "), std::string::npos);
    // Only the beginning of the first row is fixed and the number of rows is left open, so more
    // demo orders do not break the test.
    EXPECT_NE(r.Text.find(" rows, first PO02-2025"), std::string::npos) << r.Text;

    // The form asks nothing in this run, so the scripted answer stays unused. That gives a warning
    // at the end, and the run still succeeds.
    r = RunHost(Fake({"--host-value", "help", "--command", "1", "--answer", "confirmation=No"}));
    EXPECT_EQ(r.Code, 0) << r.Text;
    ExpectInOrder(r, {"help     module KEL, topic 1440000", "ResultCode  1",
                      "warning  answer not used: confirmation=No"});
}

TEST(Vantorell, AnswersMessageBoxesFromTheScriptOrWithTheirDefault) {
    // An answer is used when its kind fits, where any fits the confirmation too and upper or lower
    // case does not matter. OK is not among the buttons Yes and No of this box, so the last case
    // falls back to the default like the case with no answer.
    const std::pair<std::vector<std::string>, std::string> runs[] = {
        {{"--answer", "confirmation=Yes"}, "Yes (script)"},
        {{"--answer", "any=yes"}, "Yes (script)"},
        {{}, "No (default)"},
        {{"--answer", "confirmation=OK"}, "No (default)"},
    };
    for (const auto& [answer, printed] : runs) {
        std::vector<std::string> args = Fake({"--host-value", "ask", "--command", "1"});
        args.insert(args.end(), answer.begin(), answer.end());
        TRunOutput r = RunHost(args);
        EXPECT_EQ(r.Code, 0) << r.Text;
        // Cuts off the source of the answer: "Yes (script)" has its first space at 3, which leaves
        // "Yes", the word the form puts into its result.
        std::string answered = printed.substr(0, printed.find(' '));
        // The box appears between notify 256 and the created line, so it is asked and answered
        // while CreateForm is still running.
        ExpectInOrder(
            r, {"notify   256",
                "dialog   confirmation \"宿主程序指定的字段不存在或不能设置。\" [Yes No] -> " +
                    printed,
                "created  CreateForm 0", "ResultCode  1"});
        EXPECT_NE(r.Text.find("; asked: " + answered + "; values"), std::string::npos) << r.Text;
    }
}

TEST(Vantorell, ReportsAFormThatDoesNotStart) {
    // A refused form is still destroyed and its controller freed, but it never reaches notify 272,
    // the shown state.
    TRunOutput r = RunHost(Fake({"--host-value", "refuse", "--timeout", "0.1"}));
    EXPECT_EQ(r.Code, 1) << r.Text;
    ExpectInOrder(r, {"notify   256", "created  CreateForm -1: the form refused the host context",
                      "notify   304", "ResultCode  0", "freed    controller"});
    EXPECT_EQ(r.Find("notify   272"), std::string::npos);

    // Without the host value the context has four entries instead of five, and the form turns it
    // down.
    r = RunHost(Fake({"--no-host-value", "--timeout", "0.1"}));
    EXPECT_EQ(r.Code, 1) << r.Text;
    ExpectInOrder(r, {"context  [\"DS\", \"DEMO01\", \"TOVRENSYS\", 0]", "created  CreateForm -1"});

    // An exception from the module must become an error line and exit code 1 instead of ending the
    // process.
    r = RunHost(Fake({"--host-value", "throw"}));
    EXPECT_EQ(r.Code, 1) << r.Text;
    ExpectInOrder(r, {"notify   256", "error    CreateForm raised: the fake form cannot be built"});
}

TEST(Vantorell, NamesWhatIsMissing) {
    TempDir dir;
    // This file exists but is no library, so it gets past the check for a missing file and fails
    // at loading.
    std::string notALibrary = dir.Write("KELM44C.so", "not a library");
    // The first four cases fail at the module itself. The other three use the fake module, so that
    // the run gets as far as the user, the company or the system database.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--module", dir.File("none.so")},
         "the module file " + dir.File("none.so") + " does not exist"},
        {{"--module", dir.Path()}, "is a folder"},
        {{"--module", NO_ENTRY_MODULE}, "exports no GetController"},
        {{"--module", notALibrary}, "Cannot load the module " + notALibrary},
        {Fake({"--user", "NOBODY"}), "user 'NOBODY' is not in the user table (KVTMA)"},
        {Fake({"--company", "DEMO99"}), "company 'DEMO99' is not in the company list"},
        {Fake({"--sysdb", "OTHERSYS"}), "system database 'OTHERSYS' is not attached"},
    };
    for (const auto& [args, why] : cases) {
        TRunOutput r = RunHost(args);
        EXPECT_EQ(r.Code, 1) << r.Text;
        EXPECT_NE(r.Text.find(why), std::string::npos) << why << "\n" << r.Text;
        // A sanitizer report could hide behind a non-zero exit code, so the text is searched for
        // one as well.
        EXPECT_EQ(r.Text.find("AddressSanitizer"), std::string::npos) << r.Text;
    }
}

TEST(Vantorell, NamesAMissingOrDamagedInstallation) {
    TempDir dir;
    TRunOutput r = RunHost(Fake({}), dir.File("none.ini"));
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Text.find("none.ini was not found; set KV_REGISTRY"), std::string::npos) << r.Text;
    // A registry file that can be read but lacks the key must give another message than a missing
    // file.
    r = RunHost(Fake({}), dir.Write("empty.ini", "[HKEY_LOCAL_MACHINE\\Software\\Other]\nX=1\n"));
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Text.find("has no key HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell"),
              std::string::npos)
        << r.Text;

    // The steps below damage this one installation further and further, so their order matters:
    // first the database is gone, then it is there but unreadable, and last the settings no longer
    // name one.
    kelm44::TDemoInstall d = kelm44::CreateDemoInstall(dir.File("broken"));
    std::filesystem::remove(d.CompanyDbFile);
    r = RunHost(Fake({}), d.RegistryFile);
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Text.find("ERP database cannot be opened"), std::string::npos) << r.Text;
    EXPECT_NE(r.Text.find(d.CompanyDbFile), std::string::npos) << r.Text;

    // Takes the place of the removed file with 8192 bytes that are no SQLite database. The message
    // must still name the file.
    dir.Write("broken/Data/DEMO01.db", std::string(8192, '\x5a'));
    r = RunHost(Fake({}), d.RegistryFile);
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Text.find(d.CompanyDbFile), std::string::npos) << r.Text;

    // The database type is still set but the connect string is gone. The damaged file is still in
    // place, yet the message must be about the setting.
    dir.Write("broken/VantorellS.ini", "[DBE Setting]\nMainDBType=SQLITE\n");
    r = RunHost(Fake({}), d.RegistryFile);
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Text.find("names no ERP database ([DBE Setting] MainConnectString)"),
              std::string::npos)
        << r.Text;
}

TEST(Vantorell, AnswersBadArgumentsWithItsUsage) {
    // Besides missing values and unknown options, the list has an answer that no box knows, a kind
    // without an answer, and two modes that exclude each other.
    const std::vector<std::string> bad[] = {
        {"--command"},    {"--timeout", "x"},     {"--answer", "confirmation=Maybe"},
        {"--frobnicate"}, {"--answer", "lookup"}, {"--gui", "--headless"}};
    for (const auto& args : bad) {
        TRunOutput r = RunHost(args);
        EXPECT_EQ(r.Code, 2) << args[0] << "\n" << r.Text;
        EXPECT_NE(r.Text.find("usage: vantorell [options]"), std::string::npos) << r.Text;
    }
    // Asking for help is no mistake, so it exits with 0, unlike the bad arguments above.
    TRunOutput help = RunHost({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Text.find("--answer KIND=ANSWER"), std::string::npos);
    // Each option names the configuration it stands in for; the exit codes are listed.
    for (const char* part :
         {"--lang CHS|CHT|ENG", "[CodePage] UICodePage", "--date-type 1..5", "Sys001", "--trace",
          "  0  the job was submitted or run", "  1  refused or failed", "  2  bad arguments"})
        EXPECT_NE(help.Text.find(part), std::string::npos) << part;
}

} // namespace
