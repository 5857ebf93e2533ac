// The generic module form reaching a remote application server: the socket
// connection signs on as the form's user and company and the form's calls
// travel over it.
#include "GeneFixture.h"

#include <fstream>
#include <sstream>

#include "config/Passwords.h"
#include "platform/net/AppServerHost.h"
#include "platform/rtl/DateUtils.h"

namespace kelm44::test {
namespace {

using Remote = GeneFixture;

constexpr const char* Key = "the installation's key";

void UseServerAddress(const std::string& folder, const std::string& address, int port,
                      const std::string& key = Key) {
    std::ofstream(folder + "VantorellC.ini", std::ios::binary)
        << "[CodePage]\nUICodePage=936\nDBCodePage=936\n[Server Information]\nComputerName="
        << address << "\nServerPort=" << port << "\nServerKey=" << ScramblePassword(key) << "\n";
}

std::string LinkLog(const std::string& folder) {
    std::ifstream in(folder + "Log/Alert_AppServerLink_" +
                     kv::FormatDateTime("yyyymmdd", kv::Date()) + ".log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Remote, AFormSignsOnAndCallsOverTheSocket) {
    std::string signedOn;
    kv::net::AppServerHost server(
        [&](const std::string& name, const std::string& user,
            const std::string& company) -> kv::DispatchPtr {
            signedOn = name + "/" + user + "/" + company;
            return appServer;
        },
        kv::net::HostOptions{Key});
    appServer->AddMethod("Ping",
                         [](std::span<kv::Variant> a) { return a.empty() ? kv::Variant() : a[0]; });
    server.Start("127.0.0.1", 0);
    UseServerAddress(installFolder, "localhost", server.Port());
    auto* f = Make<TfrmKelm44Test>();
    ASSERT_TRUE(f->InitSession(Context()));
    EXPECT_FALSE(f->AppServerIsLocal);
    EXPECT_TRUE(f->MainMidas->Connected());
    EXPECT_EQ(f->MainMidas->Port(), server.Port());
    EXPECT_EQ(signedOn, "TallivoxS.dmTallivox/U01/C01");
    EXPECT_EQ(appServersMade, 0); // nothing created in this process
    kv::CallMethod(f->AppServer, "Ping", kv::VarArrayOf({"作业", 3}));
    EXPECT_EQ(appServer->Last("Ping").Args[0][0].ToString(), "作业");
    f->MainMidas->Close();
}

TEST_F(Remote, AnUnreachableServerLeavesTheFormWithoutAppServer) {
    int port;
    {
        kv::net::Listener probe("127.0.0.1", 0);
        port = probe.Port();
    }
    UseServerAddress(installFolder, "localhost", port);
    auto* f = Make<TfrmKelm44Test>();
    f->InitSession(Context());
    EXPECT_FALSE(f->MainMidas->Connected());
    EXPECT_TRUE(f->AppServer.IsEmpty());
    EXPECT_NE(f->MessageTextLog.find("Unable to connect to the application server"),
              std::string::npos)
        << f->MessageTextLog;
    // Why, for whoever looks after the installation.
    const std::string log = LinkLog(installFolder);
    EXPECT_NE(log.find("] refused: Connection refused (TallivoxS.dmTallivox at localhost:" +
                       std::to_string(port) + ")"),
              std::string::npos)
        << log;
}

TEST_F(Remote, AServerThatDoesNotAnswerIsLoggedAsATimeout) {
    kv::net::Listener silent("127.0.0.1", 0); // accepts (the kernel does) and never answers
    UseServerAddress(installFolder, "localhost", silent.Port());
    auto* f = Make<TfrmKelm44Test>();
    f->MainMidas->SetTimeout(300);
    f->InitSession(Context());
    EXPECT_TRUE(f->AppServer.IsEmpty());
    EXPECT_EQ(Dialogs(),
              (std::vector<std::string>{"无法连接应用服务器"})); // what the user sees stays
    EXPECT_NE(LinkLog(installFolder).find("] timeout: no answer from the application server"),
              std::string::npos);
}

TEST_F(Remote, AClientWithoutTheInstallationsKeyIsRefused) {
    kv::net::AppServerHost server([&](const std::string&, const std::string&,
                                      const std::string&) -> kv::DispatchPtr { return appServer; },
                                  kv::net::HostOptions{Key});
    server.Start("127.0.0.1", 0);
    UseServerAddress(installFolder, "localhost", server.Port(), "not the key");
    auto* f = Make<TfrmKelm44Test>();
    f->InitSession(Context());
    EXPECT_TRUE(f->AppServer.IsEmpty());
    EXPECT_NE(f->MessageTextLog.find("sign-on key is wrong or missing"), std::string::npos)
        << f->MessageTextLog;
    EXPECT_NE(LinkLog(installFolder).find("] refused: The application server refused the sign-on"),
              std::string::npos);
}

} // namespace
} // namespace kelm44::test
