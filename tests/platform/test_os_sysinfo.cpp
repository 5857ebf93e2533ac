/*
 * Tests where temporary files go and what the system reports about the machine, the user and the
 * running program. The temporary folder depends on the TMPDIR variable, which belongs to the whole
 * process, so a fixture saves and restores it.
 */
#include "platform/rtl/Files.h"
#include "platform/rtl/SysInfo.h"
#include "test_os_tempdir.h"

#include <optional>

using namespace kv;

namespace {

class SysInfoTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Copied into a string because a later setenv may invalidate the pointer from getenv. The
        // empty optional means the variable was not set, which differs from being set to nothing.
        if (const char* t = std::getenv("TMPDIR")) saved_ = t;
    }
    void TearDown() override {
        if (saved_)
            setenv("TMPDIR", saved_->c_str(), 1);
        else
            unsetenv("TMPDIR");
        TempDirTest::TearDown();
    }
    std::optional<std::string> saved_;
};

TEST_F(SysInfoTest, TempFolderFollowsTmpdir) {
    // Passed without its final slash, yet the result must equal dir_, so the slash is added back.
    setenv("TMPDIR", ExcludeTrailingPathDelimiter(dir_).c_str(), 1);
    EXPECT_EQ(GetTempFolder(), dir_);
    // A folder that does not exist is not used; the result falls back to /tmp/, just as when the
    // variable is unset.
    setenv("TMPDIR", Path("missing").c_str(), 1);
    EXPECT_EQ(GetTempFolder(), "/tmp/");
    unsetenv("TMPDIR");
    EXPECT_EQ(GetTempFolder(), "/tmp/");
}

TEST(SysInfo, NamesAndVersions) {
    EXPECT_FALSE(GetComputerName().empty());
    EXPECT_FALSE(GetUserName().empty());
    auto release = ReadFileText("/proc/sys/kernel/osrelease");
    ASSERT_TRUE(release.has_value());
    // The kernel file ends with a line break, which the function leaves out.
    EXPECT_EQ(GetOSVersion() + "\n", *release);
    EXPECT_EQ(ExtractFileName(ExecutableFileName()), "platform_tests");
    EXPECT_EQ(ExecutableFolder(), ExtractFilePath(ExecutableFileName()));
    EXPECT_TRUE(IsAbsolutePath(ExecutableFolder()));
}

} // namespace
