// The analytics recorder's local log on disk.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/components/analytics.hpp"
#include "platform/components/hosted_services.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace platform::components {
namespace {

// Masks st_mode with 07777, which keeps the permission, setuid, setgid and sticky bits and drops
// the file-type bits. A failed stat is reported and leaves the zeroed struct, so the result is 0.
mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class AnalyticsLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Points the home variable at a temporary folder before the services are configured, so
        // the log path falls inside that folder.
        environment_.set("RIRIDODORI_HOME", home_.path());
        HostedServices::configure();
        Analytics::shared().reset();
    }
    void TearDown() override {
        Analytics::shared().reset();
        HostedServices::reset();
    }

    core::testing::ScopedEnvironment environment_;
    core::testing::TemporaryFolder home_;
};

TEST_F(AnalyticsLogTest, OnlyItsOwnerMayReadTheLogAlsoOneLeftReadableByAll) {
    const std::string path = Analytics::logFilePath();
    Analytics::shared().logEvent("first", {});
    EXPECT_EQ(permissionsOf(path), 0600);

    // Loosens the file to owner read-write and read for everyone else; the next logged event must
    // tighten it back to 0600.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    Analytics::shared().logEvent("second", {});
    EXPECT_EQ(permissionsOf(path), 0600);

    std::ifstream log(path);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find(R"("event":"first")"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(R"("event":"second")"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace platform::components
