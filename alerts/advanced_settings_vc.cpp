/*
 * Builds the advanced settings table from four static sections assembled in code, then keeps its
 * controls in step with the stored settings. viewDidLoad creates the rows and wires the switch,
 * the segmented control and the settings-refresh notification to handlers through weak handles,
 * then calls refresh, which defers redraw to a later main-queue turn. The handlers write to the
 * standard defaults or the app group's suite and post notifications; prefUnitsChanged posts the
 * very refresh notification this screen observes, so the controls are redrawn from what was
 * stored. Row taps open the status page in an in-app browser, confirm and send a push test, or
 * segue to the alert-tone picker. The voice-shortcut button is rebuilt when the appearance
 * changes, and its sheets are presented and dismissed through the delegate callbacks at the end.
 */
#include "alerts/advanced_settings_vc.hpp"

#include "alerts/alert_tones_table_vc.hpp"
#include "alerts/apns_alert_tones_cell.hpp"
#include "alerts/base_cell.hpp"
#include "alerts/settings_looks.hpp"
#include "alerts/settings_page_looks.hpp"
#include "app/app_singleton.hpp"
#include "app/in_app_browser.hpp"
#include "app/main_storyboard.hpp"
#include "app/riridodori_singleton.hpp"
#include "app/setting_values.hpp"
#include "app/toast_on_main.hpp"
#include "lists/recent_events_donation.hpp"
#include "model/app_group.hpp"
#include "model/constants.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/property_list.hpp"
#include "platform/core/string_table.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"

namespace riri {

namespace components = platform::components;
namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// Section indices in the order viewDidLoad hands the sections to setStaticSections; cellForRow,
// heightForRow, titleForHeader, titleForFooter and didSelectRow all compare against them, so the
// two orders must change together.
enum AdvancedSection : std::size_t {
    statusSection,
    dataSection,
    advancedPushSection,
    voiceSection
};
// Row indices inside statusSection, matching the two titled rows built for it in viewDidLoad.
enum StatusRow : std::size_t { statusPageRow, pushTestRow };

// Registered by registerAdvancedSettingsScreens and performed by didSelectRow for the alert-tone
// row.
constexpr ui::Segue<AlertTonesTableVC> kAlertTonesSegue{"alertTonesSegue"};

/// A static row with a title label.
std::shared_ptr<BaseCell> titledRow() {
    // The title is only reachable through customCellTitle, which cellForRow locks, so the content
    // view it is added to is what holds the label; it is assigned before awakeFromNib so the cell
    // is complete when that runs.
    auto cell = std::make_shared<BaseCell>();
    auto label = std::make_shared<ui::Label>(graphics::Rect(16, 11, 340, 22));
    cell->contentView()->addSubview(label);
    cell->customCellTitle = label;
    cell->awakeFromNib();
    return cell;
}

/// An empty static row laid out at an upright phone's width, for which its parts are placed:
/// given autoresizing masks, they then follow the row's width when the phone turns.
std::shared_ptr<BaseCell> uprightRow(double height) {
    auto cell = std::make_shared<BaseCell>();
    // The frame is set before any parts are added, so their autoresizing masks are measured
    // against the 390-point width; a row later laid out wider stretches or shifts them by the
    // difference.
    cell->setFrame(graphics::Rect(0, 0, 390, height));
    cell->layoutIfNeeded();
    return cell;
}

// Read afresh on every call, so the footer, the row styling and the selection checks all follow
// the current flag.
bool pushDisabled(const core::UserDefaults& defaults) {
    return flagSetting(defaults, "Settings.apns.disabled");
}

}  // namespace

AdvancedSettingsVC::AdvancedSettingsVC() = default;

// A missing key or a value that is not a string yields an empty address.
std::string AdvancedSettingsVC::statusPageAddress() {
    auto value = core::Bundle::main().objectForInfoDictionaryKey("StatusPageAddress");
    const auto* text = value ? value->get<std::string>() : nullptr;
    return text ? *text : std::string();
}

