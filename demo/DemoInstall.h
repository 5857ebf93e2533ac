// A small, complete installation for demonstrations and end-to-end runs: the
// registry file, the client and server configuration files, the folders the
// configuration names (C_PKG, S_PKG, Log), the interface language files
// (MultiLanguage/CHS, CHT, ENG) and the ERP databases built from the SQL
// scripts of data/ (Data/TOVRENSYS.db, Data/DEMO01.db), all below one folder.
// The server configuration names the databases by their connection string
// ([DBE Setting] MainConnectString).
#pragma once
#include <string>

namespace kelm44 {

// Where the ERP databases go: SQLite files in Data/ (PgServer empty), or a
// database on a PostgreSQL server.
struct TDemoDatabase {
    // A connection string of the PostgreSQL provider without Database: Host,
    // Port, User ID and Password of a role that may create databases.
    std::string PgServer;
    std::string Name; // the database; default the company in lower case ("demo01")
};

struct TDemoInstall {
    std::string Folder;       // ends with a delimiter
    std::string RegistryFile; // Folder + "registry.ini"
    int ServerPort = 2110;    // of the application server on 127.0.0.1 (no root needed)
    std::string DataFolder;   // Folder + "Data/"
    std::string SystemDbName = "TOVRENSYS";
    std::string SystemDbFile; // DataFolder + "TOVRENSYS.db"; "" on PostgreSQL
    std::string CompanyId = "DEMO01";
    std::string CompanyDbFile; // DataFolder + "DEMO01.db"; "" on PostgreSQL
    // The company database with the system database attached under its name
    // (on PostgreSQL a schema of the same database), as the configuration
    // readers give it: with the password, which the file keeps only scrambled.
    std::string ConnectString;
    // The installation signs its own server-side libraries: a key pair made
    // with the installation, the secret half owner-only in Keys/ (outside the
    // work-library folders), the public half trusted by VantorellS.ini.
    std::string PublisherKeyFile; // Folder + "Keys/publisher.key"
    std::string PublisherKey;     // the public key, hex
    std::string OutputFolder;     // Folder + "Output/", where jobs write their files
};

// The SQL scripts the databases are built from: data/ of the sources.
std::string DemoDataDir();

// Writes a fresh installation into Folder (created when missing), replacing the
// files of an earlier one; the databases are built new from the scripts in
// DataDir. With SQLite the main database password is new and random on every
// call; on PostgreSQL it is the password of the role in Database.PgServer.
// Either way the file keeps it only in scrambled form (XXXXXX), never in the
// connection string. Raises kv::EInOutError when a folder or file cannot be
// written or a script read, kv::EDBEngineError when a script fails or the
// server cannot be reached.
TDemoInstall CreateDemoInstall(const std::string& Folder, int ServerPort = 2110,
                               const std::string& DataDir = DemoDataDir(),
                               const TDemoDatabase& Database = {});

// Copies a server-side library into the installation's S_PKG folder and signs
// it with the installation's publisher key; returns the installed path.
std::string InstallServerLibrary(const TDemoInstall& Install, const std::string& Library);

// Points the process's registry at the installation.
void UseDemoInstall(const TDemoInstall& Install);

} // namespace kelm44
