// The device token's registration rule, a registration that fails, and the critical-alert
// migration, against the stand-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "platform/components/banner_view.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/string_table.hpp"
#include "tests/app/shell_fixture.hpp"

namespace riri::testing {
namespace {

// Setup launches, settles so the launch's own requests and handlers have finished, then clears the
// recorded requests so each test counts only what it causes.
class TokenTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        defaults().set("State.permPrimerShowCount", 1);
        launch();
        settle();
        backend_.clearRequests();
    }

    /// What a registration 'days' ago left behind, for the token 0aff.
    void registeredDaysAgo(double days) {
        // Each compared value is set to what the state reports now, so the only difference between
        // calls is `State.lsr`. It is set to now minus days × 86400 seconds, for example 61 days
        // gives 5,270,400 s back.
        auto& d = defaults();
        d.set("State.failureApnsWS", false);
        d.set("State.deviceToken", "0aff");
        d.remove("State.tokenRegDidFail");
        d.set("State.udid", state().udid);
        d.set("State.applewatch", state().isWatchUser());
        d.set("SavedOnServer.tz", state().tz);
        d.set("SavedOnServer.lang", state().lang);
        d.set("SavedOnServer.appVersion", state().kVersion);
        d.set("State.lsr", clock().now().secondsSince1970 - days * 86400);
    }

    // Clears the record first, delivers the bytes 0x0a 0xff, settles, and counts only the register
    // requests that follow.
    std::size_t registrationsAfterToken() {
        backend_.clearRequests();
        delegate_->deviceTokenReceived({0x0a, 0xff});
        settle();
        return requestsTo("u/register").size();
    }

    /// The requests of zone, tone, volume and push-switch choices heard by the stand-in.
    std::size_t choicesSent() const {
        const std::string root(sim::BackendSimulator::kApiRoot);
        std::size_t sent = 0;
        for (const auto& request : backend_.requests()) {
            // A request counts once for each of these prefixes it starts with under the API root;
            // the unregister path covers switching push alerts off.
            for (const char* method :
                 {"u/setFilter/", "u/setAlertTone/", "u/setCriticalAlertVolume/", "u/unregister"}) {
                if (request.path.starts_with(root + method)) {
                    ++sent;
                }
            }
        }
        return sent;
    }

    // Titles of every banner shown since the last reset, with an empty string for an untitled
    // banner.
    static std::vector<std::string> bannerTexts() {
        std::vector<std::string> texts;
        for (const auto& record : platform::components::BannerView::history()) {
            texts.push_back(record.title.value_or(""));
        }
        return texts;
    }
};

// With no token configured, the launch still stores a 64-character token, and the first line of
// the push folder's token file matches it.
TEST_F(TokenTest, TheLaunchRegistersWithThePushChannelsOwnToken) {
    const auto token = defaults().string("State.deviceToken");
    ASSERT_TRUE(token) << "registered at launch, without a configured token";
    EXPECT_EQ(token->size(), 64u);
    std::ifstream file(platform::core::dataDirectory() + "/Push/deviceToken");
    std::string kept;
    std::getline(file, kept);
    EXPECT_EQ(kept, *token);
}

TEST_F(TokenTest, AFailedRegistrationAndAChoiceThatCannotBeSentAreTold) {
    using platform::components::BannerView;
    using platform::core::localized;
    // Not registered (yet), nothing failed: no choice is sent, and the person is told.
    const std::vector<std::pair<const char*, std::function<void()>>> choices = {
        {"zone radius", [&] { state().saveZoneRadius(2, 250); }},
        {"alert tone", [&] { state().saveAlertTone("sci-fi_alarm2"); }},
        {"critical volume", [&] { state().saveCriticalAlertVolume(0.8f); }},
        {"push alerts on", [&] { state().enablePushNotifications(); }},
        {"push alerts off", [&] { state().disablePushNotifications(); }},
    };
    // Each choice runs with the token removed and the banner and request records cleared, so every
    // pass checks only its own choice.
    for (const auto& [name, choose] : choices) {
        SCOPED_TRACE(name);
        defaults().remove("State.deviceToken");
        BannerView::reset();
        backend_.clearRequests();
        choose();
        settle();
        EXPECT_EQ(choicesSent(), 0u);
        EXPECT_EQ(bannerTexts(), std::vector<std::string>{localized("notRegisteredForAlerts")});
    }

    // The push channel cannot keep a token: a file stands where its folder goes.
    const std::string folder = platform::core::dataDirectory() + "/Push";
    // Writing a file at the folder's path stops the push channel from creating the folder there.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    BannerView::reset();
    backend_.clearRequests();
    delegate_->registerForRemoteNotifications();
    settle();
    const auto told = bannerTexts();
    ASSERT_EQ(told.size(), 1u);
    // `rfind(..., 0) == 0` checks that the title starts with the failure text, and the next check
    // shows that the folder path appears in it.
    EXPECT_EQ(told[0].rfind(localized("pushRegistrationFailed"), 0), 0u) << told[0];
    EXPECT_NE(told[0].find(folder), std::string::npos) << "and why";
    // As the platform's failure asks: the backend is told, without a token.
    ASSERT_EQ(requestsTo("u/register").size(), 1u);
    // The register request sends the literal "(null)" as its token, and no token is left in the
    // defaults.
    EXPECT_EQ(requestsTo("u/register").front().parameters.at("apnToken"), "(null)");
    EXPECT_FALSE(defaults().contains("State.deviceToken"));

    // The same failure again is not said again; a zone chosen now says it.
    BannerView::reset();
    delegate_->registerForRemoteNotifications();
    settle();
    EXPECT_TRUE(bannerTexts().empty());
    backend_.clearRequests();
    state().saveZoneRadius(2, 250);
    settle();
    EXPECT_EQ(choicesSent(), 0u);
    // The choice repeats the same failure title that the registration showed, not the
    // not-registered text.
    EXPECT_EQ(bannerTexts(), told);

    // Mended: the next choice is refused for the reason that holds now, and the registration
    // it starts succeeds, so the choice after it is sent.
    std::filesystem::remove(folder);
    BannerView::reset();
    backend_.clearRequests();
    state().saveZoneRadius(2, 250);
    settle();
    EXPECT_EQ(choicesSent(), 0u);
    // The first choice after removing the file is still refused with the not-registered text, yet
    // the registration it triggers stores a token, so the next zone choice reaches
    // `u/setFilter/2`.
    EXPECT_EQ(bannerTexts(), std::vector<std::string>{localized("notRegisteredForAlerts")});
    ASSERT_TRUE(defaults().contains("State.deviceToken")) << "registered meanwhile";
    BannerView::reset();
    state().saveZoneRadius(2, 250);
    settle();
    EXPECT_EQ(requestsTo("u/setFilter/2").size(), 1u);
    EXPECT_TRUE(bannerTexts().empty());
}

