// A demo installation with its application server listening on a free port
// of 127.0.0.1, and a connection signed on as DS of DEMO01.
#pragma once
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "DemoInstall.h"
#include "EngineUnderTest.h"
#include "lib/ServerDb.h"
#include "lib/TallivoxDM.h"
#include "lib/TallivoxServer.h"
#include "platform/net/SocketConnection.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Registry.h"

namespace tallivox::test {

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvserver-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        kv::SetSystemCodePageOverride("936");
        kelm44::TDemoDatabase database;
        if (!enginetest::PgServer().empty())
            database = {enginetest::PgServer(), enginetest::PgDatabaseName("server")};
        install_ = kelm44::CreateDemoInstall(root_.string() + "/", 0, kelm44::DemoDataDir(),
                                             database);
        kelm44::UseDemoInstall(install_);
        TServerSettings s = ReadServerSettings();
        s.Port = 0;
        server_ = std::make_unique<TTallivoxServer>(s);
        server_->Start();
        Connect(conn_, "DS", "DEMO01");
        conn_.Open();
        db_ = std::make_unique<TServerDb>(install_.ConnectString);
    }
    void TearDown() override {
        conn_.Close();
        server_->Stop();
        kv::SetRegistryFile("");
        kv::SetSystemCodePageOverride("");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Connect(kv::TSocketConnection& c, const std::string& user, const std::string& company) {
        c.SetAddress("127.0.0.1");
        c.SetPort(server_->Port());
        c.SetServerName(ServerProgId);
        c.SetLogin(user, company);
    }
    kv::Variant Call(const char* member, std::vector<kv::Variant> args) {
        return kv::DispatchOf(conn_.AppServer())->Invoke(member, kv::InvokeKind::Method, args);
    }

    std::filesystem::path root_;
    kelm44::TDemoInstall install_;
    std::unique_ptr<TTallivoxServer> server_;
    kv::TSocketConnection conn_{nullptr};
    std::unique_ptr<TServerDb> db_; // to look at what the server wrote
};

} // namespace tallivox::test
