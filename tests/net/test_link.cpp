/*
 * Runs an application server host and a socket connection against each other over loopback and
 * checks what crosses between them: calls, by-reference arguments, properties, provider records,
 * errors and refused connections. The fixture starts the host first, reads back the port it got,
 * and points a connection at it; opening that connection is left to the tests. The host's factory
 * makes a new FakeServer for a known server, user and company and throws for others, and
 * FakeServer's members and provider then answer the requests. What is thrown on the server side
 * comes back to the client as an exception of the connection's own types.
 */
#include <gtest/gtest.h>

#include "platform/net/AppServerHost.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/VariantWire.h"

using namespace kv;

namespace {

class FakeProvider : public IDataProvider {
public:
    void GetRecords(const Variant& params, std::vector<TProviderField>& fields,
                    std::vector<std::vector<Variant>>& rows) override {
        fields = {{"NAME", ftString, 20, true}, {"N", ftInteger, 0, false}};
        // The first row gives the parameters back as text, so a client that sent "DS" can see that
        // they arrived. The second row carries a wide text and a Null.
        rows = {{Variant(VarToStr(params)), Variant(1)}, {Variant(u"二"), Variant::Null()}};
    }
};

class FakeServer : public DispatchObject, public IProviderSource {
public:
    FakeServer() {
        AddMethod("Echo", [](std::span<Variant> a) { return a.empty() ? Variant() : a[0]; });
        AddMethod("Swap", [](std::span<Variant> a) {
            RequireArgs("Swap", a, 2);
            // Works on the argument entries themselves, so both changes have to travel back to the
            // caller.
            a[0].swap(a[1]);
            return Variant(true);
        });
        // The return type is spelled out because a lambda that only throws would be deduced to
        // return void.
        AddMethod("Fail",
                  [](std::span<Variant>) -> Variant { throw EConvertError("no such job"); });
        AddProperty(
            "Value", [this] { return value_; }, [this](const Variant& v) { value_ = v; });
    }
    IDataProvider* GetProvider(std::string_view name) override {
        // Other names give a null pointer, which the client must see as a server error. The
        // provider stays owned by this object.
        return name == "pvdTest" ? &provider_ : nullptr;
    }

private:
    Variant value_;
    FakeProvider provider_;
};

class Link : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, so Port() has its real value only after Start.
        host_.Start("127.0.0.1", 0);
        conn_.SetAddress("127.0.0.1");
        conn_.SetPort(host_.Port());
        conn_.SetServerName("Test.Server");
        conn_.SetLogin("DS", "DEMO01");
        conn_.SetSignOnKey(Key);
    }
    static constexpr const char* Key = "the installation's key";
    net::AppServerHost host_{[](const std::string& name, const std::string& user,
                                const std::string& company) -> DispatchPtr {
                                 // One message covers all three mismatches, so a wrong server name
                                 // is reported as an unknown user too.
                                 if (name != "Test.Server" || user != "DS" || company != "DEMO01")
                                     throw Exception("unknown user " + user);
                                 return std::make_shared<FakeServer>();
                             },
                             net::HostOptions{Key}};
    // Declared after host_, so it is destroyed first, while the host still exists.
    TSocketConnection conn_{nullptr};
};

} // namespace

TEST_F(Link, CallsTravelWithResultsAndByRefArguments) {
    conn_.Open();
    ASSERT_TRUE(conn_.Connected());
    Variant s = conn_.AppServer();
    const Variant job = VarArrayOf({Variant(u"作业"), VarArrayCreate({{1, 3}, {0, 1}})});
    // The member was added as "Echo"; finding it as "echo" shows that names are matched without
    // regard to case.
    EXPECT_TRUE(CallMethod(s, "echo", job) == job);

    Variant a(u"left"), b(5);
    // The first entry refers to a, while the second holds a copy of b. After Swap, a is 5 and
    // args[1] is "left", and b keeps its 5.
    std::vector<Variant> args{Variant::ByRef(a), b};
    EXPECT_TRUE(DispatchOf(s)->Invoke("Swap", InvokeKind::Method, args).ToBool());
    EXPECT_TRUE(a == Variant(5));             // through the reference
    EXPECT_TRUE(args[1] == Variant(u"left")); // into the entry itself
    // Variants the caller holds travel from where they are; only references change.
    Variant ra = Variant::ByRef(a);
    const Variant kept(u"kept");
    EXPECT_TRUE(DispatchOf(s)->Call("Swap", ra, kept).ToBool());
    EXPECT_TRUE(a == Variant(u"kept"));
    EXPECT_TRUE(kept == Variant(u"kept"));
    EXPECT_TRUE(DispatchOf(s)->Call("Swap", kept, ra).ToBool());
    EXPECT_TRUE(a == Variant(u"kept"));
    // a already equals kept at this point, so a fresh 1 against 2 is needed to show that a
    // reference in second place is written back.
    a = Variant(1);
    EXPECT_TRUE(DispatchOf(s)->Call("Swap", Variant(2), ra).ToBool());
    EXPECT_TRUE(a == Variant(2));

    SetProperty(s, "Value", Variant(3.5));
    EXPECT_EQ(GetProperty(s, "Value").ToDouble(), 3.5);
}

