/*
 * Drives the tablet's settings and information popovers end to end on top of the alerts fixture,
 * hosted by a DetailStandIn whose class name the popover segues are registered against. Each test
 * opens a popover through present(), which shows a fresh DetailStandIn in a new window, performs
 * the segue with a toolbar item as sender and drains the run loop, then casts the presented
 * navigation controller's top screen. Web pages load from a scripted session that answers every
 * request with a small page. Taps on information rows are observed through the browser history,
 * the side-effect log, a recording desktop opener and the toast history. A last test checks that a
 * notification's request for the settings reaches the same popover after launch.
 */
#include <gtest/gtest.h>

#include "alerts/advanced_settings_vc.hpp"
#include "alerts/apns_city_search_vc.hpp"
#include "alerts/apns_zone_cells.hpp"
#include "app/main_storyboard.hpp"
#include "platform/components/store_product_view_controller.hpp"
#include "platform/components/toast.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/activity_view_controller.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/side_effects.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "tablet/settings/ipad_info_view_controller.hpp"
#include "tablet/settings/ipad_settings.hpp"
#include "tablet/settings/settings_popovers.hpp"
#include "tests/alerts/alerts_fixture.hpp"
#include "tests/app/shell_fixture.hpp"
#include "tests/platform/ui/recording_opener.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace riri::testing {
namespace {

namespace components = platform::components;
namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;
using platform::location::Coordinate;

/// Stands for the detail map: the popovers' segues belong to its class name.
class DetailStandIn : public ui::ViewController {
  public:
    // Segues registered by registerSettingsPopovers are looked up by this name, so performSegue on
    // a DetailStandIn finds them.
    std::string className() const override { return "iPadDetailViewController"; }
};

// Gives a colour's name when it has one, else its hex string, and "none" when no colour is set, so
// tests compare colours as readable text.
std::string nameOf(const std::optional<graphics::Color>& color) {
    return color ? color->name().value_or(color->hexString()) : "none";
}

class PopoverTest : public AlertsTest {
  protected:
    void SetUp() override {
        AlertsTest::SetUp();
        useIdiom(core::DeviceIdiom::tablet);
        registerSettingsPopovers();
        registerAdvancedSettingsScreens();
        // Every page the info screen opens comes from pages_, which answers 200 with a titled page
        // unless a test swaps its handler.
        pages_ = std::make_shared<ScriptedURLSession>();
        pages_->setHandler([](const core::URLRequest&) {
            return ScriptedReply::http(200, "<title>Page</title>");
        });
    }
    void TearDown() override {
        // The window and the detail are dropped before the base fixture's teardown, so the shown
        // window and whatever it presents are released while the alerts fixture is still set up.
        window_.reset();
        detail_.reset();
        AlertsTest::TearDown();
    }

    /// The popover that the detail's segue presents from a toolbar item.
    std::shared_ptr<ui::NavigationController> present(ui::Segue<> segue) {
        // Each call builds a new detail and window, so a second present() in the same test
        // replaces the earlier popover's host instead of presenting on top of it.
        detail_ = std::make_shared<DetailStandIn>();
        window_ = showWindow(detail_);
        item_ = std::make_shared<ui::BarButtonItem>("item");
        // The item goes in as the segue's sender; the first test checks that the popover anchors
        // on this same item.
        EXPECT_TRUE(detail_->performSegue(segue, std::any(item_)));
        // The presented controller is read only after the run loop has been drained.
        runUntilIdle();
        // Null when nothing was presented or it is not a navigation controller; openSettings and
        // openInfo test navigation_ before using it.
        return std::dynamic_pointer_cast<ui::NavigationController>(
            detail_->presentedViewController());
    }
    std::shared_ptr<iPadSettings> openSettings() {
        // navigation_ keeps the popover's navigation controller for the test body; a null result
        // gives a null screen, so the caller's ASSERT_NE stops the test.
        navigation_ = present(kSettingsPopoverSegue);
        return navigation_
                   ? std::dynamic_pointer_cast<iPadSettings>(navigation_->topViewController())
                   : nullptr;
    }
    std::shared_ptr<iPadInfoViewController> openInfo() {
        navigation_ = present(kInfoPopoverSegue);
        auto info = navigation_ ? std::dynamic_pointer_cast<iPadInfoViewController>(
                                      navigation_->topViewController())
                                : nullptr;
        if (info) {
            // Pointing the browser configuration at pages_ makes every row's page load from the
            // scripted session.
            info->browserConfiguration.session = pages_;
        }
        return info;
    }

