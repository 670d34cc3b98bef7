#include <gtest/gtest.h>

#include "app/app_singleton.hpp"
#include "model/constants.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/hosted_services.hpp"
#include "platform/components/remote_config.hpp"
#include "platform/components/store_product_view_controller.hpp"
#include "platform/components/toast.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "tests/app/app_state_fixture.hpp"
#include "tests/support/notification_recorder.hpp"

namespace riri {
namespace {

namespace core = platform::core;
namespace ui = platform::ui;
namespace components = platform::components;
using platform::location::Location;
using platform::location::Placemark;
using testing::AppStateTest;
using testing::NotificationRecorder;

core::Error anotherDomain(long code) {
    core::Error error = core::makeURLError(code);
    error.domain = "kCFErrorDomainCFNetwork";
    return error;
}

class DeviceRegistrationTest : public AppStateTest {
  protected:
    void SetUp() override {
        AppStateTest::SetUp();
        components::RemoteConfig::shared().reset();
        components::HostedServices::reset();
        components::StoreProductViewController::reset();
        tabs_ = std::make_shared<ui::TabBarController>();
        tabs_->setViewControllers(
            {std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>()});
        showWindow(tabs_);
    }
    void TearDown() override {
        components::RemoteConfig::shared().reset();
        components::HostedServices::reset();
        components::StoreProductViewController::reset();
        AppStateTest::TearDown();
    }

    std::map<std::string, std::string> lastRegistration() {
        const auto sent = requestsTo("u/register");
        EXPECT_FALSE(sent.empty());
        return sent.empty() ? std::map<std::string, std::string>{} : sent.back().parameters;
    }

    std::vector<std::string> bannerTexts() const {
        std::vector<std::string> texts;
        for (const auto& record : components::BannerView::history()) {
            texts.push_back(record.title.value_or(""));
        }
        return texts;
    }

    void placeInItaly() {
        Placemark placemark;
        placemark.isoCountryCode = "IT";
        placemark.locality = "Milano";
        state().setGpsPlacemark(placemark);
        Location location;
        location.coordinate = {45.46, 9.19};
        state().setGpsLocation(location);
    }

