/*
 * Creates the process's temporary folder on the first Sandbox() call and redirects TMPDIR and the
 * registry file into it, so a target that relies on either must reach Sandbox(), directly or
 * through WriteSandboxFile, before the tested code runs.
 */
#include "FuzzSandbox.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "platform/rtl/Registry.h"

#include "FuzzTarget.h"

#include <cstdio>

namespace kvfuzz {

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz target property broken: %s\n", what);
    std::abort();
}

const std::string& Sandbox() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvfuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so tmpl names the real folder only after this call.
        if (!mkdtemp(tmpl.data())) std::abort();
        std::string f = tmpl + "/";
        setenv("TMPDIR", tmpl.c_str(), 1);
        kv::SetRegistryFile(f + "no-registry.ini");
        return f;
    }();
    return folder;
}

std::string WriteSandboxFile(const std::string& name, std::string_view bytes) {
    std::string path = Sandbox() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                  std::streamsize(bytes.size()));
    return path;
}

} // namespace kvfuzz
