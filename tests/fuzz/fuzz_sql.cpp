// Statements in the ERP's SQL dialect, translated for the embedded database.
#include "FuzzTarget.h"
#include "platform/db/DBError.h"
#include "platform/db/SqliteDriver.h"

KV_FUZZ_TARGET(sql) {
    static const kv::db::SqliteDialect dialect("COMP01", {"TOVRENSYS"});
    try {
        (void)kv::db::TranslateSql(kvfuzz::Text(data, size), dialect);
    } catch (const kv::Exception&) {
    }
    return 0;
}
