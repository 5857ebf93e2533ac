// kvsign: the publisher's tool for server-side library signatures.
//   kvsign keygen SECRET-FILE          writes a new secret key (owner-only), prints the public key
//   kvsign sign SECRET-FILE LIBRARY    writes LIBRARY.sig
//   kvsign verify PUBLIC-KEY LIBRARY   exit 0 when LIBRARY.sig is valid for that key
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kelm44/Exception.h"
#include "platform/rtl/CodeSignature.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

int Usage() {
    std::fputs("usage: kvsign keygen SECRET-FILE\n"
               "       kvsign sign SECRET-FILE LIBRARY\n"
               "       kvsign verify PUBLIC-KEY LIBRARY\n",
               stderr);
    return 2;
}

// A new file only, readable by its owner alone: a secret key is never
// written over another file or left readable by others.
bool WriteSecret(const std::string& path, const std::string& secret) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const std::string line = secret + "\n";
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "keygen") {
            const kv::SigningKeyPair pair = kv::GenerateSigningKeyPair();
            if (!WriteSecret(args[1], pair.SecretKey)) {
                std::fprintf(stderr, "kvsign: cannot create %s (it must not exist yet)\n",
                             args[1].c_str());
                return 1;
            }
            std::printf("%s\n", pair.PublicKey.c_str());
            return 0;
        }
        if (args.size() == 3 && args[0] == "sign") {
            const auto secret = kv::ReadFileText(args[1]);
            if (!secret) {
                std::fprintf(stderr, "kvsign: cannot read the secret key %s\n", args[1].c_str());
                return 1;
            }
            kv::SignFile(args[2], kv::Trim(*secret));
            std::printf("signed %s\n", args[2].c_str());
            return 0;
        }
        if (args.size() == 3 && args[0] == "verify") {
            std::string why;
            if (kv::VerifyFileSignature(args[2], {args[1]}, why)) {
                std::printf("valid signature: %s\n", args[2].c_str());
                return 0;
            }
            std::fprintf(stderr, "kvsign: %s\n", why.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvsign: %s\n", e.what());
        return 1;
    }
    return Usage();
}