void AdvancedSettingsVC::viewDidLoad() {
    // The rows, as the storyboard holds them.
    // The texts widen with the row, and the controls keep to its trailing edge.
    auto minorEvents = uprightRow(60);
    // Both texts start 16 points in and span 280 points; flexibleWidth lets them take the extra
    // width of a wider row.
    minorEventsLabel1 = std::make_shared<ui::Label>(graphics::Rect(16, 8, 280, 22));
    minorEventsLabel2 = std::make_shared<ui::Label>(graphics::Rect(16, 32, 280, 18));
    // At x 315 and 51 wide the switch ends at 366, leaving 24 points before the 390-point edge;
    // flexibleLeftMargin keeps those 24 points as the row widens.
    minorEventsSwitch = std::make_shared<ui::Switch>(graphics::Rect(315, 14, 51, 31));
    minorEventsLabel1->setAutoresizingMask(ui::flexibleWidth);
    minorEventsLabel2->setAutoresizingMask(ui::flexibleWidth);
    minorEventsSwitch->setAutoresizingMask(ui::flexibleLeftMargin);
    for (const auto& part : std::vector<std::shared_ptr<ui::View>>{
             minorEventsLabel1, minorEventsLabel2, minorEventsSwitch}) {
        minorEvents->contentView()->addSubview(part);
    }
    auto units = uprightRow(44);
    prefUnitsLabel = std::make_shared<ui::Label>(graphics::Rect(16, 11, 150, 22));
    // The segments start with the raw keys; their shown titles are replaced by localized ones
    // later in this method.
    preferredUnits = std::make_shared<ui::SegmentedControl>(
        std::vector<std::string>{"auto", "imperial", "metric"});
    // 170 + 204 ends at 374, leaving the same 16-point trailing margin the labels have on the
    // leading side.
    preferredUnits->setFrame(graphics::Rect(170, 7, 204, 30));
    preferredUnits->setAutoresizingMask(ui::flexibleLeftMargin);
    units->contentView()->addSubview(prefUnitsLabel);
    units->contentView()->addSubview(preferredUnits);
    auto voice = uprightRow(60);
    // 16 + 358 = 374, so the host sits 16 points in from both sides of the 390-point row and keeps
    // both margins while widening.
    siriButtonView = std::make_shared<ui::View>(graphics::Rect(16, 8, 358, 44));
    siriButtonView->setAutoresizingMask(ui::flexibleWidth);
    voice->contentView()->addSubview(siriButtonView);
    // Four sections in AdvancedSection order; the data row's 60-point height here is matched by
    // heightForRow, and the alert-tone cell is built from this screen's defaults.
    setStaticSections({{std::nullopt, std::nullopt, {titledRow(), titledRow()}},
                       {std::nullopt, std::nullopt, {minorEvents, units}},
                       {std::nullopt, std::nullopt, {APNSAlertTonesCell::make(defaults)}},
                       {std::nullopt, std::nullopt, {voice}}});
    TableViewController::viewDidLoad();

    // Every handler captures only this weak handle, so neither the notification centre nor the
    // controls keep the screen alive; each call locks it and does nothing once the screen is gone.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto self = [weak] { return std::dynamic_pointer_cast<AdvancedSettingsVC>(weak.lock()); };
    // The token is kept in observations_ for as long as the screen lives.
    observations_.push_back(
        nc.addObserver(SETTINGSREFRESH_NOTIFICATION, [self](const core::Notification&) {
            if (auto screen = self()) {
                screen->refresh();
            }
        }));
    // ValueChanged only, so the handler runs on user toggles, not on the programmatic setOn in
    // redraw.
    minorEventsSwitch->addAction(
        [self](ui::Control& sender) {
            if (auto screen = self()) {
                screen->minorEventsTapped(sender);
            }
        },
        ui::controlEventValueChanged);
    preferredUnits->addAction(
        [self](ui::Control& sender) {
            if (auto screen = self()) {
                screen->prefUnitsChanged(sender);
            }
        },
        ui::controlEventValueChanged);

    styleSettingsPage(*this, core::localized("Advanced Settings"));

    preferredUnits->setTransform(graphics::AffineTransform::scale(0.9, 0.9));
    preferredUnits->setSelectedSegmentTintColor(graphics::Color::named("controlsTint"));
    graphics::TextAttributes selected;
    selected.foregroundColor = graphics::Color::named("tableBackground");
    preferredUnits->setTitleTextAttributes(selected, ui::controlStateSelected);
    // Same order as the constructor's segments and as the indices redraw and prefUnitsChanged use:
    // 0 auto, 1 imperial, 2 metric.
    const char* const unitTitles[] = {"auto", "imperial", "metric"};
    for (std::size_t segment = 0; segment < 3; ++segment) {
        preferredUnits->setTitle(core::localized(unitTitles[segment]), segment);
    }
    minorEventsSwitch->setTransform(graphics::AffineTransform::scale(0.8, 0.8));
    prefUnitsLabel->setTextColor(graphics::Color::label());
    minorEventsLabel1->setText(core::localized("include minor earthquakes (M<2)"));
    minorEventsLabel2->setText(core::localized("data not available for all territories"));
    prefUnitsLabel->setText(core::localized("preferred units"));

    // Runs after siriButtonView is created, since the setup returns early without it; refresh
    // comes last so the controls start from the stored values.
    setUpSiriShortcutButton();
    refresh();
}

