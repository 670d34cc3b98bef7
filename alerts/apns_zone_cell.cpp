/*
 * Builds and drives one alert zone's settings row: a place label, a magnitude slider, a radius
 * segmented control and a critical-alert switch, laid out in code and sized by cellHeight. Every
 * redraw goes through refreshUI, which defers configure() to the main queue; awakeFromNib calls it
 * once and four observed notifications call it again. configure reads the zone's stored settings
 * and picks one of three heights through layoutForHeight. Edits go through ZoneOperations: radius
 * and critical at once, magnitude after a debounce and only when it differs from the last value
 * the backend accepted. Each async closure holds a weak pointer, so a cell that is gone by then is
 * skipped.
 */
#include "alerts/apns_zone_cell.hpp"

#include <cmath>

#include "alerts/settings_looks.hpp"
#include "alerts/zone_display_name.hpp"
#include "app/setting_values.hpp"
#include "app/zone_keys.hpp"
#include "model/constants.hpp"
#include "model/units.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace notify = platform::notify;
using platform::location::Coordinate;

namespace {

// The format takes one float after localization. Both configure and magnitudeLabelText put it in
// descLabel2.
constexpr const char* kMagnitudeFormat = "notifications for events with magnitude \u2265 %.1f";
// The slider spans 0 to this value; configure sets both ends on every redraw.
constexpr float kSliderMaximum = 8.0f;
/// What a cell without a zone number shows.
constexpr std::int64_t kNoZoneRadius = 9999;
// This lies above kSliderMaximum.
constexpr float kNoZoneMagnitude = 9.0f;

// The popover text, the accessibility value and the lastValue comparison all use this, so they
// share one rounding.
std::string oneDecimal(float value) {
    return core::formatText("%.1f", {value});
}

/// The boolean a notification carries as its object, if it carries one.
std::optional<bool> flagObject(const core::Notification& notification) {
    // Tried in the order bool, int, double. A number counts as true when it is non-zero, so an
    // object of 2 gives true. Any other object gives nullopt, and configure then falls back to the
    // stored setting.
    if (auto flag = notification.objectAs<bool>()) {
        return flag;
    }
    if (auto number = notification.objectAs<int>()) {
        return *number != 0;
    }
    if (auto number = notification.objectAs<double>()) {
        return *number != 0;
    }
    return std::nullopt;
}

}  // namespace

// defaults is taken from zones, so zones must be initialised first; the member order in the header
// (nc, zones, defaults) provides this.
APNSZoneCell::APNSZoneCell(ZoneOperations zoneOperations)
    : nc(core::NotificationCenter::defaultCenter()),
      zones(std::move(zoneOperations)),
      defaults(zones.defaults()) {
    // Starts at the tallest height; awakeFromNib and configure change it.
    setFrame(graphics::Rect(0, 0, 390, kHeightWithRadius));
    auto& content = *contentView();
    // Adds a view to the content view and returns it, so each control is added and stored in one
    // step.
    auto add = [&content](auto view) {
        content.addSubview(view);
        return view;
    };
    descLabel = add(std::make_shared<ui::Label>(graphics::Rect(16, 6, 120, 20)));
    descLabel->setFont(graphics::Font::systemFont(15, graphics::FontWeight::semibold));
    zoneLabel = add(std::make_shared<ui::Label>(graphics::Rect(140, 6, 234, 20)));
    zoneLabel->setTextAlignment(graphics::TextAlignment::right);
    descLabel2 = add(std::make_shared<ui::Label>(graphics::Rect(16, 28, 358, 18)));
    descLabel2->setFont(graphics::Font::systemFont(13));
    minMagnSlider = add(std::make_shared<platform::components::ValuePopoverSlider>(
        graphics::Rect(16, 50, 358, 31)));
    radiusLabel = add(std::make_shared<ui::Label>(graphics::Rect(16, 88, 120, 22)));
    // Three untitled segments; configure titles them from the unit system.
    radiusControl =
        add(std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"", "", ""}));
    criticalImage = add(std::make_shared<ui::ImageView>(graphics::Rect(16, 0, 20, 20)));
    criticalImage->setImage(graphics::Image::named("critical"));
    criticalLabel = add(std::make_shared<ui::Label>(graphics::Rect(42, 0, 250, 22)));
    criticalLabel->setFont(graphics::Font::systemFont(14));
    criticalSwitch = add(std::make_shared<ui::Switch>());
}