    /// The address the browser pushed by tapping an information row opened.
    std::string pageOfRow(iPadInfoViewController& info, std::size_t row) {
        // The browser is expected on top of navigation_ right after the tap, with no run loop
        // turn.
        info.tableView()->tapRow({iPadInfoViewController::kInformationSection, row});
        auto browser =
            std::dynamic_pointer_cast<components::WebBrowser>(navigation_->topViewController());
        if (!browser) {
            ADD_FAILURE() << "no browser pushed";
            return {};
        }
        // Popping without animation puts the info screen back on top for the next row; the address
        // is the last entry of the shared browser history, which the push recorded.
        navigation_->popViewController(false);
        return components::WebBrowser::history().back().address;
    }

    // Collects the detail of every "openURL" side effect in the order recorded, e.g. the three
    // links tapped in ReviewShareSocialPageAndOtherApp.
    static std::vector<std::string> openedURLs() {
        std::vector<std::string> urls;
        for (const auto& effect : ui::SideEffects::shared().ofKind("openURL")) {
            urls.push_back(effect.detail);
        }
        return urls;
    }

    std::shared_ptr<ScriptedURLSession> pages_;
    std::shared_ptr<DetailStandIn> detail_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::BarButtonItem> item_;
    std::shared_ptr<ui::NavigationController> navigation_;
};

TEST_F(PopoverTest, DetailOpensBothPopoversFromItsToolbarAtTheirSize) {
    // Both popovers are opened in turn; the second present() replaces detail_ and window_, so the
    // dismiss check at the end applies to the info popover only.
    auto settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(navigation_->modalPresentationStyle(), ui::ModalPresentationStyle::popover);
    EXPECT_EQ(navigation_->popoverPresentationController()->barButtonItem(), item_);
    EXPECT_TRUE(navigation_->isNavigationBarHidden());
    EXPECT_EQ(navigation_->view()->frame().size,
              (graphics::Size{iPadSettings::kPreferredWidth, iPadSettings::kPreferredHeight}));
    EXPECT_EQ(settings->supportedInterfaceOrientations(), 30u);
    EXPECT_EQ(settings->viewForHeader(*settings->tableView(), 0), nullptr);

    auto info = openInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(navigation_->isNavigationBarHidden());
    EXPECT_EQ(nameOf(navigation_->navigationBar()->barTintColor()), "tableBackground");
    EXPECT_EQ(nameOf(info->dismissBtn->tintColor()), "darkLabel");
    EXPECT_EQ(info->supportedInterfaceOrientations(), 30u);
    EXPECT_TRUE(info->dismissBtn->tap());
    EXPECT_EQ(detail_->presentedViewController(), nullptr);
}

TEST_F(PopoverTest, ZoneRowsFollowTheStoredZoneNames) {
    struct Case {
        std::vector<std::int64_t> named;
        std::size_t rows;
    };
    // Each case gives the named zones and the row count the zone section must then show: naming
    // zones 1 and 3 gives the same three rows as zone 1 alone, while zones 1 and 2 give four.
    const Case cases[] = {{{}, 2}, {{1}, 3}, {{1, 3}, 3}, {{1, 2}, 4}, {{1, 2, 3}, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        nameOnlyZones(c.named);
        // Each iteration opens a fresh popover, so the table reads the names just stored.
        auto settings = openSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->numberOfRows(*settings->tableView(), iPadSettings::kZoneSection),
                  c.rows);
    }
    // Zones 1 to 3 named: zone 1 with its radius row, the unset zone 4 at its smallest.
    auto settings = openSettings();
    // This popover reads the names left by the last case, {1, 2, 3}; moving that case elsewhere in
    // the table changes what these heights see.
    auto& table = *settings->tableView();
    EXPECT_EQ(settings->heightForRow(table, {1, 1}), APNSZoneCell::kHeightWithRadius);
    EXPECT_EQ(settings->heightForRow(table, {1, 4}), APNSZoneCell::kHeightUnset);
}

TEST_F(PopoverTest, ZoneRowsOpenThePickerOnlyWhilePushIsUsable) {
    nameZone(1, "Roma");
    // kPushUsableCases comes from the alerts fixture; each case pairs a notification permission
    // and the stored push-disabled flag with the expected footer and whether zone rows are usable.
    for (const auto& c : kPushUsableCases) {
        SCOPED_TRACE(c.footer);
        permissions().setStatus(components::Permission::notifications, c.permission);
        defaults().set("Settings.apns.disabled", c.pushDisabled);
        auto settings = openSettings();
        ASSERT_NE(settings, nullptr);
        auto& table = *settings->tableView();
        EXPECT_EQ(settings->titleForFooter(table, 1), core::localized(c.footer));
        EXPECT_EQ(settings->cellForRow(table, {1, 2})->selectionStyle(),
                  c.usable ? ui::TableViewCellSelectionStyle::gray
                           : ui::TableViewCellSelectionStyle::none);

        // Row {1, 2} is tapped whether usable or not; either way the selection must not stay, and
        // only a usable case pushes the city picker.
        table.tapRow({1, 2});
        EXPECT_FALSE(table.indexPathForSelectedRow());
        auto picker = std::dynamic_pointer_cast<ApnsCitySearchVC>(navigation_->topViewController());
        EXPECT_EQ(picker != nullptr, c.usable);
        if (picker) {
            EXPECT_FALSE(navigation_->isNavigationBarHidden()) << "the picker's way back";
            // The picker is told which zone it edits, 2 for the tapped row, and reports back to
            // that zone's cell through a weak delegate.
            EXPECT_EQ(picker->filterNo, 2);
            EXPECT_EQ(picker->delegate.lock(), settings->zoneCell(2));
        }
    }
}

TEST_F(PopoverTest, InformationRowsTitlesAndVersion) {
    auto info = openInfo();
    ASSERT_NE(info, nullptr);
    auto& table = *info->tableView();
    // Section 0's header and section 3's footer both show the app's name with its version.
    EXPECT_EQ(info->titleForHeader(table, 0), "Riridodori (0.1)");
    EXPECT_EQ(info->titleForFooter(table, 3), "Riridodori (0.1)");
    auto advanced = std::dynamic_pointer_cast<BaseCell>(info->cellForRow(table, {2, 0}));
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(advanced->customCellTitle.lock()->text(), "Advanced Settings");
    EXPECT_EQ(info->cellForRow(table, {3, 4})->selectionStyle(),
              ui::TableViewCellSelectionStyle::gray);

    // Tapping the Advanced Settings row pushes a screen over the info table inside the same
    // popover.
    table.tapRow({2, 0});
    EXPECT_NE(navigation_->topViewController(), info) << "the advanced settings are pushed";
}

TEST_F(PopoverTest, PagesInTheSupportLanguageWithTheDarkFlagAndNoDeviceId) {
    struct Case {
        const char* language;
        const char* faq;
    };
    // Each case pairs a preferred language with the FAQ language expected: the about page passes
    // the full tag through, while the FAQ uses "pt" for "pt-BR", keeps "zh-Hant", and falls back
    // to "en" for the regional "zh-Hant-TW" and for "sv".
    const Case cases[] = {
        {"pt-BR", "pt"}, {"zh-Hant", "zh-Hant"}, {"zh-Hant-TW", "en"}, {"sv", "en"}};
    const std::string site = "https://riridodori.orvandi.org";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        changeSettings([&](auto& settings) { settings.preferredLanguages = {c.language}; });
        auto info = openInfo();
        ASSERT_NE(info, nullptr);
        // In the light style the dark parameter is present but empty.
        EXPECT_EQ(pageOfRow(*info, 0), site + "/app_html/about.php?lang=" + c.language + "&dark=");
        EXPECT_EQ(pageOfRow(*info, 1), site + "/help/faq-" + c.faq + ".html?dark=");
    }
    // After the loop the last case's "sv" is still set and the info screen is on top again, since
    // pageOfRow popped each browser; switching the window to dark turns the flag into "true".
    window_->setUserInterfaceStyle(graphics::UserInterfaceStyle::dark);
    auto info = std::dynamic_pointer_cast<iPadInfoViewController>(navigation_->topViewController());
    EXPECT_EQ(pageOfRow(*info, 0), site + "/app_html/about.php?lang=sv&dark=true");
    EXPECT_EQ(pageOfRow(*info, 1), site + "/help/faq-en.html?dark=true");
}

