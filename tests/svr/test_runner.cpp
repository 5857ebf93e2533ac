// Running a server-side library: its signature decides whether it is loaded,
// and the controller's outcome comes back whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kelm44/ServerModule.h"
#include "platform/rtl/CodeSignature.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Files.h"
#include "platform/svr/ServerModuleRunner.h"

namespace {

namespace fs = std::filesystem;
using kv::svr::TRunOutcome;

// Gives each test its own folder and its own key pair. Signed puts a library and its signature
// there, and Run executes it while trusting just that key, so a test controls the outcome by what
// it does to the files in between.
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kvsvr-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are reused, so a folder left by an interrupted run could have the same
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        keys = kv::GenerateSigningKeyPair();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A copy of a built library in the test's folder, signed with the test's key.
    std::string Signed(const char* built, const std::string& name = "KELM44S.so") {
        const std::string path = (dir / name).string();
        // Overwriting lets a test call Signed again to restore a library it has spoiled; without
        // the option copy_file throws when the target exists.
        fs::copy_file(built, path, fs::copy_options::overwrite_existing);
        kv::SignFile(path, keys.SecretKey);
        return path;
    }
    // first becomes condition 1 of the request, which the probe library reads to choose between
    // success and "raise".
    TRunOutcome Run(const std::string& path, const std::string& first = "ok") {
        kv::svr::TJobCall call;
        call.JobId = "20261218000001";
        call.CompanyId = "DEMO01";
        call.UserId = "DS";
        call.RunKind = "B";
        call.Params = kv::VarArrayCreate({{1, 1}});
        call.Params[1] = first;
        return kv::svr::RunServerModule(path, {keys.PublicKey}, kv::svr::BuildJobRequest(call));
    }

    fs::path dir;
    kv::SigningKeyPair keys;
};

TEST_F(Runner, ASignedLibraryRunsAndReportsItsMessageAndOutput) {
    const TRunOutcome r = Run(Signed(PROBE_LIB));
    ASSERT_EQ(r.Result, TRunOutcome::Done) << r.Reason;
    // The probe echoes the parsed request. db and key are empty and product is 0 because Run
    // leaves those fields unset.
    EXPECT_EQ(r.Message, "job=20261218000001 company=DEMO01 user=DS db= kind=B key= product=0 "
                         "batch=1 first=ok");
    EXPECT_EQ(r.OutputFile, "/tmp/probe-output.pdf");
}

// The probe sets its message before it throws. Reason carries the exception text and Message the
// controller's own text, so the runner has to fetch the message even after Execute has failed.
TEST_F(Runner, AControllerThatRaisesIsAFailureWithItsReasonAndMessage) {
    const TRunOutcome r = Run(Signed(PROBE_LIB), "raise");
    EXPECT_EQ(r.Result, TRunOutcome::Failed);
    EXPECT_EQ(r.Reason, "probe failure for job 20261218000001");
    EXPECT_EQ(r.Message, "the probe was told to fail");
}

TEST_F(Runner, LibrariesWithoutATrustedSignatureAreNotLoaded) {
    const std::string path = Signed(PROBE_LIB);
    // Each row spoils the signed library in one way and names a part of the expected reason. The
    // lambdas use path by reference and so change the very file that is run afterwards.
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* says;
    } cases[] = {
            {"altered by one byte",
             [&] {
                 std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
                 f.seekp(200);
                 char c = 0;
                 f.read(&c, 1);
                 // The stream keeps one position for reading and writing. Reading moved it to 201,
                 // so it has to go back to 200 to replace the same byte; the standard also
                 // requires a seek between a read and a write.
                 f.seekp(200);
                 c ^= 1;
                 f.write(&c, 1);
             },
             "does not match"},
            {"unsigned", [&] { fs::remove(path + ".sig"); }, "not signed"},
            {"signature malformed", [&] { kv::WriteFileText(path + ".sig", "zz\n"); },
             "malformed"},
            {"signed by an untrusted publisher",
             [&] { kv::SignFile(path, kv::GenerateSigningKeyPair().SecretKey); },
             "does not match"},
    };
    for (const auto& c : cases) {
        // Starts each row from an intact, signed library. Otherwise the last row would report
        // "does not match" because of the byte changed in the first one, not because of the
        // foreign key.
        Signed(PROBE_LIB);
        c.spoil();
        const TRunOutcome r = Run(path);
        EXPECT_EQ(r.Result, TRunOutcome::Refused) << c.name;
        EXPECT_NE(r.Reason.find(c.says), std::string::npos) << c.name << ": " << r.Reason;
        // The probe sets a message both when it succeeds and when it raises, so an empty one shows
        // that its controller did not run.
        EXPECT_TRUE(r.Message.empty()) << c.name;
    }
}

