/*
 * Builds the tablet's information popover on the generic settings table. viewDidLoad lays out four
 * static sections (two without rows, the advanced-settings title, the information rows), adds a
 * Done button and sizes the popover. viewWillAppear re-tints the navigation bar each time the
 * screen shows. cellForRow, the header and footer titles and didSelectRow adjust the base's rows:
 * the advanced row performs its segue, About and Support push the in-app browser through showPage,
 * and the other information rows go back to the base through performInformationRow. The controller
 * is also the browser's delegate, so a failed page load returns to webBrowserDidFailToLoad and is
 * shown as an error.
 */
#include "tablet/settings/ipad_info_view_controller.hpp"

#include "alerts/base_cell.hpp"
#include "alerts/settings_segues.hpp"
#include "app/in_app_browser.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/font.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace riri {

namespace components = platform::components;
namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// True only when both hold: a tablet idiom and system version 15 or later; a phone on 15 or a
// tablet on 14 gets false.
bool isTabletOnSystem15() {
    auto& app = ui::Application::shared();
    return app.userInterfaceIdiom() == core::DeviceIdiom::tablet && app.isSystemVersionAtLeast(15);
}

}  // namespace

iPadInfoViewController::iPadInfoViewController() {
    setTitle(core::localized("Info"));
}

void iPadInfoViewController::viewDidLoad() {
    // Sections 0 and 1 hold no rows: the first carries the header with the credits.
    setStaticSections(
        {{},
         {},
         {std::nullopt, std::nullopt, {makeTitledRow(core::localized("Advanced Settings"))}},
         {std::nullopt, std::nullopt, makeInformationRows()}});
    // The button's closure holds only a weak pointer, so the controller, which owns dismissBtn, is
    // not kept alive through its own button.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    dismissBtn = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::done, [weak](ui::BarButtonItem& item) {
            // weak_from_this yields a ViewController, so the cast recovers this class; once the
            // controller is gone the tap does nothing.
            if (auto self = std::dynamic_pointer_cast<iPadInfoViewController>(weak.lock())) {
                self->dismiss(std::any(item.shared_from_this()));
            }
        });
    navigationItem().setRightBarButtonItem(dismissBtn);
    // The scene's size: every row fits without scrolling.
    setPreferredContentSize(graphics::Size{kPreferredWidth, kPreferredHeight});

    GenericSettingsController::viewDidLoad();

    // The bar appearance objects are set only on a tablet with system 15 or later. The same title
    // colour goes to both the item's appearances and the navigation bar's, so the scrolled and
    // unscrolled states match.
    if (isTabletOnSystem15()) {
        ui::NavigationBarAppearance appearance;
        appearance.titleTextAttributes.foregroundColor = graphics::Color::named("darkLabel");
        navigationItem().standardAppearance = appearance;
        navigationItem().scrollEdgeAppearance = appearance;
        if (auto navigation = navigationController()) {
            navigation->navigationBar()->setStandardAppearance(appearance);
            navigation->navigationBar()->setScrollEdgeAppearance(appearance);
        }
    }
}

void iPadInfoViewController::viewWillAppear(bool animated) {
    // In place of the base's work on appearing: the popover shows no permission primer.
    TableViewController::viewWillAppear(animated);
    const auto darkLabel = graphics::Color::named("darkLabel");
    // Reapplied on every appearance, including the return from a browser page, which is configured
    // with its own tints in showPage.
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setBarTintColor(graphics::Color::named("tableBackground"));
        bar->setTintColor(darkLabel);
        graphics::TextAttributes title;
        title.foregroundColor = darkLabel;
        bar->setTitleTextAttributes(title);
        // Back from a page: the browser's toolbar has nothing to offer here.
        navigation->setToolbarHidden(true, animated);
    }
    // The button exists only after viewDidLoad, hence the check.
    if (dismissBtn) {
        dismissBtn->setTintColor(darkLabel);
    }
}

// The sender is ignored; the popover is always dismissed with animation.
void iPadInfoViewController::dismiss(const std::any&) {
    dismiss(true);
}

// ---------------------------------------------------------------------------------------------
// Rows

