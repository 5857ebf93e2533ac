// The code signature check before a server-side library is loaded (read and
// check, as the runner does it before loading from memory): the program's own
// library KELM44S.so, and the platform library as a large one.
#include <unistd.h>

#include <filesystem>

#include "bench.h"
#include "platform/rtl/CodeSignature.h"
#include "platform/rtl/DynLib.h"
#include "platform/rtl/Files.h"

namespace {

namespace fs = std::filesystem;

// Median time of checking a signed copy of source, in milliseconds; -1 on a failed check.
double CheckMs(const std::string& source, const fs::path& dir, double& megabytes) {
    const std::string lib = (dir / fs::path(source).filename()).string();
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
    megabytes = static_cast<double>(fs::file_size(lib)) / 1e6;
    if (!ok) std::fprintf(stderr, "bench_signature: %s\n", why.c_str());
    return ok ? ns / 1e6 : -1;
}

} // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("kvbench-sig-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string platform = kv::ModuleFileName(reinterpret_cast<const void*>(&kv::SignFile));
    int rc = 0;
    for (const auto& [name, source] : {std::pair<const char*, std::string>{"kelm44s", KELM44S_LIB},
                                       {"platform", platform}}) {
        double mb = 0;
        const double ms = CheckMs(source, dir, mb);
        if (ms < 0) rc = 1;
        bench::report(std::string("signature_check_") + name + "_ms", ms, "ms");
        bench::report(std::string("signature_check_") + name + "_mb", mb, "MB");
    }
    fs::remove_all(dir);
    return rc;
}
