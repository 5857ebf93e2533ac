// What the host's tests share: a scratch folder, the ERP databases built from
// data/ once for the test program, and a work-center object over them whose
// printout the test can read.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/services/AnswerScript.h"
#include "host/services/WorkCenter.h"
#include "kelm44/Dispatch.h"

namespace hosttest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const;
    std::string Path() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// The databases of data/, built on first use: TOVRENSYS attached to DEMO01.
const std::string& DemoConnectString();
// The folder the demo databases live in.
const TempDir& DemoDataFolder();

class ServiceTest : public ::testing::Test {
protected:
    // A work-center object over the demo databases in the given language.
    std::shared_ptr<kvhost::TWorkCenter> MakeManager(const std::string& codePage = "936",
                                                     const std::string& dateType = "");

    kv::Variant Manager() { return kv::Variant(kv::DispatchPtr(manager_)); }
    kv::Variant Service(const char* name) { return kv::GetProperty(Manager(), name); }
    void Script(std::initializer_list<const char*> entries);
    // The printed lines that begin with prefix.
    std::vector<std::string> Printed(const std::string& prefix) const;

    void SetUp() override { manager_ = MakeManager(); }

    TempDir scratch;
    std::shared_ptr<kvhost::TAnswerScript> answers = std::make_shared<kvhost::TAnswerScript>();
    std::vector<std::string> printed;
    std::shared_ptr<kvhost::TWorkCenter> manager_;
};

// The message of the exception f raises as E; a test failure when it raises none.
template <class E, class F> std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no exception";
    return {};
}

} // namespace hosttest