// Cancels a pending magnitude send, so no debounced save stays queued after the cell is gone.
APNSZoneCell::~APNSZoneCell() {
    pendingMagnitude_.cancel();
}

void APNSZoneCell::layoutSubviews() {
    BaseCell::layoutSubviews();
    // Frames follow the content width. At 390 points the zone label is 234 wide and the slider
    // 358.
    const double width = contentView()->bounds().width();
    zoneLabel->setFrame(graphics::Rect(140, 6, width - 156, 20));
    descLabel2->setFrame(graphics::Rect(16, 28, width - 32, 18));
    minMagnSlider->setFrame(graphics::Rect(16, 50, width - 32, 31));
    radiusControl->setFrame(graphics::Rect(width - 16 - 200, 86, 200, 28));
    // The critical row sits high enough that the switch, drawn at 0.6 of its size about its
    // centre, stays whole inside the 110-point row.
    const double criticalY = radiusControl->isHidden() ? 82 : 120;
    // With the radius row hidden, the critical row moves up to 82. The image sits 5 points and the
    // label 4 points below the switch's top.
    criticalImage->setFrame(graphics::Rect(16, criticalY + 5, 20, 20));
    criticalLabel->setFrame(graphics::Rect(42, criticalY + 4, width - 120, 22));
    criticalSwitch->setFrame(graphics::Rect(width - 16 - ui::Switch::kSize.width, criticalY,
                                            ui::Switch::kSize.width, ui::Switch::kSize.height));
}

float* APNSZoneCell::lastUpdateOfZone() {
    // Zones 1 to 4 each have their own field. Any other number, or none, gives null, which
    // updateMagnitude and applyUnsetLook read as nothing to remember.
    switch (filterNo.value_or(0)) {
        case 1:
            return &lastUpdate;
        case 2:
            return &lastUpdate2;
        case 3:
            return &lastUpdate3;
        case 4:
            return &lastUpdate4;
        default:
            return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Set-up

void APNSZoneCell::awakeFromNib() {
    BaseCell::awakeFromNib();
    const auto tint = graphics::Color::named("controlsTint");
    criticalSwitch->setOnTintColor(tint);
    minMagnSlider->setTintColor(tint);
    minMagnSlider->setMinimumTrackTintColor(tint);
    // Starts without the radius row until configure has read the zone's coordinates.
    cellHeight = kHeightWithoutRadius;
    layoutForHeight();
    const std::string filter =
        core::localized("Filter") + " " + std::to_string(filterNo.value_or(0));
    descLabel->setText(filter);
    radiusLabel->setText(core::localized("radius"));
    const std::string critical = core::localized("send as \"Critical Alerts\"");
    criticalLabel->setText(critical);
    criticalLabel->setAccessibilityLabel(critical);
    criticalLabel->setAccessibilityHint(core::localized("criticalAlertFooter"));
    // This 0.6 scale is the reason for the critical row offsets in layoutSubviews.
    criticalSwitch->setTransform(graphics::AffineTransform::scale(0.6, 0.6));
    feedbackGenerator.emplace();
    radiusControl->setTransform(graphics::AffineTransform::scale(0.9, 0.9));
    radiusControl->setSelectedSegmentTintColor(tint);
    graphics::TextAttributes selected;
    selected.foregroundColor = graphics::Color::named("tableBackground");
    radiusControl->setTitleTextAttributes(selected, ui::controlStateSelected);

    // The targets hold only a weak pointer and cast it back, so the controls do not keep the cell
    // alive.
    auto weak = std::weak_ptr<View>(weak_from_this());
    auto self = [weak] { return std::static_pointer_cast<APNSZoneCell>(weak.lock()); };
    minMagnSlider->addTarget(
        weak,
        [self](ui::Control& sender) {
            if (auto cell = self()) {
                cell->magnitudeValueChanged(static_cast<ui::Slider&>(sender));
            }
        },
        ui::controlEventValueChanged);
    radiusControl->addTarget(
        weak,
        [self](ui::Control& sender) {
            if (auto cell = self()) {
                cell->locationDistanceValueChanged(static_cast<ui::SegmentedControl&>(sender));
            }
        },
        ui::controlEventValueChanged);
    criticalSwitch->addTarget(
        weak,
        [self](ui::Control& sender) {
            if (auto cell = self()) {
                cell->isCriticalValueChanged(static_cast<ui::Switch&>(sender));
            }
        },
        ui::controlEventValueChanged);

    // The first redraw gets a push flag built from the stored disabled setting, in the form an
    // APNSONOFF notification carries it.
    refreshUI(core::Notification{
        APNSONOFF_NOTIFICATION, !flagSetting(*defaults, "Settings.apns.disabled"), {}});
    observe();
    setAccessibilityLabel(filter);
}

void APNSZoneCell::observe() {
    auto weak = std::weak_ptr<View>(weak_from_this());
    // All four notifications trigger the same deferred redraw. The tokens stay in observations_
    // for the cell's lifetime.
    for (const char* name :
         {APNSZONE_NOTIFICATION, APNSONOFF_NOTIFICATION,
          core::kApplicationDidBecomeActiveNotification, SETTINGSREFRESH_NOTIFICATION}) {
        observations_.push_back(nc.addObserver(name, [weak](const core::Notification& note) {
            if (auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock())) {
                cell->refreshUI(note);
            }
        }));
    }
}

// ---------------------------------------------------------------------------------------------
// Redraw

void APNSZoneCell::refreshUI(const core::Notification& notification) {
    auto weak = std::weak_ptr<View>(weak_from_this());
    // The notification is copied into the closure, and configure runs on the main queue whichever
    // queue posted it.
    core::MainQueue::shared().async([weak, notification] {
        if (auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock())) {
            cell->configure(notification);
        }
    });
}

