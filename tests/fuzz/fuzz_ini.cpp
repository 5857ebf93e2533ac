// INI files as the configuration readers get them.
#include "FuzzTarget.h"
#include "platform/rtl/IniFiles.h"

KV_FUZZ_TARGET(ini) {
    kv::TIniFile ini = kv::TIniFile::FromText(kvfuzz::Text(data, size), "fuzz.ini");
    // Sections and keys are the ones the parser itself reports, so the typed reads are tried on
    // whatever values the input gave them.
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadSection(section)) {
            (void)ini.ReadString(section, key, "");
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadBool(section, key, false);
        }
        (void)ini.ReadSectionValues(section);
    }
    (void)ini.ReadString("DBE Setting", "XXXXXX", "");
    // The whole input is also tried as one integer text, with no INI structure needed.
    int value = 0;
    (void)kv::ParseIniInteger(kvfuzz::Text(data, size), value);
    return 0;
}
