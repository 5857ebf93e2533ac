#include "DemoInstall.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "DemoLanguage.h"
#include "config/ErpConnection.h"
#include "config/Passwords.h"
#include "kelm44/Exception.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DBScripts.h"
#include "platform/db/KvADO.h"
#include "platform/db/SqliteDriver.h"
#include "platform/rtl/CodeSignature.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

namespace kelm44 {

namespace {

// A password nobody can know in advance: a demo must not ship a fixed one.
std::string RandomPassword(size_t length = 16) {
    static constexpr char Chars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device rd;
    std::uniform_int_distribution<size_t> pick(0, sizeof Chars - 2);
    std::string p(length, ' ');
    for (char& c : p)
        c = Chars[pick(rd)];
    return p;
}

void Write(const std::string& path, const std::string& text) {
    if (!kv::WriteFileText(path, text)) throw kv::EInOutError("Cannot write " + path, 0);
}

void MakeFolder(const std::string& path) {
    if (!kv::ForceDirectories(path)) throw kv::EInOutError("Cannot create folder " + path, 0);
}

std::string ClientIni(int port, const std::string& serverKey) {
    return "[Client Components]\n"
           "LangType=CHS\n"
           "\n[ProductVersion]\n"
           "Version=" KV_FILE_VERSION "\n"
           "\n[CodePage]\n"
           "UICodePage=936\n"
           "DBCodePage=936\n"
           "\n[Server Information]\n"
           "ComputerName=127.0.0.1\n"
           "ServerPort=" +
           std::to_string(port) +
           "\n"
           "SupportCallBack=0\n"
           "ServerKey=" +
           ScramblePassword(serverKey) +
           "\n"
           "\n[WorkDLLPath]\n"
           "Path1=C_PKG\n";
}

// What the server configuration says about the main database.
struct TMainDb {
    std::string ConnectString; // as stored: no password
    std::string UserName = "kvadmin";
    std::string Password = RandomPassword();
    std::string Type = "SQLITE";
    std::string Server = "127.0.0.1";
};

std::string ServerIni(int port, const TMainDb& db, const std::string& publisherKey,
                      const std::string& serverKey) {
    return "[ProductVersion]\n"
           "Version=" KV_FILE_VERSION "\n"
           "\n[CodePage]\n"
           "UICodePage=936\n"
           "DBCodePage=936\n"
           "\n[DBE Setting]\n"
           "MainAlias=Tovren\n"
           "MainUserName=" +
           db.UserName +
           "\n"
           "XXXXXX=" +
           ScramblePassword(db.Password) +
           "\n"
           "MainDBType=" +
           db.Type +
           "\n"
           "MainDBName=DEMO01\n"
           "MainConnectString=" +
           db.ConnectString +
           "\n"
           "MainServerName=" +
           db.Server +
           "\n"
           "MainConnectionTimeOut=300\n"
           "MainCommandTimeOut=3000\n"
           "TempAlias=TovrenTemp\n"
           "TempUserName=kvtemp\n"
           "TempPassword=" +
           ScramblePassword("") +
           "\n"
           "TempDBType=SQLITE\n"
           "TempDBName=TovrenTemp\n"
           "TempDriverName=SQLite\n"
           "DataBaseCodeOrder=Chinese_PRC_BIN\n"
           "EctAlias=EDIDATA\n"
           "EctUserName=edi\n"
           "EctPassword=\n"
           "\n[DBPasswordCtrl]\n"
           "ComputerName=127.0.0.1\n"
           "ServerPort=" +
           std::to_string(port) +
           "\n"
           "ClientSocketPort=1024\n"
           "SupportCallBack=0\n"
           "ServerKey=" +
           ScramblePassword(serverKey) +
           "\n"
           "\n[WorkDLLPath]\n"
           "Path1=S_PKG\n"
           "\n[CodeSignature]\n"
           "Key1=" +
           publisherKey +
           "\n"
           "\n[Job Output]\n"
           "Folder=Output\n";
}

// A new secret key, readable by the owner alone; an older one is replaced.
void WriteSecretKey(const std::string& path, const std::string& secret) {
    std::filesystem::remove(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    const std::string line = secret + "\n";
    const bool ok = fd >= 0 && ::write(fd, line.data(), line.size()) ==
                                       static_cast<ssize_t>(line.size());
    if (fd < 0 || ::close(fd) != 0 || !ok)
        throw kv::EInOutError("Cannot write the publisher key " + path, 0);
}

} // namespace

std::string DemoDataDir() {
#ifdef KV_DEMO_DATA_DIR
    return KV_DEMO_DATA_DIR;
#else
    return "data";
#endif
}

// The application server object for in-process creation, when the build made
// its library (the client's server address 127.0.0.1 means "create it here").
std::string ServerObjectEntry() {
#ifdef KV_DEMO_MODULE_DIR
    const std::string library = std::string(KV_DEMO_MODULE_DIR) + "/TallivoxS.so";
    if (kv::FileExists(library))
        return "[HKEY_CLASSES_ROOT\\TallivoxS.dmTallivox]\nLibrary=" + library +
               "\nFactory=CreateTallivoxServer\n";
#endif
    return {};
}

// The databases on the PostgreSQL server; the connection string as the file
// keeps it, the role and its password apart.
TMainDb CreatePgDatabases(const TDemoInstall& d, const std::string& dataDir,
                          const TDemoDatabase& database) {
    const auto server = kv::db::ConnectionString::Parse(database.PgServer);
    const std::string name = database.Name.empty() ? kv::LowerCase(d.CompanyId) : database.Name;
    const auto full = kv::db::ConnectionString::Parse(
        kv::db::CreatePgErpDatabases(dataDir, database.PgServer, name, d.SystemDbName));
    kv::db::ConnectionString stored;
    for (const auto& e : full.Entries()) {
        const std::string k = kv::db::ConnectionString::NormalKey(e.Key);
        if (k != "password" && k != "userid") stored.Add(e.Key, e.Value);
    }
    TMainDb db;
    db.ConnectString = stored.Text();
    db.UserName = server.Value("User ID", "postgres");
    db.Password = server.Value("Password");
    db.Type = "POSTGRESQL";
    db.Server = server.Value("Host", "localhost");
    return db;
}

TDemoInstall CreateDemoInstall(const std::string& Folder, int ServerPort,
                               const std::string& DataDir, const TDemoDatabase& Database) {
    // The registry keeps one value per line, and a relative folder would only be
    // found again from the same working folder.
    if (Folder.empty() || Folder.find_first_of("\r\n") != std::string::npos)
        throw kv::EInOutError("Not a usable installation folder: \"" + Folder + "\"", 0);
    TDemoInstall d;
    d.Folder = kv::IncludeTrailingPathDelimiter(
        std::filesystem::absolute(Folder).lexically_normal().string());
    d.RegistryFile = d.Folder + "registry.ini";
    d.ServerPort = ServerPort;
    for (const char* sub : {"", "C_PKG", "S_PKG", "Log", "Data", "Output", "Keys"})
        MakeFolder(d.Folder + sub);
    std::filesystem::permissions(d.Folder + "Keys", std::filesystem::perms::owner_all);
    d.OutputFolder = d.Folder + "Output/";
    d.PublisherKeyFile = d.Folder + "Keys/publisher.key";
    const kv::SigningKeyPair keys = kv::GenerateSigningKeyPair();
    WriteSecretKey(d.PublisherKeyFile, keys.SecretKey);
    d.PublisherKey = keys.PublicKey;
    d.DataFolder = d.Folder + "Data/";
    d.SystemDbFile = d.DataFolder + d.SystemDbName + ".db";
    d.CompanyDbFile = d.DataFolder + d.CompanyId + ".db";
    TMainDb db;
    if (Database.PgServer.empty()) {
        db.ConnectString =
            kv::db::SqliteConnectionString(d.CompanyDbFile, {{d.SystemDbName, d.SystemDbFile}});
        kv::db::CreateErpDatabases(DataDir, d.SystemDbFile, d.CompanyDbFile);
    } else {
        db = CreatePgDatabases(d, DataDir, Database);
        d.SystemDbFile.clear(); // no files: schemas of one database on the server
        d.CompanyDbFile.clear();
    }
    d.ConnectString = ErpConnectString(db.ConnectString, db.UserName, db.Password);
#ifndef KV_REDUCED
    d.PortalDbFile = d.DataFolder + "PORTAL.db";
    const std::string dir = kv::IncludeTrailingPathDelimiter(DataDir);
    kv::db::CreateDatabaseFromScripts(d.PortalDbFile,
                                      {dir + "schema_portal.sql", dir + "demo_portal.sql"});
#endif
    WriteDemoLanguageFiles(d.Folder);
    Write(d.RegistryFile, "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Vantorell]\n"
                          "ClientPath=" +
                              d.Folder +
                              "\n"
                              "ServerPath=" +
                              d.Folder +
                              "\n"
                              "ProfileType=0\n" +
                              ServerObjectEntry());
    // The application server's sign-on key: new for every installation, and
    // the same in both files, so that this installation's clients may sign on.
    const std::string serverKey = RandomPassword(32);
    Write(d.Folder + "VantorellC.ini", ClientIni(ServerPort, serverKey));
    Write(d.Folder + "VantorellS.ini", ServerIni(ServerPort, db, d.PublisherKey, serverKey));
#ifdef KV_DEMO_MODULE_DIR
    const std::string library = std::string(KV_DEMO_MODULE_DIR) + "/KELM44S.so";
    if (kv::FileExists(library)) InstallServerLibrary(d, library);
#endif
    return d;
}

std::string InstallServerLibrary(const TDemoInstall& Install, const std::string& Library) {
    const std::string target = Install.Folder + "S_PKG/" + kv::ExtractFileName(Library);
    std::error_code ec;
    std::filesystem::copy_file(Library, target, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec) throw kv::EInOutError("Cannot copy " + Library + " to " + target + ": " + ec.message(), 0);
    const auto secret = kv::ReadFileText(Install.PublisherKeyFile);
    if (!secret) throw kv::EInOutError("Cannot read " + Install.PublisherKeyFile, 0);
    kv::SignFile(target, kv::Trim(*secret));
    return target;
}

#ifndef KV_REDUCED
void EnableDemoPortal(const TDemoInstall& Install, const std::string& Endpoint) {
    kv::TKvADOConnection conn;
    conn.SetConnectionString(Install.ConnectString);
    conn.Open();
    kv::TKvADOQuery q;
    q.SetConnection(&conn);
    q.SetSQL("UPDATE KVTINTMA SET MA003 = :V WHERE MA001 = :K");
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"StartupPortal", "Y"},
                                     {"Portal WS", Endpoint}}) {
        q.ParamByName("V").SetAsString(value);
        q.ParamByName("K").SetAsString(key);
        if (q.ExecSQL() != 1) throw kv::EInOutError("KVTINTMA has no row " + key, 0);
    }
}
#endif

// Affects the whole process: registry reads after this call go to the installation's file.
void UseDemoInstall(const TDemoInstall& Install) {
    kv::SetRegistryFile(Install.RegistryFile);
}

} // namespace kelm44