TEST_F(PopoverTest, BrowserOnThePopoverKeepsTheRowTitleAndReportsFailures) {
    changeSettings([](auto& settings) { settings.osVersion = "15.0"; });
    auto info = openInfo();
    ASSERT_NE(info, nullptr);
    info->tableView()->tapRow({3, 0});
    // The scripted session answers only when drained, and the browser updates once the run loop
    // settles, so both steps come before the browser is inspected.
    pages_->drain();
    runUntilIdle();
    auto browser =
        std::dynamic_pointer_cast<components::WebBrowser>(navigation_->topViewController());
    ASSERT_NE(browser, nullptr);
    // The browser keeps the tapped row's title rather than showing the page's own title in the
    // bar.
    EXPECT_EQ(browser->title(), "About & Legal");
    EXPECT_TRUE(browser->actionButtonHidden());
    EXPECT_FALSE(browser->showsPageTitleInNavigationBar());
    EXPECT_EQ(nameOf(browser->barTintColor()), "popoverNavBarTint");
    ASSERT_TRUE(browser->navigationItem().standardAppearance);
    EXPECT_EQ(nameOf(browser->navigationItem().standardAppearance->backgroundColor), "navBarTint");
    navigation_->popViewController(false);

    // From here every load fails as if offline; tapping row {3, 1} must then surface the localized
    // load error as a toast.
    pages_->setHandler([](const core::URLRequest&) {
        return ScriptedReply::failure(core::url_error::notConnectedToInternet);
    });
    info->tableView()->tapRow({3, 1});
    pages_->drain();
    runUntilIdle();
    const auto toasts = components::Toast::history();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().message, core::localized("loadErrorMessage"));
}

