// The plain program the main job is measured against: the same work over
// SQLite and libxml2 alone (read the registry and the client configuration,
// parse the form's language files, check user, company and rights, read a
// message, write the job in one transaction), linked to nothing of ours so
// that its start-up is what such a program costs.
#include <libxml/parser.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The value of key= in an INI text (first occurrence), trimmed.
std::string IniValue(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) {
            std::string v = line.substr(key.size() + 1);
            while (!v.empty() && (v.back() == '\r' || v.back() == ' '))
                v.pop_back();
            return v;
        }
    return {};
}

int CountAttributes(xmlNode* n) {
    int count = 0;
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (xmlAttr* a = n->properties; a; a = a->next)
            ++count;
        count += CountAttributes(n->children);
    }
    return count;
}

std::string Column(sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// One row of a query with text parameters; empty when none.
std::vector<std::string> Row(sqlite3* db, const char* sql, std::initializer_list<std::string> p) {
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> row;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return row;
    int i = 1;
    for (const std::string& v : p)
        sqlite3_bind_text(st, i++, v.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row.push_back(Column(st, c));
    sqlite3_finalize(st);
    return row;
}

int PlainJob() {
    const char* reg = std::getenv("KV_REGISTRY");
    if (!reg) return 2;
    const std::string folder = IniValue(ReadAll(reg), "ClientPath");
    const std::string client = ReadAll(folder + "VantorellC.ini");
    const std::string ui = IniValue(client, "UICodePage");
    const std::string lang = ui == "950" ? "CHT" : ui == "437" ? "ENG" : "CHS";
    int attributes = 0;
    for (const char* cls : {"TfrmKelm44", "TfrmBaseBatch", "TfrmBaseGene"}) {
        const std::string text = ReadAll(folder + "MultiLanguage/" + lang + "/" + cls + ".Lng");
        xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
        if (doc) attributes += CountAttributes(xmlDocGetRootElement(doc));
        xmlFreeDoc(doc);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((folder + "Data/DEMO01.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, ("ATTACH DATABASE '" + folder + "Data/TOVRENSYS.db' AS TOVRENSYS").c_str(),
                 nullptr, nullptr, nullptr);
    std::vector<std::string> user = Row(db, "SELECT MA001, MA006 FROM KVTMA ORDER BY MA001", {});
    std::vector<std::string> company =
        Row(db, "SELECT MP001, MP002 FROM TOVRENSYS.TMCMP WHERE MP001 = ?1", {"DEMO01"});
    std::vector<std::string> rights =
        Row(db, "SELECT MF003, MF004, MF005 FROM ADMMF WHERE MF001 = ?1 AND MF002 = ?2",
            {user.empty() ? "" : user[0], "KELM44"});
    std::vector<std::string> message = Row(
        db, "SELECT MG003 FROM TOVRENSYS.TMMSG WHERE MG001 = ?1 AND MG002 = ?2", {"I", "000004"});
    char day[16];
    std::time_t now = std::time(nullptr);
    std::strftime(day, sizeof day, "%Y%m%d", std::localtime(&now));
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::vector<std::string> last =
        Row(db, "SELECT MAX(JA001) FROM ADMJA WHERE JA001 LIKE ?1", {std::string(day) + "%"});
    int seq = last.empty() || last[0].size() < 9 ? 0 : std::atoi(last[0].c_str() + 8);
    char job[32];
    std::snprintf(job, sizeof job, "%s%06d", day, seq + 1);
    Row(db,
        "INSERT INTO ADMJA (JA001, JA002, JA003, JA004, JA005, JA006, JA007, JA008, JA009, "
        "JA010, JA011, JA012, JA013) VALUES (?1, 'KELM44', 'B', 0, '', 'Q', ?2, ?3, 'TOVRENSYS', "
        "'', 'localhost', 'Q', ?4)",
        {job, "DEMO01", user.empty() ? "" : user[0], day});
    for (int i = 1; i <= 4; ++i)
        Row(db, "INSERT INTO ADMJB (JB001, JB002, JB003, JB004, JB005) VALUES (?1, ?2, ?3, ?4, ?5)",
            {job, std::to_string(i), "打印日期", "edPrintDate", day});
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::printf("%s %d %zu %zu %zu\n", job, attributes, company.size(), rights.size(),
                message.size());
    return 0;
}

} // namespace

int main() { return PlainJob(); }
