#include "support/AlertLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "TestInstall.h"
#include "kelm44/Exception.h"
#include "platform/rtl/DateUtils.h"

using namespace kelm44;
using testinstall::Folder;
using testinstall::ReadLines;

namespace {

std::string Today(const char* format) {
    return kv::FormatDateTime(format, kv::Now());
}

std::string LogFolder() {
    return Folder() + "Log/";
}

// The text after a stamp "[<pattern>] " whose '9's stand for digits; "<no stamp>" otherwise.
std::string AfterStamp(const std::string& line, const std::string& pattern) {
    // The 3 stands for '[' and "] ". For the 23-character stamp with milliseconds a line needs at
    // least 26 characters, the "] " is at index 24 and the text starts at 26. The size is tested
    // first because compare throws on a position past the end.
    if (line.size() < pattern.size() + 3 || line[0] != '[' ||
        line.compare(pattern.size() + 1, 2, "] "))
        return "<no stamp>";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = line[i + 1];
        if (pattern[i] == '9' ? (c < '0' || c > '9') : c != pattern[i]) return "<no stamp>";
    }
    return line.substr(pattern.size() + 3);
}

// The fixed log's lines without their time stamps (a line that continues a
// text with a line break has none).
std::vector<std::string> FixedLogTexts() {
    std::vector<std::string> texts;
    for (const std::string& line :
         ReadLines(LogFolder() + "Alert_ZONTAGenerator_" + Today("YYYYMMDD") + ".log")) {
        auto at = line.find("] ");
        // Cuts at the first "] ", so a later one inside the text stays. Requiring a leading '['
        // keeps an unstamped line whole even if it holds "] ".
        texts.push_back(line.starts_with("[") && at != std::string::npos ? line.substr(at + 2)
                                                                         : line);
    }
    return texts;
}

} // namespace

class AlertLog : public ::testing::Test {
protected:
    void SetUp() override { testinstall::Reset(); }
    void TearDown() override { testinstall::Reset(); }
};

TEST_F(AlertLog, FileNamesFollowNameAndPeriod) {
    // Of the periods here only capital M and Y shorten the date; small letters and an empty period
    // give a daily file. Slashes become underscores, so the name cannot lead out of the Log
    // folder. A name with a dot gets no ".log": "../up" turns into ".._up" and ends with the date,
    // while "sub/dir" still gets the ending.
    struct Case {
        const char* name;
        const char* period;
        std::string file;
    } cases[] = {
        {"libstrs", "D", "Alert_libstrs_" + Today("YYYYMMDD") + ".log"},
        {"libstrs", "M", "Alert_libstrs_" + Today("YYYYMM") + ".log"},
        {"libstrs", "Y", "Alert_libstrs_" + Today("YYYY") + ".log"},
        {"monthly", "m", "Alert_monthly_" + Today("YYYYMMDD") + ".log"},
        {"yearly", "y", "Alert_yearly_" + Today("YYYYMMDD") + ".log"},
        {"other", "", "Alert_other_" + Today("YYYYMMDD") + ".log"},
        {"a.txt", "D", "Alert_a.txt_" + Today("YYYYMMDD")},
        {"../up", "D", "Alert_.._up_" + Today("YYYYMMDD")},
        {"sub/dir", "D", "Alert_sub_dir_" + Today("YYYYMMDD") + ".log"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteAlertLog(c.name, "text", c.period)) << c.name;
        EXPECT_EQ(ReadLines(LogFolder() + c.file).size(), 1u) << c.file;
    }
    EXPECT_EQ(testinstall::FilesIn(LogFolder()).size(), std::size(cases));
}

TEST_F(AlertLog, LinesAreStampedAndAppendedInOrder) {
    ASSERT_TRUE(WriteAlertLog("libstrs", "first", "D"));
    // The percent sign must come out as it is, so the text may not be used as a format string, and
    // the Chinese character must keep its bytes.
    ASSERT_TRUE(WriteAlertLog("libstrs", "second 100% 甲", "D"));
    auto lines = ReadLines(LogFolder() + "Alert_libstrs_" + Today("YYYYMMDD") + ".log");
    ASSERT_EQ(lines.size(), 2u);
    const std::string stamp = "9999/99/99 99:99:99:999";
    EXPECT_EQ(AfterStamp(lines[0], stamp), "first");
    EXPECT_EQ(AfterStamp(lines[1], stamp), "second 100% 甲");
}

