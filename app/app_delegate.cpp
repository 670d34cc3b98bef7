/*
 * Extends the base delegate with home-screen quick actions and a delayed migration of a legacy
 * critical-alert magnitude. Launch schedules the migration on the main queue and sends a launch
 * shortcut through handleQuickAction. Each quick action is recorded in pendingQuickAction; off the
 * tablet it also selects a tab of the root tab bar.
 */
#include "app/app_delegate.hpp"

#include "app/app_singleton.hpp"
#include "platform/ui/tab_bar_controller.hpp"

namespace riri {

namespace ui = platform::ui;

namespace {
// Seconds after launch before the critical-alert migration runs.
constexpr double kMigrationDelay = 2.0;
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(GenericAppDelegate::shared());
}

const char* AppDelegate::rawValue(QuickActionId id) {
    switch (id) {
        case QuickActionId::OpenCountryTimeline:
            return "OpenCountryTimeline";
        case QuickActionId::OpenMap:
            return "OpenMap";
        case QuickActionId::NotReallyAQuickAction:
            break;
    }
    return "NotReallyAQuickAction";
}

std::optional<AppDelegate::QuickActionId> AppDelegate::quickActionId(
    std::string_view shortcutType) {
    // Only the text after the last dot is compared, e.g. "x.y.OpenMap" gives OpenMap; a type
    // without a dot is compared whole.
    const auto dot = shortcutType.rfind('.');
    const auto last = dot == std::string_view::npos ? shortcutType : shortcutType.substr(dot + 1);
    for (auto id : {QuickActionId::OpenCountryTimeline, QuickActionId::OpenMap,
                    QuickActionId::NotReallyAQuickAction}) {
        if (last == rawValue(id)) {
            return id;
        }
    }
    return std::nullopt;
}

bool AppDelegate::didFinishLaunching(const ui::LaunchOptions& options) {
    launchSetup();
    // The delayed call is kept in migration_, and the weak capture means the migration does not
    // run once the delegate is gone.
    migration_ = platform::core::MainQueue::shared().asyncAfter(
        kMigrationDelay, [weak = std::weak_ptr<AppDelegate>(
                              std::static_pointer_cast<AppDelegate>(shared_from_this()))] {
            if (auto self = weak.lock()) {
                self->migrateCriticalAlertSetting();
            }
        });
    // A launch from a shortcut returns false even when the type is unknown and nothing was
    // handled.
    if (options.shortcutItem) {
        if (auto id = quickActionId(options.shortcutItem->type)) {
            handleQuickAction(*id);
        }
        return false;
    }
    return true;
}

void AppDelegate::performActionForShortcutItem(const ui::ShortcutItem& item,
                                               std::function<void(bool)> completion) {
    const auto id = quickActionId(item.type);
    const bool taken = id && handleQuickAction(*id);
    if (completion) {
        completion(taken);
    }
}

bool AppDelegate::handleQuickAction(QuickActionId action) {
    pendingQuickAction = action;
    // On a tablet the action is only recorded and reported as taken; no tab changes.
    if (isTablet()) {
        return true;
    }
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(
        window ? window->rootViewController() : nullptr);
    if (!tabs) {
        return false;
    }
    // OpenMap selects tab 1; the country timeline and the placeholder action both select tab 0.
    selectTab(action == QuickActionId::OpenMap ? 1 : 0);
    return true;
}

void AppDelegate::migrateCriticalAlertSetting() {
    // Only devices with a stored device token are migrated, and a stored magnitude of zero leaves
    // everything as it is.
    if (!defaults->contains("State.deviceToken")) {
        return;
    }
    const float legacy = defaults->floatValue("Settings.apns.criticalAlertMag");
    if (legacy == 0) {
        return;
    }
    // The legacy key is removed before the zones are changed, so a later run finds nothing to
    // migrate.
    defaults->remove("Settings.apns.criticalAlertMag");
    auto& app = AppSingleton::shared();
    // Zone 1 becomes critical when it has a name and the old threshold is at or below its minimum.
    // For example, legacy 5.0 with a minimum of 5.5 switches it, while a minimum of 4.5 does not.
    if (!app.zone1Name().empty() && legacy <= app.zoneMinMagnitude(1)) {
        saveZoneCritical(1);
    }
    // Zone 2 is switched only when it has a name: a zone never set up gets no critical alerts.
    const auto zone2 = defaults->string("Settings.apns2.zoneName");
    if (!zone2 || zone2->empty()) {
        return;
    }
    if (legacy <= app.zoneMinMagnitude(2)) {
        saveZoneCritical(2);
    }
}

}  // namespace riri