// Safe to call from a notification on any queue: the redraw always happens on a later main-queue
// turn, and not at all if the screen has gone by then.
void AdvancedSettingsVC::refresh() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    core::MainQueue::shared().async([weak] {
        if (auto screen = std::dynamic_pointer_cast<AdvancedSettingsVC>(weak.lock())) {
            screen->redraw();
        }
    });
}

// reloadData reruns cellForRow and the footer methods, so the push-test row and the status footer
// pick up a changed disabled flag or permission.
void AdvancedSettingsVC::redraw() {
    if (auto table = tableView()) {
        table->reloadData();
    }
    minorEventsSwitch->setEnabled(true);
    const auto suite = core::UserDefaults::suite(appGroupSuiteName);
    // With no suite the stored value is empty, so the control shows auto.
    const auto stored = suite ? textSetting(*suite, "State.units") : std::nullopt;
    // "imperial" selects 1, "metric" selects 2; an absent or any other value selects 0 (auto).
    preferredUnits->setSelectedSegmentIndex(stored == "imperial" ? 1 : stored == "metric" ? 2 : 0);
    // Minor events are read from this screen's defaults, unlike the units, which live in the app
    // group's suite.
    minorEventsSwitch->setOn(flagSetting(*defaults, "State.events.zeromag"), false);
    minorEventsLabel1->setTextColor(graphics::Color::label());
    setNamedColor(*minorEventsLabel2, "lightLabel");
}

void AdvancedSettingsVC::minorEventsTapped(ui::Control& sender) {
    const auto* toggle = dynamic_cast<ui::Switch*>(&sender);
    // A sender that is not a switch counts as off.
    const bool include = toggle != nullptr && toggle->isOn();
    defaults->set("State.events.zeromag", include);
    // On selects the "world0.json" feed for the world store, off selects "world.json".
    RiridodoriSingleton::worldStore()->setDatafile(include ? "world0.json" : "world.json");
    // The object names the screen's class, as the lists expect.
    nc.post(FORCERELOAD_NOTIFICATION, std::string("AdvancedSettingsVC"));
}

// Segment 2 stores "metric" and 1 stores "imperial"; 0, or -1 for a sender that is not a segmented
// control, removes the key, so auto is kept as the key's absence.
void AdvancedSettingsVC::prefUnitsChanged(ui::Control& sender) {
    if (auto suite = core::UserDefaults::suite(appGroupSuiteName)) {
        const auto* segments = dynamic_cast<ui::SegmentedControl*>(&sender);
        const auto segment = segments != nullptr ? segments->selectedSegmentIndex() : -1;
        if (segment == 2) {
            suite->set("State.units", std::string("metric"));
        } else if (segment == 1) {
            suite->set("State.units", std::string("imperial"));
        } else {
            suite->remove("State.units");
        }
    }
    // Posted even when the suite is unavailable; this screen's observer then redraws from the
    // stored value, so an unwritable suite sends the control back to auto.
    nc.post(SETTINGSREFRESH_NOTIFICATION);
}

