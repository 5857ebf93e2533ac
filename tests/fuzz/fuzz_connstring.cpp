// Connection strings as the configuration files hold them; what was read is written out
// and reads back the same entries.
#include "FuzzTarget.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DBError.h"

KV_FUZZ_TARGET(connstring) {
    kv::db::ConnectionString cs;
    try {
        cs = kv::db::ConnectionString::Parse(kvfuzz::Text(data, size));
    } catch (const kv::EDatabaseError&) {
        return 0;
    }
    const auto back = kv::db::ConnectionString::Parse(cs.Text());
    if (back.Entries().size() != cs.Entries().size()) kvfuzz::Fail("entries lost on the way back");
    for (size_t i = 0; i < cs.Entries().size(); ++i)
        if (back.Entries()[i].Key != cs.Entries()[i].Key ||
            back.Entries()[i].Value != cs.Entries()[i].Value)
            kvfuzz::Fail("an entry does not read back");
    try {
        (void)cs.ReadOnlyMode();
    } catch (const kv::EDatabaseError&) {
    }
    return 0;
}