TEST_F(Link, ServerErrorsReachTheCaller) {
    conn_.Open();
    try {
        CallMethod(conn_.AppServer(), "Fail");
        FAIL();
    } catch (const EAppServerError& e) {
        EXPECT_STREQ(e.what(), "no such job");
        // The server's exception class is not recreated on this side; its name arrives as text
        // next to the message.
        EXPECT_EQ(e.ServerClass(), "EConvertError");
    }
    EXPECT_THROW(CallMethod(conn_.AppServer(), "NoSuchMember"), EAppServerError);
    // The link is still usable afterwards.
    EXPECT_EQ(CallMethod(conn_.AppServer(), "Echo", 9).ToInt(), 9);
}

TEST_F(Link, ProviderRecordsReachAClientDataSet) {
    conn_.Open();
    TClientDataSet cds(nullptr);
    cds.SetRemoteServer(&conn_);
    cds.SetProviderName("pvdTest");
    cds.SetParams(Variant("DS"));
    cds.Open();
    ASSERT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(cds.FieldByName("NAME")->AsString(), "DS");
    cds.Next();
    EXPECT_EQ(cds.FieldByName("NAME")->AsString(), "二");
    EXPECT_TRUE(cds.FieldByName("N")->IsNull());

    TClientDataSet missing(nullptr);
    missing.SetRemoteServer(&conn_);
    missing.SetProviderName("pvdNone");
    EXPECT_THROW(missing.Open(), EAppServerError);
}

TEST_F(Link, ConnectionFailuresAreClear) {
    struct {
        const char* name;
        std::function<void(TSocketConnection&)> setup;
        const char* expect;
    } cases[] = {
        {"refused",
         [](TSocketConnection& c) {
             int port;
             {
                 // The listener must be gone before the port is used: the inner block ends it,
                 // leaving a port number where nobody listens.
                 net::Listener l("127.0.0.1", 0);
                 port = l.Port();
             }
             c.SetPort(port);
         },
         "Connection refused"},
        {"no address", [](TSocketConnection& c) { c.SetAddress(""); }, "no address"},
        {"wrong user", [](TSocketConnection& c) { c.SetLogin("MALLORY", "DEMO01"); },
         "unknown user MALLORY"},
        {"wrong server", [](TSocketConnection& c) { c.SetServerName("Other.Server"); },
         "unknown user"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSocketConnection conn(nullptr);
        conn.SetAddress("127.0.0.1");
        conn.SetPort(host_.Port());
        conn.SetServerName("Test.Server");
        conn.SetLogin("DS", "DEMO01");
        conn.SetSignOnKey(Key);
        // Runs after the working settings, so each case spoils just one of them.
        c.setup(conn);
        try {
            conn.Open();
            FAIL();
        } catch (const ESocketConnectionError& e) {
            EXPECT_NE(std::string(e.what()).find("Unable to connect to the application server"),
                      std::string::npos);
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
        EXPECT_FALSE(conn.Connected());
        EXPECT_TRUE(conn.AppServer().IsEmpty());
    }
}

TEST_F(Link, JunkFromAPeerEndsOnlyThatConnection) {
    // Copies the four bytes in the machine's own order; on a little-endian machine 10 becomes 0a
    // 00 00 00.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    const std::string junk[] = {
        "GET / HTTP/1.0\r\n\r\n", std::string("KV\x01\x02", 4) + u32(0xffffffff), // oversized
        std::string("KV\x01\x01", 4) + u32(10) + "short", // truncated, then closed
        std::string("KV\x01\x02", 4) + u32(2) + std::string("\x77\x00", 2), // call before sign-on
    };
    for (const std::string& j : junk) {
        net::Socket s = net::Socket::Connect("127.0.0.1", host_.Port(), 2000);
        s.SetReceiveTimeout(5000);
        s.SendRaw(j);
        // Ends only our sending side: the server sees the end of the input, and its answer can
        // still be read.
        s.ShutdownSend();
        net::FrameKind k{};
        std::string payload;
        try {
            // Reads until the server ends the connection. A socket error is accepted as well,
            // since closing with unread input can reset a TCP connection.
            while (s.Receive(k, payload))
                if (k != net::FrameKind::Challenge) {
                    EXPECT_EQ(k, net::FrameKind::Fault);
                }
        } catch (const ESocketError&) {
        }
    }
    conn_.Open();
    EXPECT_EQ(CallMethod(conn_.AppServer(), "Echo", 1).ToInt(), 1);
}

TEST_F(Link, CloseDropsTheProxyAndReopens) {
    conn_.Open();
    Variant old = conn_.AppServer();
    conn_.Close();
    EXPECT_FALSE(conn_.Connected());
    EXPECT_TRUE(conn_.AppServer().IsEmpty());
    // A proxy kept from the closed session must fail with a connection error, and the reopened
    // connection hands out a new one.
    EXPECT_THROW(CallMethod(old, "Echo", 1), ESocketConnectionError);
    conn_.Open();
    EXPECT_EQ(CallMethod(conn_.AppServer(), "Echo", 2).ToInt(), 2);
}

TEST_F(Link, OversizedCallsAreRefusedAndTheLinkStays) {
    conn_.Open();
    // The text alone is one byte over the frame limit, before its type and length are added.
    const Variant huge(std::string(wire::MaxFrameBytes + 1, 'x'));
    EXPECT_THROW(CallMethod(conn_.AppServer(), "Echo", huge), EWireError);
    // Had part of the refused frame gone out, this call would be read as the rest of it.
    EXPECT_EQ(CallMethod(conn_.AppServer(), "Echo", 4).ToInt(), 4);
}