void APNSZoneCell::configure(const core::Notification& notification) {
    minMagnSlider->setMinimumValue(0.0f);
    minMagnSlider->setMaximumValue(kSliderMaximum);

    const bool metric = usesMetric();
    // Metric segments read 100, 250 and 500 km; otherwise they read 60, 150 and 300 mi. The saved
    // radii are 100, 250 and 500 either way, as locationDistanceValueChanged shows.
    const char* const titles[2][3] = {{"60", "150", "300"}, {"100", "250", "500"}};
    const std::string unit = core::localized(metric ? "km" : "mi");
    for (std::size_t segment = 0; segment < 3; ++segment) {
        radiusControl->setTitle(std::string(titles[metric ? 1 : 0][segment]) + unit, segment);
    }

    const bool disabled = flagSetting(*defaults, "Settings.apns.disabled");
    bool pushOn = !disabled;
    // On becoming active the stored flag decides. For other notifications, a bool or number object
    // overrides it.
    if (notification.name != core::kApplicationDidBecomeActiveNotification) {
        pushOn = flagObject(notification).value_or(!disabled);
    }

    std::optional<std::string> name;
    float magnitude = kNoZoneMagnitude;
    std::int64_t radius = kNoZoneRadius;
    bool critical = false;
    const std::int64_t zone = filterNo.value_or(0);
    // Outside the zone range the row keeps no name, magnitude 9 and radius 9999, and its height is
    // left as it was.
    const bool hasZone = zone >= kFirstZone && zone <= kLastZone;
    if (hasZone) {
        name = textSetting(*defaults, zoneKey(zone, ZoneField::zoneName));
        magnitude = zones.minMagnitude(zone);
        // A missing radius reads as 0 and selects the first segment.
        radius = wholeNumberSetting(*defaults, zoneKey(zone, ZoneField::zoneRadius)).value_or(0);
        critical = flagSetting(*defaults, zoneKey(zone, ZoneField::isCritical));
        const double latitude =
            numberSetting(*defaults, zoneKey(zone, ZoneField::zoneLat)).value_or(0.0);
        const double longitude =
            numberSetting(*defaults, zoneKey(zone, ZoneField::zoneLon)).value_or(0.0);
        // A zone whose place became a region (or another zone moved into the number)
        // loses its radius row as well.
        cellHeight = latitude != 0 || longitude != 0 ? kHeightWithRadius : kHeightWithoutRadius;
        // The height is 155 when either coordinate is non-zero and 110 when both are zero.
        // layoutForHeight then shows or hides the radius row to match.
        layoutForHeight();
    }

    const auto shown = zoneDisplayName(name, zones.position().placemark());

    minMagnSlider->setValue(magnitude, false);
    minMagnSlider->setAccessibilityLabel(core::localized("magnitude") + " \u2265 ");
    minMagnSlider->setAccessibilityValue(oneDecimal(magnitude));

    // Any radius other than 500 or 250 selects segment 0, including 0 and 9999.
    radiusControl->setSelectedSegmentIndex(radius == 500 ? 2 : radius == 250 ? 1 : 0);

    criticalSwitch->setOn(critical, false);
    if (filterNo) {
        criticalSwitch->setAccessibilityLabel(core::localized("Critical Alerts") + " " +
                                              core::localized("Filter") + " " +
                                              std::to_string(zone));
    }

    // Zone 1 is never drawn as unset. With no name it reads World.
    const bool unset = zone != 1 && (!shown || shown->empty());
    if (unset) {
        applyUnsetLook();
    } else {
        zoneLabel->setText(shown ? *shown : core::localized("World"));
        setNamedColor(*zoneLabel, "themedLabel");
        descLabel2->setTextColor(namedColor("darkLabel"));
        descLabel2->setText(core::formatText(core::localized(kMagnitudeFormat), {magnitude}));
        minMagnSlider->setEnabled(true);
        radiusControl->setEnabled(true);
        radiusLabel->setTextColor(graphics::Color::label());
    }

    // The controls stay live only when the system allows notifications and the push flag is on.
    // The critical-alert state comes later from the system settings callback.
    if (notify::UserNotificationCenter::current().allowsAnyNotification() && pushOn) {
        descLabel->setTextColor(graphics::Color::label());
        auto weak = std::weak_ptr<View>(weak_from_this());
        notify::UserNotificationCenter::current().getNotificationSettings(
            [weak](notify::NotificationSettings settings) {
                // The settings callback's queue is not relied on, so the switch is updated on the
                // main queue.
                core::MainQueue::shared().async([weak, settings] {
                    if (auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock())) {
                        cell->applyCriticalAlertSetting(settings.criticalAlertSetting);
                    }
                });
            });
    } else {
        applyDisabledLook();
    }
}

