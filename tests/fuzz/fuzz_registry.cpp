// The registry file: key paths as sections, roots in any of their spellings.
#include "FuzzSandbox.h"
#include "FuzzTarget.h"
#include "kelm44/Exception.h"
#include "platform/rtl/Registry.h"

KV_FUZZ_TARGET(registry) {
    std::string path = kvfuzz::WriteSandboxFile("registry.ini", kvfuzz::Text(data, size));
    // The registry file is process-wide, so it is switched before the first TRegistry is made.
    kv::SetRegistryFile(path);
    for (kv::TRootKey root : {kv::HKEY_LOCAL_MACHINE, kv::HKEY_CLASSES_ROOT, kv::HKEY_CURRENT_USER}) {
        kv::TRegistry reg;
        reg.RootKey = root;
        for (const char* key : {"Software\\KVT\\Vantorell", "\\", "Software", ""}) {
            // A key that does not open is skipped, which pairs CloseKey with successful opens
            // only.
            if (!reg.OpenKeyReadOnly(key)) continue;
            for (const std::string& name : reg.GetValueNames()) {
                (void)reg.ReadString(name);
                // Caught per value, so one that raises as an integer does not stop the remaining
                // names.
                try {
                    (void)reg.ReadInteger(name);
                } catch (const kv::Exception&) {
                }
            }
            for (const std::string& sub : reg.GetKeyNames()) (void)reg.KeyExists(sub);
            reg.CloseKey();
        }
    }
    // Otherwise a later target in the same process would still have this input as its registry.
    kv::SetRegistryFile(kvfuzz::Sandbox() + "no-registry.ini");
    return 0;
}
