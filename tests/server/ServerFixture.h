// A demo installation with its application server listening on a free port
// of 127.0.0.1, and a connection signed on as DS of DEMO01.
#pragma once
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "DemoInstall.h"
#include "EngineUnderTest.h"
#include "config/VantorellINI.h"
#include "lib/ServerDb.h"
#include "lib/TallivoxDM.h"
#include "lib/TallivoxServer.h"
#include "platform/net/SocketConnection.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Registry.h"

namespace tallivox::test {

// A job request as the batch form builds it: environment block 1..12,
// condition texts and values 1..2.
inline kv::Variant JobParams(const std::string& user, const std::string& company = "DEMO01") {
    // Bounds 0 to 12 give thirteen slots; slot 0 holds an empty string so that the indexes agree
    // with the block's own numbering from 1.
    kv::Variant env = kv::VarArrayCreate({{0, 12}});
    const char* e[] = {
        "",  "KELM44", "12", "2", "", "", "TOVRENSYS", "2026-12-18 10:00:00", "KELM44S.dmKelm44",
        "B", "0",      "",   "N"};
    for (int i = 0; i <= 12; ++i)
        env[i] = kv::Variant(std::string(e[i]));
    // The table leaves slots 4 and 5 blank; company and user come from the arguments.
    env[4] = kv::Variant(company);
    env[5] = kv::Variant(user);
    kv::Variant texts = kv::VarArrayCreate({{0, 2}});
    texts[1] = kv::VarArrayOf({kv::Variant(u"采购单号"), kv::Variant("sp01")});
    texts[2] = kv::VarArrayOf({kv::Variant(u"打印日期"), kv::Variant("mePrintDate")});
    kv::Variant values = kv::VarArrayCreate({{0, 2}});
    // A condition value may be an array or a plain string. This one holds three strings, the next
    // a single date, so both shapes travel to the server.
    values[1] = kv::VarArrayOf({kv::Variant("\x04"), kv::Variant("PO01"), kv::Variant("PO09")});
    values[2] = kv::Variant("20261218");
    return kv::VarArrayOf({env, texts, values});
}

// Each test gets a folder, server and connection of its own. The selected installation and the
// code page are process-wide, so TearDown must reset them for the next test.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, which is why it needs a mutable buffer.
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvserver-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        kv::SetSystemCodePageOverride("936");
        kelm44::TDemoDatabase database;
        if (!enginetest::PgServer().empty())
            database = {enginetest::PgServer(), enginetest::PgDatabaseName("server")};
        install_ =
            kelm44::CreateDemoInstall(root_.string() + "/", 0, kelm44::DemoDataDir(), database);
        // Must come before ReadServerSettings, which takes no argument and reads the installation
        // selected here.
        kelm44::UseDemoInstall(install_);
        TServerSettings s = ReadServerSettings();
        // Port 0 lets the system pick a free port; Connect asks the server for the real one, so it
        // is usable only after Start.
        s.Port = 0;
        s.Scheduler = false; // tests make runs with a scheduler of their own
        server_ = std::make_unique<TTallivoxServer>(s);
        server_->Start();
        Connect(conn_, "DS", "DEMO01");
        conn_.Open();
        db_ = std::make_unique<TServerDb>(install_.ConnectString);
    }
    // The client closes before its server stops, and the folder goes last. The error_code overload
    // keeps a failed removal from throwing.
    void TearDown() override {
        conn_.Close();
        server_->Stop();
        kv::SetRegistryFile("");
        kv::SetSystemCodePageOverride("");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Only fills in the settings; the caller opens the connection. A test can therefore still
    // replace the port or the key between Connect and Open.
    void Connect(kv::TSocketConnection& c, const std::string& user, const std::string& company) {
        c.SetAddress("127.0.0.1");
        c.SetPort(server_->Port());
        c.SetServerName(ServerProgId);
        c.SetLogin(user, company);
        c.SetSignOnKey(kelm44::ServerKey(kelm44::TVantorellIniC()));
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
