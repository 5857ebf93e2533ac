#include "ServerFixture.h"

#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "kelm44/Dispatch.h"
#include "platform/db/ConnectionString.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using namespace kv;
using tallivox::test::ServerFixture;

using tallivox::test::JobParams;

TEST_F(ServerFixture, SignOnAcceptsOnlyKnownUsersAndCompanies) {
    // A null expect means that sign-on must succeed; otherwise the text must occur in the error
    // message. The name with quotes must be refused like any unknown user.
    const struct {
        const char *user, *company, *server, *expect;
    } cases[] = {
        {"0001", "DEMO01", tallivox::ServerProgId, nullptr},
        {"NOBODY", "DEMO01", tallivox::ServerProgId, "User NOBODY may not sign on"},
        {"DS", "DEMO99", tallivox::ServerProgId, "Company DEMO99 is unknown"},
        {"DS' OR '1'='1", "DEMO01", tallivox::ServerProgId, "may not sign on"},
        {"DS", "DEMO01", "Other.Object", "serves no object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        TSocketConnection conn(nullptr);
        Connect(conn, c.user, c.company);
        // Has to follow Connect, which sets the regular server name.
        conn.SetServerName(c.server);
        if (!c.expect) {
            conn.Open();
            EXPECT_TRUE(conn.Connected());
            continue;
        }
        try {
            conn.Open();
            // Reached only when Open did not throw. An exception of another type is not caught
            // here and fails the test too.
            ADD_FAILURE() << "signed on";
        } catch (const ESocketConnectionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

TEST_F(ServerFixture, GetPowerReadsRightsAndDataLimits) {
    Variant r =
        Call("GetPower",
             {VarArrayOf({Variant("TOVRENSYS"), Variant("DS"), Variant("KELM44"), Variant("")})});
    EXPECT_EQ(VarToStr(r[1]), "U,Y,Y,YYYYYYYY,ADMIN,MIS");
    EXPECT_EQ(VarToStr(r[2]), "ADMIN");
    // The element starts with a count: 0 for DS, and for 0003 below 2, followed by PUR and WH.
    EXPECT_EQ(r[5][0].ToInt(), 0);
    r = Call("GetPower",
             {VarArrayOf({Variant("TOVRENSYS"), Variant("DS"), Variant("KELM99"), Variant("")})});
    // A program without rights is answered with N flags and empty groups, not with an error.
    EXPECT_EQ(VarToStr(r[1]), "U,N,N,NNNNNNNN,,");

    // Needs its own connection, because the server answers only for the user signed on; asking for
    // 0001 as DS is refused below.
    TSocketConnection c3(nullptr);
    Connect(c3, "0003", "DEMO01");
    c3.Open();
    r = CallMethod(
        c3.AppServer(), "GetPower",
        VarArrayOf({Variant("TOVRENSYS"), Variant("0003"), Variant("KELM44"), Variant("")}));
    EXPECT_EQ(VarToStr(r[4]), "TC008");
    EXPECT_TRUE(r[5] == VarArrayOf({Variant(2), Variant("PUR"), Variant("WH")}));

    // Another user's rights, and malformed requests, are refused.
    EXPECT_THROW(Call("GetPower", {VarArrayOf({Variant("TOVRENSYS"), Variant("0001"),
                                               Variant("KELM44"), Variant("")})}),
                 EAppServerError);
    EXPECT_THROW(Call("GetPower", {Variant("DS")}), EAppServerError);
    EXPECT_THROW(Call("GetPower", {}), EAppServerError);
}

TEST_F(ServerFixture, RequestQueuesTheJobWithItsConditions) {
    const std::string job = VarToStr(Call("Request", {JobParams("DS")}));
    ASSERT_EQ(job.size(), 14u) << job;
    auto row = db_->Select("SELECT JA002, JA003, JA006, JA008, JA012 FROM ADMJA WHERE JA001 = :J",
                           {Variant(job)});
    // The five columns joined are KELM44, B, Q, DS and Q. JA006, the first Q, is the state that
    // the direct job test follows.
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(VarToStr(row[0][0]) + VarToStr(row[0][1]) + VarToStr(row[0][2]) +
                  VarToStr(row[0][3]) + VarToStr(row[0][4]),
              "KELM44BQDSQ");
    // One row is expected for each of the conditions 1 and 2; the empty slot 0 of the request
    // leaves none.
    auto conds = db_->Select("SELECT JB003, JB004 FROM ADMJB WHERE JB001 = :J ORDER BY JB002",
                             {Variant(job)});
    ASSERT_EQ(conds.size(), 2u);
    EXPECT_EQ(VarToStr(conds[0][0]), "采购单号");
    // Numbers of one day follow each other.
    const std::string next = VarToStr(Call("Request", {JobParams("DS")}));
    // The first eight of the 14 characters are cut off and the rest is compared as a number: after
    // 000001 must come 000002.
    EXPECT_EQ(std::stoll(next.substr(8)), std::stoll(job.substr(8)) + 1);

    // Each request has one defect, and error is a part of the message it must cause. The last
    // holds only the environment block, so argument 1 is missing.
    const struct {
        const char* name;
        Variant params;
        const char* error;
    } bad[] = {
        {"no array", Variant("x"), "argument 0"},
        {"other user", JobParams("0001"), "not the user signed on"},
        {"other company", JobParams("DS", "DEMO02"), "not the company signed on"},
        {"no values", VarArrayOf({JobParams("DS")[0]}), "argument 1"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        // Both methods must refuse alike: they return "ERROR" and do not throw, and the reason is
        // fetched by a second call on the same connection.
        for (const char* member : {"Request", "Request1"}) {
            EXPECT_EQ(VarToStr(Call(member, {b.params, Variant("PC01")})), "ERROR");
            EXPECT_NE(VarToStr(Call("ErrorDescript", {})).find(b.error), std::string::npos)
                << VarToStr(Call("ErrorDescript", {}));
        }
    }
}

TEST_F(ServerFixture, DirectJobRunsThroughItsStates) {
    Variant job = Call("Request1", {JobParams("DS"), Variant("PC01")});
    ASSERT_EQ(VarToStr(job).size(), 14u);
    std::vector<Variant> exec{
        Variant::ByRef(job), Variant("KELM44"),    Variant(""),
        Variant("DEMO01"),   Variant("DS"),        Variant("KELM44S.dmKelm44"),
        Variant("B"),        Variant("TOVRENSYS"), JobParams("DS")[2],
        Variant(1),          Variant("x"),         Variant(3)};
    auto state = [&] {
        return VarToStr(db_->Select("SELECT JA006 FROM ADMJA WHERE JA001 = :J", {job})[0][0]);
    };
    // The program's library refuses conditions of the wrong shape: the run fails and says why.
    try {
        DispatchOf(conn_.AppServer())->Invoke("ExecSvrDLL", InvokeKind::Method, exec);
        ADD_FAILURE() << "ran a malformed request";
    } catch (const EAppServerError& e) {
        EXPECT_NE(std::string(e.what()), "") << e.what();
        EXPECT_NE(VarToStr(db_->Select("SELECT JA020 FROM ADMJA WHERE JA001 = :J", {job})[0][0]),
                  "");
    }
    EXPECT_EQ(state(), "F");
    // A job runs once.
    EXPECT_THROW(DispatchOf(conn_.AppServer())->Invoke("ExecSvrDLL", InvokeKind::Method, exec),
                 EAppServerError);
    Call("UpdateStatus1", {job, Variant("done"), Variant::Date(46000)});
    EXPECT_EQ(state(), "F"); // the client's report does not turn a failure into success
    EXPECT_THROW(Call("UpdateStatus1", {Variant("ERROR"), Variant(""), Variant::Date(46000)}),
                 EAppServerError);
    EXPECT_THROW(Call("ExecSvrDLL", {job}), EAppServerError);
}

TEST_F(ServerFixture, SchemesAreListedSavedRenamedAndDeleted) {
    TClientDataSet cds(nullptr);
    cds.SetRemoteServer(&conn_);
    cds.SetProviderName("pvdConSave");
    cds.Open();
    EXPECT_EQ(cds.RecordCount(), 0); // nothing before LoadTable
    cds.Close();
    const Variant key = VarArrayOf({Variant("DS"), Variant("KELM44")});
    // Selects user and program for the provider. The selection holds for the connection, so later
    // openings need no further LoadTable.
    Call("LoadTable", {key});
    cds.Open();
    const int seeded = cds.RecordCount();
    ASSERT_GE(seeded, 1);
    EXPECT_TRUE([&] {
        for (cds.First(); !cds.Eof(); cds.Next())
            if (cds.FieldByName("NCONDITION")->AsString() == "本年一般采购单") return true;
        return false;
    }());
    cds.Close();

    // The literals are split after \x03 because a hex escape takes in every hex digit that
    // follows: "\x031" would be the single character 0x31.
    auto record = [](const char* name) {
        return VarArrayOf({Variant(name), Variant("DS"), Variant("20261218"), Variant("KELM44"),
                           Variant("sp01.style;"),
                           Variant("sp_Range\x03"
                                   "1\x03"
                                   "2\r\n"),
                           Variant(false)});
    };
    // Builds the key of a scheme from name, user and program; ChangeConName takes two, the old and
    // the new.
    auto k = [](const char* name, const char* user = "DS") {
        return VarArrayOf({Variant(name), Variant(user), Variant("KELM44")});
    };
    // The steps run in order and build on each other: the scheme is saved, replaced, renamed and
    // deleted. "rename missing" and the first delete fail because the old name is gone after the
    // rename.
    const struct {
        const char* name;
        const char* member;
        std::vector<Variant> args;
        bool ok;
    } steps[] = {
        {"save", "InsertConTable", {record("新方案")}, true},
        {"save again replaces", "InsertConTable", {record("新方案")}, true},
        {"blank name", "InsertConTable", {record("  ")}, false},
        {"name too long", "InsertConTable", {record(std::string(41, 'x').c_str())}, false},
        {"rename onto existing", "ChangeConName", {k("新方案"), k("本年一般采购单")}, false},
        {"rename to other user", "ChangeConName", {k("新方案"), k("改名", "0001")}, false},
        {"rename", "ChangeConName", {k("新方案"), k("改名")}, true},
        {"rename missing", "ChangeConName", {k("新方案"), k("再改")}, false},
        {"delete missing", "DeleteConTable", {k("新方案")}, false},
        {"delete", "DeleteConTable", {k("改名")}, true},
        {"delete other user's", "DeleteConTable", {k("本年一般采购单", "0001")}, false},
        {"malformed", "DeleteConTable", {Variant(3)}, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const std::string r = VarToStr(Call(s.member, s.args));
        // These methods return an empty text on success and a message on refusal.
        EXPECT_EQ(r.empty(), s.ok) << r;
    }
    cds.Open();
    // The successful steps cancel out, and the refused ones must not have added or removed a
    // record.
    EXPECT_EQ(cds.RecordCount(), seeded);
    Call("InsertConTable", {record("留下")});
    // Closing and opening again fetches the records anew, which brings in the one just saved.
    cds.Close();
    cds.Open();
    EXPECT_EQ(cds.RecordCount(), seeded + 1);
    EXPECT_THROW(Call("LoadTable", {VarArrayOf({Variant("0001"), Variant("KELM44")})}),
                 EAppServerError);
}

TEST_F(ServerFixture, LocalCreationUsesTheSameObject) {
    tallivox::RegisterLocalFactory();
    Variant local(CreateOleObject(tallivox::ServerProgId));
    EXPECT_EQ(CallMethod(local, "SQLType").ToInt(), 0);
    // No sign-on took place here, so the rights of 0001 can be asked for, which the connection of
    // DS was refused.
    Variant r = CallMethod(
        local, "GetPower",
        VarArrayOf({Variant("TOVRENSYS"), Variant("0001"), Variant("KELM44"), Variant("")}));
    EXPECT_EQ(VarToStr(r[1]), "U,Y,Y,YYYYYYYN,PURMGR,PUR");
    TSocketConnection c(nullptr);
    // Hands the connection a ready object, so providers can be reached without opening a socket.
    c.SetAppServer(local);
    EXPECT_NE(c.GetProvider("pvdConSave"), nullptr);
    // The registration is process-wide; left in place, it could serve the next test, which wants
    // the object from the library.
    UnregisterOleFactory(tallivox::ServerProgId);
}

// A server library cut short or built for another machine is refused with the reason;
// the process goes on (the loader used to die with SIGBUS).
TEST_F(ServerFixture, ADamagedServerLibraryIsRefusedWithTheReason) {
    std::ifstream in(TALLIVOXS_LIB, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 4096u);
    std::string foreign = whole;
    foreign[18] = static_cast<char>(foreign[18] ^ 0x40); // e_machine
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {{"cut", whole.substr(0, 4096), "cut short"},
                 {"foreign", foreign, "another machine"},
                 {"text", "not a library\n", "not an ELF shared object"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string lib = install_.Folder + c.name + "-TallivoxS.so";
        std::ofstream(lib, std::ios::binary) << c.bytes;
        std::ofstream(install_.RegistryFile, std::ios::trunc)
            << "[HKEY_CLASSES_ROOT\\TallivoxS.dmTallivox]\nLibrary=" << lib
            << "\nFactory=CreateTallivoxServer\n";
        SetRegistryFile(install_.RegistryFile);
        try {
            CreateOleObject(tallivox::ServerProgId);
            ADD_FAILURE() << "a damaged library was loaded";
        } catch (const EOleError& e) {
            EXPECT_NE(e.Message().find(lib), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.why), std::string::npos) << e.Message();
        }
    }
}

TEST_F(ServerFixture, RegistryNamesTheServerLibrary) {
    // The temporary stream closes at the end of the statement, so the key is in the file before
    // SetRegistryFile is called.
    std::ofstream(install_.RegistryFile, std::ios::app)
        << "\n[HKEY_CLASSES_ROOT\\TallivoxS.dmTallivox]\nLibrary=" TALLIVOXS_LIB
           "\nFactory=CreateTallivoxServer\n";
    SetRegistryFile(install_.RegistryFile);
    Variant local(CreateOleObject(tallivox::ServerProgId));
    // The answer about an unknown scheme shows that the created object works on the demo data and
    // is not merely loaded.
    EXPECT_EQ(
        VarToStr(CallMethod(local, "DeleteConTable",
                            VarArrayOf({Variant("无此方案"), Variant("DS"), Variant("KELM44")}))),
        "The scheme 无此方案 does not exist");
}

// Clients at once, each on its own connection: every job gets a number of its
// own, every scheme is saved, nothing is refused.
TEST_F(ServerFixture, ManyClientsAtOnceRegisterEveryJob) {
    constexpr int kClients = 12, kJobs = 8;
    std::vector<std::vector<std::string>> jobs(kClients);
    std::vector<std::string> errors(kClients);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            try {
                kv::TSocketConnection conn{nullptr};
                Connect(conn, "DS", "DEMO01");
                conn.Open();
                DispatchPtr server = DispatchOf(conn.AppServer());
                for (int j = 0; j < kJobs; ++j) {
                    std::vector<Variant> args{JobParams("DS"), Variant("PC01")};
                    jobs[c].push_back(
                        VarToStr(server->Invoke("Request1", InvokeKind::Method, args)));
                    Variant scheme = VarArrayOf(
                        {Variant("load " + std::to_string(c)), Variant("DS"), Variant("20261218"),
                         Variant("KELM44"), Variant("sp01"), Variant("PO01"), Variant(false)});
                    std::vector<Variant> save{scheme};
                    const std::string r =
                        VarToStr(server->Invoke("InsertConTable", InvokeKind::Method, save));
                    if (!r.empty()) errors[c] += r + "; ";
                }
                conn.Close();
            } catch (const std::exception& e) {
                errors[c] += e.what();
            }
        });
    for (auto& t : threads)
        t.join();
    std::set<std::string> distinct;
    for (int c = 0; c < kClients; ++c) {
        EXPECT_EQ(errors[c], "") << "client " << c;
        for (const std::string& j : jobs[c]) {
            EXPECT_NE(j, "ERROR") << "client " << c;
            distinct.insert(j);
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kClients * kJobs));
    auto n = db_->Select("SELECT COUNT(*) FROM ADMJB WHERE JB001 IN (SELECT JA001 FROM ADMJA "
                         "WHERE JA012 = 'D' AND JA011 = 'PC01')",
                         {});
    EXPECT_EQ(VarToStr(n[0][0]), std::to_string(kClients * kJobs * 2));
    n = db_->Select("SELECT COUNT(*) FROM GENES WHERE NCONDITION LIKE 'load %'", {});
    EXPECT_EQ(VarToStr(n[0][0]), std::to_string(kClients));
}

// On PostgreSQL a registration holds only its own job number: a writer that
// keeps the database's writer lock does not hold it up, and a job number
// another open registration holds is left to it.
TEST_F(ServerFixture, ARegistrationWaitsForNoOtherWriterOnPostgreSql) {
    if (!db_->RowLocking()) GTEST_SKIP() << "SQLite locks the whole database for a writer";
    const std::string before = VarToStr(Call("Request1", {JobParams("DS"), Variant("PC01")}));
    ASSERT_EQ(before.size(), 14u) << VarToStr(Call("ErrorDescript", {}));
    const int next = std::stoi(before.substr(8)) + 1;
    db_->Connection().BeginWriteTrans();
    db_->Select("SELECT pg_try_advisory_xact_lock(CAST(:D AS INTEGER), CAST(:N AS INTEGER))",
                {Variant(std::stoi(before.substr(0, 8))), Variant(next)});
    const std::string job = VarToStr(Call("Request1", {JobParams("DS"), Variant("PC01")}));
    db_->Connection().RollbackTrans();
    EXPECT_EQ(job, before.substr(0, 8) + kv::Format("%.6d", next + 1))
        << VarToStr(Call("ErrorDescript", {}));
    EXPECT_EQ(
        VarToStr(db_->Select("SELECT COUNT(*) FROM ADMJB WHERE JB001 = :J", {Variant(job)})[0][0]),
        "2");
}

// The database server ends every connection (as a restart does) between two
// calls, and again in the middle of a job's registration: each call is
// applied whole or not at all, and the server goes on serving.
TEST_F(ServerFixture, ADatabaseRestartLosesNoHalfCall) {
    if (!kv::SameText(kv::db::ConnectionString::Parse(install_.ConnectString).Value("Provider"),
                      "PostgreSQL"))
        GTEST_SKIP() << "a PostgreSQL pass of scripts/test ends the server's connections";
    auto endOthers = [&] {
        db_->Select("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                    "current_database() AND pid <> pg_backend_pid()",
                    {});
    };
    auto jobs = [&] { return VarToStr(db_->Select("SELECT COUNT(*) FROM ADMJA", {})[0][0]); };
    const std::string before = jobs();
    endOthers();
    const std::string job = VarToStr(Call("Request1", {JobParams("DS"), Variant("PC01")}));
    EXPECT_EQ(job.size(), 14u) << job << ": " << VarToStr(Call("ErrorDescript", {}));
    EXPECT_EQ(std::stoll(jobs()), std::stoll(before) + 1);

    // A call whose statement finds its connection gone reports it, clearly.
    endOthers();
    const Variant scheme =
        VarArrayOf({Variant("after restart"), Variant("DS"), Variant("20261218"), Variant("KELM44"),
                    Variant("sp01"), Variant("PO01"), Variant(false)});
    const std::string lost = VarToStr(Call("InsertConTable", {scheme}));
    EXPECT_NE(lost.find("connection to the PostgreSQL server was lost"), std::string::npos) << lost;
    EXPECT_EQ(VarToStr(Call("InsertConTable", {scheme})), ""); // and the next one works
    EXPECT_EQ(VarToStr(db_->Select("SELECT COUNT(*) FROM GENES WHERE NCONDITION = 'after restart'",
                                   {})[0][0]),
              "1");
}
