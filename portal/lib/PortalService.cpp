#include "PortalService.h"

#include <httplib.h>

#include <chrono>

#include "kelm44/Exception.h"
#include "platform/db/KvADO.h"
#include "platform/db/SqliteDriver.h"
#include "platform/xml/XmlDom.h"

namespace kvportal {

namespace {

constexpr const char* kGetAllUser = "PORTAL.getAllUser";
// Requests are small documents; anything bigger is refused unread.
constexpr std::size_t kMaxRequest = 64 * 1024;

std::string Status(const std::string& code, const std::string& description,
                   const std::vector<TPortalUser>* users = nullptr) {
    // Parsed with its declaration, so that the names are written as UTF-8 text.
    kv::xml::Document doc =
        kv::xml::Document::Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response/>");
    kv::xml::Element root = doc.DocumentElement();
    kv::xml::Element status = root.CreateChild("Status");
    status.SetAttribute("code", code);
    status.SetAttribute("Description", description);
    if (users) {
        kv::xml::Element records = root.CreateChild("Content").CreateChild("Records");
        for (const TPortalUser& u : *users) {
            kv::xml::Element record = records.CreateChild("Record");
            for (const auto& [name, value] : {std::pair{"Id", &u.Id}, std::pair{"Name", &u.Name}}) {
                kv::xml::Element field = record.CreateChild("Field");
                field.SetAttribute("name", name);
                field.SetAttribute("value", *value);
            }
        }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + root.Xml();
}

} // namespace

TUserSource DatabaseUsers(const std::string& dbFile) {
    return [dbFile](const std::string& organization) {
        // One connection per request: requests are served on several threads.
        kv::TKvADOConnection conn;
        std::string cs = kv::db::SqliteConnectionString(dbFile, {});
        conn.SetConnectionString(cs + (cs.ends_with(';') ? "" : ";") + "Mode=ReadOnly");
        conn.Open();
        kv::TKvADOQuery q;
        q.SetConnection(&conn);
        q.SetSQL("SELECT USERID, USERNAME FROM PORTALUSER WHERE ORGANIZATION = :ORG "
                 "AND ACTIVE = 'Y' ORDER BY USERID");
        q.ParamByName("ORG").SetAsString(organization);
        std::vector<TPortalUser> users;
        for (q.Open(); !q.Eof(); q.Next())
            users.push_back({q.Fields(0).AsString(), q.Fields(1).AsString()});
        return users;
    };
}

std::string AnswerGetAllUser(const std::string& request, const TUserSource& users) {
    kv::xml::Document doc;
    if (!doc.LoadXml(request)) return Status("2", "The request is no XML document: " +
                                                      doc.ParseError().Message());
    const kv::xml::Node auth = doc.SelectSingleNode("/Request/Access/Authentication");
    const std::string user = auth ? auth.AsElement().GetAttribute("user") : std::string();
    if (user.empty()) return Status("3", "The request names no user");
    const kv::xml::Node org = doc.SelectSingleNode("/Request/Access/Organization");
    const std::string organization = org ? org.AsElement().GetAttribute("name") : std::string();
    std::vector<TPortalUser> found;
    try {
        found = users(organization);
    } catch (const std::exception& e) {
        return Status("9", std::string("The portal cannot read its users: ") + e.what());
    }
    if (found.empty()) return Status("1", "The portal knows no organization '" + organization + "'");
    return Status("0", "", &found);
}

TPortalService::TPortalService(TUserSource users) : users_(std::move(users)) {}

TPortalService::~TPortalService() {
    Stop();
}

int TPortalService::Start(int port) {
    if (server_) throw kv::Exception("the portal service runs already");
    auto server = std::make_unique<httplib::Server>();
    server->set_payload_max_length(kMaxRequest);
    // No SO_REUSEPORT: a second service must not share the port unnoticed.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
    });
    server->Post(std::string(kBase) + "/([^/]+)",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     TResponder responder;
                     {
                         std::lock_guard lock(mutex_);
                         received_.push_back({req.path, req.body});
                         responder = responder_;
                     }
                     std::string answer;
                     int status = 200;
                     if (responder)
                         responder(req.body, answer, status);
                     else if (req.matches[1] == kGetAllUser)
                         answer = AnswerGetAllUser(req.body, users_);
                     else {
                         status = 404;
                         answer = Status("4", "The portal has no method '" +
                                                  std::string(req.matches[1]) + "'");
                     }
                     res.status = status;
                     res.set_content(answer, "text/xml; charset=UTF-8");
                 });
    const bool bound = port == 0 ? (port = server->bind_to_any_port("127.0.0.1")) > 0
                                 : server->bind_to_port("127.0.0.1", port);
    if (!bound) throw kv::Exception("the portal service cannot listen on 127.0.0.1:" +
                                    std::to_string(port));
    port_ = port;
    server_ = std::move(server);
    thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
    // A stop before the loop runs would be lost: wait until it listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server_->is_running()) {
        Stop();
        throw kv::Exception("the portal service did not start listening");
    }
    return port_;
}

void TPortalService::Stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::string TPortalService::Endpoint() const {
    return "http://127.0.0.1:" + std::to_string(port_) + kBase;
}

void TPortalService::SetResponder(TResponder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

std::vector<TReceived> TPortalService::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

} // namespace kvportal
