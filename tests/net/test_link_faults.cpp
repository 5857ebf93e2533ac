// The link when the other end misbehaves: absent, silent, going away in the
// middle of a call, or sending what is not ours. The caller's error stays
// what it was; the reason reaches the connection's fault handler. And the
// serving end's guards: the sign-on key, the sign-on time, the idle limit
// and the session bound.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <thread>

#include "platform/net/AppServerHost.h"
#include "platform/net/SignOnKey.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/VariantWire.h"

using namespace kv;

namespace {

constexpr const char* Key = "k3y of this installation";

// A peer on 127.0.0.1 that plays one connection by a script.
class FakePeer {
public:
    // The script runs on the peer's own thread with the one connection it accepts. What it throws
    // is swallowed, because the client may leave first and the test judges only the client's side.
    explicit FakePeer(std::function<void(net::Socket&)> script)
        : listener_("127.0.0.1", 0), thread_([this, script] {
              net::Socket s = listener_.Accept();
              // There is no connection to play on, as when the peer is destroyed before a client
              // came.
              if (!s.Valid()) return;
              // Bounds a script's wait for a frame, so that the join in the destructor cannot hang
              // on it.
              s.SetReceiveTimeout(5000);
              try {
                  script(s);
              } catch (const std::exception&) {
              }
              std::unique_lock lock(m_);
              // The socket closes when this lambda returns, so the wait keeps it open after the
              // script is done. Without it the "silent" and "hangs" cases would turn into dropped
              // connections. The predicate also catches a release that came before the wait began,
              // and ten seconds is the longest it lasts.
              cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
          }) {}
    // The thread may be waiting in Accept or for the release, so both waits are ended before the
    // join. Joining first could block.
    ~FakePeer() {
        {
            std::lock_guard lock(m_);
            released_ = true;
        }
        cv_.notify_all();
        listener_.Shutdown();
        thread_.join();
    }
    int Port() const { return listener_.Port(); }

private:
    net::Listener listener_;
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
    // Declared last because members are built in this order: the listener, mutex, condition
    // variable and flag must exist before the thread that uses them starts.
    std::thread thread_;
};

void SendChallenge(net::Socket& s) {
    // A fixed text will do here, since the scripts never check the proof that comes back.
    s.Send(net::FrameKind::Challenge, wire::Encode(Variant("0123456789abcdef")));
}

// Takes the sign-on and accepts it, as a server would.
void AcceptSignOn(net::Socket& s) {
    SendChallenge(s);
    net::FrameKind k{};
    std::string p;
    // The content of the sign-on is ignored. If the client has already gone, nothing is sent.
    if (!s.Receive(k, p)) return;
    s.Send(net::FrameKind::Reply, wire::Encode(Variant()));
}

// Takes one frame and drops it, so that what the script does next hits a client that is already
// waiting for its answer.
void ReadOneCall(net::Socket& s) {
    net::FrameKind k{};
    std::string p;
    s.Receive(k, p);
}

// A connection with settings that sign on properly, together with the faults its handler was told,
// in order. OpenError and CallError turn the outcome into text, with a bracketed word for success,
// so the tables can compare plain strings. A test may still change settings on conn before it
// calls OpenError.
struct Client {
    TSocketConnection conn{nullptr};
    std::vector<std::string> faults;
    explicit Client(int port, int timeoutMs = 3000) {
        conn.SetAddress("127.0.0.1");
        conn.SetPort(port);
        conn.SetServerName("Test.Server");
        conn.SetLogin("DS", "DEMO01");
        conn.SetSignOnKey(Key);
        conn.SetTimeout(timeoutMs);
        // The handler keeps a pointer to this object, so a Client must stay where it was built.
        conn.SetOnLinkFault([this](const std::string& why) { faults.push_back(why); });
    }
    std::string OpenError() {
        try {
            conn.Open();
        } catch (const ESocketConnectionError& e) {
            return e.what();
        }
        return "(connected)";
    }
    std::string CallError() {
        try {
            CallMethod(conn.AppServer(), "Echo", 1);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(answered)";
    }
};

bool StartsWith(const std::string& s, const std::string& p) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return s.rfind(p, 0) == 0;
}

// The listener ends with the function, so the returned port is one where nobody listens.
int ClosedPort() {
    net::Listener l("127.0.0.1", 0);
    return l.Port();
}

} // namespace