void APNSZoneCell::applyUnsetLook() {
    // The 55-point height hides the slider and the critical row as well as the radius row.
    cellHeight = kHeightUnset;
    layoutForHeight();
    zoneLabel->setText(std::string());
    descLabel2->setTextColor(graphics::Color::label());
    descLabel2->setText(core::localized("you can set another filter"));
    minMagnSlider->setEnabled(false);
    radiusControl->setEnabled(false);
    setNamedColor(*radiusLabel, "labelDisabled");
    setNamedColor(*criticalLabel, "labelDisabled");
    criticalImage->setTintColor(graphics::Color::named("labelDisabled"));
    criticalSwitch->setEnabled(false);
    // Resetting to -1 makes the next magnitude for this zone always send.
    if (float* last = lastUpdateOfZone()) {
        *last = -1.0f;
    }
}

void APNSZoneCell::applyDisabledLook() {
    for (const auto& label : {descLabel, descLabel2, radiusLabel, criticalLabel, zoneLabel}) {
        setNamedColor(*label, "labelDisabled");
    }
    criticalImage->setTintColor(graphics::Color::named("labelDisabled"));
    minMagnSlider->setEnabled(false);
    radiusControl->setEnabled(false);
    criticalSwitch->setEnabled(false);
}

void APNSZoneCell::applyCriticalAlertSetting(notify::NotificationSetting setting) {
    switch (setting) {
        case notify::NotificationSetting::disabled:
            // Critical alerts are off in the system settings: the critical row greys out, and
            // switching it on no longer asks for authorization.
            criticalYetToBeGranted = false;
            setNamedColor(*criticalLabel, "labelDisabled");
            criticalImage->setTintColor(graphics::Color::named("labelDisabled"));
            criticalSwitch->setEnabled(false);
            return;
        case notify::NotificationSetting::enabled: {
            criticalYetToBeGranted = false;
            // The switch is enabled for zone 1 or for a zone whose display name is non-empty,
            // which matches the unset rule in configure.
            const bool set =
                filterNo == 1 ||
                !zoneDisplayName(
                     textSetting(*defaults, zoneKey(filterNo.value_or(0), ZoneField::zoneName)),
                     zones.position().placemark())
                     .value_or("")
                     .empty();
            criticalSwitch->setEnabled(set);
            if (set) {
                criticalLabel->setTextColor(graphics::Color::label());
                criticalImage->setTintColor(graphics::Color::label());
            } else {
                setNamedColor(*criticalLabel, "labelDisabled");
                criticalImage->setTintColor(graphics::Color::named("labelDisabled"));
            }
            return;
        }
        case notify::NotificationSetting::notSupported:
            // The switch's enablement is left as configure set it. The flag makes the next
            // switch-on request authorization.
            criticalYetToBeGranted = true;
            return;
    }
}

