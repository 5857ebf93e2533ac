// The server fixture with the tests' own server library TSTJOBS.so in the
// installation's work-library folder, signed with a key pair made for the
// test and trusted by the server configuration; TSTBADS.so beside it unsigned.
#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>

#include "ServerFixture.h"
#include "lib/Scheduler.h"
#include "platform/rtl/CodeSignature.h"

namespace tallivox::test {

// A job request for program TSTJOB: condition 1 says what the library does,
// condition 2 is a date. Period and rules make it periodic.
inline kv::Variant TestJob(const std::string& what, const std::string& user = "DS", int runMode = 0,
                           const std::string& runTime = "", const kv::Variant& period = {},
                           const kv::Variant& rules = {}) {
    using kv::Variant;
    Variant env = kv::VarArrayCreate({{0, 12}});
    const char* e[] = {"",
                       "TSTJOB",
                       "12",
                       "2",
                       "DEMO01",
                       "",
                       "TOVRENSYS",
                       "2026-12-18 10:00:00",
                       "TSTJOBS.Class1",
                       "B",
                       "0",
                       "",
                       "N"};
    for (int i = 0; i <= 12; ++i)
        env[i] = Variant(std::string(e[i]));
    env[5] = Variant(user);
    env[10] = Variant(runMode);
    env[11] = Variant(runTime);
    if (!period.IsEmpty()) env[9] = Variant("b");
    Variant texts = kv::VarArrayCreate({{1, 2}});
    texts[1] = kv::VarArrayOf({Variant("what"), Variant("edWhat")});
    texts[2] = kv::VarArrayOf({Variant("date"), Variant("edDay")});
    Variant values = kv::VarArrayCreate({{1, 2}});
    values[1] = Variant(what);
    values[2] = Variant("20260101");
    if (period.IsEmpty()) return kv::VarArrayOf({env, texts, values});
    return kv::VarArrayOf({env, texts, values, period, rules});
}

// [Y, hh:mm, cycle, range]
inline kv::Variant Period(const std::string& time, const kv::Variant& cycle,
                          const kv::Variant& range) {
    return kv::VarArrayOf({kv::Variant("Y"), kv::Variant(time), cycle, range});
}

class JobFixture : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        const kv::SigningKeyPair keys = kv::GenerateSigningKeyPair();
        const std::string pkg = install_.Folder + "S_PKG/";
        std::filesystem::copy_file(TSTJOBS_LIB, pkg + "TSTJOBS.so");
        std::filesystem::copy_file(TSTJOBS_LIB, pkg + "TSTBADS.so");
        kv::SignFile(pkg + "TSTJOBS.so", keys.SecretKey);
        std::ofstream(install_.Folder + "VantorellS.ini", std::ios::app)
            << "\n[CodeSignature]\nKey1=" << keys.PublicKey << "\n\n[Job Scheduler]\nWorkers=4\n";
        // WAL is a journal of SQLite files; PostgreSQL has its own.
        connect_ =
            install_.ConnectString + (enginetest::PgServer().empty() ? ";Journal Mode=WAL" : "");
        env_ = ReadJobEnv();
    }
    // A server object as the in-process one, on the test's clock.
    std::shared_ptr<TdmTallivox> Local() {
        auto o = std::make_shared<TdmTallivox>(std::make_shared<TServerDb>(connect_), "", "");
        o->SetClock([this] { return now_.load(); });
        return o;
    }
    std::unique_ptr<TScheduler> Scheduler(int workers = 4) {
        TSchedulerSettings s;
        s.ConnectString = connect_;
        s.Env = env_;
        s.Workers = workers;
        s.Clock = [this] { return now_.load(); };
        return std::make_unique<TScheduler>(s);
    }
    static kv::Variant Invoke(const std::shared_ptr<TdmTallivox>& o, const char* member,
                              std::vector<kv::Variant> args) {
        return o->Invoke(member, kv::InvokeKind::Method, args);
    }
    std::string Cell(const std::string& sql, const std::string& job) {
        const TRows r = db_->Select(sql, {kv::Variant(job)});
        return r.empty() || r[0][0].IsNull() ? std::string() : kv::VarToStr(r[0][0]);
    }
    std::string JobState(const std::string& job) {
        return Cell("SELECT JA006 FROM ADMJA WHERE JA001 = :J", job);
    }
    // Run states in run order, "D,F,W".
    std::string RunStates(const std::string& job) {
        std::string s;
        for (const auto& r : db_->Select("SELECT JC004 FROM ADMJC WHERE JC001 = :J ORDER BY JC002",
                                         {kv::Variant(job)}))
            s += (s.empty() ? "" : ",") + kv::VarToStr(r[0]);
        return s;
    }

    std::string connect_;
    TJobEnv env_;
    std::atomic<int64_t> now_{1797000000}; // 2026-12-11
};

} // namespace tallivox::test
