// Files whose version note is read without loading them, and the loader's look at a
// shared object before it maps one.
#include "FuzzSandbox.h"
#include "FuzzTarget.h"
#include "platform/rtl/ElfImage.h"
#include "platform/rtl/FileVersion.h"

KV_FUZZ_TARGET(fileversion) {
    std::string path = kvfuzz::WriteSandboxFile("version.so", kvfuzz::Text(data, size));
    (void)kv::ReadFileVersion(path);
    (void)kv::CheckSharedObjectImage(kvfuzz::Text(data, size));
    (void)kv::CheckSharedObjectFile(path);
    return 0;
}