TEST_F(PopoverTest, ReviewShareSocialPageAndOtherApp) {
    auto info = openInfo();
    ASSERT_NE(info, nullptr);
    auto& table = *info->tableView();
    // The recording opener is installed as the shared desktop opener so the test can see the
    // desktop form of each link.
    auto opener = std::make_shared<ui::testing::RecordingOpener>();
    ui::DesktopOpener::setShared(opener);
    // Row {3, 2} opens the review address; row {3, 4} is tapped twice, first with no "fb" scheme
    // openable, giving the web page, then with "fb" openable, giving the profile link.
    table.tapRow({3, 2});
    table.tapRow({3, 4});
    ui::Application::shared().setOpenableSchemes({"fb"});
    table.tapRow({3, 4});
    EXPECT_EQ(openedURLs(),
              (std::vector<std::string>{
                  "itms-apps://itunes.apple.com/app/id1000000000?action=write-review",
                  "https://www.facebook.com/riridodori", "fb://profile/100000000000001"}));
    // Setting the openable schemes replaces the list, so "https" and "itms-apps" are listed again
    // before the store row.
    ui::Application::shared().setOpenableSchemes({"https", "itms-apps"});

    table.tapRow({3, 5});
    runUntilIdle();
    // The store row first asks the product view to load the other app's identifier; once the
    // answer delay passes with no listing, nothing stays presented and the store address opens.
    EXPECT_EQ(components::StoreProductViewController::loadedProducts(),
              std::vector<std::string>{"1000000001"});
    // The store does not list the other application: its store address opens instead.
    advance(components::StoreProductViewController::kAnswerDelay);
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    EXPECT_EQ(openedURLs().back(), "itms-apps://itunes.apple.com/app/1000000001");
    // What the desktop was handed: the store's pages, the web page, the device's app link.
    EXPECT_EQ(opener->opened,
              (std::vector<std::string>{
                  "https://apps.apple.com/app/id1000000000?action=write-review",
                  "https://www.facebook.com/riridodori", "fb://profile/100000000000001",
                  "https://apps.apple.com/app/id1000000001"}));
    // The shared opener is cleared so later tests do not record into this one.
    ui::DesktopOpener::setShared(nullptr);

    auto offline = std::make_shared<ScriptedURLSession>();
    offline->setHandler([](const core::URLRequest&) {
        return ScriptedReply::failure(core::url_error::notConnectedToInternet);
    });
    // With images unavailable from an offline session, the share row must still present the
    // activity sheet, anchored on the tapped cell.
    info->imageSession = offline;
    table.tapRow({3, 3});
    offline->drain();
    runUntilIdle();
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(
        navigation_->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->popoverPresentationController()->sourceView(), table.cellForRow({3, 3}));
}

/// The launch that asks for the settings opens the popover over the tablet's detail.
class SettingsLaunchTest : public ShellTest {};

TEST_F(SettingsLaunchTest, OpenSettingsForANotificationPresentsTheSettingsPopover) {
    useIdiom(core::DeviceIdiom::tablet);
    registerSettingsPopovers();
    // DetailStandIn is registered as the storyboard's "DetailVC" scene, so the launched split
    // view's last controller carries the class name the segues need.
    ui::Storyboard::registerScene(kMainStoryboard, "DetailVC", [] {
        return std::static_pointer_cast<ui::ViewController>(std::make_shared<DetailStandIn>());
    });
    launch();
    auto split =
        std::dynamic_pointer_cast<ui::SplitViewController>(delegate_->window->rootViewController());
    ASSERT_NE(split, nullptr);
    auto detail = split->viewControllers().back();
    ASSERT_EQ(detail->className(), "iPadDetailViewController");

    // The request carries no notification; advance(2.0) moves the test clock so the presentation
    // has run before it is checked.
    delegate_->openSettingsForNotification(platform::notify::UserNotificationCenter::current(),
                                           std::nullopt);
    advance(2.0);
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(detail->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<iPadSettings>(navigation->topViewController()), nullptr);
}

}  // namespace
}  // namespace riri::testing