TEST_F(AlertLog, ServerPathWhenClientPathIsEmpty) {
    std::string server = Folder() + "server";
    testinstall::SetPaths("", server);
    ASSERT_TRUE(WriteAlertLog("libstrs", "x", "D"));
    ASSERT_TRUE(WriteFixedAlert("y"));
    EXPECT_EQ(testinstall::FilesIn(server + "/Log").size(), 2u);
    std::filesystem::remove_all(server);
}

TEST_F(AlertLog, AGivenFolderWinsOverTheRegistry) {
    std::string folder = Folder() + "given";
    ASSERT_TRUE(WriteAlertLogIn(folder, "KVDownLoadNewFileU", "x", "D"));
    auto lines = ReadLines(folder + "/Log/Alert_KVDownLoadNewFileU_" + Today("YYYYMMDD") + ".log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(AfterStamp(lines[0], "9999/99/99 99:99:99:999"), "x");
    EXPECT_TRUE(testinstall::FilesIn(LogFolder()).empty());
    // An empty folder gives false; it does not fall back to the configured paths.
    EXPECT_FALSE(WriteAlertLogIn("", "KVDownLoadNewFileU", "x", "D"));
    std::filesystem::remove_all(folder);
}

TEST_F(AlertLog, FixedLogFallsBackToTheTemporaryFolder) {
    testinstall::SetPaths("", "");
    ASSERT_TRUE(WriteFixedAlert("in temp"));
    // TMPDIR is the test installation folder.
    EXPECT_EQ(FixedLogTexts(), std::vector<std::string>{"in temp"});
}

TEST_F(AlertLog, AnUnwritableFolderGivesFalse) {
    // A folder below a plain file cannot be created by any user, root included, so the failure
    // does not depend on permissions.
    std::string file = Folder() + "plain-file";
    std::ofstream(file) << "x";
    testinstall::SetPaths(file + "/inside", "");
    EXPECT_FALSE(WriteAlertLog("libstrs", "lost", "D"));
    // A path that is set but unusable gives false, without the detour to the temporary folder that
    // two empty paths take.
    EXPECT_FALSE(WriteFixedAlert("lost"));
    ReportError(nullptr, "S", "P"); // does not raise either
    std::filesystem::remove(file);
}

TEST_F(AlertLog, ALogFileReplacedByALinkIsNotFollowed) {
    std::string target = Folder() + "elsewhere.txt";
    std::ofstream(target) << "kept\n";
    std::filesystem::create_directories(LogFolder());
    std::string log = LogFolder() + "Alert_libstrs_" + Today("YYYYMMDD") + ".log";
    std::filesystem::create_symlink(target, log);
    EXPECT_FALSE(WriteAlertLog("libstrs", "secret", "D"));
    EXPECT_EQ(ReadLines(target), std::vector<std::string>{"kept"});
    // A FIFO in its place neither blocks nor takes the line.
    std::filesystem::remove(log);
    ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
    EXPECT_FALSE(WriteAlertLog("libstrs", "secret", "D"));
    std::filesystem::remove(target);
}

// The temporary folder is shared by every user: the Log folder there is private, its
// files owner-only, and a Log entry planted by someone else is never written through.
TEST_F(AlertLog, InASharedFolderTheLogIsPrivate) {
    namespace fs = std::filesystem;
    std::string shared = Folder() + "shared";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    ASSERT_TRUE(WriteAlertLogIn(shared, "libstrs", "x", "D"));
    EXPECT_EQ(fs::status(shared + "/Log").permissions() & fs::perms::all, fs::perms::owner_all);
    std::string log = shared + "/Log/Alert_libstrs_" + Today("YYYYMMDD") + ".log";
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A Log folder opened to others, or a link in its place, is refused.
    fs::permissions(shared + "/Log", fs::perms::all);
    EXPECT_FALSE(WriteAlertLogIn(shared, "libstrs", "x", "D"));
    fs::remove_all(shared + "/Log");
    fs::create_directories(Folder() + "planted");
    fs::create_directory_symlink(Folder() + "planted", shared + "/Log");
    EXPECT_FALSE(WriteAlertLogIn(shared, "libstrs", "x", "D"));
    EXPECT_TRUE(testinstall::FilesIn(Folder() + "planted").empty());
    fs::remove_all(shared);
    fs::remove_all(Folder() + "planted");
}

// A full disk (here the file size limit) gives false and leaves no half line.
TEST_F(AlertLog, AFullDiskGivesFalseAndNoHalfLine) {
    ASSERT_TRUE(WriteAlertLog("libstrs", "first", "D"));
    std::string log = LogFolder() + "Alert_libstrs_" + Today("YYYYMMDD") + ".log";
    auto size = std::filesystem::file_size(log);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = size + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = WriteAlertLog("libstrs", "a line longer than the room that is left", "D");
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(std::filesystem::file_size(log), size);
    ASSERT_TRUE(WriteAlertLog("libstrs", "after", "D"));
    EXPECT_EQ(ReadLines(log).size(), 2u);
}

TEST_F(AlertLog, FixedLogLinesUseTheShortDateAndLongTime) {
    ASSERT_TRUE(WriteFixedAlert("hello"));
    auto lines = ReadLines(LogFolder() + "Alert_ZONTAGenerator_" + Today("YYYYMMDD") + ".log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(AfterStamp(lines[0], "9999/99/99 99:99:99"), "hello");
}

TEST_F(AlertLog, ReportOfAConversionError) {
    kv::EConvertError e("'x' is not a valid integer value");
    ReportError(&e, "DecodeSQLSa", "  解析 Sa 时发生错误!  ");
    std::string dashes(34, '-');
    EXPECT_EQ(FixedLogTexts(),
              (std::vector<std::string>{
                  dashes + " on DecodeSQLSa " + dashes, "讯息信息:", "Exception is EConvertError\r",
                  "Message 01: 'x' is not a valid integer value", "ErrorMessage Count: 1",
                  "Programer Message: 解析 Sa 时发生错误!"}));
}

TEST_F(AlertLog, ReportsNameTheClassSpecificDetails) {
    // Errors that carry codes are listed one line per code, and the count follows them: two
    // database errors give 2. A database error with an empty list takes the general form instead,
    // with its class name and one message. Texts such as "%s %d" must stay literal.
    struct Case {
        std::shared_ptr<std::exception> error;
        std::vector<std::string> lines;
    } cases[] = {
        {std::make_shared<kv::EOSError>("Access denied", 5),
         {"EWin32Error Error 01: Code: 5, Message: Access denied", "ErrorMessage Count: 1"}},
        {std::make_shared<kv::EInOutError>("Disk full 100%", 112),
         {"EInOutError Error 01: Code: 112, Message: Disk full 100%", "ErrorMessage Count: 1"}},
        {std::make_shared<kv::EDBEngineError>(
             "failed", std::vector<kv::EDBEngineError::Error>{{101, "no table"}, {-3, "%s %d"}}),
         {"EDBEngineError Error 01: Code: 101, Message: no table",
          "EDBEngineError Error 02: Code: -3, Message: %s %d", "ErrorMessage Count: 2"}},
        {std::make_shared<kv::EDBEngineError>("no details",
                                              std::vector<kv::EDBEngineError::Error>{}),
         {"Exception is EDBEngineError\r", "Message 01: no details", "ErrorMessage Count: 1"}},
        {std::make_shared<std::runtime_error>("plain 50%"),
         {"Exception is std::runtime_error\r", "Message 01: plain 50%", "ErrorMessage Count: 1"}},
    };
    for (const auto& c : cases) {
        testinstall::Reset();
        ReportError(c.error.get(), "", "");
        // A blank source leaves out " on " and joins the two runs of 34 dashes to 68.
        std::vector<std::string> expected{std::string(68, '-'), "讯息信息:"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(FixedLogTexts(), expected) << c.error->what();
    }
}

TEST_F(AlertLog, ReportWithoutAnErrorHasHeaderAndNoteOnly) {
    // Spaces alone count as blank for source and note. With no error the message heading is left
    // out too, so only the dashes remain.
    ReportError(nullptr, "   ", "   ");
    EXPECT_EQ(FixedLogTexts(), std::vector<std::string>{std::string(68, '-')});
    testinstall::Reset();
    ReportError(nullptr, "Src", "note");
    EXPECT_EQ(FixedLogTexts(),
              (std::vector<std::string>{std::string(34, '-') + " on Src " + std::string(34, '-'),
                                        "Programer Message: note"}));
}