// At 59 days no registration is sent, and at 61 days one is. With a recent registration, a missing
// `State.lsr`, a recorded failure flag or a different stored token each forces one.
TEST_F(TokenTest, RegistersOnlyWhenSomethingChangedOrTheLastIsOld) {
    registeredDaysAgo(59);
    EXPECT_EQ(registrationsAfterToken(), 0U);
    registeredDaysAgo(61);
    EXPECT_EQ(registrationsAfterToken(), 1U);
    registeredDaysAgo(1);
    defaults().remove("State.lsr");
    EXPECT_EQ(registrationsAfterToken(), 1U);
    registeredDaysAgo(1);
    defaults().set("State.failureApnsWS", true);
    EXPECT_EQ(registrationsAfterToken(), 1U);
    registeredDaysAgo(1);
    defaults().set("State.deviceToken", "0aff00");
    EXPECT_EQ(registrationsAfterToken(), 1U);
}

// Each byte becomes two lower-case hex digits with its leading zero kept, so 0x0a 0xff gives
// "0aff".
TEST_F(TokenTest, TokenBytesBecomeLowerCaseHex) {
    EXPECT_EQ(registrationsAfterToken(), 1U);
    const auto requests = requestsTo("u/register");
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests.front().parameters.at("apnToken"), "0aff");
}

// The first failure registers without a token. Once `State.tokenRegDidFail` already holds the same
// description, "no push service", no request is sent.
TEST_F(TokenTest, FailedTokenRegistersWithoutOneUnlessTheSameFailureIsRecorded) {
    const platform::core::Error failure{"NSCocoaErrorDomain", 3010, "no push service", {}};
    delegate_->tokenRegistrationFailed(failure);
    settle();
    EXPECT_EQ(requestsTo("u/register").size(), 1U);
    backend_.clearRequests();
    defaults().set("State.tokenRegDidFail", "no push service");
    delegate_->tokenRegistrationFailed(failure);
    settle();
    EXPECT_EQ(requestsTo("u/register").size(), 0U);
}

// Every case sets an old critical magnitude of 4.0 and a zone 1 minimum of 5.0, then varies zone
// 2. The expected value is the number of filter requests for zones 1 and 2 together.
TEST_F(TokenTest, MigrationSwitchesTheZonesWhoseMinimumTheOldMagnitudeReaches) {
    const struct {
        std::optional<std::string> zone2Name;
        float zone2Minimum;
        std::size_t expected;
    } cases[] = {{"Rome", 4.5f, 2}, {"Rome", 3.5f, 1}, {"", 4.5f, 1}, {std::nullopt, 4.5f, 1}};
    for (const auto& c : cases) {
        // A stored token is set on each pass because, as the previous test shows, no filter choice
        // is sent without one.
        defaults().set("State.deviceToken", "0aff");
        defaults().set("Settings.apns.criticalAlertMag", 4.0);
        defaults().set("Settings.apns.magnMin", 5.0);
        if (c.zone2Name) {
            defaults().set("Settings.apns2.zoneName", *c.zone2Name);
        } else {
            defaults().remove("Settings.apns2.zoneName");
        }
        defaults().set("Settings.apns2.magnMin", static_cast<double>(c.zone2Minimum));
        backend_.clearRequests();
        delegate_->migrateCriticalAlertSetting();
        settle();
        // The old critical-alert key is removed in every case, whatever zone 2 holds.
        EXPECT_FALSE(defaults().contains("Settings.apns.criticalAlertMag"));
        EXPECT_EQ(requestsTo("u/setFilter/1").size() + requestsTo("u/setFilter/2").size(),
                  c.expected)
            << c.zone2Name.value_or("(none)") << " " << c.zone2Minimum;
    }
}

}  // namespace
}  // namespace riri::testing