void APNSZoneCell::layoutForHeight() {
    // At 155 everything shows, at 110 the radius row hides, and at 55 the slider and critical row
    // hide too. Any other height, such as the initial 0, hides only the radius row.
    const bool all = cellHeight == kHeightWithRadius;
    const bool none = cellHeight == kHeightUnset;
    radiusLabel->setHidden(!all);
    radiusControl->setHidden(!all);
    for (ui::View* view :
         {static_cast<ui::View*>(criticalLabel.get()), static_cast<ui::View*>(criticalSwitch.get()),
          static_cast<ui::View*>(criticalImage.get()),
          static_cast<ui::View*>(minMagnSlider.get())}) {
        view->setHidden(none);
    }
    // Asks for a new layout so layoutSubviews moves the critical row to match the radius row's
    // visibility.
    setNeedsLayout();
}

// ---------------------------------------------------------------------------------------------
// User actions

void APNSZoneCell::magnitudeValueChanged(ui::Slider& sender) {
    // Rounds to one decimal: 4.46 gives 44.6, rounded to 45, then 4.5.
    const float value = std::round(sender.value() * 10.0f) / 10.0f;
    magnitudeLabelText(value);
    // Each move restarts the 0.4-second timer, so only the value the user rests on is sent.
    pendingMagnitude_.cancel();
    auto weak = std::weak_ptr<View>(weak_from_this());
    pendingMagnitude_ = core::MainQueue::shared().asyncAfter(kMagnitudeDebounce, [weak, value] {
        if (auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock())) {
            cell->updateMagnitude(value);
        }
    });
}

void APNSZoneCell::magnitudeLabelText(float value) {
    const std::string text = oneDecimal(value);
    descLabel2->setText(core::formatText(core::localized(kMagnitudeFormat), {value}));
    minMagnSlider->setPopoverText(text);
    minMagnSlider->setAccessibilityLabel(core::localized("magnitude") + " \u2265 ");
    minMagnSlider->setAccessibilityValue(text);
    // The haptic tick fires only when the shown text changes, so once per 0.1 step rather than
    // once per slider event.
    if (text != lastValue) {
        core::MainQueue::shared().async(
            [] { ui::SelectionFeedbackGenerator().selectionChanged(); });
        lastValue = text;
    }
}

void APNSZoneCell::updateMagnitude(float value) {
    float* last = lastUpdateOfZone();
    // With no zone in 1 to 4, or a value equal to the last accepted one, nothing is sent.
    if (last == nullptr || *last == value) {
        return;
    }
    auto weak = std::weak_ptr<View>(weak_from_this());
    // filterNo is set here, because lastUpdateOfZone returned non-null.
    const std::int64_t zone = *filterNo;
    zones.saveMinMagnitude(zone, value, [weak, zone, value](bool accepted) {
        if (!accepted) {
            return;
        }
        // Remembered only once the backend has it, so a refused value can be sent again.
        core::MainQueue::shared().async([weak, zone, value] {
            auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock());
            // The zone check drops a reply that arrives after the cell has been given another
            // filter number.
            if (cell && cell->filterNo == zone) {
                *cell->lastUpdateOfZone() = value;
            }
        });
    });
}

void APNSZoneCell::locationDistanceValueChanged(ui::SegmentedControl& sender) {
    core::MainQueue::shared().async([] { ui::SelectionFeedbackGenerator().selectionChanged(); });
    const int segment = sender.selectedSegmentIndex();
    // Segment 2 gives 500, segment 1 gives 250, and anything else gives 100.
    const std::int64_t radius = segment == 2 ? 500 : segment == 1 ? 250 : 100;
    if (filterNo) {
        zones.saveRadius(*filterNo, radius);
    }
}

void APNSZoneCell::isCriticalValueChanged(ui::Switch& sender) {
    core::MainQueue::shared().async([] { ui::SelectionFeedbackGenerator().selectionChanged(); });
    if (filterNo) {
        zones.saveCritical(*filterNo, sender.isOn());
    }
    // criticalYetToBeGranted starts true, so a switch-on before the system settings arrive also
    // requests authorization, even without a filter number.
    if (sender.isOn() && criticalYetToBeGranted) {
        zones.requestAuthorization();
    }
}

// ---------------------------------------------------------------------------------------------
// Place pickers

