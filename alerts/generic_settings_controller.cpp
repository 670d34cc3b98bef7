/*
 * Provides the shared behaviour of the settings tables. On load it colours the navigation bar,
 * reloads the table, and reloads again on each settings-refresh or became-active notification.
 * Before each appearance it shows the permission primer over the window's root screen when a
 * permission is missing. Segue preparation hands the zone picker the sending zone cell as
 * delegate, with its zone number. The about and support pages get web addresses built from the
 * first preferred language and the dark style. The information rows, the store page, the share
 * sheet and the first section's header with its social button are also built here.
 */
#include "alerts/generic_settings_controller.hpp"

#include <algorithm>
#include <array>

#include "alerts/apns_city_search_vc.hpp"
#include "alerts/apns_zone_cells.hpp"
#include "alerts/base_cell.hpp"
#include "alerts/settings_configuration.hpp"
#include "alerts/settings_looks.hpp"
#include "alerts/settings_segues.hpp"
#include "app/app_singleton.hpp"
#include "app/permission_primer.hpp"
#include "app/setting_values.hpp"
#include "app/web_view_controller.hpp"
#include "app/zone_keys.hpp"
#include "model/constants.hpp"
#include "model/share_activities.hpp"
#include "platform/components/analytics.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/toast.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_case.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/url_session.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/activity_view_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/haptics.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/table_view_header_footer_view.hpp"
#include "platform/ui/window.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace components = platform::components;
namespace notify = platform::notify;

namespace {

// The least height of the first section's header; the header's margin can make it taller.
constexpr double kHeaderHeight = 50;
constexpr double kSuccessToastDuration = 2.0;

// Tablets get popover colours, a smaller header margin and toasts instead of banners.
bool isTablet() {
    return ui::Application::shared().userInterfaceIdiom() == core::DeviceIdiom::tablet;
}

std::string firstPreferredLanguage() {
    const auto& languages = core::PlatformSettings::current().preferredLanguages;
    // With no preferred language the web pages fall back to English.
    return languages.empty() ? std::string("en") : languages.front();
}

std::shared_ptr<ui::ViewController> windowRoot() {
    auto window = ui::Application::shared().window();
    // Null when the application has no window, so callers skip anything that needs a root screen.
    return window ? window->rootViewController() : nullptr;
}

}  // namespace

GenericSettingsController::GenericSettingsController()
    : TableViewController(ui::TableViewStyle::grouped) {}

// ---------------------------------------------------------------------------------------------
// Life cycle

void GenericSettingsController::viewDidLoad() {
    TableViewController::viewDidLoad();
    tableView()->setBackgroundColor(graphics::Color::named("tableBackground"));
    const bool tablet = isTablet();
    // One tint serves both the bar's buttons and its title text.
    const auto tint = graphics::Color::named(tablet ? "popoverNavTint" : "navTint");
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setBarTintColor(graphics::Color::named(tablet ? "popoverNavBarTint" : "navBarTint"));
        bar->setTintColor(tint);
        graphics::TextAttributes title;
        title.foregroundColor = tint;
        bar->setTitleTextAttributes(title);
        // On tablets from system version 15 the popover colours are also set as appearances, on
        // the navigation item and on the bar, for both the standard and the scroll-edge state.
        if (tablet && ui::Application::shared().isSystemVersionAtLeast(15)) {
            ui::NavigationBarAppearance appearance;
            appearance.backgroundColor = graphics::Color::named("popoverNavBarTint");
            appearance.titleTextAttributes.foregroundColor = graphics::Color::named("darkLabel");
            navigationItem().standardAppearance = appearance;
            navigationItem().scrollEdgeAppearance = appearance;
            bar->setStandardAppearance(appearance);
            bar->setScrollEdgeAppearance(appearance);
        }
    }
    // The switch is enabled only when this screen has one.
    if (minorEventsSwitch) {
        minorEventsSwitch->setEnabled(true);
    }
    reloadTable();
    // The observers capture the controller weakly, so a notification after it is freed does
    // nothing. The tokens are kept in observations_ with the controller.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    for (const char* name :
         {SETTINGSREFRESH_NOTIFICATION, core::kApplicationDidBecomeActiveNotification}) {
        observations_.push_back(nc.addObserver(name, [weak](const core::Notification& note) {
            if (auto self = std::dynamic_pointer_cast<GenericSettingsController>(weak.lock())) {
                self->refreshUI(note);
            }
        }));
    }
}