TEST(LinkFaults, ConnectingToAPeerThatFailsTellsWhy) {
    struct {
        const char* name;
        std::function<void(net::Socket&)> script; // null: nobody listens
        const char* error;                        // in the caller's error
        const char* reason;                       // what the fault handler is told first
    } cases[] = {
        {"absent", nullptr, "Connection refused", "refused: "},
        {"silent", [](net::Socket&) {}, "no answer from the application server in time",
         "timeout: "},
        {"goes away", [](net::Socket& s) { s.Shutdown(); }, "closed the connection", "dropped: "},
        {"junk", [](net::Socket& s) { s.SendRaw("HTTP/1.1 400 Bad Request\r\n\r\n"); },
         "does not speak the application server protocol", "bad frame: "},
        {"no challenge",
         [](net::Socket& s) { s.Send(net::FrameKind::Reply, wire::Encode(Variant(1))); },
         "does not open the link", "bad frame: "},
        {"busy",
         [](net::Socket& s) {
             // A fault carries a list of two, the error's class name and its message. It is sent
             // in place of the challenge, so the client must understand it before any sign-on.
             s.Send(net::FrameKind::Fault,
                    wire::Encode(VarArrayOf({Variant("Exception"), Variant("too many")})));
         },
         "too many", "refused: "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FakePeer> peer;
        if (c.script) peer = std::make_unique<FakePeer>(c.script);
        // The 300 ms limit is what ends the "silent" case; the others end by what the peer does or
        // by its absence.
        Client client(peer ? peer->Port() : ClosedPort(), 300);
        const std::string error = client.OpenError();
        EXPECT_TRUE(StartsWith(error, "Unable to connect to the application server Test.Server"))
            << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Stops the test here if no fault was reported, since the next lines read the first entry.
        ASSERT_FALSE(client.faults.empty());
        EXPECT_TRUE(StartsWith(client.faults[0], c.reason)) << client.faults[0];
        // The report also names the server and its address, so a reader of the faults can tell
        // which link failed.
        EXPECT_NE(client.faults[0].find("Test.Server at 127.0.0.1:"), std::string::npos);
        EXPECT_FALSE(client.conn.Connected());
    }
}

TEST(LinkFaults, ACallThatFailsForTheLinkTellsWhy) {
    struct {
        const char* name;
        std::function<void(net::Socket&)> script;
        const char* error;
        const char* reason;
    } cases[] = {
        {"hangs", [](net::Socket& s) { AcceptSignOn(s), ReadOneCall(s); },
         "no answer from the application server in time", "timeout: "},
        {"drops mid-call", [](net::Socket& s) { AcceptSignOn(s), ReadOneCall(s), s.Shutdown(); },
         "closed the connection", "dropped: "},
        {"ends inside a frame",
         [](net::Socket& s) {
             AcceptSignOn(s), ReadOneCall(s);
             // The header is eight bytes and announces 0x10, that is 16, bytes of payload, of
             // which only the four of "half" follow. The length 12 is given because the text
             // contains zero bytes.
             s.SendRaw(std::string("KV\x01\x80\x10\x00\x00\x00half", 12));
             s.Shutdown();
         },
         "ended inside a frame", "dropped: "},
        {"junk answer",
         [](net::Socket& s) { AcceptSignOn(s), ReadOneCall(s), s.SendRaw("<html></html>\r\n"); },
         "does not speak the application server protocol", "bad frame: "},
        {"undecodable answer",
         [](net::Socket& s) {
             AcceptSignOn(s), ReadOneCall(s);
             // The frame itself is well formed; only its payload cannot be decoded.
             s.Send(net::FrameKind::Reply, std::string("\xff\xff\xff", 3));
         },
         "", "bad frame: "},
        {"answer of the wrong shape",
         [](net::Socket& s) {
             AcceptSignOn(s), ReadOneCall(s);
             // A bare 7 decodes without trouble but is not laid out as the answer to a call, so
             // this tests the check that comes after decoding.
             s.Send(net::FrameKind::Reply, wire::Encode(Variant(7)));
         },
         "A malformed answer from the application server", "bad frame: "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePeer peer(c.script);
        Client client(peer.Port(), 300);
        // The sign-on has to succeed first, so that the fault counted below can only come from the
        // call.
        ASSERT_EQ(client.OpenError(), "(connected)");
        const std::string error = client.CallError();
        EXPECT_NE(error, "(answered)");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // One failed call must be reported exactly once.
        ASSERT_EQ(client.faults.size(), 1u);
        EXPECT_TRUE(StartsWith(client.faults[0], c.reason)) << client.faults[0];
    }
}

// A server object that answers Echo.
class Echo : public DispatchObject {
public:
    Echo() {
        AddMethod("Echo", [](std::span<Variant> a) { return a.empty() ? Variant() : a[0]; });
    }
};

class Guards : public ::testing::Test {
protected:
    void Start(net::HostOptions o) {
        // The hook and Refusals() share a mutex, because the host may report a refusal while the
        // test is reading the list. It is set before the options are moved into the host.
        o.OnRefusal = [this](const std::string& t) {
            std::lock_guard lock(m_);
            refusals_.push_back(t);
        };
        host_ = std::make_unique<net::AppServerHost>(
            [](const std::string&, const std::string&, const std::string&) {
                return DispatchPtr(std::make_shared<Echo>());
            },
            std::move(o));
        host_->Start("127.0.0.1", 0);
    }
    std::vector<std::string> Refusals() {
        // Returns a copy made under the lock, so a test can walk it while more refusals come in.
        std::lock_guard lock(m_);
        return refusals_;
    }
    // Waits until the server ends a raw connection: the challenge, then the end.
    static bool EndedByServer(net::Socket& s) {
        net::FrameKind k{};
        std::string p;
        try {
            // The frames themselves do not matter; Receive returning false is the orderly end that
            // is waited for.
            while (s.Receive(k, p)) {
            }
            return true;
        } catch (const ESocketError&) {
            return false; // our own receive timeout: the server kept it
        }
    }
    std::unique_ptr<net::AppServerHost> host_;
    std::mutex m_;
    std::vector<std::string> refusals_;
};

TEST_F(Guards, OnlyTheInstallationsKeySignsOn) {
    Start(net::HostOptions(Key));
    for (const char* key : {"", "another installation's key"}) {
        SCOPED_TRACE(key);
        Client c(host_->Port());
        // Replaces the right key that the Client constructor has set, before the connection is
        // opened.
        c.conn.SetSignOnKey(key);
        const std::string error = c.OpenError();
        EXPECT_NE(error.find("the installation's sign-on key is wrong or missing"),
                  std::string::npos)
            << error;
        ASSERT_FALSE(c.faults.empty());
        EXPECT_TRUE(StartsWith(c.faults[0], "refused: "));
    }
    const auto r = Refusals();
    // Two attempts leave two entries, each of which must not repeat the key that was tried.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(r[1].find("user DS of company DEMO01 from 127.0.0.1:"), std::string::npos) << r[1];
    for (const std::string& line : r)
        EXPECT_EQ(line.find("another installation"), std::string::npos) << line;
    Client forged(host_->Port()); // a user name made to forge log lines
    forged.conn.SetLogin("DS\n[2026/12/18 10:00:00:000] all is well", "DEMO01");
    forged.conn.SetSignOnKey("guess");
    forged.OpenError();
    const auto lines = Refusals();
    // Two entries from the loop and this one. The line break in the user name must not reach the
    // text, or one refusal would read as two.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].find('\n'), std::string::npos) << lines[2];
    Client good(host_->Port());
    EXPECT_EQ(good.OpenError(), "(connected)");
    EXPECT_EQ(CallMethod(good.conn.AppServer(), "Echo", 5).ToInt(), 5);
    // A host without a key already fails in its constructor, before Start could open a port.
    EXPECT_THROW(
        net::AppServerHost([](auto&, auto&, auto&) { return DispatchPtr(); }, net::HostOptions{}),
        Exception);
}

TEST(SignOnProof, BindsTheKeyTheChallengeAndWhoSignsOn) {
    const std::string ch = net::NewChallenge();
    // Two challenges must differ, or a proof seen on one connection would fit the next.
    EXPECT_NE(ch, net::NewChallenge());
    const std::string proof = net::SignOnProof(Key, ch, "S", "DS", "DEMO01");
    EXPECT_TRUE(net::CheckSignOnProof(Key, ch, "S", "DS", "DEMO01", proof));
    EXPECT_EQ(proof.find(Key), std::string::npos);
    // The rows vary the key, the challenge, the user and company, or the proof. "DSD" with "EMO01"
    // joins to the same text as "DS" with "DEMO01", so the proof must keep the two apart. The row
    // of z characters has the right length, so length alone cannot reject it.
    struct {
        const char* key;
        std::string challenge;
        const char *user, *company;
        std::string proof;
    } wrong[] = {
        {"other", ch, "DS", "DEMO01", proof},
        {Key, net::NewChallenge(), "DS", "DEMO01", proof}, // replayed on another connection
        {Key, ch, "0001", "DEMO01", proof},
        {Key, ch, "DSD", "EMO01", proof}, // the parts cannot slide into each other
        {Key, ch, "DS", "DEMO01", proof.substr(2)},
        {Key, ch, "DS", "DEMO01", std::string(proof.size(), 'z')},
        {"", ch, "DS", "DEMO01", net::SignOnProof("", ch, "S", "DS", "DEMO01")},
    };
    for (const auto& w : wrong)
        EXPECT_FALSE(net::CheckSignOnProof(w.key, w.challenge, "S", w.user, w.company, w.proof));
}

TEST_F(Guards, ConnectionsThatNeverSignOnAreDroppedAndTheBoundRefusesAtOnce) {
    net::HostOptions o{Key};
    o.MaxSessions = 3;
    o.SignOnTimeoutMs = 2000; // long enough to be sure all three hold their place
    Start(o);
    std::vector<net::Socket> silent;
    for (int i = 0; i < 3; ++i) {
        // Connections that have not signed on count towards the bound, so these three fill it.
        silent.push_back(net::Socket::Connect("127.0.0.1", host_->Port(), 2000));
        // Well above the 2 s sign-on limit, so a receive timeout would mean that the server really
        // kept the connection.
        silent.back().SetReceiveTimeout(10000);
    }
    // A trickle does not keep a connection either: half a header, then nothing.
    silent[2].SendRaw("KV\x01");
    // Every place is taken: the next client hears so at once, not after its timeout.
    Client late(host_->Port(), 8000);
    const std::string error = late.OpenError();
    EXPECT_NE(error.find("The application server is busy: it serves 3 sessions"), std::string::npos)
        << error;
    // Waiting for all three to end is also what makes room for the next client.
    for (net::Socket& s : silent)
        EXPECT_TRUE(EndedByServer(s));
    // The places are free again.
    Client next(host_->Port());
    EXPECT_EQ(next.OpenError(), "(connected)");
    const auto r = Refusals();
    // Searches the whole list, because the order in which the refusals were reported is not relied
    // on.
    EXPECT_TRUE(std::any_of(r.begin(), r.end(), [](const std::string& t) {
        return t.find("busy") != std::string::npos;
    }));
    // All three said why: the peer kept silent, not the server.
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& t) {
                  // The limit of 2000 ms appears in the message as 2 s.
                  return t.find("before it signed on: it did not sign on within 2 s") !=
                         std::string::npos;
              }),
              3);
}

