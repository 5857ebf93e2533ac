// The ERP connection string as the readers hand it to the database layer.
#include "config/ErpConnection.h"

#include <gtest/gtest.h>

#include "kelm44/Exception.h"

using kelm44::ErpConnectString;

namespace {

TEST(ErpConnection, AddsTheStoredSignOnForAServerProvider) {
    const std::pair<const char*, const char*> cases[] = {
        {"Provider=PostgreSQL;Host=db1;Database=erp;Attach=TOVRENSYS",
         "Provider=PostgreSQL;Host=db1;Database=erp;Attach=TOVRENSYS;User ID=sa;Password=\"p;w\""},
        {"Provider=postgresql;Database=erp;User ID=erp",
         "Provider=postgresql;Database=erp;User ID=erp;Password=\"p;w\""},
        {"Provider=SQLite;Data Source=/d/c.db", "Provider=SQLite;Data Source=/d/c.db"},
    };
    for (const auto& [stored, full] : cases)
        EXPECT_EQ(ErpConnectString(stored, "sa", "p;w"), full) << stored;
}

TEST(ErpConnection, RefusesAPasswordInTheFile) {
    for (const char* stored : {"Provider=PostgreSQL;Database=erp;Password=secret",
                               "Provider=SQLite;Data Source=/x;pwd=secret"}) {
        try {
            ErpConnectString(stored, "sa", "");
            ADD_FAILURE() << stored;
        } catch (const kv::Exception& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("store it scrambled as XXXXXX"), std::string::npos) << m;
            EXPECT_EQ(m.find("secret"), std::string::npos) << m;
        }
    }
}

} // namespace
