#include "DemoInstall.h"

#include <cstdio>
#include <sys/wait.h>

#include "InstallFixture.h"
#include "config/Passwords.h"
#include "config/VantorellINI.h"
#include "platform/rtl/Files.h"

using namespace kelm44;
using kelm44::test::InstallFixture;

namespace {

class DemoInstall : public InstallFixture {
protected:
    // Output and exit code of the demo job.
    std::pair<std::string, int> RunDemo(const std::string& args) {
        std::string out;
        // The child process gets its code page through the environment. Joining stderr to stdout
        // lets the tests see usage messages too.
        FILE* p = popen(
            ("KV_SYSTEM_CODEPAGE=936 " + std::string(KVDEMO_EXE) + " " + args + " 2>&1").c_str(),
            "r");
        if (!p) return {out, -1};
        char buf[4096];
        // The pipe is read to its end before pclose waits for the child; otherwise a child blocked
        // on a full pipe would never exit.
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        // A child ended by a signal has no exit code and gives -1, the same as a failed popen.
        int status = pclose(p);
        return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }
    std::string demoFolder() const { return (root / "demo").string() + "/"; }
};

TEST_F(DemoInstall, ReadersFindWhatTheGeneratorWrote) {
    TDemoInstall d = CreateDemoInstall(demoFolder(), 4211);
    UseDemoInstall(d);
    EXPECT_EQ(d.Folder, demoFolder());
    for (const char* sub : {"C_PKG", "S_PKG", "Log"})
        EXPECT_TRUE(kv::DirectoryExists(d.Folder + sub));

    TVantorellIniC client;
    EXPECT_EQ(client.ErrorCode(), "");
    EXPECT_EQ(client.IniFileName(), d.Folder + "VantorellC.ini");
    // In the address array the first index picks the field (0 address, 1 port) and the second the
    // server. DBSettings below is the other way round: row first, then column.
    EXPECT_EQ(client.ServerAddresses().Array().At({0, 0}), kv::Variant("127.0.0.1"));
    EXPECT_EQ(client.ServerAddresses().Array().At({1, 0}), kv::Variant(4211));
    EXPECT_EQ(client.WorkDllPaths(), std::vector<std::string>{d.Folder + "C_PKG/"});

    TVantorellIniS server;
    EXPECT_EQ(server.ErrorCode(), "");
    EXPECT_EQ(server.WorkDllPaths(), std::vector<std::string>{d.Folder + "S_PKG/"});
    const kv::VarArray& s = server.DBSettings().Array();
    std::string mainPassword = s.At({0, 2}).ToString();
    EXPECT_EQ(mainPassword.size(), 16u);
    EXPECT_NE(mainPassword, BadPasswordMarker);
    EXPECT_EQ(s.At({1, 2}), kv::Variant(""));
    EXPECT_EQ(s.At({2, 1}), kv::Variant(4211));
    EXPECT_EQ(ErrorReports(), 0);

    // Stored scrambled, and new for every installation.
    std::string file = *kv::ReadFileText(d.Folder + "VantorellS.ini");
    EXPECT_EQ(file.find(mainPassword), std::string::npos);
    EXPECT_NE(file.find("XXXXXX=" + ScramblePassword(mainPassword) + "\n"), std::string::npos);
    // This overwrites the same folder, so the old password must already be in mainPassword. The
    // registry still points here, and the new reader sees the new password.
    CreateDemoInstall(demoFolder());
    EXPECT_NE(TVantorellIniS().DBSettings().Array().At({0, 2}).ToString(), mainPassword);
}

TEST_F(DemoInstall, UnusableFolderIsRefused) {
    EXPECT_THROW(CreateDemoInstall(""), kv::EInOutError);
    // A line break in the folder name could not be kept in a one-line "name=value" entry.
    EXPECT_THROW(CreateDemoInstall(demoFolder() + "a\nb"), kv::EInOutError);
    Write((root / "file").string(), "x");
    EXPECT_THROW(CreateDemoInstall((root / "file").string()), kv::EInOutError);
}

TEST_F(DemoInstall, DemoJobPrintsTheConfigurationWithoutPasswords) {
    auto [out, code] = RunDemo("--install " + demoFolder());
    ASSERT_EQ(code, 0) << out;
    for (const char* part : {"Client configuration", "Server configuration", "127.0.0.1 port 2110",
                             "C_PKG/", "S_PKG/", "password set", "password empty",
                             "system 936, interface 936, database 936", "text 0, data 0"})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    kv::SetRegistryFile(demoFolder() + "registry.ini");
    std::string mainPassword = TVantorellIniS().DBSettings().Array().At({0, 2}).ToString();
    EXPECT_EQ(out.find(mainPassword), std::string::npos);
}

TEST_F(DemoInstall, DemoJobRejectsBadArguments) {
    // The shell removes the quotes of the last case, so the program receives a real but empty
    // folder argument.
    for (const char* args : {"", "--install", "--instal x", "--install x y", "--install ''"}) {
        auto [out, code] = RunDemo(args);
        EXPECT_EQ(code, 2) << args;
        EXPECT_NE(out.find("usage: kvdemo --install <folder>"), std::string::npos) << args;
    }
}

} // namespace
