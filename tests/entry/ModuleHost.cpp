/*
 * Sets up the surroundings of a controller test. A global environment creates one temporary demo
 * installation before the first test and removes it after the last, while ControllerTest renews
 * the fakes and resets the process-wide switches around each test.
 */
#include "ModuleHost.h"

#include "DemoInstall.h"

#include <filesystem>

namespace entrytest {

namespace {

// One installation per test program.
class InstallEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kventry.XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs the string's own writable buffer.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        install_ = kelm44::CreateDemoInstall(tmpl);
        kelm44::UseDemoInstall(install_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(install_.Folder, ec);
    }

private:
    kelm44::TDemoInstall install_;
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. Registration happens
// during static initialisation, before the tests run.
[[maybe_unused]] ::testing::Environment* const installEnvironment =
    ::testing::AddGlobalTestEnvironment(new InstallEnvironment);

} // namespace

void ControllerTest::SetUp() {
    ASSERT_EQ(Fix().SetFormClass("test"), 1);
    Fix().Reset();
    kv::host::ClearShownDialogs();
    manager = std::make_shared<FakeManager>();
    server = std::make_shared<RecordingDispatch>();
    // The factory holds its own reference and returns the same object each time, so calls from the
    // form land in the log the test reads.
    kv::RegisterOleFactory(ENTRY_FIXTURE_APP_SERVER, [s = server] { return s; });
}

void ControllerTest::TearDown() {
    // Messages still queued are handled first, while the answerer, the form class and the server
    // factory are in place.
    kv::host::ProcessMessages();
    kv::host::SetDialogAnswerer({});
    Fix().SetFormClass("base");
    // Restores the class even when a test that cleared it stopped halfway.
    Fix().SetControllerClass(1);
    kv::UnregisterOleFactory(ENTRY_FIXTURE_APP_SERVER);
}

ControllerPtr ControllerTest::NewController() {
    ControllerPtr c(Module().GetController());
    c->Manager = kv::Variant(kv::DispatchPtr(manager));
    c->OnNotify = [this](std::int32_t code, kv::TDLLBaseController*) { notes.push_back(code); };
    return c;
}

kv::Variant ControllerTest::Context() {
    return kv::VarArrayOf({"796", "C01", "SysDb", 0, "host value"});
}

} // namespace entrytest
