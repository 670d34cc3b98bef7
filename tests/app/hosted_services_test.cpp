// The launch's hosted services: remote configuration fetched from the stand-in, the update
// prompt it asks for, and the analytics recorder's local log.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/components/analytics.hpp"
#include "platform/components/hosted_services.hpp"
#include "platform/components/places_client.hpp"
#include "platform/components/remote_config.hpp"
#include "platform/ui/alert_controller.hpp"
#include "tests/app/shell_fixture.hpp"

namespace riri::testing {
namespace {

namespace components = platform::components;
using Update = sim::BackendSimulator::AppUpdate;

class HostedServicesTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        defaults().set("State.permPrimerShowCount", 1);
        components::Analytics::shared().reset();
    }

    std::size_t configFetches() const { return backend_.requestsTo("/remote_config.json").size(); }

    std::shared_ptr<platform::ui::AlertController> updateAlert() {
        return std::dynamic_pointer_cast<platform::ui::AlertController>(
            delegate_->window->rootViewController()->presentedViewController());
    }
};

TEST_F(HostedServicesTest, LaunchConfiguresTheServicesFromTheDefaultsAndTheFetchedValues) {
    backend_.setAppUpdate(Update::suggest);
    launch();
    EXPECT_TRUE(components::HostedServices::isConfigured());
    EXPECT_EQ(configFetches(), 1U);
    const auto& config = components::RemoteConfig::shared();
    EXPECT_EQ(config.minimumFetchInterval(), 3600.0);
    EXPECT_TRUE(config.boolValue("suggest_app_update"));
    EXPECT_FALSE(config.boolValue("force_app_update"));

    // The registration's reply asks for the update, which the fetched values suggest.
    state().registerDevice("tok");
    settle();
    advance(7.0);
    auto alert = updateAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->actionTitles(), (std::vector<std::string>{"App Store", "Cancel"}));

    // Usage properties go to the local log and nowhere else.
    const auto& analytics = components::Analytics::shared();
    EXPECT_TRUE(analytics.userProperty("osVersion").has_value());
    EXPECT_EQ(analytics.userProperty("runCountSegment"), "low");
    std::ifstream log(components::Analytics::logFilePath());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find(R"("userProperty":"runCountSegment","value":"low")"),
              std::string::npos)
        << text.str();
}

TEST_F(HostedServicesTest, WithoutTheServiceTheShippedDefaultsHold) {
    backend_.scriptFault("/remote_config.json", sim::Fault::withStatus(500));
    launch();
    EXPECT_EQ(configFetches(), 1U);
    // Every switch of the shipped defaults is off.
    EXPECT_TRUE(components::RemoteConfig::shared().configValue("force_app_update").has_value());
    EXPECT_FALSE(components::RemoteConfig::shared().boolValue("force_app_update"));
    EXPECT_FALSE(components::RemoteConfig::shared().boolValue("suggest_app_update"));
    state().registerDevice("tok");
    settle();
    advance(7.0);
    EXPECT_EQ(updateAlert(), nullptr);
}

TEST_F(HostedServicesTest, FetchedValuesAreKeptForAnHourAndOverAFailedFetch) {
    backend_.setAppUpdate(Update::force);
    launch();
    auto& config = components::RemoteConfig::shared();
    ASSERT_TRUE(config.boolValue("force_app_update"));
    config.setDefaults({});
    config.fetchAndActivate();
    settle();
    EXPECT_EQ(configFetches(), 1U);  // within the interval: the kept answer, not a request
    EXPECT_TRUE(config.boolValue("force_app_update"));

    config.setMinimumFetchInterval(0.0);
    backend_.scriptFault("/remote_config.json", sim::Fault::malformed());
    config.fetchAndActivate();
    settle();
    EXPECT_EQ(configFetches(), 2U);
    EXPECT_TRUE(config.boolValue("force_app_update"));

    backend_.setAppUpdate(Update::none);
    config.fetchAndActivate();
    settle();
    EXPECT_FALSE(config.boolValue("force_app_update"));
}

TEST_F(HostedServicesTest, ThePlacesKeyIsASetting) {
    ::setenv("RIRIDODORI_PLACES_API_KEY", "AIzaSyD-0123456789abcdefghijklmnopqrstu", 1);
    launch();
    EXPECT_TRUE(components::PlacesClient::hasAPIKey());
    ::unsetenv("RIRIDODORI_PLACES_API_KEY");
    components::PlacesClient::provideAPIKey(std::nullopt);
}

}  // namespace
}  // namespace riri::testing