TEST_F(Runner, NoTrustedKeysMeansNothingIsLoaded) {
    const std::string path = Signed(PROBE_LIB);
    // The library is properly signed, but the list of accepted keys is empty. The one-element
    // request would make the probe raise and give Failed, so Refused shows that it did not get
    // that far.
    const TRunOutcome r = kv::svr::RunServerModule(path, {}, kv::VarArrayOf({1}));
    EXPECT_EQ(r.Result, TRunOutcome::Refused);
    EXPECT_NE(r.Reason.find("trusts no publisher"), std::string::npos);
}

// The signature is good and the library loads, which leaves the missing entry point as the cause
// of the refusal.
TEST_F(Runner, ALibraryWithoutTheExportIsRefused) {
    const TRunOutcome r = Run(Signed(NOCTL_LIB, "NOCTLS.so"));
    EXPECT_EQ(r.Result, TRunOutcome::Refused);
    EXPECT_NE(r.Reason.find("exports no GetSvrController"), std::string::npos) << r.Reason;
}

TEST_F(Runner, ASignedLibraryCutShortIsRefusedBeforeTheLoader) {
    const std::string path = (dir / "KELM44S.so").string();
    fs::copy_file(PROBE_LIB, path, fs::copy_options::overwrite_existing);
    // Shortened before signing, so the signature matches the 4096 bytes that are left. In the
    // opposite order the refusal would be "does not match" and the damaged image would not be
    // tested.
    fs::resize_file(path, 4096);
    kv::SignFile(path, keys.SecretKey); // signed as it is: the signature alone does not help
    const TRunOutcome r = Run(path);
    EXPECT_EQ(r.Result, TRunOutcome::Refused);
    EXPECT_NE(r.Reason.find("cannot load"), std::string::npos) << r.Reason;
}

// A library that stays in memory once loaded (KELM44S.so is linked so) must not
// stand in for the next library loaded from memory.
TEST_F(Runner, ALibraryStillLoadedIsNotTakenForTheNextOne) {
    const auto probe = kv::ReadFileText(PROBE_LIB);
    ASSERT_TRUE(probe.has_value());
    std::string why;
    // The handle is kept open across both runs below; releasing it earlier would take away the
    // situation being tested. If the second library were confused with this one, GetSvrController
    // would be found and the run would end as Done.
    kv::LibHandle held = kv::LoadLibraryImage(*probe, "probe", why);
    ASSERT_NE(held, nullptr) << why;
    const TRunOutcome other = Run(Signed(NOCTL_LIB, "NOCTLS.so"));
    EXPECT_EQ(other.Result, TRunOutcome::Refused) << other.Message;
    EXPECT_NE(other.Reason.find("exports no GetSvrController"), std::string::npos)
        << other.Reason;
    // And the same bytes again still load and run.
    EXPECT_EQ(Run(Signed(PROBE_LIB)).Result, TRunOutcome::Done);
    kv::FreeLibrary(held);
}

TEST_F(Runner, AMissingLibraryIsRefused) {
    const TRunOutcome r = Run((dir / "KELM44S.so").string());
    EXPECT_EQ(r.Result, TRunOutcome::Refused);
}

// The lengths are in hex digits, two for each byte: 32 bytes for the public key and 64 for the
// secret one. PublicKeyOf answers a key of the wrong length with an empty text, while signing with
// an unusable key throws.
TEST(Signature, KeysAndSignaturesRoundTripThroughHex) {
    const kv::SigningKeyPair k = kv::GenerateSigningKeyPair();
    EXPECT_EQ(k.PublicKey.size(), 64u);
    EXPECT_EQ(k.SecretKey.size(), 128u);
    EXPECT_EQ(kv::PublicKeyOf(k.SecretKey), k.PublicKey);
    EXPECT_EQ(kv::PublicKeyOf("12ab"), "");
    EXPECT_THROW(kv::SignFileContent("/etc/hostname", "nothex"), kv::Exception);
}

} // namespace