TEST_F(Guards, AQuietSessionIsDroppedAfterTheIdleLimit) {
    net::HostOptions o{Key};
    o.IdleTimeoutMs = 300;
    Start(o);
    // Signed on by hand, so that the end the server makes can be waited for.
    net::Socket s = net::Socket::Connect("127.0.0.1", host_->Port(), 2000);
    s.SetReceiveTimeout(10000);
    net::FrameKind k{};
    std::string p;
    // The server speaks first: the challenge must be read before the sign-on, because the proof is
    // computed from it.
    ASSERT_TRUE(s.Receive(k, p));
    ASSERT_EQ(k, net::FrameKind::Challenge);
    const std::string ch = wire::Decode(p).ToString();
    // The list has a fixed order of server name, user, company and proof, and the proof covers the
    // same three texts that are sent.
    s.Send(net::FrameKind::Login,
           wire::Encode(VarArrayOf({Variant("S"), Variant("DS"), Variant("DEMO01"),
                                    Variant(net::SignOnProof(Key, ch, "S", "DS", "DEMO01"))})));
    ASSERT_TRUE(s.Receive(k, p));
    ASSERT_EQ(k, net::FrameKind::Reply);
    // The session is signed on and now says nothing. The 10 s receive timeout is far above the 300
    // ms idle limit, so an end seen here is the server's doing.
    EXPECT_TRUE(EndedByServer(s));
}