void GenericSettingsController::refreshUI(const core::Notification&) {
    reloadTable();
}

void GenericSettingsController::reloadTable() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Deferred to the main queue, so a reload can be asked for from any queue; a controller freed
    // before then is skipped.
    core::MainQueue::shared().async([weak] {
        if (auto self = std::dynamic_pointer_cast<GenericSettingsController>(weak.lock())) {
            self->tableView()->reloadData();
        }
    });
}

void GenericSettingsController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // Nothing is shown when every permission is authorised or when there is no window root to
    // present over.
    auto primer = PermissionPrimer::create();
    if (!primer->anyNotAuthorized()) {
        return;
    }
    if (auto root = windowRoot()) {
        primer->controller()->presentOver(root);
    }
}

// ---------------------------------------------------------------------------------------------
// Addresses and segues

bool GenericSettingsController::isDarkStyle() const {
    return traitCollection().userInterfaceStyle == graphics::UserInterfaceStyle::dark;
}

std::string GenericSettingsController::supportLanguageCode(const std::string& preferredLanguage) {
    // The languages the help site has pages for; any other code gets English.
    static const std::array<const char*, 17> kPages = {"de", "en", "es", "fr",      "it",     "ko",
                                                       "hr", "el", "hu", "id",      "nl",     "pt",
                                                       "ro", "ru", "tr", "zh-Hans", "zh-Hant"};
    std::string code = preferredLanguage;
    // Only the two Chinese scripts keep their full code; others are cut to two letters. For
    // example, "pt-BR" becomes "pt", while "zh-HK" becomes "zh", which is not listed and so gives
    // "en"; an empty code also gives "en".
    if (code != "zh-Hant" && code != "zh-Hans") {
        code = code.substr(0, 2);
    }
    const bool known = std::find(kPages.begin(), kPages.end(), code) != kPages.end();
    return known ? code : "en";
}

std::string GenericSettingsController::aboutPageAddress() const {
    // The preferred language goes in unchecked, unlike on the support page; the dark parameter is
    // "true" or empty.
    return settings_configuration::webSite() +
           "/app_html/about.php?lang=" + firstPreferredLanguage() +
           "&dark=" + (isDarkStyle() ? "true" : "");
}

std::string GenericSettingsController::supportPageAddress(std::string_view lightStyleFlag) const {
    return settings_configuration::webSite() + "/help/faq-" +
           supportLanguageCode(firstPreferredLanguage()) +
           ".html?dark=" + std::string(isDarkStyle() ? "true" : lightStyleFlag);
}

bool GenericSettingsController::pushUsable() const {
    // Both are needed: the app's own disabled flag must be unset and the system must let some
    // notification through.
    return !flagSetting(*defaults, "Settings.apns.disabled") &&
           notify::UserNotificationCenter::current().allowsAnyNotification();
}

std::string GenericSettingsController::versionText() {
    return core::formatText("%@ (%@)",
                            {core::localized("Riridodori"), AppSingleton::shared().kVersion});
}

void GenericSettingsController::prepare(ui::StoryboardSegue& segue, const std::any& sender) {
    // The zone picker is matched first and returns; the about and support pages are matched only
    // after it.
    if (auto picker = ui::destinationOf(segue, kZoneSegue)) {
        // The zone's cell sends it: the picker answers the cell, for the cell's zone.
        const auto* cell = std::any_cast<std::shared_ptr<APNSZoneCell>>(&sender);
        // A sender of another type, or a null cell, leaves the picker without a delegate or a
        // zone.
        if (!cell || !*cell) {
            return;
        }
        picker->delegate = std::static_pointer_cast<BaseCitySearchDelegate>(*cell);
        if ((*cell)->filterNo) {
            // The cell's 64-bit zone number is narrowed to the picker's int; a cell with no number
            // leaves the picker's own value.
            picker->filterNo = static_cast<int>(*(*cell)->filterNo);
        }
        return;
    }
    const auto about = ui::destinationOf(segue, kAboutSegue);
    // The about and support pages share one destination type; the address and the title follow
    // whichever identifier matched.
    if (auto page = about ? about : ui::destinationOf(segue, kSupportSegue)) {
        page->setWebUrl(core::URL::fromString(about ? aboutPageAddress() : supportPageAddress()));
        page->setTitle(core::localized(about ? "About & Legal" : "Support & FAQ"));
    }
}

