// The module as a host sees it: a controller with a recording work-center
// object and a recording log of notifications.
#pragma once
#include <gtest/gtest.h>

#include "FakeDispatch.h"
#include "ModuleLoader.h"

#include <memory>
#include <string>
#include <vector>

namespace entrytest {

using ControllerPtr = std::unique_ptr<kv::TDLLBaseController>;

// A controller with a recording Manager and notification log, its form class
// chosen by the fixture; the form class goes back to the start-up choice
// afterwards. The program runs in a demo installation whose client
// configuration names 127.0.0.1.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A controller of the module, its Manager and OnNotify set.
    ControllerPtr NewController();
    // The host context of a sign-on: user, company, system database, window, host value.
    static kv::Variant Context();

    std::shared_ptr<FakeManager> manager;
    // The local application server the test form names.
    std::shared_ptr<RecordingDispatch> server;
    std::vector<std::int32_t> notes; // notification codes in order
};

} // namespace entrytest