// Both siriButtonView and a shortcut intent are needed; without either, no button is built and
// siriShortcutButton keeps its previous value.
void AdvancedSettingsVC::setUpSiriShortcutButton() {
    auto intent = recentEventsShortcut("|current", std::string());
    if (!siriButtonView || !intent) {
        return;
    }
    // Black on a dark appearance, white otherwise; traitCollectionDidChange rebuilds the button
    // when the appearance flips, since the style is fixed at creation.
    const bool dark = traitCollection().userInterfaceStyle == graphics::UserInterfaceStyle::dark;
    siriShortcutButton = std::make_shared<components::AddVoiceShortcutButton>(
        dark ? components::VoiceShortcutButtonStyle::black
             : components::VoiceShortcutButtonStyle::white);
    siriShortcutButton->layer().cornerRadius = 0;
    siriShortcutButton->setShortcut(
        std::make_shared<const RecentEventsInNationQuery>(std::move(*intent)));
    // This screen as delegate routes the add and edit sheets to
    // presentAddVoiceShortcutViewController and presentEditVoiceShortcutViewController.
    siriShortcutButton->setDelegate(
        std::dynamic_pointer_cast<components::AddVoiceShortcutButtonDelegate>(
            weak_from_this().lock()));
    // Fills the host's bounds as they are now; the width mask then keeps it matching as the host
    // widens.
    siriShortcutButton->setFrame(
        graphics::Rect(0, 0, siriButtonView->bounds().width(), siriButtonView->bounds().height()));
    siriShortcutButton->setAutoresizingMask(ui::flexibleWidth | ui::flexibleTopMargin |
                                            ui::flexibleBottomMargin);
    siriButtonView->addSubview(siriShortcutButton);
}

void AdvancedSettingsVC::traitCollectionDidChange(
    const std::optional<graphics::TraitCollection>& previous) {
    TableViewController::traitCollectionDidChange(previous);
    // Nothing happens on the first call with no previous traits, or when only other traits
    // changed.
    if (previous && previous->userInterfaceStyle != traitCollection().userInterfaceStyle) {
        // The old button is taken out first so two are never stacked in siriButtonView.
        if (siriShortcutButton) {
            siriShortcutButton->removeFromSuperview();
        }
        setUpSiriShortcutButton();
    }
}

std::optional<std::string> AdvancedSettingsVC::titleForHeader(ui::TableView& table,
                                                              std::size_t section) {
    const char* const titles[] = {"System Status and Self Test", "Data Preferences",
                                  "Push Notifications preferences", "Voice control"};
    // Sections past the four titles fall back to the base class.
    if (section < std::size(titles)) {
        return core::localized(titles[section]);
    }
    return TableViewController::titleForHeader(table, section);
}

std::optional<std::string> AdvancedSettingsVC::titleForFooter(ui::TableView& table,
                                                              std::size_t section) {
    if (section == statusSection) {
        // The system permission is checked before the in-app flag, so only one message shows; with
        // both fine the base footer is used.
        if (!platform::notify::UserNotificationCenter::current().allowsAnyNotification()) {
            return core::localized(
                "Notification permissions not granted for this app, check your device settings "
                "(Settings -> Notifications)");
        }
        if (pushDisabled(*defaults)) {
            return core::localized(
                "Notification feature disabled in app settings, go back and enable it");
        }
    }
    return TableViewController::titleForFooter(table, section);
}