    std::shared_ptr<ui::TabBarController> tabs_;
};

TEST_F(DeviceRegistrationTest, FreshInstallWithoutTokenRegistersTheDefaults) {
    defaults().set("State.deviceToken", "stale");
    NotificationRecorder recorder({SETTINGSREFRESH_NOTIFICATION});
    state().registerDevice(std::nullopt);
    settle();

    const auto body = lastRegistration();
    EXPECT_EQ(body.at("apnToken"), "(null)");
    EXPECT_EQ(body.at("magnitude"), "5.8");
    EXPECT_EQ(body.at("place"), "Mondo");
    EXPECT_FALSE(body.contains("lat"));
    EXPECT_EQ(body.at("iscritical"), "0");
    EXPECT_EQ(body.at("apnsAlertTone"), "w-e_style");
    EXPECT_EQ(body.at("apnsCriticalAlertVolume"), "0.2");
    EXPECT_EQ(body.at("trc"), "1");
    EXPECT_EQ(body.at("cc"), "US");
    EXPECT_EQ(body.at("osversion"), "14.0");
    EXPECT_EQ(body.at("userSince"), "1700000000");
    EXPECT_EQ(body.at("udid"), kVendorId);
    EXPECT_EQ(defaults().string("Settings.apns.zoneName"), "Mondo");

    // The snapshot of what the backend now knows.
    EXPECT_FALSE(defaults().contains("State.deviceToken"));
    EXPECT_EQ(defaults().string("State.udid"), kVendorId);
    EXPECT_FALSE(defaults().boolean("State.failureApnsWS"));
    EXPECT_TRUE(defaults().contains("State.applewatch"));
    EXPECT_EQ(defaults().string("SavedOnServer.tz"), "Europe/Rome");
    EXPECT_EQ(defaults().string("SavedOnServer.lang"), "en-US");
    EXPECT_EQ(defaults().doubleValue("State.lsr"), 1700000000.0);
    EXPECT_EQ(recorder.count(SETTINGSREFRESH_NOTIFICATION), 1u);
    ASSERT_TRUE(backend_.device(kVendorId));
    EXPECT_EQ(backend_.device(kVendorId)->zones.at(1).at("place"), "Mondo");
}

TEST_F(DeviceRegistrationTest, RegistrationSendsTheStoredProfile) {
    defaults().set("State.apns.alertTone", "sci-fi_alarm2");
    defaults().set("State.apns.criticalAlertVolume", 0.7);
    defaults().set("Settings.apns.disabled", true);
    defaults().set("Settings.apns3.zoneName", "Tokyo");
    defaults().set("Settings.apns3.zoneLat", 35.68);
    defaults().set("Settings.apns3.zoneLon", 139.69);
    defaults().set("Settings.apns3.zoneRadius", std::int64_t{500});
    defaults().set("Settings.apns4.magnMin", 6.0);  // a zone without a name is not sent
    state().customKeychainWrapperInstance.set("totalRunCount", std::int64_t{42});
    state().setIsWatchUser(true);
    changeSettings([](auto& settings) { settings.osVersion = "17.4.1"; });
    state().registerDevice("a1b2c3");
    settle();

    const auto body = lastRegistration();
    EXPECT_EQ(body.at("apnToken"), "a1b2c3");
    EXPECT_EQ(body.at("apnsAlertTone"), "sci-fi_alarm2");
    EXPECT_EQ(body.at("apnsCriticalAlertVolume"), "0.7");
    EXPECT_EQ(body.at("apnsDisabled"), "1");
    EXPECT_EQ(body.at("iswatchuser"), "1");
    EXPECT_EQ(body.at("trc"), "42");
    EXPECT_EQ(body.at("osversion"), "17.4");
    EXPECT_EQ(body.at("place3"), "Tokyo");
    EXPECT_EQ(body.at("magnitude3"), "3.5");
    EXPECT_EQ(body.at("locationdistance3"), "500");
    EXPECT_FALSE(body.contains("place2"));
    EXPECT_FALSE(body.contains("magnitude4"));
    EXPECT_EQ(defaults().string("State.deviceToken"), "a1b2c3");
    EXPECT_TRUE(defaults().boolean("State.applewatch"));
}

TEST_F(DeviceRegistrationTest, MistypedSettingsReadAsAbsent) {
    // A file edited by hand: every key of the wrong kind.
    defaults().set("Settings.apns.disabled", "yes");
    defaults().set("Settings.apns.zoneName", std::int64_t{3});
    defaults().set("Settings.apns.magnMin", "strong");
    defaults().set("Settings.apns.zoneLat", "north");
    defaults().set("Settings.apns.zoneRadius", "far");
    defaults().set("State.apns.alertTone", 12.5);
    defaults().set("State.apns.criticalAlertVolume", "loud");
    defaults().set("Settings.apns2.zoneName", core::PlistArray{});
    state().customKeychainWrapperInstance.set("totalRunCount", "many");
    state().customKeychainWrapperInstance.set("firstInstallEpoch", "long ago");
    state().registerDevice("tok");
    settle();

    const auto body = lastRegistration();
    EXPECT_EQ(body.at("apnsDisabled"), "0");
    EXPECT_EQ(body.at("place"), "Mondo");
    EXPECT_EQ(body.at("magnitude"), "5.8");
    EXPECT_FALSE(body.contains("lat"));
    EXPECT_EQ(body.at("apnsAlertTone"), "w-e_style");
    EXPECT_EQ(body.at("apnsCriticalAlertVolume"), "0.2");
    EXPECT_EQ(body.at("trc"), "1");
    EXPECT_EQ(body.at("userSince"), "1700000000");
    EXPECT_FALSE(body.contains("place2"));
    EXPECT_EQ(defaults().string("State.deviceToken"), "tok");
}

TEST_F(DeviceRegistrationTest, ZoneTwoTakesTheDevicesCountryOncePerInstallation) {
    placeInItaly();
    state().registerDevice("tok");
    settle();
    EXPECT_EQ(lastRegistration().at("place2"), "|IT");
    EXPECT_EQ(defaults().string("Settings.apns2.zoneName"), "|IT");
    EXPECT_EQ(defaults().doubleValue("Settings.apns2.magnMin"), 3.5);
    EXPECT_EQ(defaults().integer("Settings.apns2.zoneRadius"), 100);
    EXPECT_FALSE(defaults().boolean("Settings.apns2.isCritical"));
    EXPECT_TRUE(defaults().boolean("State.autoApnsLocation"));

    // Removed by the user, it does not come back.
    state().removeZoneKeys(2);
    state().registerDevice("tok");
    settle();
    EXPECT_FALSE(lastRegistration().contains("place2"));
}

TEST_F(DeviceRegistrationTest, ZoneTwoStaysEmptyWhenZoneOneIsThatCountry) {
    placeInItaly();
    defaults().set("Settings.apns.zoneName", "|IT");
    state().registerDevice("tok");
    settle();
    EXPECT_FALSE(defaults().contains("Settings.apns2.zoneName"));
    EXPECT_FALSE(defaults().boolean("State.autoApnsLocation"));
}

TEST_F(DeviceRegistrationTest, FailedRegistrationKeepsTheSnapshotAndFlagsIt) {
    const std::string path = std::string(sim::BackendSimulator::kApiRoot) + "u/register";
    struct Case {
        const char* name;
        sim::Fault fault;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"backend code", sim::Fault::withStatus(200, R"({"error":{"code":-8}})"),
         "invalid device token"},
        {"status 500", sim::Fault::withStatus(500), "unexepected 500 response from server"},
        {"not JSON", sim::Fault::malformed(), "parsing issues"},
        {"dropped connection", sim::Fault::drop(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        components::BannerView::reset();
        defaults().set("State.deviceToken", "old");
        defaults().set("State.failureApnsWS", false);
        defaults().set("SavedOnServer.tz", "Asia/Tokyo");
        NotificationRecorder recorder({SETTINGSREFRESH_NOTIFICATION});
        backend_.scriptFault(path, c.fault);
        state().registerDevice("new");
        settle();
        EXPECT_EQ(defaults().string("State.deviceToken"), "old");
        EXPECT_EQ(defaults().string("SavedOnServer.tz"), "Asia/Tokyo");
        EXPECT_TRUE(defaults().boolean("State.failureApnsWS"));
        EXPECT_EQ(recorder.count(SETTINGSREFRESH_NOTIFICATION), 1u);
        const auto shown = bannerTexts();
        ASSERT_EQ(shown.size(), 1u);
        if (c.shown) {
            EXPECT_NE(shown[0].find(*c.shown), std::string::npos) << shown[0];
        }
    }
}

TEST_F(DeviceRegistrationTest, PresenterTextsByKindOfError) {
    struct Case {
        const char* name;
        ServiceError error;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases = {
        {"client", RiridodoriServiceError::badRequestConfig, "bad request configuration"},
        {"rate limit", RiridodoriBackendError::rateLimit, "please try again in 10 minutes."},
        {"offline", core::makeURLError(-1009), std::nullopt},
        {"timeout", core::makeURLError(-1001), core::makeURLError(-1001).localizedDescription},
        {"connectivity of another domain", anotherDomain(-1004), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppSingleton::backendErrorMessage(c.error), c.text);
    }

    // Never synchronously; a banner in the selected tab on a phone, a toast on a tablet.
    state().handleBackendError(RiridodoriServiceError::processingError);
    EXPECT_TRUE(components::BannerView::history().empty());
    runUntilIdle();
    ASSERT_EQ(components::BannerView::history().size(), 1u);
    EXPECT_EQ(components::BannerView::history()[0].host.lock(), tabs_->selectedViewController());

    useIdiom(core::DeviceIdiom::tablet);
    state().handleBackendError(RiridodoriServiceError::netWork);
    runUntilIdle();
    const auto toasts = components::Toast::history();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].message, "please check your network connection");
    EXPECT_EQ(toasts[0].duration, 3.0);
    EXPECT_EQ(toasts[0].position, components::ToastPosition::bottom);
}

TEST_F(DeviceRegistrationTest, UpdatePromptFollowsTheRemoteSwitchesAndTheCheckCounter) {
    components::HostedServices::configure();
    components::RemoteConfig::shared().setDefaults(
        {{"suggest_app_update", true}, {"force_app_update", false}});

    // Without "upgradable" nothing is decided, and nothing counted.
    state().registerDevice("tok");
    settle();
    EXPECT_FALSE(defaults().contains("State.usc"));

    backend_.setUpgradable(true);
    state().registerDevice("tok");
    settle();
    EXPECT_EQ(defaults().integer("State.usc"), 1);
    advance(6.9);
    EXPECT_FALSE(tabs_->presentedViewController());
    advance(0.1);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(tabs_->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Update Available");
    EXPECT_EQ(alert->actionTitles(), (std::vector<std::string>{"App Store", "Cancel"}));

    // Checks 1 to 4 only count.
    alert->tapAction("Cancel");
    state().registerDevice("tok");
    settle();
    advance(8);
    EXPECT_EQ(defaults().integer("State.usc"), 2);
    EXPECT_FALSE(tabs_->presentedViewController());

    // A forced update shows every time, with no way out but the store.
    components::RemoteConfig::shared().setDefaults({{"force_app_update", true}});
    state().registerDevice("tok");
    settle();
    advance(7);
    alert = std::dynamic_pointer_cast<ui::AlertController>(tabs_->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->actionTitles(), std::vector<std::string>{"App Store"});
    alert->tapAction("App Store");
    runUntilIdle();
    EXPECT_EQ(components::StoreProductViewController::loadedProducts().size(), 1u);
    advance(components::StoreProductViewController::kAnswerDelay);
    auto sheet = std::dynamic_pointer_cast<components::StoreProductViewController>(
        tabs_->presentedViewController());
    ASSERT_TRUE(sheet);
    sheet->finish();
    EXPECT_FALSE(tabs_->presentedViewController());
}

TEST_F(DeviceRegistrationTest, StoreSheetThatFailsToLoadOpensTheStoreAddress) {
    components::StoreProductViewController::setLoadFailure(anotherDomain(0));
    state().showAppStoreProduct("1000000000");
    advance(components::StoreProductViewController::kAnswerDelay);
    EXPECT_FALSE(tabs_->presentedViewController());
    const auto opened = ui::Application::shared().openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url.rfind("itms-apps://", 0), 0u);
    EXPECT_NE(opened[0].url.find("/app/1000000000"), std::string::npos);
}

}  // namespace
}  // namespace riri
