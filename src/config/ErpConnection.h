// The ERP database's connection string as the database layer takes it.
//
// The server configuration keeps it as [DBE Setting] MainConnectString, and
// never with a password in it: a provider that signs on to a database server
// (PostgreSQL) takes the main database's user and password from the same
// section, MainUserName and XXXXXX (the password in its scrambled form), as
// the configuration has always stored them. SQLite signs on to nothing and
// its strings are used as they stand.
//
//   MainConnectString=Provider=PostgreSQL;Host=db1;Port=5432;Database=demo01;Attach=TOVRENSYS
//   MainUserName=erp
//   XXXXXX=<ScramblePassword of the password>
#pragma once
#include <string>

namespace kelm44 {

// `stored` with "User ID" (unless it names one) and "Password" added for a
// PostgreSQL provider. Raises kv::Exception when `stored` holds a password
// itself: it would stand in the file in clear.
std::string ErpConnectString(const std::string& stored, const std::string& userName,
                             const std::string& password);

} // namespace kelm44