std::shared_ptr<ui::TableViewCell> AdvancedSettingsVC::cellForRow(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
    // The base builds the static cell; a null result is passed through untouched.
    auto cell = TableViewController::cellForRow(table, indexPath);
    if (!cell) {
        return cell;
    }
    using Style = ui::TableViewCellSelectionStyle;
    const bool disabled = pushDisabled(*defaults);
    auto base = std::dynamic_pointer_cast<BaseCell>(cell);
    // Only BaseCell rows have a title, and the locked weak reference may still be empty.
    auto title = base ? base->customCellTitle.lock() : nullptr;
    if (indexPath.section == statusSection && indexPath.row == statusPageRow) {
        if (title) {
            title->setText(core::localized("System Status"));
        }
        cell->setSelectionStyle(Style::gray);
    } else if (indexPath.section == statusSection && indexPath.row == pushTestRow) {
        // With push disabled the test row is inert: no highlight, no touches and a dimmed title.
        cell->setSelectionStyle(disabled ? Style::none : Style::gray);
        cell->setUserInteractionEnabled(!disabled);
        if (title) {
            title->setText(core::localized("Push notifications test"));
            if (disabled) {
                setNamedColor(*title, "labelDisabled");
            } else {
                title->setTextColor(graphics::Color::label());
            }
        }
    } else if (indexPath.section == dataSection) {
        // Data rows hold their own controls, so they never highlight.
        cell->setSelectionStyle(Style::none);
    } else if (indexPath.section == advancedPushSection && indexPath.row == 0) {
        // Highlights only when push is enabled, matching the check didSelectRow makes before the
        // segue.
        cell->setSelectionStyle(disabled ? Style::none : Style::gray);
    } else if (indexPath.section != statusSection) {
        cell->setSelectionStyle(Style::gray);
    }
    return cell;
}

std::optional<double> AdvancedSettingsVC::heightForRow(ui::TableView&,
                                                       const ui::IndexPath& indexPath) {
    // The two-line minor-events row and the voice button's row are taller than a title row.
    if ((indexPath.section == dataSection && indexPath.row == 0) ||
        indexPath.section == voiceSection) {
        // Matches the 60-point uprightRow height of both rows; nullopt leaves other rows at the
        // table's default.
        return 60.0;
    }
    return std::nullopt;
}

void AdvancedSettingsVC::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Deselected first, so the highlight clears whatever the tap goes on to present.
    table.deselectRow(indexPath, true);
    if (indexPath.section == statusSection && indexPath.row == statusPageRow) {
        openInAppBrowser(statusPageAddress());
    } else if (indexPath.section == statusSection && indexPath.row == pushTestRow) {
        confirmPushTest();
    } else if (indexPath.section == advancedPushSection && indexPath.row == 0) {
        // The segue needs both the in-app flag off and system permission; otherwise the tap only
        // deselects.
        if (!pushDisabled(*defaults) &&
            platform::notify::UserNotificationCenter::current().allowsAnyNotification()) {
            performSegue(kAlertTonesSegue, staticCell(indexPath));
        }
    }
}

void AdvancedSettingsVC::confirmPushTest() {
    auto alert = ui::AlertController::make(
        core::localized("Push notifications test"),
        core::localized("3 notifications will be immediately sent to your device (normal, "
                        "time-sensitive, critical alert). Check your device settings if you "
                        "miss some."),
        ui::AlertControllerStyle::alert);
    // Cancel carries no handler; only Proceed calls back, through a weak handle.
    alert->addAction(ui::AlertAction::make(core::localized("cancelMessage"),
                                           ui::AlertActionStyle::cancel, nullptr));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    alert->addAction(ui::AlertAction::make(
        core::localized("Proceed"), ui::AlertActionStyle::defaultStyle, [weak](ui::AlertAction&) {
            if (auto screen = std::dynamic_pointer_cast<AdvancedSettingsVC>(weak.lock())) {
                screen->sendTestNotifications();
            }
        }));
    present(alert, true);
}

void AdvancedSettingsVC::sendTestNotifications() {
    // The reply comes on the client's queue; the presenters hop to the main queue themselves.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    AppSingleton::shared().quakews->sendTestNotification(
        [weak](std::optional<BackendResponse>, std::optional<ServiceError> error) {
            // On failure the error is shown only if the screen still exists; the strong reference
            // is moved into core::releaseOnMainQueue rather than dropped on the client's queue.
            if (error) {
                if (auto screen = std::dynamic_pointer_cast<AdvancedSettingsVC>(weak.lock())) {
                    screen->showError(*error);
                    core::releaseOnMainQueue(std::move(screen));
                }
                return;
            }
            // Success needs no screen, so the toast is shown even if the screen has gone.
            showToastMessageOnMain(
                core::localized("3 test notifications have been sent to your device"));
        });
}

