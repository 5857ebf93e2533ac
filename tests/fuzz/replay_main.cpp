// Replays every fuzz target's corpus (its seeds and every crash it ever found) as
// ordinary tests: FuzzReplay.<target>, one per registered target.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "FuzzTarget.h"

namespace kvfuzz {
namespace {

// A function-local static, because Register runs while other source files initialize their
// statics, in no fixed order; the first call constructs the map.
std::map<std::string, TargetFn>& Targets() {
    static std::map<std::string, TargetFn> targets;
    return targets;
}

// Runs one target over the regular files directly inside its corpus folder. A missing or empty
// folder fails the test, so a target cannot pass without having been fed anything.
class Replay : public ::testing::Test {
public:
    Replay(std::string name, TargetFn fn) : name_(std::move(name)), fn_(fn) {}
    void TestBody() override {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(KV_FUZZ_CORPUS) / name_;
        ASSERT_TRUE(fs::is_directory(folder)) << folder << ": no corpus";
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file()) files.push_back(e.path());
        ASSERT_FALSE(files.empty()) << folder << ": an empty corpus";
        // Directory iteration has no specified order; sorting makes runs repeatable.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            // Adds the file name to a failed expectation, which does not stop the loop.
            SCOPED_TRACE(f.filename().string());
            std::ifstream in(f, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            const std::string data = bytes.str();
            // A target raises nothing and returns 0; a fault shows as a sanitizer report.
            EXPECT_EQ(fn_(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
        }
    }

private:
    std::string name_;
    TargetFn fn_;
};

} // namespace

bool Register(const char* name, TargetFn fn) {
    // emplace keeps the first function if a name is registered twice.
    Targets().emplace(name, fn);
    return true;
}

} // namespace kvfuzz

// The map is already filled by static initializers here, and the tests must be added before
// RUN_ALL_TESTS.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (const auto& [name, fn] : kvfuzz::Targets()) {
        ::testing::RegisterTest("FuzzReplay", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [name = name, fn = fn]() -> ::testing::Test* {
                                    // GoogleTest takes ownership of the returned object.
                                    return new kvfuzz::Replay(name, fn);
                                });
    }
    return RUN_ALL_TESTS();
}
