// kvsign as a publisher runs it: a key pair, a signature beside the library,
// and the check an administrator makes with the public key.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/rtl/CodeSignature.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

struct TRun {
    // Stays -1 if the tool could not be started or was ended by a signal, which no expected exit
    // code equals.
    int Code = -1;
    std::string Out; // standard output and standard error
};

TRun Kvsign(const std::string& args) {
    TRun r;
    // popen hands the line to a shell, so the single quotes that callers put around paths keep
    // blanks in them together. Error output is merged because the tests look for messages in it.
    FILE* p = popen((std::string(KVSIGN_EXE) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    // Read to the end before pclose, otherwise the tool could be cut off while still writing.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        r.Out.append(buf, n);
    const int status = pclose(p);
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Kvsign, KeygenSignAndVerify) {
    const fs::path dir = fs::temp_directory_path() / ("kvsign-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string key = (dir / "publisher.key").string(), lib = (dir / "KELM44S.so").string();
    fs::copy_file(PROBE_LIB, lib);

    const TRun made = Kvsign("keygen '" + key + "'");
    ASSERT_EQ(made.Code, 0) << made.Out;
    // The public key must be the whole output: any further message would change the length of 64
    // hex digits.
    const std::string pub = kv::Trim(made.Out);
    ASSERT_EQ(pub.size(), 64u) << made.Out;
    // The key file holds the secret key, from which the public key can be derived again. The same
    // check after the second keygen shows that the file was left as it was.
    EXPECT_EQ(kv::PublicKeyOf(kv::Trim(kv::ReadFileText(key).value_or(""))), pub);
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    // The mask keeps the nine permission bits and drops the file type. Only the owner may read or
    // write the secret key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // An existing key is never written over.
    EXPECT_EQ(Kvsign("keygen '" + key + "'").Code, 1);
    EXPECT_EQ(kv::PublicKeyOf(kv::Trim(kv::ReadFileText(key).value_or(""))), pub);

    ASSERT_EQ(Kvsign("sign '" + key + "' '" + lib + "'").Code, 0);
    EXPECT_TRUE(kv::FileExists(lib + ".sig"));
    std::string why;
    EXPECT_TRUE(kv::VerifyFileSignature(lib, {pub}, why)) << why;
    EXPECT_EQ(Kvsign("verify " + pub + " '" + lib + "'").Code, 0);
    const std::string other = kv::GenerateSigningKeyPair().PublicKey;
    EXPECT_EQ(Kvsign("verify " + other + " '" + lib + "'").Code, 1);
    // The temporary stream is closed at the end of this statement, so the added byte is on disk
    // before verify runs.
    std::ofstream(lib, std::ios::app) << 'x';
    const TRun altered = Kvsign("verify " + pub + " '" + lib + "'");
    EXPECT_EQ(altered.Code, 1);
    EXPECT_NE(altered.Out.find("does not match"), std::string::npos) << altered.Out;

    EXPECT_EQ(Kvsign("sign '" + (dir / "none.key").string() + "' '" + lib + "'").Code, 1);
    // Exit code 2 stands for a wrong command line, 1 for a command that was understood but failed.
    EXPECT_EQ(Kvsign("").Code, 2);
    EXPECT_EQ(Kvsign("sign only-one").Code, 2);
    fs::remove_all(dir);
}

} // namespace