void AdvancedSettingsVC::openInAppBrowser(const std::string& urlString) {
    // This screen as delegate routes load failures to webBrowserDidFailToLoad.
    presentInAppBrowser(
        *this, urlString,
        std::dynamic_pointer_cast<components::WebBrowserDelegate>(weak_from_this().lock()));
}

void AdvancedSettingsVC::webBrowserDidFailToLoad(components::WebBrowser&,
                                                 const std::optional<core::URL>&,
                                                 const std::optional<core::Error>& error) {
    // Failures that carry no error are not shown.
    if (error) {
        showError(*error);
    }
}

namespace {

/// The voice-shortcut sheets: this screen as their delegate, as a form sheet.
template <class Delegate, class Sheet>
void presentVoiceShortcutSheet(AdvancedSettingsVC& screen, const std::shared_ptr<Sheet>& sheet) {
    // A failed cast or an expired screen leaves the sheet with a null delegate.
    sheet->setDelegate(std::dynamic_pointer_cast<Delegate>(screen.weak_from_this().lock()));
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::formSheet);
    screen.present(sheet, true);
}

}  // namespace

void AdvancedSettingsVC::presentAddVoiceShortcutViewController(
    const std::shared_ptr<components::AddVoiceShortcutViewController>& controller,
    components::AddVoiceShortcutButton&) {
    // Both sheet kinds go through the same helper with their own delegate interface.
    presentVoiceShortcutSheet<components::AddVoiceShortcutViewControllerDelegate>(*this,
                                                                                  controller);
}

void AdvancedSettingsVC::presentEditVoiceShortcutViewController(
    const std::shared_ptr<components::EditVoiceShortcutViewController>& controller,
    components::AddVoiceShortcutButton&) {
    presentVoiceShortcutSheet<components::EditVoiceShortcutViewControllerDelegate>(*this,
                                                                                   controller);
}

void AdvancedSettingsVC::editVoiceShortcutViewControllerDidUpdate(
    components::EditVoiceShortcutViewController& controller,
    std::optional<components::VoiceShortcut>) {
    // All five sheet callbacks only dismiss the sheet; the shortcut, identifier and flag they
    // receive are unused.
    controller.dismiss(true);
}

void AdvancedSettingsVC::editVoiceShortcutViewControllerDidDelete(
    components::EditVoiceShortcutViewController& controller, const std::string&) {
    controller.dismiss(true);
}

void AdvancedSettingsVC::editVoiceShortcutViewControllerDidCancel(
    components::EditVoiceShortcutViewController& controller) {
    controller.dismiss(true);
}

void AdvancedSettingsVC::addVoiceShortcutViewControllerDidFinish(
    components::AddVoiceShortcutViewController& controller, bool) {
    controller.dismiss(true);
}

void AdvancedSettingsVC::addVoiceShortcutViewControllerDidCancel(
    components::AddVoiceShortcutViewController& controller) {
    controller.dismiss(true);
}

ui::ModalPresentationStyle AdvancedSettingsVC::adaptivePresentationStyle(
    ui::PresentationController&, const graphics::TraitCollection&) {
    // Returns none for every presentation controller and trait set.
    return ui::ModalPresentationStyle::none;
}

void registerAdvancedSettingsScreens() {
    // The picker's scene is registered before the segue whose factory opens it.
    registerAlertTonesScreen();
    ui::provideScene(AdvancedSettingsVC::kScene,
                     [] { return std::make_shared<AdvancedSettingsVC>(); });
    ui::provideSegue<AdvancedSettingsVC>(kAlertTonesSegue, ui::SegueKind::show,
                                         [] { return ui::openScene(AlertTonesTableVC::kScene); });
}

}  // namespace riri