void APNSZoneCell::baseCitySearch(const std::string& name, std::function<void(bool)> completion,
                                  double latitude, double longitude) {
    // Without a zone the picker is told of failure at once and nothing is saved.
    if (!filterNo) {
        if (completion) {
            completion(false);
        }
        return;
    }
    auto weak = std::weak_ptr<View>(weak_from_this());
    zones.savePlace(
        *filterNo, name.empty() ? std::nullopt : std::optional<std::string>(name),
        Coordinate{latitude, longitude},
        [weak, name, latitude, longitude, completion = std::move(completion)](bool accepted) {
            // The row changes only on acceptance. The completion is called either way, on
            // whichever queue the save answers on.
            if (accepted) {
                core::MainQueue::shared().async([weak, name, latitude, longitude] {
                    if (auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock())) {
                        cell->placeSaved(name, latitude, longitude);
                    }
                });
            }
            if (completion) {
                completion(accepted);
            }
        });
}

void APNSZoneCell::baseCitySearchDidFind(ui::ViewController&, const std::string& name,
                                         const Completion& completion,
                                         const Coordinate& coordinate) {
    baseCitySearch(name, completion, coordinate.latitude, coordinate.longitude);
}

void APNSZoneCell::baseCitySearchDidSelect(
    ui::ViewController&, const std::string&, const std::string& placeID,
    const platform::components::AutocompleteSessionToken& token, const Completion& completion) {
    // The prediction carries no coordinate, so the place is fetched before it is saved.
    fetchGooglePlace(placeID, token, completion);
}

void APNSZoneCell::placeSaved(const std::string& name, double latitude, double longitude) {
    // A removal shows "-" and drops the radius row.
    if (name.empty()) {
        zoneLabel->setText("-");
        cellHeight = kHeightWithoutRadius;
    } else {
        const auto shown = zoneDisplayName(name, zones.position().placemark());
        // A display name that is absent, empty or starts with '|' gets the height without the
        // radius row.
        if (!shown || shown->empty() || shown->front() == '|') {
            cellHeight = kHeightWithoutRadius;
            zoneLabel->setText(shown);
        } else {
            zoneLabel->setText(*shown);
            // Here a zero on either axis drops the radius row.
            cellHeight = latitude == 0 || longitude == 0 ? kHeightWithoutRadius : kHeightWithRadius;
        }
    }
    layoutForHeight();
}

void APNSZoneCell::fetchGooglePlace(const std::string& placeID,
                                    const platform::components::AutocompleteSessionToken& token,
                                    std::function<void(bool)> completion) {
    auto weak = std::weak_ptr<View>(weak_from_this());
    // Wraps the completion so an empty function is never called.
    auto finish = [completion](bool saved) {
        if (completion) {
            completion(saved);
        }
    };
    // Touches the label only through the main queue, because it runs from the fetch callback.
    auto emptyZoneLabel = [weak] {
        core::MainQueue::shared().async([weak] {
            if (auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock())) {
                cell->zoneLabel->setText(std::string());
            }
        });
    };
    platform::components::PlacesClient::shared().fetchPlace(
        placeID, platform::components::placeFieldName | platform::components::placeFieldCoordinate,
        token,
        [weak, finish, emptyZoneLabel, zone = filterNo, zones = zones](
            std::optional<platform::components::PlaceDetails> place,
            std::optional<core::Error> error) {
            // On an error the label is cleared, the message is shown if the cell still exists, and
            // failure is reported.
            if (error) {
                emptyZoneLabel();
                if (auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock())) {
                    cell->presentError(showPlaceError(*error));
                }
                finish(false);
                return;
            }
            // A place without a name would clear the zone: it counts as no place.
            if (!place || !place->name || place->name->empty() || !zone ||
                (place->coordinate.latitude == 0 && place->coordinate.longitude == 0)) {
                emptyZoneLabel();
                finish(false);
                return;
            }
            const std::string name = *place->name;
            zones.savePlace(*zone, name, place->coordinate, [weak, name, finish](bool accepted) {
                if (accepted) {
                    core::MainQueue::shared().async([weak, name] {
                        if (auto cell = std::static_pointer_cast<APNSZoneCell>(weak.lock())) {
                            cell->zoneLabel->setText(name);
                            // A fetched place always has a centre, so the row takes the full
                            // height.
                            cell->cellHeight = kHeightWithRadius;
                            cell->layoutForHeight();
                        }
                    });
                }
                finish(accepted);
            });
        });
}

std::string APNSZoneCell::showPlaceError(const core::Error& error) {
    return SupportsAlerts::messageForError(error);
}

void APNSZoneCell::presentError(const std::string& message) {
    // The toast goes through the copied zones, so it shows even if the cell is gone by then.
    core::MainQueue::shared().async([zones = zones, message] { zones.showErrorToast(message); });
}

}  // namespace riri