// ---------------------------------------------------------------------------------------------
// About and help rows

std::vector<std::shared_ptr<ui::TableViewCell>> GenericSettingsController::makeInformationRows() {
    // The order must match InformationRow, because performInformationRow reads the row index
    // through it. Only the first two rows lead to further screens, so only they get the disclosure
    // indicator.
    return {makeTitledRow(core::localized("About & Legal")),
            makeTitledRow(core::localized("Support & FAQ")),
            makeTitledRow(core::localized("Write a review"), false),
            makeTitledRow(core::localized("Tell a friend"), false),
            makeTitledRow(core::localized("Follow us"), false),
            makeTitledRow(core::localized("Our other app"), false)};
}

void GenericSettingsController::performInformationRow(
    std::size_t row, const std::shared_ptr<ui::View>& shareAnchor) {
    // The about and support rows reach the default case and do nothing here.
    switch (row) {
        case InformationRow::reviewRow:
            openLink("itms-apps://itunes.apple.com/app/id" +
                     settings_configuration::appStoreIdentifier() + "?action=write-review");
            break;
        case InformationRow::shareRow:
            shareApp(shareAnchor);
            break;
        case InformationRow::socialPageRow: {
            // The social app's own link is used when something can open it; otherwise the page's
            // web address is opened.
            const std::string appLink =
                "fb://profile/" + settings_configuration::facebookPageIdentifier();
            openLink(ui::Application::shared().canOpenURL(appLink)
                         ? appLink
                         : settings_configuration::facebookPageAddress());
            break;
        }
        case InformationRow::otherAppRow:
            showAppStorePage(settings_configuration::otherAppStoreIdentifier());
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Store page and sharing

void GenericSettingsController::showAppStorePage(const std::string& appID) {
    auto store = std::make_shared<components::StoreProductViewController>();
    // The controller is the store page's delegate, so productViewControllerDidFinish can dismiss
    // the page.
    store->setDelegate(std::dynamic_pointer_cast<components::StoreProductViewControllerDelegate>(
        shared_from_this()));
    // The activity indicator is turned on before the load and turned off on the main queue,
    // whatever the result.
    ui::Application::shared().setNetworkActivityIndicatorVisible(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The store page is captured strongly so it survives until it is presented; the controller is
    // captured weakly.
    store->loadProduct(appID, [weak, store, appID](bool loaded, std::optional<core::Error> error) {
        core::MainQueue::shared().async(
            [] { ui::Application::shared().setNetworkActivityIndicatorVisible(false); });
        // The page is presented only when it loaded without an error; otherwise the store address
        // is opened if it forms a URL.
        core::MainQueue::shared().async([weak, store, appID, shown = loaded && !error] {
            auto self = std::dynamic_pointer_cast<GenericSettingsController>(weak.lock());
            if (!self) {
                return;
            }
            if (shown) {
                self->present(store, true);
                return;
            }
            if (core::URL::fromString("itms-apps://itunes.apple.com/app/" + appID)) {
                self->openLink("itms-apps://itunes.apple.com/app/" + appID);
            }
        });
    });
}

void GenericSettingsController::openLink(const std::string& address) {
    // The screen stays until the desktop answered, so that a failure is still told.
    auto self = std::static_pointer_cast<GenericSettingsController>(shared_from_this());
    ui::Application::shared().openURL(address, [self](bool opened) {
        if (!opened) {
            self->showErrorToast(core::localized("cantOpenLinkMsg"));
        }
    });
}

void GenericSettingsController::productViewControllerDidFinish(
    components::StoreProductViewController&) {
    // Dismisses what this controller presented, here the store page.
    dismiss(true);
}

void GenericSettingsController::shareApp(const std::shared_ptr<ui::View>& anchor) {
    const std::string message = core::localized(
        "Check out Riridodori for iPhone, iPad and Apple Watch. Download it today from the App "
        "Store");
    const std::string site = settings_configuration::webSite();
    auto link = core::URL::fromString(site + "/get/");
    auto sample = core::URL::fromString(site + "/images/twittersample.png");
    // Created only on first use, so a session set from outside beforehand is kept.
    if (!imageSession) {
        imageSession = std::make_shared<core::URLSession>();
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    std::weak_ptr<ui::View> weakAnchor = anchor;
    // Every path ends here, with or without an image. It hops to the main queue and gives up if
    // the controller is gone.
    auto present = [weak, weakAnchor, message, link](std::optional<graphics::Image> image) {
        core::MainQueue::shared().async([weak, weakAnchor, message, link, image] {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // The message always comes first; the link and the image are added only when they
            // exist.
            std::vector<ui::ActivityViewController::Item> items{message};
            if (link) {
                items.emplace_back(*link);
            }
            if (image) {
                items.emplace_back(*image);
            }
            auto sheet = std::make_shared<ui::ActivityViewController>(std::move(items));
            namespace type = ui::activity_type;
            // These sharing targets are left out of the sheet.
            sheet->excludedActivityTypes = {type::airDrop,
                                            type::print,
                                            type::assignToContact,
                                            type::saveToCameraRoll,
                                            type::addToReadingList,
                                            type::postToFlickr,
                                            type::postToVimeo,
                                            type::postToWeibo,
                                            type::postToTencentWeibo,
                                            std::string(messengerShareActivity),
                                            std::string(linkedInShareActivity)};
            sheet->completionWithItemsHandler = [](const std::optional<std::string>&,
                                                   bool completed) {
                if (completed) {
                    components::Analytics::shared().logEvent(
                        "share", {{"content_type", "text"}, {"item_name", "app_url"}});
                }
            };
            // Without a living anchor the sheet keeps its default presentation style.
            if (auto view = weakAnchor.lock()) {
                // An anchored sheet is a popover at its anchor (full screen where compact).
                sheet->setModalPresentationStyle(ui::ModalPresentationStyle::popover);
                if (auto popover = sheet->popoverPresentationController()) {
                    popover->setSourceView(view);
                    popover->setSourceRect(view->bounds());
                    popover->setPermittedArrowDirections(0);
                }
            }
            self->present(sheet, true);
        });
    };
    // If the sample address does not parse, the sheet opens at once with no image.
    if (!sample) {
        present(std::nullopt);
        return;
    }
    auto task = imageSession->dataTask(
        core::URLRequest(*sample),
        [present](std::optional<std::string> data, std::optional<core::URLResponse>,
                  std::optional<core::Error> error) {
            std::optional<graphics::Image> image;
            // A failed download leaves the image empty, and the sheet still opens.
            if (data && !error) {
                image = graphics::Image::fromData(*data);
            }
            present(std::move(image));
        });
    task->resume();
}

// ---------------------------------------------------------------------------------------------
// Header

std::optional<double> GenericSettingsController::heightForHeader(ui::TableView& table,
                                                                 std::size_t section) {
    // Tablets get t = 9, so max(50, 60) = 60 points; phones get t = 18, so max(50, 78) = 78
    // points.
    if (section == 0) {
        // Tall enough for the credit line, which reaches below the header view's 50 points.
        const double t = isTablet() ? 9 : 18;
        return std::max(kHeaderHeight, 2 * t + 42);
    }
    return TableViewController::heightForHeader(table, section);
}

std::shared_ptr<ui::View> GenericSettingsController::viewForHeader(ui::TableView& table,
                                                                   std::size_t section) {
    if (section != 0) {
        return TableViewController::viewForHeader(table, section);
    }
    // The texts go in the header's content view, which the table keeps inside the safe area
    // (a turned phone's sensor housing).
    const double height = heightForHeader(table, section).value_or(kHeaderHeight);
    // The content uses the width between the safe sides, while the outer view spans the whole
    // table.
    const double width = table.boundsBetweenSafeSides().width();
    const double t = isTablet() ? 9 : 18;
    auto outer = std::make_shared<ui::TableViewHeaderFooterView>();
    outer->setFrame(graphics::Rect(0, 0, table.bounds().width(), height));
    outer->setBackgroundColor(graphics::Color::clear());
    auto header = outer->contentView();
    header->setFrame(graphics::Rect(0, 0, width, height));
    const graphics::Color grey(130.0 / 255, 130.0 / 255, 130.0 / 255, 1);
    auto font = graphics::Font::named("HelveticaNeue", 14);
    auto makeLabel = [&](graphics::Rect frame, std::string text) {
        auto label = std::make_shared<ui::Label>(frame);
        label->setText(std::move(text));
        label->setTextColor(grey);
        label->setBackgroundColor(graphics::Color::clear());
        if (font) {
            label->setFont(*font);
        }
        header->addSubview(label);
        return label;
    };
    // The title and the credit line stand one under the other, each one line high; the
    // social button follows the credits on their line rather than covering them.
    constexpr double kLine = 18;
    constexpr double kButton = 18;
    // The title sits at y = t and the credits at t + 18; on a phone that is 18 and 36.
    makeLabel(graphics::Rect(14, t, width - 28, kLine),
              core::upperCasedText(core::localized("Riridodori")))
        ->setAutoresizingMask(ui::flexibleWidth);
    auto credits = makeLabel(graphics::Rect(14, t + kLine, width - 28, kLine),
                             settings_configuration::headerCredits());
    credits->setTruncatesDeliberately(true);
    // The credits keep their natural width unless the button would not fit. The cap leaves 28
    // points of margin, 18 for the button and 6 of gap, so a width of 375 caps them at 323.
    const double creditsWidth =
        std::min(credits->sizeThatFits({0, 0}).width, width - 28 - kButton - 6);
    credits->setFrame(graphics::Rect(14, t + kLine, creditsWidth, kLine));
    // The button starts 6 points after the credits end, on the same line.
    auto button = std::make_shared<ui::Button>(
        graphics::Rect(14 + creditsWidth + 6, t + kLine, kButton, kButton));
    button->setAlpha(1);
    button->setImage(graphics::Image::named("instagram18"));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The action holds the controller weakly, so the header does not keep the controller alive.
    button->addAction(
        [weak](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<GenericSettingsController>(weak.lock())) {
                self->headerTapped();
            }
        },
        ui::controlEventTouchUpInside);
    header->addSubview(button);
    return outer;
}

void GenericSettingsController::headerTapped() {
    const std::string url =
        "instagram://user?username=" + settings_configuration::instagramUserName();
    // When nothing can open the social app's address, a toast says so instead.
    if (ui::Application::shared().canOpenURL(url)) {
        ui::Application::shared().openURL(url);
    } else {
        showErrorToast("Instagram app is not installed");
    }
}

void GenericSettingsController::scrollViewWillBeginDragging(ui::ScrollView&) {
    // On a phone, a drag over a table whose content has no height reloads the table.
    if (!isTablet() && tableView()->contentSize().height == 0) {
        tableView()->reloadData();
    }
}

bool GenericSettingsController::isAlertZoneEmpty(std::int64_t zone) const {
    // Zone numbers from 2 to kLastZone are used as given; any other number, including 0 or a
    // negative one, checks zone 1.
    const std::int64_t known = zone >= 2 && zone <= kLastZone ? zone : 1;
    // A zone is empty when no name is stored for it.
    return !textSetting(*defaults, zoneKey(known, ZoneField::zoneName)).has_value();
}

// ---------------------------------------------------------------------------------------------

void showSuccessToast(const std::string& message,
                      const std::shared_ptr<ui::ViewController>& controller) {
    // Everything runs on the main queue, so callers may call from any queue.
    core::MainQueue::shared().async([message, controller] {
        // On tablets the toast goes on the window root's view, not on the given controller;
        // without a window nothing is shown.
        if (isTablet()) {
            auto root = windowRoot();
            if (auto view = root ? root->view() : nullptr) {
                components::Toast::show(view, message, kSuccessToastDuration,
                                        components::ToastPosition::bottom,
                                        toastStyle("toastBackground"));
            }
        } else if (controller) {
            components::BannerView::make(message, std::nullopt, components::BannerStyle::success)
                ->show(controller);
        }
        // The success haptic plays even when no message could be shown.
        ui::NotificationFeedbackGenerator().notificationOccurred(
            ui::NotificationFeedbackType::success);
    });
}

}  // namespace riri
