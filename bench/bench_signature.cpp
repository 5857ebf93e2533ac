// The code signature check before a server-side library is loaded: verifying
// a library of the size of the platform library
// (read and check), as the runner does it before loading from memory.
#include <unistd.h>

#include <filesystem>

#include "bench.h"
#include "platform/rtl/CodeSignature.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Files.h"

int main() {
    namespace fs = std::filesystem;
    // The platform library stands in for a server-side library: same kind of file, real size.
    const std::string source = kv::ModuleFileName(reinterpret_cast<const void*>(&kv::SignFile));
    const fs::path dir = fs::temp_directory_path() / ("kvbench-sig-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string lib = (dir / "KELM44S.so").string();
    fs::copy_file(source, lib, fs::copy_options::overwrite_existing);
    const kv::SigningKeyPair keys = kv::GenerateSigningKeyPair();
    kv::SignFile(lib, keys.SecretKey);
    const std::vector<std::string> trusted{kv::GenerateSigningKeyPair().PublicKey, keys.PublicKey};

    std::string why;
    bool ok = true;
    const double ns = bench::median_ns(50, [&] {
        std::string image;
        ok = ok && kv::VerifyFileSignature(lib, trusted, why, &image);
        bench::keep(image);
    });
    if (!ok) {
        std::fprintf(stderr, "bench_signature: %s\n", why.c_str());
        return 1;
    }
    bench::report("signature_check_ms", ns / 1e6, "ms");
    bench::report("signature_checked_library_mb", static_cast<double>(fs::file_size(lib)) / 1e6,
                  "MB");
    fs::remove_all(dir);
    return 0;
}
