// Many tests compare what the code under test stamped with "today" taken a moment
// later. A test that starts just before midnight would see two different days, so
// every test waits until the day has turned when it would start within the guard.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

constexpr int kGuardSeconds = 30;

int SecondsToMidnight() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return 86400 - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

void WaitIfNearMidnight() {
    const int left = SecondsToMidnight();
    if (left <= kGuardSeconds) std::this_thread::sleep_for(std::chrono::seconds(left + 1));
}

// Before the program's suites set up (they may stamp dates) and before each test.
class MidnightGuard : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override { WaitIfNearMidnight(); }
    void OnTestStart(const testing::TestInfo&) override { WaitIfNearMidnight(); }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new MidnightGuard);
    return true;
}();

}  // namespace
