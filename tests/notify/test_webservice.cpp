// The web-service library on its own, and the portal service over the demo
// installation's portal database.
#include <dlfcn.h>

#include <filesystem>

#include "CallWebService.h"
#include "NotifyFixture.h"
#include "platform/rtl/Files.h"

namespace kelm44::test {
namespace {

namespace fs = std::filesystem;

// Loads the library at run time and calls it through its exported C functions only. The result
// file lies in the test's own root folder, where Files() can see what a call leaves behind.
class WebService : public NotifyFixture {
protected:
    void SetUp() override {
        NotifyFixture::SetUp();
        // RTLD_NOW resolves every symbol at once, so a missing dependency fails here with a
        // message and not later in the middle of a call.
        lib = dlopen(KV_MODULE_DIR "/CallWebService.so", RTLD_NOW);
        ASSERT_NE(lib, nullptr) << dlerror();
        call = reinterpret_cast<CallWebServiceFxProc>(dlsym(lib, "CallWebServiceFx"));
        error = reinterpret_cast<CallWebServiceErrorProc>(dlsym(lib, "CallWebServiceError"));
        ASSERT_TRUE(call && error);
        out = (root / "answer.xml").string();
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, hence the null check. `call` and `error`
        // must not be used after this.
        if (lib) dlclose(lib);
        NotifyFixture::TearDown();
    }
    // Files in the folder of the result file.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        return names;
    }
    void* lib = nullptr;
    CallWebServiceFxProc call = nullptr;
    CallWebServiceErrorProc error = nullptr;
    std::string out;
};

TEST_F(WebService, TheAnswerIsWrittenWholeAndAFailureWritesNothing) {
    kvportal::TPortalService& portal = Portal();
    // Echoing the body shows that the request reaches the service unaltered, with its entity still
    // escaped.
    portal.SetResponder([](const std::string& body, std::string& a, int&) { a = "echo:" + body; });
    ASSERT_EQ(call(portal.Endpoint().c_str(), "PORTAL.x y", "<a>&amp;</a>", out.c_str()), 0)
        << error();
    EXPECT_EQ(kv::ReadFileText(out).value_or("?"), "echo:<a>&amp;</a>");
    EXPECT_STREQ(error(), "");
    // The method is appended to the endpoint's path, and the blank in its name arrives as a blank.
    EXPECT_EQ(portal.Received().back().Path, "/portal/services/PORTAL/PORTAL.x y");

    // A refused call keeps the earlier file as it was and leaves no part behind.
    portal.SetResponder([](const std::string&, std::string& a, int& s) {
        s = 503;
        a = "busy";
    });
    EXPECT_NE(call(portal.Endpoint().c_str(), "m", "r", out.c_str()), 0);
    EXPECT_NE(std::string(error()).find("HTTP status 503"), std::string::npos) << error();
    EXPECT_EQ(kv::ReadFileText(out).value_or("?"), "echo:<a>&amp;</a>");
    // The listing would also show a partly written file under another name, so only the earlier
    // answer may remain.
    EXPECT_EQ(Files(), std::vector<std::string>{"answer.xml"});
}

TEST_F(WebService, BadArgumentsAndOtherSchemesAreRefused) {
    // Every case has one thing wrong, and `why` is the part of the message that names it. The last
    // two have all arguments but a scheme that is not accepted.
    struct Case {
        const char *endpoint, *method, *file, *why;
    } cases[] = {{"", "m", "f", "no service address"},
                 {"http://127.0.0.1:1/p", "", "f", "no method name"},
                 {"http://127.0.0.1:1/p", "m", "", "no result file"},
                 {"file:///etc", "passwd", "x", "cannot call"},
                 {"ftp://127.0.0.1/p", "m", "x", "cannot call"}};
    for (const Case& c : cases) {
        // An empty name stays empty; joined to the root it would turn into the folder's path and
        // miss the check for a missing file name.
        const std::string file = *c.file ? (root / c.file).string() : std::string();
        EXPECT_NE(call(c.endpoint, c.method, "r", file.c_str()), 0) << c.endpoint;
        EXPECT_NE(std::string(error()).find(c.why), std::string::npos) << error();
    }
    // Null pointers have to be refused like empty texts, without being read.
    EXPECT_NE(call(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(WebService, ThePortalAnswersFromItsOwnUserTable) {
    const std::string db = installFolder + "Data/PORTAL.db";
    ASSERT_TRUE(kv::FileExists(db));
    const kvportal::TUserSource users = kvportal::DatabaseUsers(db);
    // The request goes straight to the answering function, without HTTP, so only the database
    // lookup and the XML are tested here.
    const std::string ok =
        kvportal::AnswerGetAllUser(PortalRequest("DS", "DEMO01", "936"), users);
    const kv::xml::Document doc = LoadXmlText(ok);
    EXPECT_EQ(doc.SelectSingleNode("//Status").AsElement().GetAttribute("code"), "0");
    const std::vector<TPortalPair> pairs = PortalPairs(doc);
    // The user who left is not offered; names with markup characters come back whole.
    EXPECT_EQ(pairs, (std::vector<TPortalPair>{{"P001", "周海涛"},
                                               {"P002", "吴静怡"},
                                               {"P003", "郑文博"},
                                               {"P004", "Anna Berg"},
                                               {"P005", "孙 & 子 <合伙>"}}));
    // Code 1 means the organisation has no users to offer, 2 a request that cannot be parsed and 3
    // a missing user. The last company contains quotes and SQL words, and is matched as one plain
    // name that nobody has.
    struct Case {
        std::string request, code;
    } cases[] = {{PortalRequest("DS", "NOBODY", "936"), "1"},
                 {"<Request", "2"},
                 {PortalRequest("", "DEMO01", "936"), "3"},
                 {PortalRequest("DS", "DEMO01' OR '1'='1", "936"), "1"}};
    for (const Case& c : cases) {
        const kv::xml::Document answer = LoadXmlText(kvportal::AnswerGetAllUser(c.request, users));
        const kv::xml::Element status = answer.SelectSingleNode("//Status").AsElement();
        EXPECT_EQ(status.GetAttribute("code"), c.code) << c.request;
        EXPECT_FALSE(status.GetAttribute("Description").empty());
    }
}

TEST_F(WebService, TheServiceListensOnTheLoopbackOnly) {
    kvportal::TPortalService& portal = Portal();
    EXPECT_TRUE(portal.Endpoint().starts_with("http://127.0.0.1:"));
    // The second service needs a source to be constructed, but it is never asked because Start
    // throws.
    kvportal::TPortalService second([](const std::string&) {
        return std::vector<kvportal::TPortalUser>{};
    });
    // The port is taken already.
    EXPECT_THROW(second.Start(portal.Port()), kv::Exception);
}

} // namespace
} // namespace kelm44::test
