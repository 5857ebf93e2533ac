/*
 * Checks how a connection string is split into key and value entries, how entries are written back
 * as text, and what a parse error reveals. Parsing and writing are held against each other: text
 * made from entries must parse to the same entries in the same order. SqliteConnectionString is
 * checked against its exact text.
 */
#include "platform/db/ConnectionString.h"
#include "platform/db/DBError.h"
#include "platform/db/SqliteDriver.h"

#include "DbTestUtil.h"

using kv::db::ConnectionString;

namespace {

TEST(ConnectionString, ParsesKeysAndValues) {
    // Blanks around keys and values are dropped, empty segments skipped, and only the first =
    // splits, so Attach keeps SYS=/srv/sys.db whole. Quotes protect a semicolon, and a doubled
    // quote inside them stands for one.
    ConnectionString cs = ConnectionString::Parse(
        " Provider = SQLite ;data source=/srv/erp/a b.db;;Attach=SYS=/srv/sys.db;"
        "ATTACH = \"X=/p;q/x.db\";Password='it''s;secret'");
    EXPECT_EQ(cs.Value("PROVIDER"), "SQLite");
    EXPECT_EQ(cs.Value("Data Source"), "/srv/erp/a b.db");
    EXPECT_EQ(cs.Value("datasource"), "/srv/erp/a b.db");
    EXPECT_EQ(cs.Values("Attach"), (std::vector<std::string>{"SYS=/srv/sys.db", "X=/p;q/x.db"}));
    EXPECT_EQ(cs.Value("Password"), "it's;secret");
    EXPECT_EQ(cs.Value("Mode", "ReadWrite"), "ReadWrite");
    EXPECT_FALSE(cs.Has("Mode"));
}

TEST(ConnectionString, TextParsesBackToTheSameEntries) {
    ConnectionString cs;
    // These values need care when written: a separator, quotes, a leading blank that trimming
    // would lose, and nothing at all.
    cs.Add("Provider", "SQLite")
        .Add("Data Source", "/a;b/\"c\".db")
        .Add("Attach", " S=/x")
        .Add("Empty", "");
    ConnectionString back = ConnectionString::Parse(cs.Text());
    ASSERT_EQ(back.Entries().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.Entries()[i].Key, cs.Entries()[i].Key);
        EXPECT_EQ(back.Entries()[i].Value, cs.Entries()[i].Value);
    }
    EXPECT_EQ(kv::db::SqliteConnectionString("/d/c.db", {{"SYS", "/d/s;1.db"}}),
              "Provider=SQLite;Data Source=/d/c.db;Attach=\"SYS=/d/s;1.db\"");
}

TEST(ConnectionString, ErrorsNeverShowValues) {
    // In the first case the stray segment is the tail of a password with an unquoted semicolon, so
    // the message gives its number and not its text.
    const std::pair<const char*, const char*> cases[] = {
        {"Provider=SQLite;Password=ab;cd", "segment 3 is not a Key=Value pair"},
        {"=x", "segment 1 has no key"},
        {"Password=\"secret", "the value of 'Password' has no closing quote"},
        {"Password=\"secret\" tail", "text follows the quoted value of 'Password'"},
    };
    for (const auto& [text, message] : cases) {
        std::string what =
            dbtest::ErrorOf<kv::EDatabaseError>([&] { ConnectionString::Parse(text); });
        EXPECT_NE(what.find(message), std::string::npos) << text << " -> " << what;
        EXPECT_EQ(what.find("secret"), std::string::npos) << what;
        EXPECT_EQ(what.find("cd"), std::string::npos) << what;
    }
}

} // namespace
