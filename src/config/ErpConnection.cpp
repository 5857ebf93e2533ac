#include "config/ErpConnection.h"

#include "kelm44/Exception.h"
#include "platform/db/ConnectionString.h"
#include "platform/rtl/SysUtils.h"

namespace kelm44 {

std::string ErpConnectString(const std::string& stored, const std::string& userName,
                             const std::string& password) {
    kv::db::ConnectionString cs = kv::db::ConnectionString::Parse(stored);
    if (cs.Has("Password") || cs.Has("Pwd"))
        throw kv::Exception("The server configuration holds the database password in clear in "
                            "[DBE Setting] MainConnectString; remove it there and store it "
                            "scrambled as XXXXXX");
    if (!kv::SameText(cs.Value("Provider"), "PostgreSQL")) return stored;
    if (!cs.Has("User ID")) cs.Add("User ID", userName);
    cs.Add("Password", password);
    return cs.Text();
}

} // namespace kelm44