std::shared_ptr<ui::TableViewCell> iPadInfoViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // A null cell from the base is passed back untouched.
    auto cell = GenericSettingsController::cellForRow(table, indexPath);
    if (!cell) {
        return cell;
    }
    // Only two cells get their title text rewritten here: the advanced-settings row (section 2,
    // row 0) and the Support row of section 3.
    const bool advancedTitle = indexPath.section == kAdvancedSection && indexPath.row == 0;
    const bool supportTitle =
        indexPath.section == kInformationSection && indexPath.row == InformationRow::supportRow;
    if (advancedTitle || supportTitle) {
        // These two keep the selection style they were made with.
        auto base = std::dynamic_pointer_cast<BaseCell>(cell);
        // If the cell is not a BaseCell, or its title label is gone, the text is left as the base
        // made it.
        if (auto title = base ? base->customCellTitle.lock() : nullptr) {
            title->setText(core::localized(advancedTitle ? "Advanced Settings" : "Support & FAQ"));
        }
    } else if (indexPath.section == kAdvancedSection || indexPath.section == kInformationSection) {
        // All other rows of sections 2 and 3 highlight in gray when tapped; rows of sections 0 and
        // 1 (which have none) get no highlight.
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::gray);
    } else {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    }
    return cell;
}

std::optional<std::string> iPadInfoViewController::titleForHeader(ui::TableView& table,
                                                                  std::size_t section) {
    // The version text appears twice: as the header of section 0 and as the footer of the
    // information section.
    if (section == 0) {
        return versionText();
    }
    return GenericSettingsController::titleForHeader(table, section);
}

std::optional<std::string> iPadInfoViewController::titleForFooter(ui::TableView& table,
                                                                  std::size_t section) {
    if (section == kInformationSection) {
        return versionText();
    }
    return GenericSettingsController::titleForFooter(table, section);
}

void iPadInfoViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    // This row is not deselected here; the segue leaves the screen.
    if (indexPath.section == kAdvancedSection && indexPath.row == 0) {
        performSegue(kAdvancedSegue);
        return;
    }
    // Taps outside the information section are ignored.
    if (indexPath.section != kInformationSection) {
        return;
    }
    // Deselected before acting, so the row is not left highlighted when the user comes back from a
    // pushed page.
    table.deselectRow(indexPath, true);
    switch (indexPath.row) {
        case InformationRow::aboutRow:
            showPage(aboutPageAddress(), core::localized("About & Legal"));
            break;
        case InformationRow::supportRow:
            // The popover's pages carry an empty dark parameter in the light style.
            showPage(supportPageAddress(""), core::localized("Support & FAQ"));
            break;
        default:
            // Every information row other than About and Support goes to the base's handling,
            // along with its cell.
            performInformationRow(indexPath.row, table.cellForRow(indexPath));
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// In-app browser

std::shared_ptr<components::WebBrowser> iPadInfoViewController::showPage(const std::string& address,
                                                                         const std::string& title) {
    // Without a navigation stack there is nowhere to push the page, so no browser is made and null
    // is returned.
    auto navigation = navigationController();
    if (!navigation) {
        return nullptr;
    }
    auto browser = std::make_shared<components::WebBrowser>(browserConfiguration);
    // The browser is pushed first and configured afterwards; its delegate is this controller,
    // which receives load failures.
    navigation->pushViewController(browser, true);
    browser->setDelegate(
        std::dynamic_pointer_cast<components::WebBrowserDelegate>(shared_from_this()));
    localizeLoadFailure(*browser);
    browser->loadURLString(address);
    browser->setBarTintColor(graphics::Color::named("popoverNavBarTint"));
    browser->setTintColor(graphics::Color::named("popoverNavTint"));
    browser->setActionButtonHidden(true);
    browser->setShowsPageTitleInNavigationBar(false);
    browser->setTitle(title);
    // On system 15 or later the browser's navigation item gets its own background, a 16-point
    // semibold title and title colour, for both the standard and the scroll-edge state.
    if (ui::Application::shared().isSystemVersionAtLeast(15)) {
        ui::NavigationBarAppearance appearance;
        appearance.backgroundColor = graphics::Color::named("navBarTint");
        appearance.titleTextAttributes.font =
            graphics::Font::systemFont(16, graphics::FontWeight::semibold);
        appearance.titleTextAttributes.foregroundColor = graphics::Color::named("navTint");
        browser->navigationItem().standardAppearance = appearance;
        browser->navigationItem().scrollEdgeAppearance = appearance;
    }
    return browser;
}

void iPadInfoViewController::webBrowserDidFailToLoad(components::WebBrowser&,
                                                     const std::optional<core::URL>&,
                                                     const std::optional<core::Error>& error) {
    // A failure reported without an error shows nothing.
    if (error) {
        showError(*error);
    }
}

}  // namespace riri
